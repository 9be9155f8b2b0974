#pragma once
// Owner of the one setting, the data directory: loads "DirectorySetting.bin" when first
// used, makes sure the folder exists, and writes the file back when deleted at shutdown.
//
// Threads: created and changed on the message thread (getInstance is safe from any
// thread). getDataDirectory / getDataDirectoryFolder may be called from any thread
// (the request thread reads them while naming imported files).
#include <juce_events/juce_events.h>

#include "infra/ThreadChecks.h"
#include "storage/DirectorySetting.h"

class DirectorySettingManager : private juce::DeletedAtShutdown
{
public:
    /** Told about the current setting; nothing registers in the application itself. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void directorySettingChanged (const DirectorySetting&) {}
    };

    JUCE_DECLARE_SINGLETON (DirectorySettingManager, false)

    /** The settings file; worked out once per process. */
    static const juce::File& dirSettingFile();

    DirectorySetting& getCurrent() noexcept { return current; }
    const DirectorySetting& getPrevious() const noexcept { return previous; }

    juce::String getDataDirectory() const { return current.getDataDirectory(); }
    juce::File getDataDirectoryFolder() const { return current.getDataDirectoryFolder(); }
    /** Message thread: a folder the user picked; backslashes become "/". Saved at shutdown. */
    void setDataDirectory (const juce::String& path)
    {
        QVT_ASSERT_MESSAGE_THREAD
        current.setDataDirectory (path);
    }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    /** Calls every listener with the current record, newest first, then copies current into previous. */
    void tellListeners();

    /** Writes the current record to the settings file; false (and a log line) on failure. */
    bool saveSetting();

private:
    DirectorySettingManager();
    ~DirectorySettingManager() override;

    DirectorySetting current;
    DirectorySetting previous;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (DirectorySettingManager)
};

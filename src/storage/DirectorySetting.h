#pragma once
// The persisted record holding the data directory: the folder where project and
// chord-set files live. The path is kept with forward slashes.
//
// Threads: the message thread changes the record; the request thread reads the path
// while it names an imported file. getDataDirectory and setDataDirectory take a short
// lock, so a reader always gets either the old or the new path whole.
#include <juce_core/juce_core.h>

#include "infra/ValueTreeConvertible.h"

class DirectorySetting : public infra::ValueTreeConvertible
{
public:
    DirectorySetting();

    /** The user's home folder + "/KAVRIN/Quillby" with forward slashes; worked out once per process. */
    static const juce::String& defaultDataDirectory();

    juce::String getDataDirectory() const;

    /** Stores the path with every backslash turned into "/". */
    void setDataDirectory (const juce::String& path);

    /** The data directory as a folder, or File() when the stored path is not absolute. */
    juce::File getDataDirectoryFolder() const;

    static const juce::Identifier& recordType();

private:
    juce::CriticalSection pathLock;
    juce::String dataDirectory;
};

#include "AppPreferences.h"

#include "AppFolders.h"
#include "infra/Log.h"

namespace
{
juce::CriticalSection& lock()
{
    static juce::CriticalSection l;
    return l;
}

juce::File& chosenLocation()
{
    static juce::File f;
    return f;
}

constexpr const char* kBackupFolderKey = "backupFolder";
} // namespace

juce::File AppPreferences::location()
{
    const juce::ScopedLock sl (lock());
    return chosenLocation() != juce::File() ? chosenLocation() : AppFolders::settingsFolder().getChildFile ("preferences.json");
}

void AppPreferences::useLocation (const juce::File& file)
{
    const juce::ScopedLock sl (lock());
    chosenLocation() = file;
}

juce::String AppPreferences::get (const juce::String& key)
{
    const juce::ScopedLock sl (lock());
    return juce::JSON::parse (location()).getProperty (juce::Identifier (key), {}).toString();
}

void AppPreferences::set (const juce::String& key, const juce::String& value)
{
    const juce::ScopedLock sl (lock());
    const auto file = location();
    auto all = juce::JSON::parse (file);
    if (! all.isObject())
        all = juce::var (new juce::DynamicObject());
    all.getDynamicObject()->setProperty (juce::Identifier (key), value);
    file.getParentDirectory().createDirectory();
    juce::TemporaryFile temp (file);
    if (! temp.getFile().replaceWithText (juce::JSON::toString (all)) || ! temp.overwriteTargetFileWithTemporary())
        infra::writeLogLine ("Could not write " + file.getFullPathName());
}

juce::File AppPreferences::backupFolder()
{
    const auto path = get (kBackupFolderKey);
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void AppPreferences::setBackupFolder (const juce::File& folder)
{
    set (kBackupFolderKey, folder.getFullPathName());
}

/*
 * Stores each preference as a property of one JSON object in a file. Each get parses the whole
 * file; each set reads it, changes one key and replaces it through a temporary file. One lock
 * serialises all of these.
 */
#include "AppPreferences.h"

#include "AppFolders.h"
#include "infra/Log.h"

namespace
{
juce::CriticalSection& lock()
{
    // A juce::CriticalSection is re-entrant, so get and set can call location() while already
    // holding it.
    static juce::CriticalSection l;
    return l;
}

juce::File& chosenLocation()
{
    static juce::File f;
    return f;
}

constexpr const char* kBackupFolderKey = "backupFolder";
constexpr const char* kPatternFolderKey = "patternFolder";
constexpr const char* kWindowScaleKey = "windowScale";
} // namespace

juce::File AppPreferences::location()
{
    const juce::ScopedLock sl (lock());
    // An unset chosen location equals File(), which sends reads and writes to the settings folder.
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
    // A missing or unparsable file parses to an empty var, so every key then reads as an empty
    // string.
    return juce::JSON::parse (location()).getProperty (juce::Identifier (key), {}).toString();
}

bool AppPreferences::set (const juce::String& key, const juce::var& value)
{
    const juce::ScopedLock sl (lock());
    const auto file = location();
    auto all = juce::JSON::parse (file);
    // A file that is not a JSON object is replaced by an empty one, dropping whatever it held.
    if (! all.isObject())
        all = juce::var (new juce::DynamicObject());
    all.getDynamicObject()->setProperty (juce::Identifier (key), value);
    file.getParentDirectory().createDirectory();
    // The text goes to a temporary file beside the target first, which then replaces the target. A
    // failed write leaves the old file as it was.
    juce::TemporaryFile temp (file);
    if (temp.getFile().replaceWithText (juce::JSON::toString (all)) && temp.overwriteTargetFileWithTemporary())
        return true;
    infra::writeLogLine ("Could not write " + file.getFullPathName());
    return false;
}

juce::File AppPreferences::folderAt (const juce::String& key)
{
    const auto path = get (key);
    // Empty or relative paths count as no folder at all.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

juce::File AppPreferences::backupFolder() { return folderAt (kBackupFolderKey); }

juce::File AppPreferences::patternFolder() { return folderAt (kPatternFolderKey); }

bool AppPreferences::setPatternFolder (const juce::File& folder)
{
    return set (kPatternFolderKey, folder.getFullPathName());
}

void AppPreferences::setBackupFolder (const juce::File& folder)
{
    set (kBackupFolderKey, folder.getFullPathName());
}

int AppPreferences::windowScalePercent()
{
    // A missing or non-numeric value reads as 0, which means the automatic scale.
    return get (kWindowScaleKey).getIntValue();
}

bool AppPreferences::setWindowScalePercent (int percent)
{
    return set (kWindowScaleKey, percent);
}

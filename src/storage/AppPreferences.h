#pragma once
// The user's choices that are not the data directory: where backups go, the folder the
// PATTERN page's dialogs chose a file in last, and the window's scale. Kept as JSON in "preferences.json" in
// the settings folder, written through a temporary file at
// each change, so a crash never leaves half a file. Any thread (one lock).
#include <juce_core/juce_core.h>

struct AppPreferences
{
    /** The folder backups go into; File() until the user chose one. */
    static juce::File backupFolder();
    static void setBackupFolder (const juce::File& folder);

    /** The folder the PATTERN page's save or open dialog chose a file in last; File() when none. */
    static juce::File patternFolder();
    /** False when the file cannot be written. */
    static bool setPatternFolder (const juce::File& folder);

    /** The window's scale in percent as chosen on the ABOUT page; 0 ("Automatic", the
        desktop's own) until a choice was stored. The value is stored as it was given: the
        window decides which ones it offers. */
    static int windowScalePercent();
    /** False when the file cannot be written. */
    static bool setWindowScalePercent (int percent);

    /** The file, in the settings folder unless a test points elsewhere. */
    static juce::File location();
    /** For tests: where the file is (File() goes back to the settings folder). */
    static void useLocation (const juce::File& file);

private:
    static juce::String get (const juce::String& key);
    static bool set (const juce::String& key, const juce::var& value);
    static juce::File folderAt (const juce::String& key);
};

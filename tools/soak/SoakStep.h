#pragma once
// One step of the soak run: a quillby-cli command line run on the soak's session, the
// exit code it should end with when nothing goes wrong, and how to tell from the device's
// state folder and the computer's folders what it did. Main thread.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "DeviceTruth.h"

namespace quillby::soak
{
/** What a step left behind. */
enum class Effect
{
    none,   ///< nothing changed
    done,   ///< the whole change, byte for byte
    broken  ///< anything else: a half-written file or item, a change nobody asked for
};

struct Step
{
    std::string label;
    std::vector<std::string> command; ///< quillby-cli words, e.g. { "import", "project", "3", "--to", DIR }
    int expectedExit = 0;             ///< with no fault and no cancel
    bool changesDevice = false;       ///< a lost answer may leave the change made or not
    bool keepsPartialWork = false;    ///< a failure may leave some whole files (backup)
    /** Judges what happened; sets 'why' when the effect is broken. */
    std::function<Effect (const DeviceTruth& before, const DeviceTruth& after, int exitCode, std::string& why)> effect;
    /** Bookkeeping once the step has been judged (pools, clean-up). */
    std::function<void (int exitCode)> afterwards;
};

/** The soak run's folders on the computer and the files it can export. */
struct SoakFolders
{
    juce::File imports, pool, patterns, backups;
    int nextName = 0;
    int nextOutput = 0;

    void create() const;
    /** A name no item has had in this run; at most 'maxLength' characters. */
    juce::String freshName (const char* prefix, int maxLength);
};

/** A step chosen at random for the device as it is now. */
Step chooseStep (std::mt19937_64& random, const DeviceTruth& device, SoakFolders& folders);
/** The list of the kind, as every step is followed by. */
Step listStep (Kind kind);

const char* wordOf (Kind kind);
} // namespace quillby::soak

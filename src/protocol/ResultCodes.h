#pragma once
// The result codes the request layer hands to its listeners (and the command line turns
// into exit codes), with the words a user reads for each. Any thread.
#include <juce_core/juce_core.h>

namespace resultcode
{
constexpr int kSuccess = 174;
constexpr int kWrongSize = 175;
constexpr int kFailure = 176;
constexpr int kRefused = 177;
constexpr int kNoRoom = 2001;
constexpr int kPatternCheckFailed = 2002;
constexpr int kMidiFileNotWritten = 2003;
constexpr int kVersionTimeout = 2004;
constexpr int kBusy = 2005;
constexpr int kDevicePatternOld = 2006;
constexpr int kApplicationPatternOld = 2007;
/** The imported item cannot be written into the data directory (or the temporary folder);
    ItemDataManager::problemWritingImport says which folder and why. */
constexpr int kDataNotWritable = 2008;

/** What went wrong, in a user's words ("refused by the device"); "Communication Error"
    for a code without words of its own. Empty for kSuccess. */
juce::String describe (int code);
} // namespace resultcode

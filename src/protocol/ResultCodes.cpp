/*
 * Turns a result code into the text a user reads. Success gives an empty string so callers can
 * test for it. Both "pattern data is old" codes give whole sentences; the others give short
 * phrases.
 */
#include "ResultCodes.h"

namespace resultcode
{
juce::String describe (int code)
{
    switch (code)
    {
        case kSuccess: return {};
        case kWrongSize: return "the device's answer has the wrong size";
        case kFailure: return "failed";
        case kRefused: return "refused by the device";
        case kNoRoom: return "no room on the device";
        case kBusy: return "the device is busy";
        case kDevicePatternOld: return "The pattern data of Quillby is old. Please upgrade the firmware of Quillby.";
        case kApplicationPatternOld: return "The pattern data of Quillby Manager is old. Please upgrade Quillby Manager.";
        case kPatternCheckFailed: return "the received pattern cannot be converted";
        case kMidiFileNotWritten: return "the MIDI file cannot be written";
        case kDataNotWritable: return "the file cannot be written into the folder";
        // Every code without a case of its own, kVersionTimeout among them, ends up here.
        default: return "Communication Error";
    }
}
} // namespace resultcode

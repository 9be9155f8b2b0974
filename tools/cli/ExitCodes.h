#pragma once
// The process exit codes of quillby-cli; each failure kind has its own, so scripts can
// tell them apart. Device commands add theirs after the last one here.
namespace quillby::cli
{
enum ExitCode
{
    kExitOk = 0,
    kExitFailure = 1,                  // anything not listed below
    kExitUsage = 2,                    // wrong or missing arguments
    kExitUnreadableInput = 3,          // the input file cannot be read
    kExitWrongBlockSize = 4,           // not a 3100-byte pattern block (result 175)
    kExitDevicePatternOld = 5,         // block from older device firmware (2006)
    kExitApplicationPatternOld = 6,    // block from newer firmware than this program knows (2007)
    kExitConversionUnfinished = 7,     // the sequencer did not reach the end bar (2002)
    kExitNothingRecorded = 8,          // the pattern plays nothing in the bars asked for (2003)
    kExitOutputNotWritten = 9,         // the output file or folder cannot be written (2003 for render, 2008)
    kExitMidiFileRejected = 10,        // the MIDI file cannot be turned into a pattern
    // Device commands.
    kExitNoDevice = 11,                // no device connected, or it went away (also in a transfer)
    kExitTransferFailed = 12,          // a transfer failed: damaged packet, answer of the wrong shape
    kExitDeviceFailure = 13,           // 0175, 0176 or another code the device link reports
    kExitRefused = 14,                 // refused by the device (0177)
    kExitNoRoom = 15,                  // no room on the device (2001)
    kExitBusy = 16,                    // the device is busy (2005)
    kExitCancelled = 17,               // cancelled with Ctrl+C
    kExitNameRefused = 18,             // refused before asking the device: name, duplicate, item in use
    kExitNoSuchItem = 19,              // no such item on the device
    kExitNoAnswer = 20                 // the device went silent (also in a transfer)
};

/** The table printed by --help. */
const char* exitCodeHelp();
} // namespace quillby::cli

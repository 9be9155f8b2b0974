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
    kExitOutputNotWritten = 9,         // the output file cannot be written (2003 for render)
    kExitMidiFileRejected = 10         // the MIDI file cannot be turned into a pattern
};

/** The table printed by --help. */
const char* exitCodeHelp();
} // namespace quillby::cli

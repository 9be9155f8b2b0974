/*
 * Implements the offline "render" conversion. convert checks that the input is exactly one
 * received pattern block, reads it into memory, and passes it to renderPatternBlockToMidiFile,
 * which writes the MIDI file. Known result codes map to their own exit codes. Any other code is
 * explained from the sequence held by the MidiWriter singleton.
 */
#include "RenderCommand.h"

#include "pattern/midi/MidiFileExport.h"
#include "pattern/midi/MidiWriter.h"
#include "pattern/model/PatternTransferBlock.h"
#include "protocol/ResultCodes.h"

namespace quillby::cli
{
namespace
{
    std::string convertFailure (int code, const std::string& reason)
    {
        // The code is printed as four digits with leading zeros, so 175 becomes "0175".
        return "Failed to convert pattern into MIDI file (" + juce::String::formatted ("%04d", code).toStdString() + "): " + reason;
    }
} // namespace

RenderCommand::RenderCommand()
    : ConversionCommand ("render", "render PATTERN_BLOCK [--bars N] -o OUT.mid",
                         "Offline: plays a pattern block as the device sends it (3100 bytes)\n"
                         "through the sequencer model for N bars (1 to 32, default 8) and writes what\n"
                         "track 0 plays as a Standard MIDI File, the same file Quillby Manager writes.",
                         kMinBars, kMaxBars, kDefaultBars)
{
}

int RenderCommand::convert (const ConversionArguments& args)
{
    const auto size = args.input.getSize();
    // The size is checked before reading, so a wrong file is reported with its length. A 3200-byte
    // file, for example, is reported as "is 3200 bytes long".
    if (size != (juce::int64) pattern::kReceivedPatternBlockSize)
        return fail (kExitWrongBlockSize, "render: " + path (args.input) + " is " + std::to_string (size)
                                              + " bytes long; a pattern block from the device has 3100 bytes (result 0175)");

    juce::MemoryBlock block;
    juce::FileInputStream in (args.input);
    // A read that returns fewer bytes than a block is reported as unreadable, just like a file
    // that does not open.
    if (! in.openedOk() || in.readIntoMemoryBlock (block, (ssize_t) pattern::kReceivedPatternBlockSize) != pattern::kReceivedPatternBlockSize)
        return fail (kExitUnreadableInput, "render: cannot read " + path (args.input));

    const auto code = pattern::renderPatternBlockToMidiFile (block.getData(), block.getSize(), args.bars, args.output);
    switch (code)
    {
        case resultcode::kSuccess:
            report ("wrote " + path (args.output) + " (" + std::to_string (args.bars) + " bars)");
            return kExitOk;
        case resultcode::kWrongSize:
            return fail (kExitWrongBlockSize, "render: " + path (args.input) + " is not a 3100-byte pattern block (result 0175)");
        case resultcode::kDevicePatternOld:
            return fail (kExitDevicePatternOld, "render: " + resultcode::describe (code).toStdString() + " (2006)");
        case resultcode::kApplicationPatternOld:
            return fail (kExitApplicationPatternOld, "render: " + resultcode::describe (code).toStdString() + " (2007)");
        case resultcode::kPatternCheckFailed:
            return fail (kExitConversionUnfinished, "render: " + convertFailure (code, "the sequencer did not reach the end of bar "
                                                                                            + std::to_string (args.bars)));
        default:
            break;
    }
    // For any code not listed above, an empty recorded sequence means the pattern played nothing
    // in the asked bars. Otherwise the failure is put down to writing the output file.
    if (pattern::MidiWriter::getInstance()->getSequence().getNumEvents() == 0)
        return fail (kExitNothingRecorded, "render: " + convertFailure (code, "the pattern plays nothing in "
                                                                                  + std::to_string (args.bars) + " bars"));
    return fail (kExitOutputNotWritten, "render: " + convertFailure (code, "cannot write " + path (args.output)));
}
} // namespace quillby::cli

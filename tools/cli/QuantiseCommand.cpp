/*
 * Implements the offline "quantise" conversion, with no device involved. convert gets the input,
 * output and bar count in ConversionArguments and first checks that the input opens. Each
 * MIDI-file check outcome maps to its own message and exit code. The pattern block is then built,
 * written to the output, and followed by the quantise summary.
 */
#include "QuantiseCommand.h"

#include "pattern/midi/MidiFileImport.h"

namespace quillby::cli
{
QuantiseCommand::QuantiseCommand()
    : ConversionCommand ("quantise", "quantise IN.mid [--bars N] -o OUT.bin",
                         "Offline: quantises the notes of a Standard MIDI File into a pattern of\n"
                         "N bars (1 to 8, default 8): note starts fall on sixteenth-note steps, up to\n"
                         "six notes a step, lengths in quarter-steps. Writes the 4096-byte pattern\n"
                         "block that Quillby Manager sends to the device for that file, and says\n"
                         "which notes did not fit.",
                         pattern::kMinImportLength, pattern::kMaxImportLength, kDefaultBars)
{
}

int QuantiseCommand::convert (const ConversionArguments& args)
{
    // The stream only proves that the file opens. It is closed at the end of this if statement,
    // before checkMidiFile reads the file again by path.
    if (juce::FileInputStream in (args.input); ! in.openedOk())
        return fail (kExitUnreadableInput, "quantise: cannot read " + path (args.input));
    const auto refused = [&] (const std::string& why) {
        return fail (kExitMidiFileRejected, "quantise: Failed to convert MIDI file into pattern. " + path (args.input) + why);
    };
    // tooLarge, tooShort, notMidiFile and noStepLength all exit with kExitMidiFileRejected and the
    // shared "Failed to convert" prefix. unreadable exits with kExitUnreadableInput.
    switch (pattern::checkMidiFile (args.input))
    {
        case pattern::MidiFileCheck::tooLarge:
            return refused (" is " + std::to_string (args.input.getSize()) + " bytes long, more than a pattern's MIDI file can be");
        case pattern::MidiFileCheck::tooShort:
            return refused (" is shorter than 26 bytes");
        case pattern::MidiFileCheck::notMidiFile:
            return refused (" is not a MIDI file (it does not begin with an \"MThd\" header)");
        case pattern::MidiFileCheck::noStepLength:
            return refused (" has a division that gives no step length");
        case pattern::MidiFileCheck::unreadable:
            return fail (kExitUnreadableInput, "quantise: cannot read " + path (args.input));
        case pattern::MidiFileCheck::ok:
            break;
    }

    juce::MemoryBlock block;
    pattern::QuantiseSummary summary;
    // The summary collects the notes that did not fit. A failed build is reported as unreadable
    // input, the same as a file that cannot be opened.
    if (! pattern::makePatternBlockFromMidiFile (args.input, args.bars, block, &summary))
        return fail (kExitUnreadableInput, "quantise: cannot read " + path (args.input));

    // A directory at the output path is refused before replaceWithData is tried, so it also gives
    // kExitOutputNotWritten.
    if (args.output.isDirectory() || ! args.output.replaceWithData (block.getData(), block.getSize()))
        return fail (kExitOutputNotWritten, "quantise: cannot write " + path (args.output));
    report ("wrote " + path (args.output) + " (" + std::to_string (args.bars) + " bars)");
    report (pattern::describeQuantiseSummary (summary).toStdString());
    return kExitOk;
}
} // namespace quillby::cli

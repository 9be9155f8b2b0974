// quillby-cli as a user runs it: the offline conversions give what the application's
// conversions give, and every wrong use ends with one line on stderr and its own exit code.
#include <gtest/gtest.h>

#include "PatternBlocks.h"
#include "SmfBuilder.h"
#include "TestSupport.h"
#include "pattern/midi/MidiFileExport.h"
#include "pattern/midi/MidiFileImport.h"
#include "pattern/model/PatternTransferBlock.h"
#include "protocol/ResultCodes.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
// Runs the built quillby-cli executable as a child process from a temporary working folder. The
// tests compare its output files, standard streams and exit codes with what the library
// conversions and the fixture files lead them to expect. CliTest runs the program and prepares
// device blocks. CliFailureTest writes every fixture file a failure case may name, and one
// parameterised test checks each wrong use: one "quillby-cli: " line on stderr, the case's exit
// code, and no "out" left behind. The remaining tests compare render and quantise output byte for
// byte with renderPatternBlockToMidiFile and makePatternBlockFromMidiFile, and check the per-note
// report of quantise.
struct CliRun
{
    // The value stays -1 when the program could not be started.
    int exitCode = -1;
    juce::String output;   // the stream asked for
};

class CliTest : public ::testing::Test
{
protected:
    quillby::test::TempFolder folder;

    /** Runs the program in the temporary folder, reading stdout or stderr. */
    CliRun run (const juce::StringArray& arguments, int stream = juce::ChildProcess::wantStdErr)
    {
        // The executable's path comes from the build through QUILLBY_CLI_EXECUTABLE.
        juce::StringArray command { QUILLBY_CLI_EXECUTABLE };
        command.addArray (arguments);
        const juce::File previous = juce::File::getCurrentWorkingDirectory();
        // The child inherits the working directory when it starts, so relative outputs such as
        // "out" land in the temporary folder. The test's own directory is restored right after the
        // start, whether or not the start succeeded.
        folder.get().setAsCurrentWorkingDirectory();
        juce::ChildProcess child;
        const bool started = child.start (command, stream);
        previous.setAsCurrentWorkingDirectory();
        if (! started)
        {
            ADD_FAILURE() << "quillby-cli did not start";
            return {};
        }
        CliRun result;
        // All output is read before the test waits for the exit.
        result.output = withoutFrameworkBanner (child.readAllProcessOutput());
        EXPECT_TRUE (child.waitForProcessToFinish (60000));
        result.exitCode = (int) child.getExitCode();
        return result;
    }

    /** Debug builds of the framework print its version on stderr before main() runs;
        release builds do not. That line is not the program's. */
    static juce::String withoutFrameworkBanner (const juce::String& output)
    {
        // Only a first line starting with "JUCE v" is dropped; everything after its newline is
        // kept.
        return output.startsWith ("JUCE v") ? output.fromFirstOccurrenceOf ("\n", false, false) : output;
    }

    juce::String path (const juce::String& name) const { return (folder / name).getFullPathName(); }

    juce::String writeBlock (const juce::String& name, const juce::MemoryBlock& block) const
    {
        (folder / name).replaceWithData (block.getData(), block.getSize());
        // The full path is returned so that it can be passed straight to the program as an
        // argument.
        return path (name);
    }

    // The version is written low byte first into the first two bytes of a copy of the block;
    // 0x9FFF becomes 0xFF, 0x9F.
    static juce::MemoryBlock withVersion (juce::MemoryBlock block, std::uint16_t version)
    {
        static_cast<std::uint8_t*> (block.getData())[0] = (std::uint8_t) version;
        static_cast<std::uint8_t*> (block.getData())[1] = (std::uint8_t) (version >> 8);
        return block;
    }

    // A device block made from three notes, used as the valid input of the render cases.
    juce::MemoryBlock playing = deviceBlockFor (patternOf ({ { 0, 60, 90, 5 }, { 6, 64, 70, 2 }, { 6, 67 } }));
};

struct FailureCase
{
    const char* name;
    // Arguments starting with '@' are replaced by the full path of that fixture file; all others
    // are passed on unchanged.
    std::vector<const char*> arguments;   // "@x" stands for the fixture file x in the folder
    int exitCode;
    const char* message;
};

class CliFailureTest : public CliTest, public ::testing::WithParamInterface<FailureCase>
{
protected:
    void SetUp() override
    {
        writeBlock ("block.bin", playing);
        auto shorter = playing;
        // 3099 bytes is one byte short of the 3100 bytes the render case expects.
        shorter.setSize (3099);
        writeBlock ("short.bin", shorter);
        // The two version values give the "old device" and "new device" failures, with exit codes
        // 5 and 6.
        writeBlock ("old.bin", withVersion (playing, 0x9FFF));
        writeBlock ("new.bin", withVersion (playing, 0xA001));
        writeBlock ("silent.bin", deviceBlockFor (patternOf ({})));
        SmfBuilder().track (TrackBytes().on (0, 60).off (120, 60).endOfTrack()).write (folder / "good.mid");
        auto noDivision = SmfBuilder (0).track (TrackBytes().on (0, 60).off (120, 60).endOfTrack());
        // SmfBuilder(0) writes a MIDI file with a division of zero, which quantise rejects with
        // exit code 10.
        noDivision.write (folder / "division0.mid");
        (folder / "full").getChildFile ("inside.txt").create();
        // Long enough to have been taken for a MIDI file by its length alone.
        (folder / "passwd.mid").replaceWithText ("root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n");
    }
};
} // namespace

TEST_P (CliFailureTest, EndsWithOneLineOnStderrAndItsExitCode)
{
    const auto& c = GetParam();
    juce::StringArray arguments;
    for (const auto* a : c.arguments)
        arguments.add (a[0] == '@' ? path (a + 1) : juce::String (a));

    const auto result = run (arguments);
    EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
    EXPECT_TRUE (result.output.startsWith ("quillby-cli: ")) << result.output;
    EXPECT_TRUE (result.output.contains (c.message)) << result.output;
    // After trailing whitespace is trimmed, the message must be a single line.
    EXPECT_EQ (juce::StringArray::fromLines (result.output.trimEnd()).size(), 1) << result.output;
    // Every case names "out" (or a path under it) as its output, and a failure must not create it.
    EXPECT_FALSE ((folder / "out").exists()) << "no output is left behind";
}

INSTANTIATE_TEST_SUITE_P (
    Uses, CliFailureTest,
    ::testing::Values (
        FailureCase { "no_command", {}, 2, "no command" },
        FailureCase { "unknown_command", { "frobnicate" }, 2, "unknown command \"frobnicate\"" },
        FailureCase { "render_without_input", { "render", "-o", "out" }, 2, "no input file" },
        FailureCase { "render_without_output", { "render", "@block.bin" }, 2, "-o" },
        FailureCase { "render_two_inputs", { "render", "@block.bin", "@old.bin", "-o", "out" }, 2, "one input file" },
        FailureCase { "render_bars_zero", { "render", "@block.bin", "--bars", "0", "-o", "out" }, 2, "--bars must be a whole number from 1 to 32" },
        FailureCase { "render_bars_text", { "render", "@block.bin", "--bars=four", "-o", "out" }, 2, "not \"four\"" },
        FailureCase { "render_bars_missing_value", { "render", "@block.bin", "-o", "out", "--bars" }, 2, "needs a value" },
        FailureCase { "render_unknown_option", { "render", "@block.bin", "--speed", "2", "-o", "out" }, 2, "unknown option --speed" },
        FailureCase { "render_missing_input", { "render", "missing.bin", "-o", "out" }, 3, "cannot read" },
        FailureCase { "render_input_is_a_folder", { "render", "@full", "-o", "out" }, 3, "cannot read" },
        FailureCase { "render_wrong_size", { "render", "@short.bin", "-o", "out" }, 4, "is 3099 bytes long" },
        FailureCase { "render_into_missing_folder", { "render", "@block.bin", "-o", "out/x.mid" }, 2, "render: the folder " },
        FailureCase { "quantise_into_missing_folder", { "quantise", "@good.mid", "-o", "out/sub/x.bin" }, 2, "/out/sub does not exist" },
        FailureCase { "render_midi_file_given", { "render", "@good.mid", "-o", "out" }, 4, "3100 bytes" },
        FailureCase { "render_old_device_pattern", { "render", "@old.bin", "-o", "out" }, 5, "The pattern data of Quillby is old." },
        FailureCase { "render_new_device_pattern", { "render", "@new.bin", "-o", "out" }, 6, "The pattern data of Quillby Manager is old." },
        FailureCase { "render_silent_pattern", { "render", "@silent.bin", "--bars", "2", "-o", "out" }, 8, "(2003): the pattern plays nothing in 2 bars" },
        FailureCase { "render_output_not_writable", { "render", "@block.bin", "-o", "@full" }, 9, "(2003): cannot write" },
        FailureCase { "quantise_bars_nine", { "quantise", "@good.mid", "--bars", "9", "-o", "out" }, 2, "from 1 to 8" },
        FailureCase { "quantise_missing_input", { "quantise", "missing.mid", "-o", "out" }, 3, "cannot read" },
        FailureCase { "quantise_division_zero", { "quantise", "@division0.mid", "-o", "out" }, 10, "Failed to convert MIDI file into pattern." },
        FailureCase { "quantise_text_file", { "quantise", "@passwd.mid", "-o", "out" }, 10, "is not a MIDI file" },
        FailureCase { "quantise_output_not_writable", { "quantise", "@good.mid", "-o", "@full" }, 9, "cannot write" }),
    [] (const ::testing::TestParamInfo<FailureCase>& param) { return std::string (param.param.name); });

TEST_F (CliTest, HelpExplainsBothConversionsAndTheExitCodes)
{
    // Help goes to stdout with exit code 0, unlike the failures, which go to stderr.
    const auto help = run ({ "--help" }, juce::ChildProcess::wantStdOut);
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_TRUE (help.output.contains ("render PATTERN_BLOCK [--bars N] -o OUT.mid")) << help.output;
    EXPECT_TRUE (help.output.contains ("quantise IN.mid [--bars N] -o OUT.bin")) << help.output;
    EXPECT_TRUE (help.output.contains ("10  the MIDI file cannot be turned into a pattern")) << help.output;

    const auto commandHelp = run ({ "quantise", "--help" }, juce::ChildProcess::wantStdOut);
    EXPECT_EQ (commandHelp.exitCode, 0);
    EXPECT_TRUE (commandHelp.output.startsWith ("Usage: quillby-cli quantise IN.mid")) << commandHelp.output;
}

TEST_F (CliTest, RenderWritesTheFileTheApplicationWrites)
{
    const auto input = writeBlock ("block.bin", playing);
    const auto result = run ({ "render", input, "--bars", "4", "-o", "rendered.mid" }, juce::ChildProcess::wantStdOut);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    // The program reports the output name together with the bar count it used.
    EXPECT_TRUE (result.output.contains ("rendered.mid (4 bars)")) << result.output;

    const auto expected = folder / "expected.mid";
    // The application's own conversion, rendering the same block for 4 bars, must give an
    // identical file.
    ASSERT_EQ (renderPatternBlockToMidiFile (playing.getData(), playing.getSize(), 4, expected), resultcode::kSuccess);
    EXPECT_TRUE ((folder / "rendered.mid").hasIdenticalContentTo (expected));
}

TEST_F (CliTest, QuantiseSaysWhichNotesDidNotFit)
{
    // 480 ticks a quarter note: a step is 120 ticks, a bar 1920.
    const auto chord = [] (TrackBytes t, int notes, int from) {
        // All notes of the chord start together at delta 0. The first note-off comes 120 ticks
        // later and the rest follow at delta 0, so every note is one step long.
        for (int n = 0; n < notes; ++n)
            t.on (0, from + n);
        for (int n = 0; n < notes; ++n)
            t.off (n == 0 ? 120 : 0, from + n);
        return t;
    };
    struct Row
    {
        const char* name;
        TrackBytes track;
        int bars;
        const char* line;
    };
    const Row rows[] = {
        { "all_fit", TrackBytes().on (0, 60).off (240, 60).on (1680, 72).off (30, 72), 2,
          "2 notes quantised into 2 bars. Every note fit." },
        { "beyond_length", TrackBytes().on (0, 60).off (120, 60).on (3720, 62).off (120, 62).on (0, 64).off (120, 64), 2,
          "1 note quantised into 2 bars. Did not fit: 2 notes beyond the length." },
        { "seven_note_chord", chord (TrackBytes(), 7, 60), 1,
          "6 notes quantised into 1 bar. Did not fit: 1 note beyond the six slots of a step." },
        // Nine note-ons in one step: the device looks at eight of them, of which six differ.
        { "nine_note_ons", chord (TrackBytes(), 9, 48), 8,
          "6 notes quantised into 8 bars. Did not fit: 3 notes beyond the six slots of a step." },
        { "chord_and_a_late_note", chord (TrackBytes(), 7, 60).on (1920, 40).off (60, 40), 1,
          "6 notes quantised into 1 bar. Did not fit: 1 note beyond the length, 1 note beyond the six slots of a step." },
        { "note_number_above_127", TrackBytes().raw ({ 0x00, 0x90, 0xC8, 0x64 }).off (120, 72), 1,
          "1 note quantised into 1 bar. Did not fit: 1 note outside the device's range (0 to 127, wrapped into it)." },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto track = row.track;
        const auto input = SmfBuilder().track (track.endOfTrack()).write (folder / (juce::String (row.name) + ".mid"));
        const auto result = run ({ "quantise", input.getFullPathName(), "--bars", juce::String (row.bars), "-o", "out.bin" },
                                 juce::ChildProcess::wantStdOut);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        // The trailing newline is included so that the summary must match a whole line, not a
        // prefix of a longer one.
        EXPECT_TRUE (result.output.contains (juce::String (row.line) + "\n")) << result.output;
    }
}

TEST_F (CliTest, QuantiseWritesTheBlockTheApplicationSends)
{
    const auto input = SmfBuilder().track (TrackBytes().tempo (0).on (0, 60, 90).off (240, 60).on (1680, 72, 40).off (30, 72).endOfTrack())
                           .write (folder / "in.mid");
    // The long form --output is given here in place of -o.
    const auto result = run ({ "quantise", input.getFullPathName(), "--output", "pattern.bin", "--bars", "2" },
                             juce::ChildProcess::wantStdOut);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    juce::MemoryBlock expected;
    // The expected bytes come from the library call the application uses, at the same 2 bars.
    ASSERT_TRUE (makePatternBlockFromMidiFile (input, 2, expected));
    juce::MemoryBlock written;
    ASSERT_TRUE ((folder / "pattern.bin").loadFileAsData (written));
    // The file has the size of a block as sent to the device, not the size of a received pattern
    // block.
    EXPECT_EQ (written.getSize(), kSentPatternBlockSize);
    EXPECT_TRUE (written == expected);
}

// The quillby-sim program as a separate process: the block exchanges of the request
// catalogue through the engine, its fault flags, and a clean stop.
#include "SimFixture.h"

#include "DemoContent.h"
#include "SimProcess.h"

#include <csignal>

namespace quillby::test
{
class SimProgramTest : public SimFixture
{
protected:
    // The engine is stopped first, then the child program is ended, and only then does the base
    // teardown run, keeping the application's order of engine before device.
    void TearDown() override
    {
        shutDownEngine();
        process.reset();
        SimFixture::TearDown();
    }

    // Connects only once the program reports that it listens, because connectEngine waits for a
    // connection that a program not yet listening could not give.
    void startProgram (const std::vector<std::string>& flags)
    {
        process = std::make_unique<SimProcess> (socketPath, stateFolder, flags);
        ASSERT_TRUE (process->waitUntilListening());
        connectEngine();
    }

    std::unique_ptr<SimProcess> process;
};

TEST_F (SimProgramTest, BlockExchangesComplete)
{
    startProgram ({});
    const Bytes ok { 1 };

    // Project export of two pattern blocks, then its import.
    const auto project = sim::makeDemoProject ("FROM PC", 2, 40);
    // The second byte of the request matches the two pattern blocks that follow, and every block
    // of the export is answered with the one-byte ok.
    EXPECT_EQ (exchange (0x04, { 0x00, 0x02 }), ok);
    EXPECT_EQ (exchange (0x05, project.header), ok);
    EXPECT_EQ (exchange (0x05, project.patterns[0]), ok);
    EXPECT_EQ (exchange (0x05, project.patterns[1]), ok);
    // A one-byte block after the last pattern closes the export, and it too gets the ok answer.
    EXPECT_EQ (exchange (0x05, { 0x00 }), ok);
    const auto list = exchange (0x00, {});
    ASSERT_TRUE (list);
    // The seeded store holds five demo projects, so a count of 6 in the list's first byte shows
    // that the export was added.
    EXPECT_EQ ((*list)[0], 6);
    // Import of slot 3, where the export was stored: the first request returns the header, each
    // {3, 1} returns the next pattern, and the one after the last pattern returns ok.
    EXPECT_EQ (exchange (0x03, { 3, 0x00 }), project.header);
    EXPECT_EQ (exchange (0x03, { 3, 1 }), project.patterns[0]);
    EXPECT_EQ (exchange (0x03, { 3, 1 }), project.patterns[1]);
    EXPECT_EQ (exchange (0x03, { 3, 1 }), ok);

    // Chord set export and import.
    const auto chordset = sim::makeDemoChordset ("FROM PC", 41);
    // The chord set goes through the same steps with a single block: request, the block, the
    // closing one-byte block, then the import from slot 2 and its final ok.
    EXPECT_EQ (exchange (0x54, { 0x00, 0x00 }), ok);
    EXPECT_EQ (exchange (0x55, chordset.block), ok);
    EXPECT_EQ (exchange (0x55, { 0x00 }), ok);
    EXPECT_EQ (exchange (0x53, { 2, 0x00 }), chordset.block);
    EXPECT_EQ (exchange (0x53, { 2, 1 }), ok);

    // Pattern: what is imported goes back unchanged and is taken.
    EXPECT_EQ (exchange (0x30, {}), (Bytes { 0, 0 }));
    auto pattern = exchange (0x31, {});
    ASSERT_TRUE (pattern);
    ASSERT_EQ (pattern->size(), 3100u);
    EXPECT_EQ (exchange (0x32, { 0x00 }), ok);
    // The pattern arrives as a 3100-byte image and is padded with zeros to 4096 bytes before it is
    // sent back with 0x33.
    pattern->resize (4096, 0);
    EXPECT_EQ (exchange (0x33, *pattern), ok);
    EXPECT_EQ (exchange (0x81, {}), (Bytes { 1, 0, 0 }));

    // Counted with at least four because the header, both patterns and the closing block are all
    // logged as export blocks.
    EXPECT_GE (process->outputLineCount ("<- 0x05 export project"), 4);
    EXPECT_EQ (process->outputLineCount ("stored as project 3"), 1);
    // A SIGTERM ends the program with exit code 0, and the program removes its socket file as it
    // stops.
    EXPECT_EQ (process->terminate (SIGTERM), 0);
    EXPECT_EQ (process->outputLineCount ("SIGTERM received"), 1);
    EXPECT_FALSE (juce::File (socketPath).exists());
}

TEST_F (SimProgramTest, FaultFlagsTakeEffect)
{
    startProgram ({ "--refuse", "1", "--crc-errors", "1", "--no-room", "--pattern-version", "new", "--malformed", "0x50:long",
                    "--delay-ms", "1" });

    // The first answer is the refusal, and it carries a wrong CRC.
    const auto seen = computer.receives().size();
    // The receive count is taken before the send so that only answers to this block are looked at;
    // with --refuse 1 and --crc-errors 1, that first answer arrives flagged with a receive CRC
    // error.
    ASSERT_EQ (sendBlock (0x00, {}), HidDeviceManager::kResultSuccess);
    ASSERT_TRUE (pumpUntil ([&] { return computer.receives().size() > seen; }));
    EXPECT_EQ (computer.receives()[seen].result, HidDeviceManager::kResultRecvCrcError);

    const auto list = exchange (0x50, {});
    ASSERT_TRUE (list);
    // The expected length is the list's normal size plus the one byte that --malformed 0x50:long
    // adds.
    EXPECT_EQ (list->size(), 5u + 17u * 3u + 1u) << "one byte long";
    // With --no-room the export request is answered with 0 instead of ok.
    EXPECT_EQ (exchange (0x04, { 0x00, 0x01 }), (Bytes { 0 }));
    EXPECT_EQ (exchange (0x32, { 0x00 }), (Bytes { 3 }));
    const auto pattern = exchange (0x31, {});
    ASSERT_TRUE (pattern);
    // With --pattern-version new, the first two bytes of the image, read low byte first, form
    // 0xA001.
    EXPECT_EQ ((*pattern)[0] | ((*pattern)[1] << 8), 0xA001);
    EXPECT_EQ (process->outputLineCount ("refused (fault)"), 1);

    // SIGINT, the Ctrl+C path, also exits with 0 and removes the socket.
    EXPECT_EQ (process->terminate (SIGINT), 0) << "Ctrl+C";
    EXPECT_EQ (process->outputLineCount ("SIGINT received"), 1);
    EXPECT_FALSE (juce::File (socketPath).exists());
}

TEST_F (SimProgramTest, ASecondDeviceDoesNotTakeOverARunningOnesSocket)
{
    startProgram ({});
    // The second device uses the same options and so the same socket path; it refuses to start,
    // leaves the socket file in place, and the program keeps answering.
    sim::SimDevice second (options());
    EXPECT_FALSE (second.start());
    EXPECT_EQ (deviceLog.count ("another device already listens"), 1);
    EXPECT_TRUE (juce::File (socketPath).exists());
    EXPECT_EQ (exchange (0x30, {}), (Bytes { 0, 0 })) << "the first one still answers";
}

TEST_F (SimProgramTest, DisconnectFlagUnplugsOnce)
{
    // --disconnect-after 0 makes the device unplug at the first exchange, so the send started next
    // never reports a result.
    startProgram ({ "--disconnect-after", "0" });
    ASSERT_TRUE (startSending (0x30, {})); // ends with the unplug, without a result
    // One disconnect and a second connect mean the engine saw the unplug and then reconnected; the
    // exchange after that shows the unplug happens only once.
    ASSERT_TRUE (pumpUntil ([&] { return computer.disconnects.load() == 1 && computer.connects.load() == 2; }));
    EXPECT_EQ (exchange (0x30, {}), (Bytes { 0, 0 }));
}

TEST_F (SimProgramTest, HelpAndBadArguments)
{
    // --help must exit with 0 and print the usage, while a non-number after --busy must exit with
    // 2 and name the problem.
    for (const auto& [args, exitCode] : std::vector<std::pair<juce::StringArray, int>> { { { "--help" }, 0 }, { { "--busy", "x" }, 2 } })
    {
        juce::ChildProcess child;
        juce::StringArray command { QUILLBY_SIM_EXECUTABLE };
        command.addArray (args);
        ASSERT_TRUE (child.start (command));
        const auto output = child.readAllProcessOutput();
        // Waits up to 20 seconds for the child to end before reading its exit code.
        ASSERT_TRUE (child.waitForProcessToFinish (20000));
        EXPECT_EQ ((int) child.getExitCode(), exitCode);
        EXPECT_TRUE (output.contains (exitCode == 0 ? "Usage: quillby-sim" : "--busy needs a whole number")) << output;
    }
}
} // namespace quillby::test

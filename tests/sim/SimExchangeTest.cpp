// Every exchange of the request catalogue against the in-process device over the real
// socket, with the engine's raw block transfers and a script of the computer's side.
#include "SimFixture.h"

#include "DemoContent.h"
#include "pattern/model/ModelDefaults.h"
#include "pattern/model/PatternTransferBlock.h"
#include "pattern/model/StepEditing.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillby::test
{
namespace
{
    // The payload is 35 bytes: byte 0 stays zero, byte 1 holds the item number, and bytes 2 to 34
    // form the 33-byte name field. A name is cut to 33 bytes, so a 32-character name still ends in
    // a zero.
    Bytes renamePayload (std::uint8_t number, const std::string& name)
    {
        Bytes payload (35, 0);
        payload[1] = number;
        std::copy_n (name.begin(), std::min<std::size_t> (name.size(), 33), payload.begin() + 2);
        return payload;
    }

    // The two constants hold the same byte but serve different directions: kContinue answers each
    // progress step, and kStatusOk is the device's one-byte success status.
    const Bytes kContinue { 0x01 };
    const Bytes kStatusOk { 0x01 };
} // namespace

class SimExchangeTest : public SimFixture
{
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        // Every test in this suite starts with the device running and the engine connected to it.
        startDevice();
        connectEngine();
    }

    /** Runs a delete or rename to its end: the percent steps, each answered with 0x01. */
    std::vector<Bytes> runEdit (std::uint8_t type, const Bytes& request)
    {
        std::vector<Bytes> answers;
        auto answer = exchange (type, request);
        // An answer that starts with 1 is a progress step, so it is kept and answered with
        // kContinue. Any other answer, such as {3}, is kept as the last one. No answer at all ends
        // the loop without adding anything. The cap of 10 stops a device that never finishes.
        while (answer && ! answer->empty() && (*answer)[0] == 1 && answers.size() < 10)
        {
            answers.push_back (*answer);
            answer = exchange (type, kContinue);
        }
        if (answer)
            answers.push_back (*answer);
        return answers;
    }
};

TEST_F (SimExchangeTest, ProjectListCarriesEntriesAndTheTrailer)
{
    const auto answer = exchange (0x00, {});
    ASSERT_TRUE (answer);
    // The list is one count byte, then five 36-byte entries, then a four-byte trailer: 1 + 180 + 4
    // = 185.
    ASSERT_EQ (answer->size(), 5u + 36u * 5u);
    const auto& a = *answer;
    EXPECT_EQ (a[0], 5);
    const int numbers[] = { 0, 1, 2, 5, 9 };
    const int counts[] = { 4, 8, 0, 2, 1 };
    for (int i = 0; i < 5; ++i)
    {
        // Each entry is the project number, then a little-endian 16-bit pattern block count, then
        // the 33-byte name field starting at offset 3.
        const auto* entry = a.data() + 1 + 36 * i;
        EXPECT_EQ (entry[0], numbers[i]);
        EXPECT_EQ (entry[1] | (entry[2] << 8), counts[i]);
        EXPECT_EQ (entry[3 + 32], 0) << "zero-terminated name field";
    }
    // Offset 4 is the name field of the first entry: one count byte plus three entry bytes.
    EXPECT_STREQ (reinterpret_cast<const char*> (a.data() + 4), "FIRST SONG");
    const auto* trailer = a.data() + 1 + 36 * 5;
    EXPECT_EQ (trailer[0], 59);
    // 15 is the sum of the demo projects' counts (4 + 8 + 0 + 2 + 1), so 1009 of 1024 pattern
    // blocks remain.
    EXPECT_EQ ((trailer[1] << 8) | trailer[2], 1024 - 15) << "big-endian";
    EXPECT_EQ (trailer[3], 0);
}

TEST_F (SimExchangeTest, ChordsetListCarriesEntriesAndTheCapacity)
{
    const auto answer = exchange (0x50, {});
    ASSERT_TRUE (answer);
    // The list is one count byte, then three 17-byte entries (a number byte and a 16-byte name
    // field), then four trailing bytes; the byte right after the entries is checked as 97.
    ASSERT_EQ (answer->size(), 5u + 17u * 3u);
    EXPECT_EQ ((*answer)[0], 3);
    EXPECT_EQ ((*answer)[1 + 17], 1);
    EXPECT_STREQ (reinterpret_cast<const char*> (answer->data() + 2 + 17), "JAZZ TWO FIVE");
    EXPECT_EQ ((*answer)[1 + 17 * 3], 97);
}

TEST_F (SimExchangeTest, DeleteAndRenameWorkInStepsThenFinish)
{
    // Each edit answers three progress steps, at 33, 66 and 100 percent, and then a final {3}.
    const std::vector<Bytes> steps { { 1, 33 }, { 1, 66 }, { 1, 100 }, { 3 } };
    EXPECT_EQ (runEdit (0x01, { 0x00, 9 }), steps);
    EXPECT_EQ (runEdit (0x02, renamePayload (5, "NEW NAME")), steps);
    EXPECT_EQ (runEdit (0x51, { 0x00, 7 }), steps);
    // This name is exactly 32 characters, so it fills every byte of the field but the terminator.
    EXPECT_EQ (runEdit (0x52, renamePayload (0, "A NAME OF EXACTLY THIRTY-TWO CHR")), steps);

    const auto s = device->snapshot();
    EXPECT_EQ (s.projects.count (9), 0u);
    EXPECT_EQ (s.projects.at (5).name(), "NEW NAME");
    EXPECT_EQ (s.chordsets.count (7), 0u);
    // Deleting a project also removes its file, which is named from the two-digit project number.
    EXPECT_FALSE (stateFolder.getChildFile ("project-09.prj").exists());

    // The names survive a restart of the device.
    shutDownEngine();
    // Restarting the device reloads the items from the state folder, so the renamed items must
    // have been written there.
    startDevice();
    EXPECT_EQ (device->snapshot().projects.at (5).name(), "NEW NAME");
    // Index 31 of the name is its last character, 'R', so in the stored chord-set block the name
    // field starts at offset 4020.
    EXPECT_EQ (device->snapshot().chordsets.at (0).block[4020 + 31], 'R');
}

TEST_F (SimExchangeTest, RequestsTheDeviceCannotDoAreRefused)
{
    struct Case
    {
        const char* what;
        std::uint8_t type;
        Bytes payload;
    };
    // Each of these cases is refused: a missing item, an empty name or a name with a control
    // character, a payload of the wrong size, a block 0 without its signature, a pattern of an old
    // version, and a continue with no exchange running.
    const Case cases[] = {
        { "delete of a missing project", 0x01, { 0x00, 3 } },
        { "delete of a missing chord set", 0x51, { 0x00, 99 } },
        { "rename to an empty name", 0x02, renamePayload (0, "") },
        { "rename to a name with a control character", 0x52, renamePayload (0, "A\tB") },
        { "import of a missing project", 0x03, { 63, 0x00 } },
        { "project info with a payload", 0x00, { 1, 2, 3 } },
        { "delete one byte short", 0x01, { 0x00 } },
        { "rename one byte long", 0x02, Bytes (36, 0x41) },
        { "block 0 without signature", 0x05, Bytes (4096, 0) },
        { "pattern of an old version", 0x33, Bytes (4096, 0) },
        { "continue without an exchange", 0x51, kContinue },
    };
    for (const auto& c : cases)
        EXPECT_EQ (exchange (c.type, c.payload), (Bytes { 0 })) << c.what;
    EXPECT_EQ (device->snapshot().projects.size(), 5u);
    // No refusal changed the stored projects, and at least three cases were logged as payload-size
    // refusals.
    EXPECT_GE (deviceLog.count ("refused: payload of"), 3);
}

TEST_F (SimExchangeTest, UnknownDataTypeIsLoggedAndNotAnswered)
{
    // An unknown type gets no answer at all, so the test compares how many transfers the computer
    // has received. The sending side still ends in success.
    const auto seen = computer.receives().size();
    ASSERT_EQ (sendBlock (0x77, { 1, 2 }), HidDeviceManager::kResultSuccess);
    ASSERT_TRUE (pumpUntil ([&] { return deviceLog.count ("unknown data type 0x77") == 1; }));
    EXPECT_EQ (computer.receives().size(), seen);
    // The unknown block leaves no state behind, so the next request is answered as usual.
    EXPECT_EQ (exchange (0x30, {}), (Bytes { 0, 0 })) << "the next request is answered as usual";
}

TEST_F (SimExchangeTest, ExportQueriesCountPatternBlocksAgainstTheCapacity)
{
    // The count 0x00FF fits in the 1009 free blocks. The count 0x0100 is refused even so, because
    // it is more than one project can hold.
    EXPECT_EQ (exchange (0x04, { 0x00, 0xFF }), kStatusOk);
    EXPECT_EQ (exchange (0x04, { 0x01, 0x00 }), (Bytes { 0 })) << "more than one project can hold";
    EXPECT_EQ (exchange (0x54, { 0x00, 0x00 }), kStatusOk);

    // A device with 20 pattern blocks in all has 5 left beside the demo projects.
    shutDownEngine();
    // The device is destroyed so that the next start reads the new device.cfg.
    device.reset();
    ASSERT_TRUE (stateFolder.getChildFile ("device.cfg").replaceWithText ("pattern-capacity=20\n"));
    startDevice();
    connectEngine();
    // With a capacity of 20 and 15 blocks already used, 5 remain: a request for 5 fits and one for
    // 6 is refused.
    EXPECT_EQ (exchange (0x04, { 0x00, 5 }), kStatusOk);
    EXPECT_EQ (exchange (0x04, { 0x00, 6 }), (Bytes { 0 }));
    const auto list = exchange (0x00, {});
    ASSERT_TRUE (list);
    // The low byte of the list's big-endian trailer count shows the same 5.
    EXPECT_EQ ((*list)[1 + 36 * 5 + 2], 5);
}

TEST_F (SimExchangeTest, ProjectExportIsStoredOnlyAfterTheEndMarker)
{
    const auto project = sim::makeDemoProject ("EXPORTED", 3, 77);
    EXPECT_EQ (exchange (0x05, project.header), kStatusOk);
    for (const auto& block : project.patterns)
        EXPECT_EQ (exchange (0x05, block), kStatusOk);
    EXPECT_EQ (device->snapshot().projects.size(), 5u) << "nothing stored before the end marker";
    // Only the end marker {0x00} stores the project; {0x01}, used below, aborts the export
    // instead.
    EXPECT_EQ (exchange (0x05, { 0x00 }), kStatusOk);

    const auto s = device->snapshot();
    // Numbers 0, 1, 2, 5 and 9 are taken, so the project gets number 3.
    ASSERT_EQ (s.projects.count (3), 1u) << "the lowest free number";
    EXPECT_EQ (s.projects.at (3).header, project.header);
    EXPECT_EQ (s.projects.at (3).patterns, project.patterns);
    // The project's three pattern blocks raise the used count from 15 to 18. Its file holds block
    // 0 and those three blocks, 4 × 4096 bytes.
    EXPECT_EQ (s.remainingPatterns, 1024 - 18);
    EXPECT_EQ (stateFolder.getChildFile ("project-03.prj").getSize(), 4 * 4096);
}

TEST_F (SimExchangeTest, UnfinishedProjectExportsLeaveNoTrace)
{
    const auto project = sim::makeDemoProject ("HALF", 2, 78);
    // The file count before the exports is kept, so the test can show that no attempt leaves a
    // file behind.
    const auto folderBefore = stateFolder.findChildFiles (juce::File::findFiles, false, "*").size();

    // Aborted by the computer.
    EXPECT_EQ (exchange (0x05, project.header), kStatusOk);
    EXPECT_EQ (exchange (0x05, project.patterns[0]), kStatusOk);
    EXPECT_EQ (exchange (0x05, { 0x01 }), kStatusOk);
    // Ended with blocks missing.
    EXPECT_EQ (exchange (0x05, project.header), kStatusOk);
    // The header announces two pattern blocks, so an end marker that comes before any of them is
    // refused.
    EXPECT_EQ (exchange (0x05, { 0x00 }), (Bytes { 0 }));
    // More blocks than announced.
    EXPECT_EQ (exchange (0x05, project.header), kStatusOk);
    EXPECT_EQ (exchange (0x05, project.patterns[0]), kStatusOk);
    EXPECT_EQ (exchange (0x05, project.patterns[1]), kStatusOk);
    // A third pattern block after the two announced ones is refused.
    EXPECT_EQ (exchange (0x05, project.patterns[1]), (Bytes { 0 }));
    // Cut off by an unplug half-way.
    EXPECT_EQ (exchange (0x05, project.header), kStatusOk);
    EXPECT_EQ (exchange (0x05, project.patterns[0]), kStatusOk);
    device->disconnect();
    // Both sides must see the unplug and the reconnection, which is the computer's second connect,
    // before the export can be shown to be gone.
    ASSERT_TRUE (pumpUntil ([&] { return computer.disconnects.load() == 1 && computer.connects.load() == 2; }));
    ASSERT_TRUE (pumpUntil ([&] { return device->isConnected(); }));
    // The reconnection discards the unfinished export, so a pattern block without a header before
    // it is refused.
    EXPECT_EQ (exchange (0x05, project.patterns[1]), (Bytes { 0 })) << "a pattern block alone starts nothing";

    EXPECT_EQ (device->snapshot().projects.size(), 5u);
    EXPECT_EQ (stateFolder.findChildFiles (juce::File::findFiles, false, "*").size(), folderBefore);
    // No temporary file is left over from the export that was cut off.
    EXPECT_EQ (stateFolder.findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0);
}

TEST_F (SimExchangeTest, ChordsetExportIsStoredAfterTheEndMarkerOnly)
{
    const auto chordset = sim::makeDemoChordset ("MY CHORDS", 12);
    EXPECT_EQ (exchange (0x55, chordset.block), kStatusOk);
    // {0x01} aborts the export, so the chord set count stays at three.
    EXPECT_EQ (exchange (0x55, { 0x01 }), kStatusOk);
    EXPECT_EQ (device->snapshot().chordsets.size(), 3u);

    EXPECT_EQ (exchange (0x55, chordset.block), kStatusOk);
    EXPECT_EQ (exchange (0x55, { 0x00 }), kStatusOk);
    const auto s = device->snapshot();
    // The stored chord set takes number 2, the lowest one free here.
    ASSERT_EQ (s.chordsets.count (2), 1u);
    EXPECT_EQ (s.chordsets.at (2).name(), "MY CHORDS");
}

TEST_F (SimExchangeTest, ProjectImportSendsEachBlockAfterVerdictOne)
{
    const auto stored = device->snapshot().projects.at (5);
    // {number, 0x00} asks for block 0. Each following verdict 1 brings the next pattern block, and
    // after the last one the device sends the final status. Project 5 has two pattern blocks.
    const auto block0 = exchange (0x03, { 5, 0x00 });
    EXPECT_EQ (block0, stored.header);
    EXPECT_EQ (exchange (0x03, { 5, 1 }), stored.patterns[0]);
    EXPECT_EQ (exchange (0x03, { 5, 1 }), stored.patterns[1]);
    EXPECT_EQ (exchange (0x03, { 5, 1 }), kStatusOk) << "final status";

    // Verdict 2 stops it at once.
    EXPECT_EQ (exchange (0x03, { 0, 0x00 }), device->snapshot().projects.at (0).header);
    EXPECT_EQ (exchange (0x03, { 0, 2 }), kStatusOk);
    // A project without pattern blocks ends after block 0.
    EXPECT_EQ (exchange (0x03, { 2, 0x00 }), device->snapshot().projects.at (2).header);
    EXPECT_EQ (exchange (0x03, { 2, 1 }), kStatusOk);
    // A verdict for another item, or an unknown verdict, ends it with a refusal.
    EXPECT_EQ (exchange (0x03, { 1, 0x00 }), device->snapshot().projects.at (1).header);
    // A verdict that names project 4 while project 1 is being imported is refused.
    EXPECT_EQ (exchange (0x03, { 4, 1 }), (Bytes { 0 }));
    EXPECT_EQ (exchange (0x03, { 1, 0x00 }), device->snapshot().projects.at (1).header);
    EXPECT_EQ (exchange (0x03, { 1, 9 }), (Bytes { 0 }));
}

TEST_F (SimExchangeTest, ChordsetImportSendsBlockZeroThenTheFinalStatus)
{
    EXPECT_EQ (exchange (0x53, { 1, 0x00 }), device->snapshot().chordsets.at (1).block);
    EXPECT_EQ (exchange (0x53, { 1, 1 }), kStatusOk);
}

TEST_F (SimExchangeTest, PatternInfoImportQueryAndExport)
{
    // The pattern info query answers with two zero bytes.
    EXPECT_EQ (exchange (0x30, {}), (Bytes { 0, 0 }));

    const auto received = exchange (0x31, {});
    ASSERT_TRUE (received);
    ASSERT_EQ (received->size(), 3100u);
    pattern::PatternRecord record;
    // The current pattern comes as a 3100-byte transfer block, and it decodes to a record of
    // length 2.
    EXPECT_EQ (pattern::decodePatternTransferBlock (received->data(), received->size(), record), pattern::kDecodeOk);
    EXPECT_EQ (record.length, 2);

    EXPECT_EQ (exchange (0x32, { 0x00 }), kStatusOk);
    auto mine = pattern::makeDefaultPattern();
    mine.length = 4;
    mine.swing = 30;
    pattern::addNoteToStep (mine.steps[3][5], 72, false);
    const auto block = pattern::encodePatternTransferBlock (mine);
    const auto* b = static_cast<const std::uint8_t*> (block.getData());
    // A pattern of the current version is accepted with a plain status.
    EXPECT_EQ (exchange (0x33, Bytes (b, b + block.getSize())), kStatusOk);

    const auto current = device->snapshot().currentPattern;
    // The device stores every byte it was sent except the three at offsets 3077 to 3079. Bytes
    // 3078 and 3079 keep the device's own big-endian tempo of 1200.
    EXPECT_TRUE (std::equal (b, b + 3077, current.begin()));
    EXPECT_TRUE (std::equal (b + 3080, b + 3100, current.begin() + 3080));
    EXPECT_EQ ((current[3078] << 8) | current[3079], 1200) << "the device keeps its tempo";
    // The next import returns exactly the block the device stored.
    EXPECT_EQ (exchange (0x31, {}), current);
}

TEST_F (SimExchangeTest, VersionQueryIsAnswered)
{
    EXPECT_EQ (exchange (0x81, {}), (Bytes { 1, 0, 0 }));
}

TEST_F (SimExchangeTest, MalformedPacketsAreLoggedAndDoNotHurtTheDevice)
{
    // The engine only sends well-formed packets, so this connection is made by hand.
    shutDownEngine();
    // The test waits until the device has seen the engine leave, so the hand-made socket is the
    // only client.
    ASSERT_TRUE (pumpUntil ([&] { return ! device->isConnected(); }));
    const int fd = ::socket (AF_UNIX, SOCK_SEQPACKET, 0);
    ASSERT_GE (fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // address was zero-filled first, so the path stays terminated as long as it is shorter than
    // sun_path.
    std::copy (socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);

    // The packet is padded to 1024 bytes and given a leading 0x00 report byte, making 1025 bytes.
    // It is then cut to length, so a length of 3 sends a cut-short report. The lambda returns true
    // only when every byte was sent.
    const auto sendReport = [fd] (std::vector<std::uint8_t> packet, std::size_t length = 1025) {
        packet.resize (1024);
        packet.insert (packet.begin(), 0x00);
        packet.resize (length);
        return ::send (fd, packet.data(), packet.size(), MSG_NOSIGNAL) == (long) length;
    };
    EXPECT_TRUE (sendReport ({ 0x42, 0x00 }));                                  // unknown command
    EXPECT_TRUE (sendReport ({ 0xA1, 0x00, 0x00, 0x00 }));                      // data packet numbered 0
    // The size bytes give 0x00100000, which is the 1048576 that the log names.
    EXPECT_TRUE (sendReport ({ 0xA0, 0x05, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00 })); // a 1 MiB block
    EXPECT_TRUE (sendReport ({ 0xA1, 0x05, 0x01, 0x00 }));                      // data without a start
    EXPECT_TRUE (sendReport ({ 0xA0, 0x00 }, 3));                               // a cut-short report
    // Three of the five packets are expected to be logged as malformed. The unknown command and
    // the oversized block get their own log lines.
    ASSERT_TRUE (pumpUntil ([&] { return deviceLog.count ("malformed packet") >= 3; }));
    EXPECT_EQ (deviceLog.count ("unknown command 0x42"), 1);
    EXPECT_EQ (deviceLog.count ("1048576-byte block"), 1);
    ::close (fd);

    // Once the raw socket is closed the engine can connect again, and the device answers as before
    // with its store unchanged.
    connectEngine();
    EXPECT_EQ (exchange (0x30, {}), (Bytes { 0, 0 }));
    EXPECT_EQ (device->snapshot().projects.size(), 5u);
}
} // namespace quillby::test

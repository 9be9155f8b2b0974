// The firmware fed with a stream of mostly wrong blocks: it never fails, and whatever it
// stored is exactly what a fresh start reads back from the folder.
#include <gtest/gtest.h>

#include "DeviceFirmware.h"
#include "TestSupport.h"

#include <map>
#include <random>

namespace quillby::test
{
using namespace quillby::sim;

TEST (SimFirmwareRobustnessTest, RandomBlocksLeaveAConsistentFolder)
{
    TempFolder folder;
    std::map<std::string, int> events; // from the log and the answers
    const auto count = [&] (const std::string& text) {
        for (const char* what : { "deleted", "renamed", "stored as", "dropped" })
            events[what] += text.find (what) != std::string::npos ? 1 : 0;
    };
    SimLog log (count);
    FaultInjector faults (log);
    DeviceStore store (folder.get(), log);
    ASSERT_TRUE (store.open());
    DeviceFirmware firmware (store, faults, log);

    std::mt19937 random (1234);
    const auto pick = [&] (int n) { return (int) (random() % (unsigned) n); };
    const std::uint8_t types[] = { 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x33,
                                   0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x81, 0x06, 0x7F, 0xFE };
    const std::size_t lengths[] = { 0, 1, 2, 3, 34, 35, 36, 3100, 4095, 4096, 4097 };

    // Half of the time a well-formed piece of a real exchange is sent instead (an edit with
    // some of its continues, a block 0, a pattern block, a marker, a verdict), so that
    // exchanges get under way and are cut short, mixed up and finished.
    using Piece = std::pair<std::uint8_t, Bytes>;
    const auto wellFormed = [&] {
        Bytes first (4096, 0);
        first[0] = 0x83;
        first[1] = 0x49;
        first[4020] = 'N';
        first[4092] = (std::uint8_t) pick (3);
        Bytes pattern (4096, 1);
        pattern[0] = 's';
        pattern[1] = 'e';
        const auto n = (std::uint8_t) pick (10);
        const auto either = [&] (int a, int b) { return (std::uint8_t) (pick (2) == 0 ? a : b); };
        std::vector<Piece> pieces;
        switch (pick (6))
        {
            case 0:
            case 1:
            {
                const auto type = pick (2) == 0 ? either (0x01, 0x51) : either (0x02, 0x52);
                Bytes request (type == 0x02 || type == 0x52 ? 35 : 2, 0);
                request[1] = n;
                if (request.size() == 35)
                    request[2] = 'R';
                pieces.push_back ({ type, request });
                for (int k = pick (5); k > 0; --k)
                    pieces.push_back ({ type, Bytes { 1 } });
                break;
            }
            case 2: pieces.push_back ({ either (0x05, 0x55), first }); break;
            case 3: pieces.push_back ({ 0x05, pattern }); break;
            case 4: pieces.push_back ({ either (0x05, 0x55), Bytes { (std::uint8_t) pick (2) } }); break;
            default: pieces.push_back ({ either (0x03, 0x53), Bytes { n, (std::uint8_t) pick (3) } }); break;
        }
        return pieces;
    };

    int answered = 0;
    for (int i = 0; i < 3000; ++i)
    {
        std::vector<Piece> pieces;
        if (pick (2) == 0)
            pieces = wellFormed();
        else
        {
            Bytes block (lengths[pick ((int) std::size (lengths))]);
            for (auto& b : block)
                b = (std::uint8_t) random();
            pieces.push_back ({ types[pick ((int) std::size (types))], std::move (block) });
        }
        for (const auto& [type, block] : pieces)
            if (const auto answer = firmware.handleBlock (type, block))
            {
                ++answered;
                count (answer->description);
            }
    }
    EXPECT_GT (answered, 0);
    for (const char* what : { "deleted", "renamed", "stored as", "dropped" })
        EXPECT_GT (events[what], 0) << what;

    DeviceStore reread (folder.get(), log);
    ASSERT_TRUE (reread.open());
    ASSERT_EQ (reread.projects().size(), store.projects().size());
    for (const auto& [n, p] : store.projects())
    {
        EXPECT_EQ (reread.projects().at (n).header, p.header);
        EXPECT_EQ (reread.projects().at (n).patterns, p.patterns);
    }
    ASSERT_EQ (reread.chordsets().size(), store.chordsets().size());
    for (const auto& [n, c] : store.chordsets())
        EXPECT_EQ (reread.chordsets().at (n).block, c.block);
    EXPECT_EQ (reread.currentPattern(), store.currentPattern());
    EXPECT_EQ (folder.get().findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0);
}
} // namespace quillby::test

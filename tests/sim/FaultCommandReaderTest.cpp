// Fault lines on the simulator's standard input: each line replaces every fault, says so
// in the log, and a line that is not about faults changes nothing.
#include "FaultCommandReader.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

namespace quillby::test
{
TEST (FaultCommandReaderTest, EachLineReplacesTheFaultsAndIsAcknowledged)
{
    // The test reads lines while the reader adds to it through the log callback, so both sides
    // take this mutex.
    std::mutex lock;
    std::vector<std::string> lines;
    sim::SimLog log ([&] (const std::string& l) {
        const std::lock_guard<std::mutex> guard (lock);
        lines.push_back (l);
    });
    sim::FaultInjector faults (log);
    // The reader is given the pipe's read end, and the test writes its lines into the write end.
    int pipeEnds[2];
    ASSERT_EQ (::pipe (pipeEnds), 0);
    const auto lineCount = [&] {
        const std::lock_guard<std::mutex> guard (lock);
        return lines.size();
    };
    // Each line the reader handles adds at least one log line. Waiting for that line means the
    // checks after send see the faults the line produced.
    const auto send = [&] (const std::string& text) {
        const auto before = lineCount();
        ASSERT_EQ (::write (pipeEnds[1], text.data(), text.size()), (ssize_t) text.size());
        ASSERT_TRUE (waitUntil ([&] { return lineCount() > before; }));
    };
    {
        // The reader lives in this block so that it is destroyed before either pipe end is closed.
        sim::FaultCommandReader reader (pipeEnds[0], faults, log);
        send ("--busy 2 --no-room --delay-ms 30\n");
        EXPECT_EQ (faults.current().busyRequests, 2);
        EXPECT_TRUE (faults.current().noRoom);
        EXPECT_EQ (faults.current().packetDelayMs, 30);

        send ("--refuse 1\n");
        // A new line does not add to the earlier faults. Busy and no-room go back to their
        // defaults, and only the refusal remains.
        EXPECT_EQ (faults.current().busyRequests, 0) << "a line replaces every fault";
        EXPECT_FALSE (faults.current().noRoom);
        EXPECT_EQ (faults.current().refusedRequests, 1);

        // An unknown flag and a flag with a non-numeric value are each rejected and logged, and
        // the refusal set earlier stays in force.
        for (const char* notAFault : { "--socket /tmp/x\n", "--busy many\n" })
        {
            send (notAFault);
            EXPECT_EQ (faults.current().refusedRequests, 1) << notAFault;
        }

        send ("\n");
        EXPECT_EQ (faults.current().refusedRequests, 0) << "an empty line clears them";
    }
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    const std::lock_guard<std::mutex> guard (lock);
    // One log line per send: two applied lines, two rejections at indices 2 and 3, and the
    // clearing line last.
    ASSERT_EQ (lines.size(), 5u);
    EXPECT_NE (lines[0].find ("faults: --busy 2 --no-room --delay-ms 30"), std::string::npos) << lines[0];
    EXPECT_NE (lines[2].find ("faults not changed: \"--socket\" is not a fault"), std::string::npos) << lines[2];
    EXPECT_NE (lines[3].find ("faults not changed: --busy needs a whole number"), std::string::npos) << lines[3];
}
} // namespace quillby::test

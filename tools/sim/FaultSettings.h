#pragma once
// The faults the simulated device can be asked to show, as plain values: what the
// command line parses into and what tests hand to SimDevice. Counts are "how many
// more times"; a negative packet limit means "never".
#include <cstdint>
#include <map>

namespace quillby::sim
{
/** How an answer of one data type is bent out of shape. */
enum class AnswerLength
{
    exact,
    oneShort,  ///< the last byte is left off
    oneLong    ///< one zero byte is added
};

/** The version word the device writes into the patterns it sends. */
constexpr std::uint16_t kCurrentPatternVersion = 0xA000;
constexpr std::uint16_t kOldPatternVersion = 0x9FFF;
constexpr std::uint16_t kNewPatternVersion = 0xA001;

struct FaultSettings
{
    int busyRequests = 0;          ///< the next N requests are answered "busy" (status 2)
    int refusedRequests = 0;       ///< the next N requests are refused (status 0)
    bool noRoom = false;           ///< export queries answer 0 (no room)
    int crcErrors = 0;             ///< the next N blocks to the computer carry a wrong CRC
    int silenceAfterPackets = -1;  ///< after N packets the device stops answering (until the connection closes)
    int disconnectAfterPackets = -1; ///< after N packets the device closes the connection
    int packetDelayMs = 0;         ///< a pause before every packet to the computer
    std::uint16_t patternVersion = kCurrentPatternVersion;
    std::map<std::uint8_t, AnswerLength> malformedAnswers; ///< by data type
    /// by data type: the Nth request of it from now is answered "busy" / refused (1: the
    /// next), once; requests of other types do not count, so a poll cannot take it
    std::map<std::uint8_t, int> busyNthRequestOf;
    std::map<std::uint8_t, int> refusedNthRequestOf;
};
} // namespace quillby::sim

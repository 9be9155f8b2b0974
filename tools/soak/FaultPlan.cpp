#include "FaultPlan.h"

#include "ExitCodes.h"

namespace quillby::soak
{
namespace
{
    int between (std::mt19937_64& random, int low, int high)
    {
        return std::uniform_int_distribution<int> (low, high) (random);
    }
} // namespace

const char* nameOf (FaultKind kind)
{
    switch (kind)
    {
        case FaultKind::none: return "none";
        case FaultKind::busy: return "busy";
        case FaultKind::refusal: return "refusal";
        case FaultKind::noRoom: return "no room";
        case FaultKind::crcError: return "CRC error";
        case FaultKind::silence: return "silence";
        case FaultKind::disconnect: return "disconnect";
        case FaultKind::slowAnswers: return "slow answers";
        case FaultKind::simulatorRestart: return "simulator restart";
    }
    return "?";
}

std::string FaultChoice::describe() const
{
    if (kind == FaultKind::simulatorRestart)
        return "restart of the simulator after " + std::to_string (restartAfterMs) + " ms";
    return kind == FaultKind::none ? "no fault" : simulatorSwitches;
}

FaultChoice chooseFault (std::mt19937_64& random)
{
    // Per thousand steps. Half the steps meet no fault, so the run also shows that
    // ordinary work goes on between faults; a silence costs the client its whole
    // patience (20 s), so it is rare.
    struct Weight
    {
        FaultKind kind;
        int perThousand;
    };
    static constexpr Weight weights[] = { { FaultKind::none, 500 },       { FaultKind::busy, 80 },
                                          { FaultKind::refusal, 80 },     { FaultKind::noRoom, 60 },
                                          { FaultKind::crcError, 70 },    { FaultKind::silence, 10 },
                                          { FaultKind::disconnect, 70 },  { FaultKind::slowAnswers, 70 },
                                          { FaultKind::simulatorRestart, 60 } };
    int pick = between (random, 0, 999);
    FaultKind kind = FaultKind::none;
    for (const auto& w : weights)
    {
        if (pick < w.perThousand)
        {
            kind = w.kind;
            break;
        }
        pick -= w.perThousand;
    }
    FaultChoice c;
    c.kind = kind;
    switch (kind)
    {
        case FaultKind::none: break;
        case FaultKind::busy: c.simulatorSwitches = "--busy " + std::to_string (between (random, 1, 2)); break;
        case FaultKind::refusal: c.simulatorSwitches = "--refuse 1"; break;
        case FaultKind::noRoom: c.simulatorSwitches = "--no-room"; break;
        case FaultKind::crcError: c.simulatorSwitches = "--crc-errors " + std::to_string (between (random, 1, 2)); break;
        // Packet counts up to a few blocks' worth, so that the fault falls anywhere from the
        // first request to the middle of a transfer.
        case FaultKind::silence: c.simulatorSwitches = "--silence-after " + std::to_string (between (random, 0, 40)); break;
        case FaultKind::disconnect: c.simulatorSwitches = "--disconnect-after " + std::to_string (between (random, 0, 40)); break;
        case FaultKind::slowAnswers: c.simulatorSwitches = "--delay-ms " + std::to_string (between (random, 5, 60)); break;
        case FaultKind::simulatorRestart: c.restartAfterMs = between (random, 0, 600); break;
    }
    return c;
}

std::set<int> exitCodesCausedBy (FaultKind kind)
{
    using namespace cli;
    switch (kind)
    {
        case FaultKind::none:
        case FaultKind::slowAnswers: return {};
        // The pattern requests have no word for busy: the busy status (2) reads as "the
        // device's pattern data is old" to a pattern export query, and as an answer of the
        // wrong size (0175) to pattern info and import.
        case FaultKind::busy: return { kExitBusy, kExitDevicePatternOld, kExitDeviceFailure };
        // A list the device refuses is a failed list (0176).
        case FaultKind::refusal: return { kExitRefused, kExitDeviceFailure };
        case FaultKind::noRoom: return { kExitNoRoom };
        case FaultKind::crcError: return { kExitTransferFailed };
        case FaultKind::silence: return { kExitNoAnswer, kExitNoDevice };
        case FaultKind::disconnect:
        case FaultKind::simulatorRestart: return { kExitNoDevice, kExitNoAnswer, kExitTransferFailed };
    }
    return {};
}
std::string describeFaultCounts (const std::array<long, kFaultKinds>& counts)
{
    std::string kinds;
    long all = 0;
    for (int k = 1; k < kFaultKinds; ++k)
    {
        kinds += std::string (kinds.empty() ? "" : ", ") + nameOf ((FaultKind) k) + " " + std::to_string (counts[(size_t) k]);
        all += counts[(size_t) k];
    }
    return std::to_string (all) + " (" + kinds + ")";
}
} // namespace quillby::soak

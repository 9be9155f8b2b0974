#pragma once
// The faults a soak step may meet, one at most per step: what the simulator is told
// (its fault switches), when the simulator process is killed and started again, and
// which failures each fault may truthfully cause. Any thread.
#include <array>
#include <random>
#include <set>
#include <string>

namespace quillby::soak
{
enum class FaultKind
{
    none,
    busy,
    refusal,
    noRoom,
    crcError,
    silence,
    disconnect,
    slowAnswers,
    simulatorRestart
};

struct FaultChoice
{
    FaultKind kind = FaultKind::none;
    std::string simulatorSwitches; ///< empty: no fault switch
    int restartAfterMs = -1;       ///< simulatorRestart only

    std::string describe() const;
};

const char* nameOf (FaultKind kind);
FaultChoice chooseFault (std::mt19937_64& random);
/** The exit codes a command may end with when this fault struck it. */
std::set<int> exitCodesCausedBy (FaultKind kind);

constexpr int kFaultKinds = 9;

/** The summary's line of faults: "N (busy 3, refusal 2, ...)" from a count per kind. */
std::string describeFaultCounts (const std::array<long, kFaultKinds>& counts);
} // namespace quillby::soak

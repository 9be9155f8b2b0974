/*
 * Drives the soak run: it starts the simulator, connects an in-process client session, then
 * repeats random steps until the time or operation limit is reached. Each step meets at most one
 * fault and perhaps a cancel, sent by timers on the message thread while the command runs. Then it
 * reads the device state before and after, clears the faults, waits for both ends to reconnect,
 * and judges the exit code, the failure line and the change. Lists are checked after each step,
 * and resource figures are compared with the level reached after warm-up. The first failure stops
 * the loop and prints the seed, the last steps and both logs.
 */
#include "SoakRun.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <memory>
#include <random>

#include "CliReport.h"
#include "CommandTable.h"
#include "DeviceCommand.h"
#include "DeviceSession.h"
#include "ExitCodes.h"
#include "SimChild.h"
#include "SoakStep.h"
#include "infra/Log.h"
#include "storage/AppFolders.h"

namespace quillby::soak
{
namespace
{
    using namespace cli;

    constexpr std::size_t kRememberedSteps = 12;
    // Steps before the resource figures count as settled: the first ones fill caches,
    // thread pools and the framework's own structures.
    constexpr long kWarmUpSteps = 25;
    constexpr int kReconnectLimitMs = 30000;
    constexpr int kLatestCancelMs = 500;

    /** Calls its action once, on the message thread, while a command runs the loop. */
    class OneShot : private juce::Timer
    {
    public:
        explicit OneShot (std::function<void()> a) : action (std::move (a)) {}
        ~OneShot() override { stopTimer(); }
        // A timer needs a positive interval, so a drawn delay of 0 becomes 1 ms.
        void startAfter (int ms) { startTimer (juce::jmax (1, ms)); }
        void cancel() { stopTimer(); }
        bool hasFired() const noexcept { return fired; }

    private:
        void timerCallback() override
        {
            // Stopped before the action, so the action runs once even if it takes long.
            stopTimer();
            fired = true;
            action();
        }
        std::function<void()> action;
        bool fired = false;
    };

    /** The words a failure line of each exit code has to contain (any one of them). */
    std::vector<std::string> wordsFor (int exitCode)
    {
        // A failure line must contain at least one of these words. Every other code returns an
        // empty list, which judge treats as accepting any line.
        switch (exitCode)
        {
            case kExitRefused: return { "refused" };
            case kExitNoRoom: return { "no room" };
            case kExitBusy: return { "busy" };
            case kExitCancelled: return { "cancelled" };
            case kExitNameRefused: return { "name", "in use", "already" };
            case kExitNoSuchItem: return { "no such", "has no" };
            case kExitNoDevice: return { "device", "Quillby" };
            case kExitNoAnswer: return { "answer", "acknowledge", "stopped" };
            default: return {};
        }
    }

    // After these exits, the client cannot tell whether the device finished the change, so judge
    // lets a device-changing step have made it.
    bool uncertain (int exitCode)
    {
        return exitCode == kExitNoDevice || exitCode == kExitTransferFailed || exitCode == kExitNoAnswer;
    }

    std::string joined (const std::vector<std::string>& lines)
    {
        std::string out;
        for (const auto& l : lines)
            out += (out.empty() ? "" : " | ") + l;
        return out;
    }

    /** Both ends agree that they are connected: a client that lost the device has
        found it again (by itself, as after an unplug). */
    bool waitForConnection (DeviceSession& session, const SimChild& sim)
    {
        // The client's view and the simulator's log must both say connected, since either alone
        // can lag after a restart.
        const auto connected = [&] { return session.requests().isConnected() && sim.hasConnection(); };
        const auto limit = juce::Time::getMillisecondCounter() + (juce::uint32) kReconnectLimitMs;
        // Running the dispatch loop lets the client reconnect on this thread while the loop waits.
        while (! connected() && juce::Time::getMillisecondCounter() < limit)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return connected();
    }

    // The device link's own trace (debugger output) of the last moments, for the failure
    // report; it is written from the link's threads.
    constexpr std::size_t kKeptTraceLines = 60;
    std::mutex traceLock;
    std::deque<std::string> traceLines;

    // Called from the link's threads, hence the mutex. Only the last 60 trimmed lines are kept.
    void keepTraceLine (const juce::String& line)
    {
        const std::lock_guard<std::mutex> guard (traceLock);
        traceLines.push_back (line.trimEnd().toStdString());
        if (traceLines.size() > kKeptTraceLines)
            traceLines.pop_front();
    }

    std::string recentTrace()
    {
        const std::lock_guard<std::mutex> guard (traceLock);
        std::string out;
        for (const auto& l : traceLines)
            out += "    client| " + l + "\n";
        return out;
    }

    // Any file anywhere under the temporary folder, searched recursively, fails the step that left
    // it.
    std::string leftoverTemporaryFiles()
    {
        std::string out;
        for (const auto& f : AppFolders::temporaryFolder().findChildFiles (juce::File::findFiles, true))
            out += (out.empty() ? "" : ", ") + f.getFullPathName().toStdString();
        return out;
    }
} // namespace

SoakRun::SoakRun (SoakOptions o) : options (std::move (o)) {}

// Always returns false, so callers can write "return fail (...)" or "ok = fail (...)". Only the
// latest reason is kept.
bool SoakRun::fail (const std::string& why)
{
    failure = why;
    ++totals.failures;
    return false;
}

void SoakRun::remember (const std::string& step)
{
    lastSteps.push_back (step);
    if (lastSteps.size() > kRememberedSteps)
        lastSteps.pop_front();
    if (options.verbose)
        std::printf ("%s\n", step.c_str());
}

int SoakRun::run()
{
    const auto state = options.workFolder.getChildFile ("device");
    const auto socket = options.workFolder.getChildFile ("sim.sock").getFullPathName().toStdString();
    SoakFolders folders { options.workFolder.getChildFile ("imports"), options.workFolder.getChildFile ("pool"),
                          options.workFolder.getChildFile ("patterns"), options.workFolder.getChildFile ("backups") };
    folders.create();
    // Each c_str here points into a temporary that lives until the end of the full expression,
    // which includes the printf call.
    std::printf ("quillby-soak: seed %llu, %s, work folder %s\n", (unsigned long long) options.seed,
                 options.operations > 0 ? (std::to_string (options.operations) + " operations").c_str()
                                        : (std::to_string ((long) options.seconds) + " s").c_str(),
                 options.workFolder.getFullPathName().toRawUTF8());
    std::fflush (stdout);

    SimChild sim (options.simulator, socket, state.getFullPathName().toStdString());
    if (! sim.start())
    {
        std::fprintf (stderr, "quillby-soak: %s did not start\n%s", options.simulator.c_str(), sim.recentOutput().c_str());
        return 1;
    }

    std::vector<std::string> failureLines;
    // Only standard-error text is collected. runCommand clears it before each command, and judge
    // and the step records read it.
    setReportSink ([&failureLines] (bool toStandardError, const std::string& text) {
        if (toStandardError)
            failureLines.push_back (text);
    });
    DeviceSession::catchInterrupts();
    DeviceSession session (socket);
    session.setProgressBarsShown (false);
    infra::LogTestHooks::setDebugOutputSink (&keepTraceLine);
    if (! session.connect())
    {
        std::fprintf (stderr, "quillby-soak: the client found no device on %s\n", socket.c_str());
        return 1;
    }

    auto commands = makeCommands();
    // The step's first word picks the command, and the remaining words are parsed with that
    // command's own spec. An unknown name yields the usage exit.
    const auto runCommand = [&] (const Step& step) {
        failureLines.clear();
        DeviceSession::catchInterrupts(); // a cancel of the step before does not reach this one
        for (auto& c : commands)
            if (c->name() == step.command.front())
            {
                auto* command = dynamic_cast<DeviceCommand*> (c.get());
                const auto parsed = CliArguments::parse ({ step.command.begin() + 1, step.command.end() }, command->argumentSpec());
                return command->runInSession (session, parsed);
            }
        return (int) kExitUsage;
    };

    // Every random choice comes from this one generator, so a given seed repeats the same draws as
    // long as the device states match.
    std::mt19937_64 random (options.seed);
    const auto startTime = juce::Time::getMillisecondCounterHiRes();
    const auto elapsed = [&] { return (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0; };
    const auto start = ResourceSample::now();
    // settled equals the start sample until it is replaced at the 25th operation.
    auto settled = start;
    bool ok = true;

    const auto judge = [&] (const Step& step, const FaultChoice& fault, bool faultStruck, bool cancelled, int exit,
                            const DeviceTruth& before) -> bool {
        const auto after = DeviceTruth::read (state);
        // For example, a busy fault that struck a step expecting success allows success plus the
        // three codes busy may cause. A cancel that fired adds the cancelled code.
        auto allowed = std::set<int> { step.expectedExit };
        if (faultStruck)
            allowed.merge (exitCodesCausedBy (fault.kind));
        if (cancelled)
            allowed.insert (kExitCancelled);
        if (allowed.count (exit) == 0)
            return fail ("exit " + std::to_string (exit) + " (\"" + joined (failureLines) + "\") is not what " + fault.describe()
                         + (cancelled ? " and a cancel" : "") + " can cause; expected " + std::to_string (step.expectedExit));
        if (exit != kExitOk)
        {
            const auto words = wordsFor (exit);
            // A failure exit needs at least one failure line, and the last line must contain one
            // of the code's words.
            const bool said = ! failureLines.empty()
                              && (words.empty() || std::any_of (words.begin(), words.end(), [&] (const std::string& w) {
                                     return failureLines.back().find (w) != std::string::npos;
                                 }));
            if (! said)
                return fail ("exit " + std::to_string (exit) + " but the message says \"" + joined (failureLines) + "\"");
        }
        else
            for (const auto& line : failureLines)
                if (line.find ("the cancel came too late") == std::string::npos)
                    return fail ("exit 0 with the failure line \"" + line + "\"");

        std::string why;
        // The step compares the two device states with the exit. broken means the state is wrong
        // whatever the exit was.
        const auto effect = step.effect (before, after, exit, why);
        if (effect == Effect::broken)
            return fail (why);
        if (exit == kExitOk && effect != Effect::done)
            return fail ("success reported, but the change is not there");
        // A failure may leave the change made only when the step keeps partial work, or when it
        // changes the device and the exit is uncertain.
        if (exit != kExitOk && effect == Effect::done && ! step.keepsPartialWork && ! (step.changesDevice && uncertain (exit)))
            return fail ("failure reported (\"" + joined (failureLines) + "\"), but the change was made");
        if (const auto left = leftoverTemporaryFiles(); ! left.empty())
            return fail ("temporary files left behind: " + left);
        return true;
    };

    // Both lists are run with no fault and no cancel. Each must pass judge and also succeed.
    const auto verifyLists = [&]() -> bool {
        for (const auto kind : { Kind::project, Kind::chordset })
        {
            const auto step = listStep (kind);
            const auto before = DeviceTruth::read (state);
            const int exit = runCommand (step);
            ++totals.checks;
            remember ("  check: " + step.label + " -> " + std::to_string (exit) + (failureLines.empty() ? "" : " \"" + joined (failureLines) + "\""));
            if (! judge (step, FaultChoice(), false, false, exit, before))
                return fail ("after the step, " + step.label + ": " + failure);
            if (exit != kExitOk)
                return fail ("after the step, " + step.label + " failed: " + joined (failureLines));
        }
        return true;
    };

    while (ok && elapsed() < options.seconds && (options.operations <= 0 || totals.operations < options.operations))
    {
        const auto before = DeviceTruth::read (state);
        const auto step = chooseStep (random, before, folders);
        const auto fault = chooseFault (random);
        // With cancelPercent 30, draws 0 to 29 cancel. A value of -1 never cancels, since no draw
        // is below 0.
        const bool cancelling = std::uniform_int_distribution<int> (0, 99) (random) < options.cancelPercent;
        // Drawn on every step, so the later draws do not depend on whether this step cancels.
        const int cancelMs = std::uniform_int_distribution<int> (0, kLatestCancelMs) (random);

        if (! sim.setFaults (fault.simulatorSwitches))
        {
            ok = fail ("the simulator did not take the faults \"" + fault.simulatorSwitches + "\"");
            break;
        }
        // Starts true so that a step without a restart passes the check below; only the restart
        // timer changes it.
        bool restarted = true;
        OneShot restart ([&] { restarted = sim.restart(); });
        OneShot cancel ([] { DeviceSession::askForCancel(); });
        if (fault.kind == FaultKind::simulatorRestart)
            restart.startAfter (fault.restartAfterMs);
        if (cancelling)
            cancel.startAfter (cancelMs);

        // The command runs the message loop while it waits, and that is when the two timers can
        // fire.
        const int exit = runCommand (step);
        restart.cancel();
        cancel.cancel();
        // A restart strikes only if its timer fired before the command returned. Switch faults
        // count as struck whenever they were chosen.
        const bool struck = fault.kind != FaultKind::none && (fault.kind != FaultKind::simulatorRestart || restart.hasFired());
        ++totals.operations;
        if (struck)
            ++totals.faults[(size_t) fault.kind];
        if (cancel.hasFired())
            ++totals.cancels;
        remember ("#" + std::to_string (totals.operations) + " " + step.label + " [" + (struck ? fault.describe() : "no fault")
                  + (cancel.hasFired() ? ", cancel after " + std::to_string (cancelMs) + " ms" : "") + "] -> "
                  + std::to_string (exit) + (failureLines.empty() ? "" : " \"" + joined (failureLines) + "\""));

        if (! restarted)
        {
            ok = fail ("the simulator did not start again");
            break;
        }
        // Faults are cleared before judging, so reconnection and the list checks meet a simulator
        // without faults.
        if (! sim.setFaults (""))
        {
            ok = fail ("the simulator did not clear its faults");
            break;
        }
        ok = waitForConnection (session, sim) ? judge (step, fault, struck, cancel.hasFired(), exit, before)
                                         : fail ("the client did not find the device again");
        // afterwards runs even when judging failed.
        if (step.afterwards)
            step.afterwards (exit);
        // The && chain stops at the first failure, so one step records at most one further failure
        // here.
        ok = ok && (waitForConnection (session, sim) || fail ("the client did not find the device again")) && verifyLists();

        const auto sample = ResourceSample::now();
        // Each later step must stay within the bounds over this sample.
        if (totals.operations == kWarmUpSteps)
            settled = sample;
        if (ok && totals.operations > kWarmUpSteps)
            if (const auto excess = options.bounds.excess (settled, sample); ! excess.empty())
                ok = fail (excess);
    }
    // The sink holds failureLines by reference, so it is removed before that vector goes out of
    // scope.
    setReportSink ({});
    printSummary (start, settled, ResourceSample::now(), elapsed());
    if (ok)
        return 0;

    std::fprintf (stderr, "\nquillby-soak: FAILED after %ld operations: %s\nseed %llu (repeat with --seed %llu)\nlast steps:\n",
                  totals.operations, failure.c_str(), (unsigned long long) options.seed, (unsigned long long) options.seed);
    for (const auto& s : lastSteps)
        std::fprintf (stderr, "  %s\n", s.c_str());
    std::fprintf (stderr, "the simulator's last lines:\n%s", sim.recentOutput().c_str());
    std::fprintf (stderr, "the client's last trace lines:\n%s", recentTrace().c_str());
    return 1;
}

void SoakRun::printSummary (const ResourceSample& start, const ResourceSample& settled, const ResourceSample& end, double seconds) const
{
    // A run that ends before the 25th operation reports the start figures as settled, while the
    // line still says "after 25 operations".
    std::printf ("quillby-soak: seed %llu, %.0f s, %ld operations (%ld list checks), %ld cancels, %ld failures\n",
                 (unsigned long long) options.seed, seconds, totals.operations, totals.checks, totals.cancels, totals.failures);
    std::printf ("  faults injected: %s\n", describeFaultCounts (totals.faults).c_str());
    std::printf ("  start:   %s\n  settled: %s (after %ld operations)\n  end:     %s\n", start.describe().c_str(),
                 settled.describe().c_str(), kWarmUpSteps, end.describe().c_str());
    std::fflush (stdout);
}
} // namespace quillby::soak

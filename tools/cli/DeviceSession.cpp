#include "DeviceSession.h"

#include "SessionTimings.h"

#include "devicelink/hid/VirtualDeviceTransport.h"
#include "infra/Environment.h"
#include "infra/Log.h"
#include "pattern/midi/PatternDataManager.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace quillby::cli
{
namespace
{
    std::atomic<int> interrupts { 0 };

    extern "C" void onInterrupt (int);
    extern "C" void onInterrupt (int)
    {
        // The first Ctrl+C asks for a cancel; the second ends the program the usual way.
        if (interrupts.fetch_add (1) >= 1)
        {
            std::signal (SIGINT, SIG_DFL);
            std::raise (SIGINT);
        }
    }

    // The device link traces every report and request to the debugger output; on a
    // terminal that would bury the program's own lines.
    void discardDebugOutput (const juce::String&) {}

    /** Events that end every run, whatever the request. */
    bool endsAnyRun (const std::string& name)
    {
        return name == "sendError" || name == "receiveError" || name == "cancelled";
    }
} // namespace

DeviceSession::DeviceSession (const std::string& socketPath)
{
    infra::LogTestHooks::setDebugOutputSink (&discardDebugOutput);
    // The device list names the simulated device "virtual:<socket>"; either form will do.
    const std::string prefix = "virtual:";
    const auto path = socketPath.rfind (prefix, 0) == 0 ? socketPath.substr (prefix.size()) : socketPath;
    if (! path.empty())
        infra::setEnvironmentVariable (corio::VirtualDeviceTransport::kEnvironmentVariable, path.c_str());
    engine = HidDeviceManager::getInstance();
    manager = HidSequenceManager::getInstance();
    manager->setPatternConverter (pattern::PatternDataManager::getInstance());
    manager->addListener (this);
    engine->setListener (manager);
}

DeviceSession::~DeviceSession()
{
    setRunning (false);
    // The application's order: the engine goes first, then the request layer.
    engine->stop();
    HidDeviceManager::deleteInstance();
    HidSequenceManager::deleteInstance();
    std::signal (SIGINT, SIG_DFL);
}

void DeviceSession::catchInterrupts()
{
    interrupts = 0;
    std::signal (SIGINT, onInterrupt);
}

void DeviceSession::askForCancel() noexcept
{
    // Only ever the first request: a second would end the program, as a second Ctrl+C does.
    int none = 0;
    interrupts.compare_exchange_strong (none, 1);
}

bool DeviceSession::interrupted() noexcept
{
    return interrupts.load() > 0;
}

bool DeviceSession::connect()
{
    const auto limit = juce::Time::getMillisecondCounter() + (juce::uint32) SessionTimings::current().connectLimitMs;
    while (! manager->isConnected() && ! interrupted() && juce::Time::getMillisecondCounter() < limit)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return manager->isConnected();
}

void DeviceSession::discard (const Event& e)
{
    // A pattern that arrived after its run gave up waiting was still converted into a
    // fresh temporary folder; nobody will take the file now.
    if (e.name == "importPattern" && e.file != juce::File())
        e.file.getParentDirectory().deleteRecursively();
}

void DeviceSession::setRunning (bool isRunning)
{
    const std::lock_guard<std::mutex> guard (lock);
    running = isRunning;
    for (const auto& e : events)
        discard (e);
    events.clear();
}

void DeviceSession::add (Event e)
{
    const std::lock_guard<std::mutex> guard (lock);
    if (running)
        events.push_back (std::move (e));
    else
        discard (e);
}

void DeviceSession::drawProgress (const std::string& label, double progress)
{
    constexpr int kWidth = 30;
    const int percent = juce::jlimit (0, 100, (int) (progress * 100.0));
    if (percent == lastDrawnPercent)
        return;
    lastDrawnPercent = percent;
    const int filled = percent * kWidth / 100;
    std::fprintf (stderr, "\r%s [%s%s] %3d%%", label.c_str(), std::string ((size_t) filled, '#').c_str(),
                  std::string ((size_t) (kWidth - filled), '.').c_str(), percent);
    std::fflush (stderr);
}

DeviceSession::Event DeviceSession::run (const std::function<void()>& request, const std::set<std::string>& finals,
                                         const std::string& label)
{
    const auto progressLabel = progressBarsShown ? label : std::string();
    setRunning (true);
    struct EndOfRun
    {
        DeviceSession& session;
        ~EndOfRun() { session.setRunning (false); }
    } endOfRun { *this };
    heard.clear();
    lastDrawnPercent = -1;
    // After a Ctrl+C nothing new is asked of the device.
    if (interrupted())
        return { "cancelled", 0, {} };

    request();
    bool cancelAsked = false;

    Event result { "noAnswer", 0, {} };
    auto lastActivity = juce::Time::getMillisecondCounter();
    const auto silenceLimitMs = (juce::uint32) SessionTimings::current().silenceLimitMs;
    double lastProgress = -1.0;
    for (bool done = false; ! done;)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        const auto now = juce::Time::getMillisecondCounter();

        // Posted after the request, so the request layer sees it in any phase of the
        // transfer; requests that are not transfers run to their end.
        if (interrupted() && ! cancelAsked)
        {
            cancelAsked = true;
            manager->requestCancel();
            if (! progressLabel.empty())
                std::fprintf (stderr, "\n%s: cancelling (Ctrl+C again ends the program at once)\n", progressLabel.c_str());
        }
        // Read before the queue: whatever the request layer reported before it saw the
        // device go is then in the queue, and a result that arrived is the truth even
        // when the device went right after it (a pattern already written to its file).
        const bool stillConnected = manager->isConnected();
        {
            const std::lock_guard<std::mutex> guard (lock);
            while (! events.empty() && ! done)
            {
                auto e = std::move (events.front());
                events.pop_front();
                lastActivity = now;
                heard.insert (e.name);
                if (finals.count (e.name) != 0 || endsAnyRun (e.name))
                {
                    result = std::move (e);
                    done = true;
                }
            }
        }
        if (! done && ! stillConnected)
        {
            result = { "disconnected", 0, {} };
            break;
        }
        const auto progress = manager->getProgress();
        if (progress != lastProgress)
        {
            lastProgress = progress;
            lastActivity = now;
        }
        if (! progressLabel.empty())
            drawProgress (progressLabel, progress);
        if (! done && now - lastActivity > silenceLimitMs)
        {
            // Left current, the request would hold back every later one until the device
            // was unplugged, and a transfer the device left half done would keep the engine
            // refusing to send for minutes: the session would be of no more use. The engine
            // is stopped here, on the thread that owns its lifetime.
            if (! engine->abandonTransfers())
                infra::debugText ("transfer still running after the request was given up");
            manager->abandonCurrentRequest();
            break;
        }
    }
    if (! progressLabel.empty())
    {
        if (result.code == 174 && result.name != "cancelled")
            drawProgress (progressLabel, 1.0);
        std::fprintf (stderr, "\n");
        std::fflush (stderr);
    }
    return result;
}
} // namespace quillby::cli

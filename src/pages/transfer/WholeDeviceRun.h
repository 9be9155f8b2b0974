#pragma once
// A run over both kinds of item (a backup of the device, a restore to it): the projects'
// batch, then the chord sets', each through its kind's TransferController and so through
// the single item's checks, with one progress, one status line and one Cancel over both.
// A cancel, or a device that goes away, ends the run: a kind not begun is not started,
// and its items are kept as skipped for the summary.
//
// Message thread (the controllers' thread); progress() and status() from any thread (the
// progress window's poll thread).
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "TransferController.h"

class WholeDeviceRun
{
public:
    struct Stage
    {
        TransferController* controller = nullptr;
        TransferBatch::Job job = TransferBatch::Job::import;
        juce::Array<TransferBatch::Item> items;
        TransferController::BatchOptions options; ///< onEnded is the run's own
    };

    /** 'verbing' leads the status line ("Backing up 3 of 9: HOUSE 124"). */
    explicit WholeDeviceRun (juce::String verbing);

    /** Runs the stages one after the other (stages without items are passed over). False
        when there is nothing to do or a controller has a batch running already. */
    bool start (std::vector<Stage> stages);
    void cancel();
    bool isRunning() const noexcept { return running; }
    bool wasCancelled() const noexcept { return cancelRequested; }
    /** True when the run stopped because the device went away. */
    bool deviceWentAway() const noexcept { return deviceGone; }

    int total() const noexcept { return totalItems; }
    /** Every item's outcome, in the order of the stages; complete once the run has ended. */
    const juce::Array<TransferBatch::Result>& getResults() const noexcept { return results; }
    int count (TransferBatch::Outcome outcome) const;
    /** One line per item that was not done ("HOUSE 124: failed. ..."), and the done ones
        as "NAME: 'doneWord'". */
    juce::String itemLines (const juce::String& doneWord) const;

    /** 0 to 1 over the whole run. Any thread. */
    double progress (double currentItemProgress) const;
    /** "Backing up 3 of 9: HOUSE 124". Any thread. */
    juce::String status() const;
    /** Set when the run has ended; the progress window closes on it. */
    std::atomic<bool>& finishedFlag() noexcept { return finished; }

    /** Asks for the projects' list, then the chord sets'; 'then' runs once, with true when
        both came (not when the first did not, or could not be asked for). */
    static void listBoth (TransferController& projects, TransferController& chordsets, std::function<void (bool listed)> then);

    /** Called once, when the run has ended. */
    std::function<void()> onEnded;

private:
    void startStage();
    void stageEnded (const TransferBatch& batch);
    void end();

    const juce::String verbing;
    std::vector<Stage> stages;
    size_t stageIndex = 0;
    bool running = false;
    bool cancelRequested = false;
    bool deviceGone = false;
    juce::Array<TransferBatch::Result> results;
    std::atomic<bool> finished { false };

    // Read by the progress window's thread.
    mutable juce::CriticalSection batchLock;
    std::shared_ptr<const TransferBatch> batch;
    int itemsBefore = 0; ///< of the stages before the current one
    int totalItems = 0;  ///< written under the lock; read without it on the run's own thread
};

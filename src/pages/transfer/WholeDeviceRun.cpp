/*
 * Runs a list of stages one after another, each a batch on one controller, and gathers their
 * results into one list with one progress figure and one status line. Each stage's onEnded is
 * replaced by stageEnded, which starts the next stage or ends the run. batchLock guards
 * totalItems, itemsBefore and batch, which a progress window reads from its own thread.
 */
#include "WholeDeviceRun.h"

#include <algorithm>

WholeDeviceRun::WholeDeviceRun (juce::String v) : verbing (std::move (v)) {}

// Stages with no items are dropped first. For example, stages of 3, 0 and 5 items leave two stages
// and a total of 8. A missing controller or one already running a batch refuses the whole run.
bool WholeDeviceRun::start (std::vector<Stage> newStages)
{
    if (running)
        return false;
    stages = std::move (newStages);
    stages.erase (std::remove_if (stages.begin(), stages.end(), [] (const Stage& s) { return s.items.isEmpty(); }), stages.end());
    int total = 0;
    for (const auto& stage : stages)
    {
        if (stage.controller == nullptr || stage.controller->batchRunning())
            return false;
        total += stage.items.size();
    }
    if (total == 0)
        return false;
    {
        // A progress window may be reading already.
        const juce::ScopedLock sl (batchLock);
        totalItems = total;
    }
    stageIndex = 0;
    running = true;
    finished = false;
    startStage();
    return true;
}

void WholeDeviceRun::startStage()
{
    const auto index = stageIndex;
    auto& stage = stages[index];
    auto options = stage.options;
    // The caller's own onEnded is replaced, so the run, not the stage's owner, sees each batch
    // end.
    options.onEnded = [this] (const TransferBatch& ended) { stageEnded (ended); };
    {
        const juce::ScopedLock sl (batchLock);
        // The results so far are this stage's offset in the combined count. A null batch makes
        // progress read 0 until the new batch is known.
        itemsBefore = results.size();
        batch = nullptr;
    }
    // The batch may end inside startBatch (every item refused); stageEnded then runs first.
    if (! stage.controller->startBatch (stage.job, stage.items, std::move (options)))
    {
        // A refused stage counts every one of its items as skipped, and the run goes on to the
        // next stage.
        for (const auto& item : stage.items)
            results.add ({ item, TransferBatch::Outcome::skipped, "Another transfer was running." });
        ++stageIndex;
        if (stageIndex < stages.size())
            startStage();
        else
            end();
        return;
    }
    // Unless it has ended already (every item refused at once).
    const juce::ScopedLock sl (batchLock);
    // If the batch ended inside startBatch, stageEnded has already moved stageIndex on or ended
    // the run, so the finished batch is not kept as the current one.
    if (stageIndex == index && running)
        batch = stage.controller->sharedBatch();
}

void WholeDeviceRun::stageEnded (const TransferBatch& ended)
{
    results.addArray (ended.getResults());
    deviceGone = ! stages[stageIndex].controller->operations().isConnected();
    ++stageIndex;
    if (stageIndex < stages.size() && ! cancelRequested && ! deviceGone)
    {
        startStage();
        return;
    }
    // A cancel takes precedence over a lost connection in the reason. When every stage has run,
    // the loop below adds nothing.
    const auto why = cancelRequested ? juce::String ("Cancelled.") : juce::String ("Quillby is no longer connected.");
    for (; stageIndex < stages.size(); ++stageIndex)
        for (const auto& item : stages[stageIndex].items)
            results.add ({ item, TransferBatch::Outcome::skipped, why });
    end();
}

void WholeDeviceRun::end()
{
    // running is cleared before the callback, so a start called from onEnded is not refused.
    running = false;
    finished = true;
    if (onEnded)
        onEnded();
}

void WholeDeviceRun::cancel()
{
    if (! running)
        return;
    // The flag makes stageEnded skip every later stage once the current batch has ended.
    cancelRequested = true;
    if (stageIndex < stages.size())
        stages[stageIndex].controller->cancelBatch();
}

void WholeDeviceRun::listBoth (TransferController& projects, TransferController& chordsets, std::function<void (bool)> then)
{
    // Both lambdas call the same callback, so it is shared. The chord sets are asked for only
    // after the projects are listed, and any refusal or failed listing reports false once. The
    // chord set controller is captured by reference and must outlive the ask.
    auto shared = std::make_shared<std::function<void (bool)>> (std::move (then));
    const bool asked = projects.listThen ([&chordsets, shared] (bool projectsListed) {
        if (! projectsListed || ! chordsets.listThen ([shared] (bool chordsetsListed) { (*shared) (chordsetsListed); }))
            (*shared) (false);
    });
    if (! asked)
        (*shared) (false);
}

int WholeDeviceRun::count (TransferBatch::Outcome outcome) const
{
    return static_cast<int> (std::count_if (results.begin(), results.end(), [outcome] (const auto& r) { return r.outcome == outcome; }));
}

juce::String WholeDeviceRun::itemLines (const juce::String& doneWord) const
{
    return TransferBatch::resultLines (results, doneWord);
}

double WholeDeviceRun::progress (double currentItemProgress) const
{
    const juce::ScopedLock sl (batchLock);
    if (totalItems == 0 || batch == nullptr)
        return 0.0;
    // A negative current index counts as 0. For example, 3 items before, index 1, item half done
    // and 8 in all give (4 + 0.5) / 8 = 0.5625.
    const int index = itemsBefore + juce::jmax (0, batch->currentIndex());
    return juce::jlimit (0.0, 1.0, (index + juce::jlimit (0.0, 1.0, currentItemProgress)) / totalItems);
}

juce::String WholeDeviceRun::status() const
{
    const juce::ScopedLock sl (batchLock);
    if (batch == nullptr)
        return verbing + "...";
    const int index = itemsBefore + juce::jmax (0, batch->currentIndex());
    // The count is one-based over the whole run: 3 items before and index 1 read "5 of 8".
    return verbing + " " + juce::String (index + 1) + " of " + juce::String (totalItems) + ": " + batch->currentItemName();
}

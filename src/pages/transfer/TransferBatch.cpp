/*
 * Runs the batch one item at a time. next() takes the first item without a result, runs the
 * owner's refusal, nameTaken and request steps, and returns as soon as one request is out or the
 * user is asked. The owner's later itemEnded, itemDone, itemCancelled or deviceGone records that
 * item's result and calls next() again or ends the batch. Results are added in item order, so
 * their count is the index of the item being handled. end() calls onEnded only when the batch goes
 * from running to stopped.
 */
#include "TransferBatch.h"

#include <algorithm>

#include "protocol/ResultCodes.h"

namespace
{
const char* verbing (TransferBatch::Job job)
{
    switch (job)
    {
        case TransferBatch::Job::import: return "Importing";
        case TransferBatch::Job::exportFiles: return "Exporting";
        case TransferBatch::Job::remove: return "Deleting";
    }
    return "";
}

const char* doneWord (TransferBatch::Job job)
{
    switch (job)
    {
        case TransferBatch::Job::import: return "imported";
        case TransferBatch::Job::exportFiles: return "exported";
        case TransferBatch::Job::remove: return "deleted";
    }
    return "";
}
} // namespace

TransferBatch::TransferBatch (Job j, const TransferItemRules& r, juce::Array<Item> i, Steps s)
    : job (j), rules (r), items (std::move (i)), steps (std::move (s))
{
}

void TransferBatch::start()
{
    running = true;
    next();
}

void TransferBatch::next()
{
    // Items that are refused or skipped are recorded at once and the loop moves on without
    // waiting; once every item has a result, the batch ends.
    while (results.size() < items.size())
    {
        const auto& item = items.getReference (results.size());
        {
            const juce::ScopedLock sl (statusLock);
            currentName = item.name;
        }
        // current is atomic because the progress window's thread reads it through progress() and
        // status().
        current = results.size();
        if (const auto refused = steps.refusal (item); refused.isNotEmpty())
        {
            record (Outcome::skipped, refused);
            continue;
        }
        if (steps.nameTaken != nullptr && steps.nameTaken (item))
        {
            if (standingAnswer == Collision::none)
            {
                waitingForAnswer = true;
                // moreFollow is true when an item comes after this one: for the third of four
                // items, 3 < 4.
                steps.askCollision (item, results.size() + 1 < items.size());
                return;
            }
            // A standing answer from an earlier "for the rest" is applied without asking.
            if (! proceed (item, standingAnswer))
                continue;
            return;
        }
        if (! proceed (item, Collision::none))
            continue;
        return;
    }
    end();
}

bool TransferBatch::proceed (const Item& item, Collision answer)
{
    // Returns true only when the request went out; the batch then waits for the owner's callback
    // on that item.
    if (answer == Collision::skip)
    {
        record (Outcome::skipped, "Quillby has one of this name; skipped as asked.");
        return false;
    }
    if (const auto refused = steps.request (item, answer); refused.isNotEmpty())
    {
        record (Outcome::skipped, refused);
        return false;
    }
    return true;
}

void TransferBatch::answerCollision (Collision answer, bool forTheRest)
{
    // An answer that arrives when nothing is being asked is ignored, for example after a cancel
    // has already ended the batch.
    if (! running || ! waitingForAnswer)
        return;
    waitingForAnswer = false;
    if (forTheRest)
        standingAnswer = answer;
    // The answer applies to the item at results.size(), the one that was asked about.
    if (! proceed (items.getReference (results.size()), answer))
        next();
}

void TransferBatch::end()
{
    // This guard keeps onEnded from firing twice when several paths reach end().
    if (! running)
        return;
    running = false;
    if (onEnded)
        onEnded();
}

void TransferBatch::record (Outcome outcome, const juce::String& reason)
{
    // items[results.size()] pairs the outcome with the item being handled now.
    results.add ({ items[results.size()], outcome, reason });
}

void TransferBatch::skipRest (const juce::String& reason)
{
    while (results.size() < items.size())
        record (Outcome::skipped, reason);
}

void TransferBatch::itemEnded (int code, const juce::String& words)
{
    // Callbacks that arrive after the batch ended, or once every item has a result, are ignored.
    if (! running || results.size() >= items.size())
        return;
    if (code == resultcode::kSuccess)
        record (Outcome::done, {});
    else
        record (Outcome::failed, words);
    // A cancel made while a request was out lets that item keep its real outcome; the rest are
    // skipped, and next() then finds nothing left and ends.
    if (cancelRequested)
        skipRest ("Cancelled.");
    next();
}

void TransferBatch::itemDone (const juce::String& note)
{
    if (! running || results.size() >= items.size())
        return;
    record (Outcome::done, note);
    if (cancelRequested)
        skipRest ("Cancelled.");
    next();
}

void TransferBatch::itemCancelled()
{
    if (! running || results.size() >= items.size())
        return;
    record (Outcome::skipped, "Cancelled; nothing of it was kept.");
    skipRest ("Cancelled.");
    end();
}

void TransferBatch::cancel()
{
    // While a request is in flight, only the flag is set, and the item's own callback finishes the
    // cancel.
    cancelRequested = true;
    // Nothing is running while the user is asked: the batch ends now.
    if (running && waitingForAnswer)
    {
        waitingForAnswer = false;
        record (Outcome::skipped, "Cancelled.");
        skipRest ("Cancelled.");
        end();
    }
}

void TransferBatch::deviceGone (const juce::String& reason)
{
    if (! running)
        return;
    waitingForAnswer = false;
    // The current item is marked failed only if it has no result yet.
    if (results.size() < items.size())
        record (Outcome::failed, reason.isNotEmpty() ? reason : "Quillby is no longer connected; nothing of it was kept.");
    skipRest ("Quillby is no longer connected.");
    end();
}

double TransferBatch::progress (double currentItemProgress) const noexcept
{
    if (items.isEmpty())
        return 1.0;
    // Before the first item, current is -1 and counts as 0. With 7 items, index 2 and the current
    // item half done, progress is (2 + 0.5) / 7 ≈ 0.357.
    const int index = juce::jmax (0, current.load());
    return juce::jlimit (0.0, 1.0, (index + juce::jlimit (0.0, 1.0, currentItemProgress)) / items.size());
}

juce::String TransferBatch::currentItemName() const
{
    const juce::ScopedLock sl (statusLock);
    return currentName;
}

juce::String TransferBatch::status() const
{
    // The index is shown counted from 1, so -1 before the first item also reads as 1.
    return juce::String (verbing (job)) + " " + juce::String (juce::jmax (0, current.load()) + 1) + " of "
           + juce::String (items.size()) + ": " + currentItemName();
}

juce::String TransferBatch::summaryTitle() const
{
    // The plural is the title word plus "s", as in "Import Projects".
    const char* verb = job == Job::import ? "Import" : job == Job::exportFiles ? "Export" : "Delete";
    return juce::String (verb) + " " + rules.titleWord + "s";
}

juce::String TransferBatch::resultLines (const juce::Array<Result>& results, const juce::String& doneWord)
{
    juce::StringArray lines;
    for (const auto& r : results)
    {
        switch (r.outcome)
        {
            // A done line adds the reason after a space when there is one, as in "NAME: exported
            // as ...".
            case Outcome::done: lines.add (r.item.name + ": " + doneWord + (r.reason.isNotEmpty() ? " " + r.reason : juce::String())); break;
            case Outcome::skipped: lines.add (r.item.name + ": skipped. " + r.reason); break;
            case Outcome::failed: lines.add (r.item.name + ": failed. " + r.reason); break;
        }
    }
    return lines.joinIntoString ("\n");
}

juce::String TransferBatch::summary() const
{
    // Counts are taken afresh from the results each time the summary is built.
    const auto count = [this] (Outcome o) {
        return juce::String (std::count_if (results.begin(), results.end(), [o] (const Result& r) { return r.outcome == o; }));
    };
    const auto head = count (Outcome::done) + " " + doneWord (job) + ", " + count (Outcome::skipped) + " skipped, "
                      + count (Outcome::failed) + " failed.";
    return head + "\n\n" + resultLines (results, doneWord (job));
}

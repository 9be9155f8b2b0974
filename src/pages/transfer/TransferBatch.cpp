#include "TransferBatch.h"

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
    while (results.size() < items.size())
    {
        const auto& item = items.getReference (results.size());
        {
            const juce::ScopedLock sl (statusLock);
            currentName = item.name;
        }
        current = results.size();
        if (const auto refused = steps.refusal (item); refused.isNotEmpty())
        {
            record (Outcome::skipped, refused);
            continue;
        }
        steps.request (item);
        return;
    }
    end();
}

void TransferBatch::end()
{
    if (! running)
        return;
    running = false;
    if (onEnded)
        onEnded();
}

void TransferBatch::record (Outcome outcome, const juce::String& reason)
{
    results.add ({ items[results.size()], outcome, reason });
}

void TransferBatch::skipRest (const juce::String& reason)
{
    while (results.size() < items.size())
        record (Outcome::skipped, reason);
}

void TransferBatch::itemEnded (int code, const juce::String& words)
{
    if (! running || results.size() >= items.size())
        return;
    if (code == resultcode::kSuccess)
        record (Outcome::done, {});
    else
        record (Outcome::failed, words);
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
    cancelRequested = true;
}

void TransferBatch::deviceGone()
{
    if (! running)
        return;
    if (results.size() < items.size())
        record (Outcome::failed, "Quillby is no longer connected; nothing of it was kept.");
    skipRest ("Quillby is no longer connected.");
    end();
}

double TransferBatch::progress (double currentItemProgress) const noexcept
{
    if (items.isEmpty())
        return 1.0;
    const int index = juce::jmax (0, current.load());
    return juce::jlimit (0.0, 1.0, (index + juce::jlimit (0.0, 1.0, currentItemProgress)) / items.size());
}

juce::String TransferBatch::status() const
{
    const juce::ScopedLock sl (statusLock);
    return juce::String (verbing (job)) + " " + juce::String (juce::jmax (0, current.load()) + 1) + " of "
           + juce::String (items.size()) + ": " + currentName;
}

juce::String TransferBatch::summaryTitle() const
{
    const char* verb = job == Job::import ? "Import" : job == Job::exportFiles ? "Export" : "Delete";
    return juce::String (verb) + " " + rules.titleWord + "s";
}

juce::String TransferBatch::summary() const
{
    int done = 0, skipped = 0, failed = 0;
    juce::StringArray lines;
    for (const auto& r : results)
    {
        switch (r.outcome)
        {
            case Outcome::done: ++done; lines.add (r.item.name + ": " + doneWord (job)); break;
            case Outcome::skipped: ++skipped; lines.add (r.item.name + ": skipped. " + r.reason); break;
            case Outcome::failed: ++failed; lines.add (r.item.name + ": failed. " + r.reason); break;
        }
    }
    const auto head = juce::String (done) + " " + doneWord (job) + ", " + juce::String (skipped) + " skipped, "
                      + juce::String (failed) + " failed.";
    return head + "\n\n" + lines.joinIntoString ("\n");
}

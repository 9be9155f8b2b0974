#pragma once
// Several items moved or deleted in one go: one after the other, each through the same
// checks as a single item, the next asked for only when the last has ended. An item that
// a check refuses, or that the device refuses, is skipped with its reason and the batch
// goes on; a cancel ends the current item as a single cancel does and skips the rest; a
// device that goes away ends the batch. The outcome of every item is kept for the summary.
// An export whose name the device has already waits for the user's answer (replace, keep
// both, skip), which may stand for the rest of the batch.
//
// Owned and driven by TransferController, on its thread. The progress window's poll thread
// reads progress() and status() (any thread).
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

#include "FailureTexts.h"
#include "TransferItemOps.h"

class TransferBatch
{
public:
    enum class Job
    {
        import,
        exportFiles,
        remove
    };

    struct Item
    {
        int id = -1;          ///< the device number (import, remove)
        juce::String name;    ///< the item's name as the list shows it
        juce::File file;      ///< the computer file (exportFiles)
        int patterns = -1;    ///< a project file's pattern count (exportFiles)
    };

    enum class Outcome
    {
        done,
        skipped,
        failed
    };

    struct Result
    {
        Item item;
        Outcome outcome;
        juce::String reason;
    };

    /** What to do with an export whose name the device has already. */
    enum class Collision
    {
        none,     ///< the name is free
        replace,  ///< the new item takes the old one's place
        keepBoth, ///< the new item goes under a free name
        skip
    };

    /** What the batch needs of its owner: the checks, in the single item's order, and the request. */
    struct Steps
    {
        /** The refusal's words for the window, or empty when the item may go. */
        std::function<juce::String (const Item&)> refusal;
        /** Asks the device; the words of a late refusal when it could not, else empty. */
        std::function<juce::String (const Item&, Collision)> request;
        /** True when the device holds an item of the name already; null: never asked. */
        std::function<bool (const Item&)> nameTaken;
        /** Asks the user what to do with a taken name; the answer comes to answerCollision().
            'moreFollow': items remain after this one. */
        std::function<void (const Item&, bool moreFollow)> askCollision;
    };

    TransferBatch (Job job, const TransferItemRules& rules, juce::Array<Item> items, Steps steps);

    Job getJob() const noexcept { return job; }
    int size() const noexcept { return items.size(); }
    bool isRunning() const noexcept { return running; }
    const juce::Array<Result>& getResults() const noexcept { return results; }

    /** Starts the first item that passes its checks; the batch may end at once. */
    void start();

    /** The current item ended: 174, or another code with the window's words for it. */
    void itemEnded (int code, const juce::String& words);
    /** The current item is done; 'note' says how ("as \"HOUSE 124 2\""). */
    void itemDone (const juce::String& note);
    /** The device is gone: the current item failed with 'reason' (by default nothing of it
        was kept), the rest are skipped, the batch ends. */
    void deviceGone (const juce::String& reason = {});
    /** The user's answer to askCollision; 'forTheRest' applies it to every later taken name. */
    void answerCollision (Collision answer, bool forTheRest);
    bool isWaitingForAnswer() const noexcept { return waitingForAnswer; }
    /** The user pressed Cancel: the current item ends as its cancel says; the rest are skipped. */
    void cancel();
    /** The current item's cancel came through: nothing of it was kept. */
    void itemCancelled();

    /** 0 to 1 over the whole batch; the current item's share from the request layer. */
    double progress (double currentItemProgress) const noexcept;
    /** The item asked for now (or last), counted from 0; -1 before the first. Any thread. */
    int currentIndex() const noexcept { return current.load(); }
    /** That item; the batch's owner's thread. */
    const Item& currentItem() const { return items.getReference (juce::jlimit (0, items.size() - 1, current.load())); }
    /** The name of that item. Any thread. */
    juce::String currentItemName() const;
    /** "Importing 3 of 7: HOUSE 124". */
    juce::String status() const;
    /** One line per result: "NAME: 'doneWord'", "NAME: skipped. WHY", "NAME: failed. WHY". */
    static juce::String resultLines (const juce::Array<Result>& results, const juce::String& doneWord);
    /** The box at the end: what was done, skipped and failed, one line per item. */
    juce::String summary() const;
    /** The box's title ("Import Projects", "Delete Chordsets", ...). */
    juce::String summaryTitle() const;

    /** Called when the batch has ended (its window closes, the summary is shown). */
    std::function<void()> onEnded;

private:
    void next();
    /** Sends the item as the answer says; false when it was skipped. */
    bool proceed (const Item& item, Collision answer);
    void end();
    void record (Outcome outcome, const juce::String& reason);
    void skipRest (const juce::String& reason);

    const Job job;
    const TransferItemRules& rules;
    const juce::Array<Item> items;
    const Steps steps;

    juce::Array<Result> results;
    std::atomic<int> current { -1 };
    bool running = false;
    bool cancelRequested = false;
    bool waitingForAnswer = false;
    Collision standingAnswer = Collision::none;
    mutable juce::CriticalSection statusLock;
    juce::String currentName;
};

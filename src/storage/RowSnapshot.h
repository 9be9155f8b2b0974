#pragma once
// The rows of a list model as immutable snapshots. A change builds a whole new row set
// and swaps it in; readers take the current set and keep it alive while they use it, so
// a reader never sees a set that is still being built.
//
// Rows have an index (a file's position or an item's ID) and a name.
//
// Threads: any. modify() calls are serialised among themselves; snapshot() and the
// queries only wait for the pointer swap.
#include <juce_core/juce_core.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

template <typename Row>
class RowSnapshot
{
public:
    using Rows = std::vector<Row>;
    using Ptr = std::shared_ptr<const Rows>;

    Ptr snapshot() const
    {
        const juce::SpinLock::ScopedLockType sl (pointerLock);
        return rows;
    }

    /** The row at a position, or nothing when out of range. */
    std::optional<Row> getRow (int position) const
    {
        const auto current = snapshot();
        if (position < 0 || position >= static_cast<int> (current->size()))
            return std::nullopt;
        return (*current)[static_cast<size_t> (position)];
    }

    bool hasRowNamed (const juce::String& name) const
    {
        const auto current = snapshot();
        return std::any_of (current->begin(), current->end(), [&name] (const Row& r) { return r.name == name; });
    }

    bool hasRowWithId (int id) const
    {
        const auto current = snapshot();
        return std::any_of (current->begin(), current->end(), [id] (const Row& r) { return r.index == id; });
    }

    /** Replaces the rows with change (copy of the current rows). */
    template <typename Change>
    void modify (Change&& change)
    {
        const juce::ScopedLock sl (writerLock);
        auto next = std::make_shared<Rows> (*snapshot());
        change (*next);
        swapIn (std::move (next));
    }

    /** Stable sort by the key each row gives (keyOf returns a juce::String) with the
        framework's natural comparison (digit runs by value, letters without case); equal
        keys keep the order of their index. */
    template <typename KeyOf>
    void sortBy (KeyOf&& keyOf, bool isForwards)
    {
        modify ([&keyOf, isForwards] (Rows& r)
        {
            struct Keyed { juce::String key; int index; size_t position; };
            std::vector<Keyed> keyed;
            keyed.reserve (r.size());
            for (size_t i = 0; i < r.size(); ++i)
                keyed.push_back ({ keyOf (r[i]), r[i].index, i });

            std::stable_sort (keyed.begin(), keyed.end(), [isForwards] (const Keyed& a, const Keyed& b)
            {
                auto c = a.key.compareNatural (b.key, false);
                if (c == 0)
                    c = (a.index > b.index) - (a.index < b.index);
                return isForwards ? c < 0 : c > 0;
            });

            Rows sorted;
            sorted.reserve (r.size());
            for (const auto& k : keyed)
                sorted.push_back (std::move (r[k.position]));
            r = std::move (sorted);
        });
    }

    void replace (Rows newRows)
    {
        const juce::ScopedLock sl (writerLock);
        swapIn (std::make_shared<Rows> (std::move (newRows)));
    }

    /** Held by writers that must keep other state in step with the rows. */
    juce::CriticalSection& getWriterLock() noexcept { return writerLock; }

private:
    void swapIn (std::shared_ptr<Rows> next)
    {
        Ptr old;
        {
            const juce::SpinLock::ScopedLockType sl (pointerLock);
            old = std::exchange (rows, Ptr (std::move (next)));
        }
        // The old set is released here, outside the spin lock.
    }

    juce::CriticalSection writerLock;
    mutable juce::SpinLock pointerLock;
    Ptr rows = std::make_shared<const Rows>();
};

#pragma once
// A set of MIDI notes 0..127 as four 32-bit words, manipulated with population
// counts and bit scans so that a sequencer tick does no allocation.
#include <cstdint>

namespace pattern
{
struct NoteSet
{
    std::uint32_t words[4] {};

    static bool isNote (int note) noexcept { return note >= 0 && note < 128; }

    bool contains (int note) const noexcept
    {
        return isNote (note) && (words[note >> 5] & (1u << (note & 31))) != 0;
    }
    void add (int note) noexcept
    {
        if (isNote (note))
            words[note >> 5] |= 1u << (note & 31);
    }
    void remove (int note) noexcept
    {
        if (isNote (note))
            words[note >> 5] &= ~(1u << (note & 31));
    }
    void clear() noexcept { words[0] = words[1] = words[2] = words[3] = 0; }

    bool isEmpty() const noexcept { return (words[0] | words[1] | words[2] | words[3]) == 0; }

    int count() const noexcept
    {
        return __builtin_popcount (words[0]) + __builtin_popcount (words[1])
             + __builtin_popcount (words[2]) + __builtin_popcount (words[3]);
    }

    /** The lowest note, or -1 when empty. */
    int lowest() const noexcept
    {
        for (int w = 0; w < 4; ++w)
            if (words[w] != 0)
                return (w << 5) + __builtin_ctz (words[w]);
        return -1;
    }

    /** The highest note, or -1 when empty. */
    int highest() const noexcept
    {
        for (int w = 3; w >= 0; --w)
            if (words[w] != 0)
                return (w << 5) + 31 - __builtin_clz (words[w]);
        return -1;
    }

    /** Calls f (note) for every note in ascending order. */
    template <typename F>
    void forEach (F&& f) const
    {
        for (int w = 0; w < 4; ++w)
            for (auto bits = words[w]; bits != 0; bits &= bits - 1)
                f ((w << 5) + __builtin_ctz (bits));
    }

    /** Calls f (note) for every note in descending order. */
    template <typename F>
    void forEachDescending (F&& f) const
    {
        for (int w = 3; w >= 0; --w)
            for (auto bits = words[w]; bits != 0;)
            {
                const int bit = 31 - __builtin_clz (bits);
                bits &= ~(1u << bit);
                f ((w << 5) + bit);
            }
    }

    NoteSet operator& (const NoteSet& o) const noexcept
    {
        return { { words[0] & o.words[0], words[1] & o.words[1], words[2] & o.words[2], words[3] & o.words[3] } };
    }
    NoteSet operator| (const NoteSet& o) const noexcept
    {
        return { { words[0] | o.words[0], words[1] | o.words[1], words[2] | o.words[2], words[3] | o.words[3] } };
    }
    NoteSet operator~() const noexcept { return { { ~words[0], ~words[1], ~words[2], ~words[3] } }; }
    bool operator== (const NoteSet& o) const noexcept
    {
        return words[0] == o.words[0] && words[1] == o.words[1] && words[2] == o.words[2] && words[3] == o.words[3];
    }
    bool operator!= (const NoteSet& o) const noexcept { return ! (*this == o); }
};
} // namespace pattern

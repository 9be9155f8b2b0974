/*
 * Builds the device's scale masks at compile time and turns a scale index and key into the set of
 * MIDI notes that lie in that scale. Each mask keeps one 2-bit field per semitone above the root.
 * handleScaleChange consumes a per-track change flag, drops that track's wanted notes and start
 * requests, and rebuilds the engine-wide in-scale set from the global scale and key.
 */
#include "pattern/engine/ScaleTable.h"

#include <initializer_list>

#include "pattern/engine/EngineState.h"
#include "pattern/model/DeviceModel.h"

namespace pattern
{
namespace
{
    // Puts each semitone in its own 2-bit field at bit 2*s, with value 2 for the root (0) and
    // value 1 for any other listed degree. Example: {0, 2} gives 2 | (1 << 4) = 18. Semitones of
    // 0..11 fill at most the low 24 bits.
    constexpr std::uint32_t maskOf (std::initializer_list<int> semitones)
    {
        std::uint32_t mask = 0;
        for (int s : semitones)
            mask |= (s == 0 ? 2u : 1u) << (2 * s);
        return mask;
    }

    // Indexed by scale number. Entry 0 stays 0, which notesInScale reads as every note allowed
    // rather than none.
    constexpr std::uint32_t kScaleMasks[kScaleCount] = {
        0,                                        // chromatic
        maskOf ({ 0, 2, 4, 5, 7, 9, 11 }),        // major
        maskOf ({ 0, 2, 3, 5, 7, 8, 10 }),        // natural minor
        maskOf ({ 0, 2, 3, 5, 7, 8, 11 }),        // harmonic minor
        maskOf ({ 0, 2, 3, 5, 7, 9, 11 }),        // melodic minor
        maskOf ({ 0, 2, 3, 5, 7, 9, 10 }),        // dorian
        maskOf ({ 0, 1, 3, 5, 7, 8, 10 }),        // phrygian
        maskOf ({ 0, 2, 4, 6, 7, 9, 11 }),        // lydian
        maskOf ({ 0, 2, 4, 5, 7, 9, 10 }),        // mixolydian
        maskOf ({ 0, 1, 3, 5, 6, 8, 10 }),        // locrian
        maskOf ({ 0, 2, 4, 7, 9 }),               // major pentatonic
        maskOf ({ 0, 3, 5, 7, 10 }),              // minor pentatonic
        maskOf ({ 0, 3, 5, 6, 7, 10 }),           // blues
        maskOf ({ 0, 2, 4, 6, 8, 10 }),           // whole tone
        maskOf ({ 0, 1, 3, 4, 6, 7, 9, 10 }),     // diminished, half-whole
        maskOf ({ 0, 2, 3, 5, 6, 8, 9, 11 }),     // diminished, whole-half
        maskOf ({ 0, 1, 4, 5, 7, 8, 10 }),        // phrygian dominant
        maskOf ({ 0, 2, 3, 6, 7, 8, 11 }),        // hungarian minor
        maskOf ({ 0, 1, 4, 5, 7, 8, 11 }),        // double harmonic
        maskOf ({ 0, 2, 3, 7, 8 }),               // hirajoshi
        maskOf ({ 0, 1, 5, 7, 10 }),              // in-sen
        maskOf ({ 0, 4, 5, 7, 11 }),              // ryukyu
        maskOf ({ 0, 2, 4, 7, 9, 10 }),           // dominant hexatonic
    };
} // namespace

std::uint32_t scaleMask (int scaleIndex) noexcept
{
    // An out-of-range index falls back to 0, the chromatic value, so every note passes instead of
    // the table being read out of bounds.
    return scaleIndex >= 0 && scaleIndex < kScaleCount ? kScaleMasks[scaleIndex] : 0u;
}

NoteSet notesInScale (int scaleIndex, int key) noexcept
{
    const auto mask = scaleMask (scaleIndex);
    NoteSet notes;
    for (int note = 0; note < 128; ++note)
    {
        // The double modulo keeps the degree in 0..11 for notes below the key. Example: note 2
        // with key 5 gives (-3 % 12 + 12) % 12 = 9.
        const int degree = ((note - key) % 12 + 12) % 12;
        // A field value of either 1 or 2 counts as in the scale, so the root is tested like any
        // other degree.
        if (mask == 0 || ((mask >> (2 * degree)) & 3u) != 0)
            notes.add (note);
    }
    return notes;
}

void handleScaleChange (int track)
{
    auto& model = deviceModel();
    const auto bit = trackBit (track);
    if ((model.changes.scale & bit) == 0)
        return;
    // Only this track's bit is cleared. Other marked tracks keep theirs for their own call in the
    // same tick.
    model.changes.scale = (std::uint8_t) (model.changes.scale & ~bit);

    auto& t = engineState().tracks[track];
    // The wanted set, its count and the start requests are dropped together so that wantedCount
    // keeps matching the set. Notes already sounding are left for the output pipeline to release.
    t.wanted.clear();
    t.wantedCount = 0;
    t.startRequests.clear();
    // The in-scale set is global, so with several tracks marked it is rebuilt once per marked
    // track, each time with the same result.
    engineState().inScale = notesInScale (model.globals.scaleIndex, model.globals.scaleKey);
}
} // namespace pattern

/*
 * Maps a preview onto the roll. fittedRange picks the rows, noteBounds turns a note's ticks and
 * pitch into a rectangle within those rows, and noteColour shades by velocity.
 */
#include "PatternPreviewLayout.h"

#include <algorithm>

namespace patternpreview
{
namespace
{
    const juce::Colour kLoudNote (0xFF1E3FA8);
    const juce::Colour kSoftNote (0xFFB9C6EE);
    constexpr int kHighestNote = 127;
} // namespace

NoteRange fittedRange (const pattern::PatternPreview& preview)
{
    NoteRange range { kMiddleC, kMiddleC };
    if (! preview.notes.empty())
    {
        const auto [low, high] = std::minmax_element (preview.notes.begin(), preview.notes.end(),
                                                      [] (const auto& a, const auto& b) { return a.note < b.note; });
        range = { low->note, high->note };
    }
    // Example: a single note 64 gives 64..64, one row, 11 missing. The range widens down 5 and up
    // 6, to 59..70.
    const int missing = kMinimumRows - range.rows();
    if (missing > 0)
    {
        range.lowest -= missing / 2;
        range.highest += missing - missing / 2;
    }
    // Pushed back inside the note numbers without losing rows.
    if (range.lowest < 0)
        range = { 0, range.highest - range.lowest };
    if (range.highest > kHighestNote)
        range = { std::max (0, range.lowest - (range.highest - kHighestNote)), kHighestNote };
    return range;
}

juce::Rectangle<float> noteBounds (const pattern::PreviewNote& note, const pattern::PatternPreview& preview,
                                   const NoteRange& range, juce::Rectangle<float> roll)
{
    const auto length = (float) preview.lengthTicks();
    // A zero-length preview, a note starting at or past the end, or a pitch outside the range gets
    // no rectangle.
    if (length <= 0.0f || note.start >= preview.lengthTicks() || note.note < range.lowest || note.note > range.highest)
        return {};
    const float perTick = roll.getWidth() / length;
    const float rowHeight = roll.getHeight() / (float) range.rows();
    const float left = roll.getX() + (float) note.start * perTick;
    const float right = roll.getX() + (float) std::min (note.end, preview.lengthTicks()) * perTick;
    return { left, roll.getY() + (float) (range.highest - note.note) * rowHeight, std::max (1.0f, right - left), rowHeight };
}

juce::Colour noteColour (int velocity)
{
    // Velocity is clamped to 0..127. Example: 64 gives a shade about halfway between soft and
    // loud.
    return kSoftNote.interpolatedWith (kLoudNote, (float) juce::jlimit (0, 127, velocity) / 127.0f);
}
} // namespace patternpreview

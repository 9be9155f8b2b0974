/*
 * Paints the state's caption, the piano roll, its grid, labels and notes, then the message and the
 * summary. The state's change broadcasts trigger repaints. A mouse release on the body calls
 * onOpen, and the refresh mark calls onRefresh. getRollBounds carves the same areas that paint
 * fills, so caption, labels, roll and summary never overlap.
 */
#include "PatternPreviewComponent.h"

namespace
{
const juce::Colour kBackground (0xFFFFFFFF);
const juce::Colour kRollBackground (0xFFF6F7FA);
const juce::Colour kFrame (0xFFB4B4B4);
const juce::Colour kBeatLine (0xFFE2E5EB);
const juce::Colour kBarLine (0xFFAEB5C2);
const juce::Colour kText (0xFF000000);
const juce::Colour kQuietText (0xFF7D7D7D);
const juce::Colour kBlackKeyRow (0xFFEDEFF3);
const juce::Colour kMarkColour (0xFF3264FF);

constexpr int kPad = 3;
constexpr int kCaptionHeight = 14;
// The refresh mark is a square of this side in the top right corner. The caption is shortened by
// this plus kPad to make room for it.
constexpr int kMarkSize = 14;
/** Room for a summary of two short lines under the roll. */
constexpr int kSummaryHeight = 24;
constexpr float kSmallText = 11.0f;
/** From this width on (the window, not the page) rows get note names and bars numbers. */
constexpr int kLabelledWidth = 400;
constexpr int kNoteNameWidth = 30;
constexpr int kBarNumberHeight = 14;
/** Lines closer together than this are left out: they would only grey the roll. */
constexpr float kNarrowestBeat = 4.0f;
constexpr float kNarrowestBar = 2.0f;
/** Notes smaller than this either way are filled only: an edge would hide their shade. */
constexpr float kNarrowestOutlined = 4.0f;

/** A circle of arrow: the usual sign for "fetch again". */
juce::Path refreshPath()
{
    juce::Path p;
    // The arc runs from 0.6 rad to twoPi - 0.2 rad, measured clockwise from 12 o'clock, leaving a
    // gap near the top for the arrowhead.
    p.addCentredArc (0.0f, 0.0f, 5.0f, 5.0f, 0.0f, 0.6f, juce::MathConstants<float>::twoPi - 0.2f, true);
    // ShapeButton fills its path, so the thin arc is replaced in place by its 1.6-wide outline.
    juce::PathStrokeType (1.6f).createStrokedPath (p, p);
    const float tip = juce::MathConstants<float>::twoPi - 0.2f;
    // The arc's last point, using JUCE's angle convention (x = r·sin, y = -r·cos). The triangle
    // placed there is the arrowhead.
    const juce::Point<float> end (5.0f * std::sin (tip), -5.0f * std::cos (tip));
    p.addTriangle (end.x - 3.0f, end.y - 2.5f, end.x + 2.5f, end.y - 0.5f, end.x - 1.0f, end.y + 3.0f);
    return p;
}

// Example: 61 % 12 = 1, a sharp, so the row is shaded. 60 % 12 = 0 is a white key.
bool isBlackKey (int note)
{
    switch (note % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}
} // namespace

PatternPreviewComponent::PatternPreviewComponent (PatternPreviewState& stateToShow)
    : state (stateToShow),
      refreshMark ("Fetch the pattern again", kMarkColour.withAlpha (0.7f), kMarkColour, kMarkColour.darker())
{
    // The path's coordinates only set proportions: the button scales the shape to its bounds and
    // keeps them.
    refreshMark.setShape (refreshPath(), false, true, false);
    refreshMark.setTooltip ("Fetch the device's pattern again");
    // onRefresh is read at click time, so it can be set after construction, as the window does.
    refreshMark.onClick = [this] {
        if (onRefresh)
            onRefresh();
    };
    addAndMakeVisible (refreshMark);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Paired with the removal in the destructor. The state must outlive this component.
    state.addChangeListener (this);
}

PatternPreviewComponent::~PatternPreviewComponent()
{
    state.removeChangeListener (this);
}

void PatternPreviewComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

bool PatternPreviewComponent::hasLabels() const noexcept
{
    // Example: a window 400 px wide or more gets note names and bar numbers. The narrower page
    // preview gets neither.
    return getWidth() >= kLabelledWidth;
}

juce::Rectangle<float> PatternPreviewComponent::getRollBounds() const
{
    auto area = getLocalBounds().reduced (kPad);
    area.removeFromTop (kCaptionHeight);
    // Room for the summary is kept only when there is one. paint draws it in this same bottom
    // strip.
    if (state.getSummaryLine().isNotEmpty())
        area.removeFromBottom (kSummaryHeight);
    if (hasLabels())
    {
        area.removeFromLeft (kNoteNameWidth);
        // paintLabels draws into exactly this left column and top strip, just outside the roll.
        area.removeFromTop (kBarNumberHeight);
    }
    return area.toFloat();
}

void PatternPreviewComponent::resized()
{
    refreshMark.setBounds (getWidth() - kPad - kMarkSize, kPad, kMarkSize, kMarkSize);
}

void PatternPreviewComponent::mouseUp (const juce::MouseEvent& e)
{
    // Right-clicks, releases outside the component and drags do not open the window.
    if (e.mods.isPopupMenu() || ! getLocalBounds().contains (e.getPosition()) || e.mouseWasDraggedSinceMouseDown())
        return;
    if (onOpen)
        onOpen();
}

void PatternPreviewComponent::paint (juce::Graphics& g)
{
    const bool enabled = isEnabled();
    g.fillAll (kBackground);
    g.setColour (kFrame);
    g.drawRect (getLocalBounds(), 1);

    auto captionArea = getLocalBounds().reduced (kPad).removeFromTop (kCaptionHeight).withTrimmedRight (kMarkSize + kPad);
    g.setFont (juce::Font (kSmallText));
    g.setColour (enabled ? kText : kQuietText);
    // One line, squeezed to 70% width before the text is shortened.
    g.drawFittedText (state.getCaption(), captionArea, juce::Justification::centredLeft, 1, 0.7f);

    const auto roll = getRollBounds();
    g.setColour (kRollBackground);
    g.fillRect (roll);

    const auto* preview = state.getPreview();
    if (preview != nullptr)
    {
        // The range is computed once per paint and shared by grid, labels and notes, so rows line
        // up.
        const auto range = patternpreview::fittedRange (*preview);
        paintGrid (g, *preview, range, roll);
        if (hasLabels())
            paintLabels (g, *preview, range, roll);
        for (const auto& note : preview->notes)
        {
            const auto box = patternpreview::noteBounds (note, *preview, range, roll);
            // noteBounds is empty for notes outside the range or starting at or past the end.
            if (box.isEmpty())
                continue;
            // When disabled, notes keep their brightness but lose all colour.
            const auto colour = enabled ? patternpreview::noteColour (note.velocity) : patternpreview::noteColour (note.velocity).withSaturation (0.0f);
            g.setColour (colour);
            g.fillRect (box);
            // Where there is room, an edge tells a note from its neighbour of the same pitch.
            if (box.getWidth() >= kNarrowestOutlined && box.getHeight() >= kNarrowestOutlined)
            {
                g.setColour (colour.darker (0.6f));
                g.drawRect (box, 1.0f);
            }
        }
    }

    // Drawn over the roll. While fetching with a preview already drawn, the message is empty, so
    // the old notes stay uncovered.
    if (const auto message = state.getMessage(); message.isNotEmpty())
    {
        g.setColour (kQuietText);
        g.setFont (juce::Font (kSmallText));
        g.drawFittedText (message, roll.toNearestInt().reduced (4), juce::Justification::centred, 4, 0.8f);
    }

    if (const auto summary = state.getSummaryLine(); summary.isNotEmpty())
    {
        auto area = getLocalBounds().reduced (kPad).removeFromBottom (kSummaryHeight);
        g.setColour (enabled ? kText : kQuietText);
        g.setFont (juce::Font (kSmallText - 1.0f));
        g.drawFittedText (summary, area, juce::Justification::centredLeft, 2, 0.8f);
    }
}

void PatternPreviewComponent::paintGrid (juce::Graphics& g, const pattern::PatternPreview& preview,
                                         const patternpreview::NoteRange& range, juce::Rectangle<float> roll) const
{
    // Example: a 120 px roll with 12 rows gives 10 px rows. Below 3 px, black-key shading is left
    // out.
    const float rowHeight = roll.getHeight() / (float) range.rows();
    if (rowHeight >= 3.0f)
    {
        g.setColour (kBlackKeyRow);
        for (int note = range.lowest; note <= range.highest; ++note)
            if (isBlackKey (note))
                g.fillRect (roll.getX(), roll.getY() + (float) (range.highest - note) * rowHeight, roll.getWidth(), rowHeight);
    }

    const float perTick = roll.getWidth() / (float) preview.lengthTicks();
    const float beatWidth = perTick * (float) pattern::PatternPreview::kTicksPerBeat;
    const float barWidth = perTick * (float) pattern::PatternPreview::kTicksPerBar;
    const int beats = preview.lengthTicks() / pattern::PatternPreview::kTicksPerBeat;
    const int beatsPerBar = pattern::PatternPreview::kTicksPerBar / pattern::PatternPreview::kTicksPerBeat;
    // Beats 0 and `beats` are the roll's edges, so no line is drawn there. Each beatsPerBar-th
    // beat gets the darker bar colour.
    for (int beat = 1; beat < beats; ++beat)
    {
        const bool barLine = beat % beatsPerBar == 0;
        // Bars stay lined down to 2 px spacing but beats vanish below 4 px. A long pattern
        // therefore keeps its bar lines after losing beat lines.
        if (barLine ? barWidth < kNarrowestBar : beatWidth < kNarrowestBeat)
            continue;
        g.setColour (barLine ? kBarLine : kBeatLine);
        g.fillRect (roll.getX() + (float) beat * beatWidth, roll.getY(), 1.0f, roll.getHeight());
    }
}

void PatternPreviewComponent::paintLabels (juce::Graphics& g, const pattern::PatternPreview& preview,
                                           const patternpreview::NoteRange& range, juce::Rectangle<float> roll) const
{
    g.setFont (juce::Font (kSmallText));
    g.setColour (kQuietText);
    const float rowHeight = roll.getHeight() / (float) range.rows();
    for (int note = range.lowest; note <= range.highest; ++note)
    {
        // Every C, and the top and bottom rows, so that any range can be read.
        if (note % 12 != 0 && note != range.lowest && note != range.highest)
            continue;
        // The vertical centre of the note's row. The 14 px label box is centred on it.
        const auto y = roll.getY() + (float) (range.highest - note) * rowHeight + rowHeight / 2.0f;
        // With middle C as octave 3, note 60 reads "C3". Sharps are used for black keys.
        g.drawText (juce::MidiMessage::getMidiNoteName (note, true, true, 3),
                    juce::Rectangle<float> (roll.getX() - kNoteNameWidth, y - 7.0f, kNoteNameWidth - 3, 14.0f),
                    juce::Justification::centredRight, false);
    }

    const float barWidth = roll.getWidth() / (float) preview.bars;
    // Example: 10 px bars give ceil(2.4) = 3, so bars 1, 4, 7 are numbered. Bars of 30 px give 1,
    // so every bar is numbered.
    const int every = juce::jmax (1, (int) std::ceil (24.0f / barWidth));   // numbers at least 24 px apart
    for (int bar = 0; bar < preview.bars; bar += every)
        g.drawText (juce::String (bar + 1), juce::Rectangle<float> (roll.getX() + (float) bar * barWidth + 2.0f, roll.getY() - kBarNumberHeight,
                                                                    std::max (24.0f, barWidth), (float) kBarNumberHeight),
                    juce::Justification::centredLeft, false);
}

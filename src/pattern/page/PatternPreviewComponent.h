#pragma once
// Draws a PatternPreviewState as a piano roll: bars and beats marked, the note range
// fitted to the notes, velocity as shade, a caption above and, for a sent file, what did
// not fit below. A small refresh mark in the top right corner asks for a fresh fetch; a
// click anywhere else asks for the larger window. The same component is the page's
// preview and the content of that window. Borrows the state, which must outlive it.
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "PatternPreviewLayout.h"
#include "PatternPreviewState.h"

class PatternPreviewComponent : public juce::Component, private juce::ChangeListener
{
public:
    explicit PatternPreviewComponent (PatternPreviewState& stateToShow);
    ~PatternPreviewComponent() override;

    /** The refresh mark was clicked. */
    std::function<void()> onRefresh;
    /** The preview was clicked elsewhere. */
    std::function<void()> onOpen;

    /** Where the notes are drawn. */
    juce::Rectangle<float> getRollBounds() const;
    juce::Button& getRefreshMark() noexcept { return refreshMark; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** The larger window has room for note names beside the rows and bar numbers above. */
    bool hasLabels() const noexcept;
    void paintGrid (juce::Graphics& g, const pattern::PatternPreview& preview, const patternpreview::NoteRange& range,
                    juce::Rectangle<float> roll) const;
    void paintLabels (juce::Graphics& g, const pattern::PatternPreview& preview, const patternpreview::NoteRange& range,
                      juce::Rectangle<float> roll) const;

    PatternPreviewState& state;
    juce::ShapeButton refreshMark;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternPreviewComponent)
};

#pragma once
// Holds the pages, shows exactly one of them under an optional control bar and
// drives the pages' tick. Everything here runs on the message thread.
// The main content component derives from this class and calls ViewDispatcher::resized()
// from its own resized().
#include "IViewDispatcher.h"
#include "TransitionCtrlBar.h"
#include "View.h"

#include <memory>

class ViewDispatcher : public View,
                       public IViewDispatcher,
                       private juce::Timer
{
public:
    struct Options
    {
        bool keepsHistory = false;
        int tickIntervalMs = 0;    // 0 or less: no ticks
        int firstTickDelayMs = 0;
    };

    ViewDispatcher (const juce::Identifier& id, const Options& options);
    ~ViewDispatcher() override;

    /** Installs (and owns) the bar, deleting the previous one; nullptr removes the bar. */
    void setTransitionCtrlBar (TransitionCtrlBar* bar);
    TransitionCtrlBar* getTransitionCtrlBar() const noexcept { return ctrlBar.get(); }

    /** Takes a reference to the page. makeFirst puts it first in tab order and shows it. */
    void addView (View* page, const juce::String& tabName, bool makeFirst);

    /** The switch behind every public navigation; false (and logged) for a null or dead page. */
    bool goToView (View* page, bool recordHistory);

    bool goToView (const juce::Identifier& id) override;
    bool goToFirstView() override;
    void goBack() override;
    void goToNextView (bool forward) override;
    const juce::Identifier& getCurrentViewId() const override;
    View* getCurrentView() const override { return currentView; }

    int getNumViews() const noexcept { return views.size(); }
    View* getView (int index) const noexcept { return views[index].get(); }
    const juce::Array<View*>& getHistory() const noexcept { return history; }
    const Options& getOptions() const noexcept { return options; }

    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void timerCallback() override;

    const Options options;
    juce::ReferenceCountedArray<View> views;
    View* currentView = nullptr;
    juce::Array<View*> history;
    std::unique_ptr<TransitionCtrlBar> ctrlBar;

    juce::int64 lastTickTimeMs = 0;
    View* lastTickedView = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewDispatcher)
};

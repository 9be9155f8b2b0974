#pragma once
// Base of the control bar that a ViewDispatcher lays out above its pages. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class IViewDispatcher;

class TransitionCtrlBar : public juce::Component
{
public:
    ~TransitionCtrlBar() override = default;

    /** The height the dispatcher gives the bar. */
    virtual int getBarHeight() const = 0;

    /** The dispatcher gained a page with this tab name and identifier. */
    virtual void onViewAdded (const juce::String& name, const juce::Identifier& id) = 0;

    IViewDispatcher* getDispatcher() const noexcept { return dispatcher; }

protected:
    friend class ViewDispatcher;

    // Set by ViewDispatcher::setTransitionCtrlBar; the dispatcher owns the bar.
    IViewDispatcher* dispatcher = nullptr;
};

#pragma once
// Base class of every page shown by a ViewDispatcher.
// Message thread only: construction, transitions, ticks, painting.
#include <juce_gui_basics/juce_gui_basics.h>

#include "infra/ExistenceConfirmable.h"

class ViewDispatcher;

/** Optional observer of a page's transitions; nothing in the application installs one. */
class TransitionListener : public virtual infra::ExistenceConfirmable
{
public:
    ~TransitionListener() override = default;
    virtual void onTransitioned (bool isNowCurrent) = 0;
};

class View : public juce::Component,
             public juce::ReferenceCountedObject,
             public virtual infra::ExistenceConfirmable
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<View>;

    explicit View (const juce::Identifier& viewId);
    ~View() override;

    /** Told false when the page stops being current, then true on the page that becomes current. */
    virtual void onTransitioned (bool isNowCurrent);

    /** Called by the dispatcher's timer on the current page; -1 on the first tick after a page change. */
    virtual void onTick (int msSinceLastTick);

    const juce::Identifier& getViewId() const noexcept { return id; }
    ViewDispatcher* getDispatcher() const noexcept { return dispatcher; }
    bool isCurrentView() const noexcept { return isCurrent; }

    void setTransitionListener (TransitionListener* listener) noexcept { transitionListener = listener; }
    TransitionListener* getTransitionListener() const noexcept { return transitionListener; }

protected:
    // Pages keep this equal to the last onTransitioned argument themselves.
    bool isCurrent = false;

private:
    friend class ViewDispatcher;

    ViewDispatcher* dispatcher = nullptr;
    TransitionListener* transitionListener = nullptr;
    const juce::Identifier id;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (View)
};

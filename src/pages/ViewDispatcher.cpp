/*
 * Keeps the pages in a reference-counted list and shows one of them at a time as a child, under an
 * optional control bar. Every navigation ends in goToView(View*, bool). That call detaches the old
 * page and tells it false, then attaches, lays out and tells the new page true, and it updates the
 * history that goBack pops. A timer ticks only the current page, passing -1 on the first tick
 * after a page change.
 */
#include "ViewDispatcher.h"

#include "infra/Log.h"

#include <algorithm>

namespace
{
const juce::Identifier& emptyIdentifier()
{
    // A function-local static, so getCurrentViewId can return a reference even when no page is
    // shown.
    static const juce::Identifier none;
    return none;
}

constexpr int kMargin = 10;
constexpr int kTabWidth = 100;
} // namespace

ViewDispatcher::ViewDispatcher (const juce::Identifier& viewId, const Options& opts)
    : View (viewId), options (opts), lastTickTimeMs (juce::Time::currentTimeMillis())
{
    setWantsKeyboardFocus (true);
    // The first tick comes after firstTickDelayMs (at least 1 ms); timerCallback then switches to
    // tickIntervalMs.
    if (options.tickIntervalMs > 0)
        startTimer (std::max (1, options.firstTickDelayMs));
}

ViewDispatcher::~ViewDispatcher()
{
    if (ctrlBar != nullptr)
        removeChildComponent (ctrlBar.get());
    ctrlBar.reset();
    history.clear();
    // The raw page pointers are cleared before views.clear() drops the references that keep the
    // pages alive.
    if (currentView != nullptr)
        removeChildComponent (currentView);
    currentView = nullptr;
    lastTickedView = nullptr;
    views.clear();
    stopTimer();
}

void ViewDispatcher::setTransitionCtrlBar (TransitionCtrlBar* bar)
{
    if (ctrlBar != nullptr)
        removeChildComponent (ctrlBar.get());
    ctrlBar.reset (bar);

    if (ctrlBar != nullptr)
    {
        ctrlBar->dispatcher = this;
        addAndMakeVisible (ctrlBar.get());
    }
    resized();
}

void ViewDispatcher::addView (View* page, const juce::String& tabName, bool makeFirst)
{
    if (page == nullptr)
        return;

    if (makeFirst)
    {
        // Keep the page alive while it moves to the front of the list.
        const View::Ptr keep (page);
        // Without 'keep', removeObject could release the last reference and delete the page.
        // Removing it before inserting moves a page that is already held instead of duplicating
        // it.
        views.removeObject (page);
        views.insert (0, page);
        page->dispatcher = this;
        goToFirstView();
    }
    else
    {
        // The bar below is still told about a page that was already in the list.
        views.addIfNotAlreadyThere (page);
        page->dispatcher = this;
    }

    if (ctrlBar != nullptr)
        ctrlBar->onViewAdded (tabName, page->getViewId());

    // The bar's width follows the number of pages.
    resized();
}

bool ViewDispatcher::goToView (View* page, bool recordHistory)
{
    if (! infra::detail::reportCheckNamed (QVT_EXISTS (page), "ViewDispatcher::goToView", "QVT_EXISTS (view)"))
        return false;

    View* const old = currentView;
    if (old != nullptr)
    {
        // The old page is told false before the new one is told true. Going to the current page
        // detaches it and attaches it again.
        removeChildComponent (old);
        old->onTransitioned (false);
    }

    page->setVisible (true);
    addChildComponent (page);
    page->toFront (false);
    currentView = page;
    resized();

    // Reaching the first page empties the history. Otherwise the old page is pushed only when both
    // the caller and the options ask for it.
    if (! views.isEmpty() && views.getFirst().get() == page)
        history.clear();
    else if (recordHistory && options.keepsHistory)
        history.add (old);

    page->onTransitioned (true);
    return true;
}

bool ViewDispatcher::goToView (const juce::Identifier& wanted)
{
    for (auto* page : views)
        if (page != nullptr && page->getViewId() == wanted)
            return goToView (page, true);
    return false;
}

bool ViewDispatcher::goToFirstView()
{
    if (views.isEmpty())
        return false;
    View* const first = views.getFirst().get();
    if (first == nullptr || first == currentView)
        return false;
    return goToView (first, false);
}

void ViewDispatcher::goBack()
{
    if (history.isEmpty())
        return;
    View* const previous = history.removeAndReturn (history.size() - 1);
    // Passes false so that going back does not push the page being left.
    goToView (previous, false);
}

void ViewDispatcher::goToNextView (bool forward)
{
    if (! infra::detail::reportCheckNamed (0 < views.size(), "ViewDispatcher::goToNextView", "0<views.size()"))
        return;

    const int index = currentView != nullptr ? views.indexOf (currentView) : -1;
    if (index < 0)
    {
        goToFirstView();
        return;
    }

    // Wraps around: with 3 pages, backward from index 0 goes to 2, and forward from 2 goes to 0.
    int next = index + (forward ? 1 : -1);
    if (next < 0)
        next = views.size() - 1;
    else if (next >= views.size())
        next = 0;

    // Navigates by id, which records history and takes the first page with that id.
    const juce::Identifier nextId = views[next]->getViewId();
    if (nextId.isValid())
        goToView (nextId);
}

const juce::Identifier& ViewDispatcher::getCurrentViewId() const
{
    return currentView != nullptr ? currentView->getViewId() : emptyIdentifier();
}

void ViewDispatcher::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int innerWidth = std::max (0, w - 2 * kMargin);
    // For example, h=400 gives 370; a 30-pixel bar then leaves 340, with the page starting at
    // y=40.
    int innerHeight = std::min (std::max (0, h - 2 * kMargin), h - 3 * kMargin);
    int top = kMargin;

    if (ctrlBar != nullptr)
    {
        const int barHeight = ctrlBar->getBarHeight();
        // The bar is 100 pixels wide per page, capped at the width: 3 pages in a width of 250
        // gives 250.
        const int barWidth = w == 0 ? 0 : std::min (views.size() * kTabWidth, w);
        ctrlBar->setBounds (kMargin, kMargin, barWidth, barHeight);
        top = barHeight + kMargin;
        innerHeight = std::max (0, innerHeight - barHeight);
    }

    if (currentView != nullptr)
        currentView->setBounds (kMargin, top, innerWidth, innerHeight);
}

bool ViewDispatcher::keyPressed (const juce::KeyPress& key)
{
    return ctrlBar != nullptr && ctrlBar->keyPressed (key);
}

void ViewDispatcher::timerCallback()
{
    View* const page = getCurrentView();
    if (page == nullptr)
        return;

    const juce::int64 now = juce::Time::currentTimeMillis();
    int elapsed = -1;
    if (page == lastTickedView)
        elapsed = static_cast<int> (now - lastTickTimeMs);
    else
        lastTickedView = page;

    page->onTick (elapsed);
    lastTickTimeMs = now;

    // After the first tick the interval changes to tickIntervalMs. The timer is restarted only
    // when the interval differs, so it is not reset on every tick.
    if (getTimerInterval() != options.tickIntervalMs)
        startTimer (options.tickIntervalMs);
}

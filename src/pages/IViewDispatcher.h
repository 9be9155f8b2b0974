#pragma once
// What the tab bar and the pages may ask of the page dispatcher. Message thread only.
#include <juce_core/juce_core.h>

#include "infra/ExistenceConfirmable.h"

class View;

class IViewDispatcher : public virtual infra::ExistenceConfirmable
{
public:
    ~IViewDispatcher() override = default;

    /** Shows the first page with this identifier; false when no page has it. */
    virtual bool goToView (const juce::Identifier& id) = 0;
    /** Shows the first page unless it already is current. */
    virtual bool goToFirstView() = 0;
    /** Returns to the last page of the history (kept only when the dispatcher's options ask for it). */
    virtual void goBack() = 0;
    /** Shows the next (or previous) page in tab order, wrapping around. */
    virtual void goToNextView (bool forward) = 0;
    /** The current page's identifier, or an invalid identifier when no page is current. */
    virtual const juce::Identifier& getCurrentViewId() const = 0;
    virtual View* getCurrentView() const = 0;
};

#include "View.h"

#include "infra/Log.h"

View::View (const juce::Identifier& viewId) : id (viewId) {}

View::~View() = default;

void View::onTransitioned (bool isNowCurrent)
{
    if (transitionListener == nullptr)
        return;

    // A listener that died without unregistering is dropped so it is never called again.
    if (! infra::detail::reportCheckNamed (QVT_EXISTS (transitionListener),
                                           "View::onTransitioned",
                                           "!transitionListener || QVT_EXISTS (transitionListener)"))
    {
        transitionListener = nullptr;
        return;
    }
    transitionListener->onTransitioned (isNowCurrent);
}

void View::onTick (int) {}

/*
 * Logs a message-thread check that failed through reportCheck and, in debug builds, aborts. It
 * returns quietly when no message manager exists or the caller is its thread.
 */
#include "ThreadChecks.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace infra::detail
{
void checkMessageThread (const char* prettyFunction)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return;
    reportCheck (false, prettyFunction, "called off the message thread");
   #if JUCE_DEBUG
    std::abort();
   #endif
}
} // namespace infra::detail

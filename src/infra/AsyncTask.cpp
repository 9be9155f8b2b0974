#include "AsyncTask.h"

namespace infra
{
void IAsyncTask::handleMessage (const juce::Message&)
{
    // Ownership stays with the message (see MessageThreadTaskBox), which deletes the
    // task after delivery, or unrun when the message loop ends first.
    run();
}
} // namespace infra

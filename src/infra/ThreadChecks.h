#pragma once
// The check behind "message thread only": a call from another thread while the framework's
// message manager exists is a programming fault. It is logged like every failed check
// ("<qualified function> - called off the message thread") and stops a debug build (the
// test builds are debug builds), so that it cannot pass unseen. Where no message manager
// exists (the command line before its first device session) the calling thread stands
// in for the message thread. Callable from any thread.
#include "Log.h"

namespace infra::detail
{
void checkMessageThread (const char* prettyFunction);
} // namespace infra::detail

/** First line of a message-thread-only function. */
#define QVT_ASSERT_MESSAGE_THREAD ::infra::detail::checkMessageThread (QVT_FUNCTION_SIGNATURE);

#pragma once
// Diagnostics: the log file (beside the executable, or in the user's state folder), the
// debugger channel and the check macros whose failures become log lines. Any thread.
//
// Debug lines (debugText, debugFormatted, and the text of every log line) go to the
// debugger channel only while a debugger is attached, or when the environment variable
// QUILLBY_DEBUG is "1" (read once, at the first debug line): on Linux the channel is
// standard error, where the device link's packet traces would otherwise bury a terminal.
#include <juce_core/juce_core.h>

namespace infra
{
/** Appends one time-stamped line to the log file (unless a debugger is attached) and
    sends the bare text to the debugger output (see debugText). The log file is "log.txt"
    beside the executable, or in the user's state folder when that folder is read-only
    (see chooseLogFile). */
void writeLogLine (const juce::String& text);

/** Where the log of the executable goes: "log.txt" beside it when its folder is writable
    (a build tree, a portable copy); otherwise, as for a program installed by the system,
    stateHome/quillby-manager/log.txt, or home/.local/state/quillby-manager/log.txt when
    stateHome (XDG_STATE_HOME) is empty or not an absolute path. */
juce::File chooseLogFile (const juce::File& executable, bool executableFolderWritable, const juce::String& stateHome,
                          const juce::File& home);

/** The log file in use (the test hooks' when set). Files of the user's own record, such
    as the history of transfers, go beside it. */
juce::File logFile();

/** printf-style; the message is cut to 1,039 characters. Writes through writeLogLine. */
void logFormatted (const char* format, ...)
#if defined(__GNUC__)
    __attribute__ ((format (printf, 1, 2)))
#endif
    ;

/** printf-style; debugger output only (see debugText). */
void debugFormatted (const char* format, ...)
#if defined(__GNUC__)
    __attribute__ ((format (printf, 1, 2)))
#endif
    ;

/** Debugger output only: to the test hooks' sink when one is set, otherwise to the
    debugger channel when debugOutputWanted. */
void debugText (const juce::String& text);

/** The environment variable that lets debug lines out without a debugger. */
constexpr const char* kDebugVariable = "QUILLBY_DEBUG";

/** Whether debug lines go to the debugger channel: a debugger is attached, or the value of
    QUILLBY_DEBUG is "1". */
bool debugOutputWanted (bool debuggerIsAttached, const juce::String& debugVariable);

/** Turns the compiler's decorated function signature into the qualified name used in
    log lines: "infra::FileTools::createParents", "Foo::~Foo", "A::{ctor}::Function::copyMember". */
juce::String qualifiedFunctionName (const char* prettyFunction);

namespace detail
{
    bool reportCheck (bool ok, const char* prettyFunction, const char* conditionText);
    void reportFail (const char* prettyFunction);
    bool reportCheckNamed (bool ok, const juce::String& functionName, const char* conditionText);
} // namespace detail

/** Hooks for tests: where the log goes and whether a debugger counts as attached.
    An empty file / nullptr restores the normal behaviour. */
struct LogTestHooks
{
    static void setLogFile (const juce::File& file);
    static void setDebuggerQuery (bool (*isAttached)());
    static void setDebugOutputSink (void (*sink) (const juce::String&));
    static void resetFirstLineFlag();
    static bool firstLineFlag();
};
} // namespace infra

#if defined(__GNUC__) || defined(__clang__)
 #define QVT_FUNCTION_SIGNATURE __PRETTY_FUNCTION__
#else
 #define QVT_FUNCTION_SIGNATURE __FUNCSIG__
#endif

/** Evaluates the condition; when false, logs "<qualified function> - <condition text>".
    Yields the condition's value. */
#define QVT_ASSERT(condition) \
    (::infra::detail::reportCheck (static_cast<bool> (condition), QVT_FUNCTION_SIGNATURE, #condition))

/** Logs "<qualified function> - 1": a path that should not be taken. */
#define QVT_FAIL() ::infra::detail::reportFail (QVT_FUNCTION_SIGNATURE)

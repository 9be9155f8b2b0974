/*
 * Writes diagnostic lines to a log file and to the debugger channel. writeLogLine takes the shared
 * mutex, picks the test override or the lazily chosen default file, time-stamps and appends the
 * line, then hands the bare text to debugText. debugText routes text to a test sink or to the
 * debugger. logFormatted and debugFormatted first format printf-style into a fixed buffer.
 * qualifiedFunctionName turns compiler signatures into the names that the detail check helpers
 * log, and the test hooks swap the file, debugger query, sink and first-line flag.
 */
#include "Log.h"

#include "Debugger.h"
#include "ExecutablePath.h"
#include "UserFolders.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace infra
{
namespace
{
    // Longer output is cut to fit rather than treated as an error.
    constexpr int kFormatBufferSize = 1040;
    // Once the file is larger than this (1 MiB), the next write deletes it and starts afresh. The
    // check runs before the line is appended, so a file may end slightly past the limit.
    constexpr juce::int64 kLogSizeLimit = 1048576;

    // Lines from several threads are serialised so that none is dropped.
    std::mutex& logMutex()
    {
        // A function-local static is built on first use with thread-safe initialisation, so the
        // mutex is ready even for lines written during other files' static initialisation.
        static std::mutex m;
        return m;
    }

    // Only the one caller whose exchange sees true gets the blank-line prefix, even when several
    // threads write the first lines at once.
    std::atomic<bool> firstLine { true };
    // An empty File means no override. It is read and written only under logMutex.
    juce::File overrideFile;
    // Atomic function pointers let tests set these without the mutex. nullptr selects the normal
    // behaviour.
    std::atomic<bool (*)()> debuggerQuery { nullptr };
    std::atomic<void (*) (const juce::String&)> debugSink { nullptr };

    const juce::File& defaultLogFile()
    {
        // Chosen once, on the first call. Callers hold logMutex here. The folder is created so the
        // first open can succeed; a failure there shows later as a stream that did not open.
        static const juce::File file = [] {
            const auto executable = executableFile();
            const auto chosen = chooseLogFile (executable, executable.getParentDirectory().hasWriteAccess(),
                                               juce::SystemStats::getEnvironmentVariable ("XDG_STATE_HOME", {}),
                                               userProfileFolder());
            chosen.getParentDirectory().createDirectory();
            return chosen;
        }();
        return file;
    }

    bool debuggerAttached()
    {
        // A test query, when set, replaces the real check entirely.
        if (auto* query = debuggerQuery.load())
            return query();
        return isDebuggerAttached();
    }

    // Read once: the answer stays the same for the whole run.
    const juce::String& debugVariable()
    {
        static const juce::String value = juce::SystemStats::getEnvironmentVariable (kDebugVariable, {});
        return value;
    }

    // Every "\n" not already preceded by "\r" becomes "\r\n".
    juce::String toWindowsLineEndings (const juce::String& text)
    {
        juce::String result;
        result.preallocateBytes (text.getNumBytesAsUTF8() + 16);
        // Starting at 0 means a leading "\n" is converted too.
        juce::juce_wchar previous = 0;
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            // Example: "a\nb\r\nc" becomes "a\r\nb\r\nc"; the existing pair is not doubled.
            if (c == '\n' && previous != '\r')
                result << "\r\n";
            else
                result << juce::String::charToString (c);
            previous = c;
        }
        return result;
    }

    juce::String vformat (const char* format, va_list args)
    {
        char buffer[kFormatBufferSize];
        // The return value is the length that would have been written. Only a negative value (an
        // encoding error) empties the buffer; truncated text is kept.
        const int n = std::vsnprintf (buffer, sizeof (buffer), format, args);
        if (n < 0)
            buffer[0] = 0;
        buffer[kFormatBufferSize - 1] = 0; // at most 1,039 characters
        return juce::String::fromUTF8 (buffer);
    }
} // namespace

juce::File chooseLogFile (const juce::File& executable, bool executableFolderWritable, const juce::String& stateHome,
                          const juce::File& home)
{
    // A writable executable folder wins whatever XDG_STATE_HOME says.
    if (executableFolderWritable)
        return executable.getSiblingFile ("log.txt");
    // Only an absolute XDG_STATE_HOME counts; a relative one is to be ignored.
    const auto stateFolder = juce::File::isAbsolutePath (stateHome) ? juce::File (stateHome) : home.getChildFile (".local/state");
    return stateFolder.getChildFile ("quillby-manager").getChildFile ("log.txt");
}

bool debugOutputWanted (bool debuggerIsAttached, const juce::String& variable)
{
    // This is an exact comparison: "true" or "01" do not enable output.
    return debuggerIsAttached || variable == "1";
}

void debugText (const juce::String& text)
{
    // While a sink is set, nothing reaches the debugger channel, attached or not.
    if (auto* sink = debugSink.load())
        sink (text);
    else if (debugOutputWanted (debuggerAttached(), debugVariable()))
        writeToDebugger (text);
}

juce::File logFile()
{
    std::lock_guard<std::mutex> lock (logMutex());
    // The lock keeps this read consistent with setLogFile and with writers.
    return overrideFile == juce::File() ? defaultLogFile() : overrideFile;
}

void writeLogLine (const juce::String& text)
{
    // With a debugger attached, the file is skipped altogether and the text still reaches
    // debugText below.
    if (! debuggerAttached())
    {
        std::lock_guard<std::mutex> lock (logMutex());
        const auto file = overrideFile == juce::File() ? defaultLogFile() : overrideFile;

        // Two blank lines set this run's first line apart from the previous run's lines in the
        // appended file.
        const juce::String prefix = firstLine.exchange (false) ? "\r\n\r\n" : "";
        const auto now = juce::Time::getCurrentTime();
        const auto line = prefix + now.formatted ("%m/%d %H:%M:%S: ") + text + "\r\n";

        if (file.existsAsFile() && file.getSize() > kLogSizeLimit)
            file.deleteFile();

        // The stream appends to an existing file. If it cannot open, the line is silently lost for
        // the file.
        juce::FileOutputStream out (file, 16384);
        if (out.openedOk())
        {
            // Converting the whole line also turns any "\n" inside the text into "\r\n". The
            // prefix and terminator are already "\r\n" and stay as they are.
            const auto converted = toWindowsLineEndings (line);
            out.write (converted.toRawUTF8(), converted.getNumBytesAsUTF8());
            out.flush();
        }
    }
    // Called outside the lock, with the text lacking the time stamp.
    debugText (text);
}

void logFormatted (const char* format, ...)
{
    va_list args;
    va_start (args, format);
    const auto text = vformat (format, args);
    va_end (args);
    writeLogLine (text);
}

void debugFormatted (const char* format, ...)
{
    va_list args;
    va_start (args, format);
    const auto text = vformat (format, args);
    va_end (args);
    debugText (text);
}

// Example: "void infra::FileTools::createParents(const juce::File&)" gives
// "infra::FileTools::createParents". The parameter group is found scanning backwards, then the
// name runs back to the space after "void".
juce::String qualifiedFunctionName (const char* prettyFunction)
{
    const juce::String sig (prettyFunction);
    juce::String withPart;
    auto body = sig;
    // Adding 7 skips " [with "; the closing "]" is dropped.
    if (const int w = sig.indexOf (" [with "); w >= 0)
    {
        body = sig.substring (0, w);
        withPart = sig.substring (w + 7).upToLastOccurrenceOf ("]", false, false);
    }

    // The parameter list is the last top-level "(...)" group; the name runs back from it
    // to the last top-level space (the end of the return type).
    int depth = 0, paramStart = -1;
    // Counting closers while scanning backwards skips a trailing qualifier's groups and any
    // brackets inside template arguments. The first "(" that brings the depth back to 0 opens the
    // parameters.
    for (int i = body.length(); --i >= 0;)
    {
        const auto c = body[i];
        if (c == ')' || c == '>' || c == ']')
            ++depth;
        else if (c == '(' || c == '<' || c == '[')
        {
            --depth;
            if (depth == 0 && c == '(')
            {
                paramStart = i;
                break;
            }
        }
    }
    // Without a recognisable parameter list, the signature is returned unchanged.
    if (paramStart < 0)
        return body;

    int nameStart = 0;
    depth = 0;
    // If no top-level space is found (constructors have no return type), the name starts at 0.
    for (int i = paramStart; --i >= 0;)
    {
        const auto c = body[i];
        if (c == ')' || c == '>')
            ++depth;
        else if (c == '(' || c == '<')
            --depth;
        else if (c == ' ' && depth == 0)
        {
            nameStart = i + 1;
            break;
        }
    }
    auto name = body.substring (nameStart, paramStart);

    // Methods of classes local to a constructor or destructor: "A::A()::Local::f" -> "A::{ctor}::Local::f".
    juce::String result;
    // Splits on "::" only outside <> and (), so "A::A()::Local::f" gives "A", "A()", "Local", "f".
    const auto parts = [&name] {
        juce::StringArray out;
        int d = 0, start = 0;
        for (int i = 0; i < name.length(); ++i)
        {
            const auto c = name[i];
            if (c == '<' || c == '(')
                ++d;
            else if (c == '>' || c == ')')
                --d;
            else if (d == 0 && c == ':' && i + 1 < name.length() && name[i + 1] == ':')
            {
                out.add (name.substring (start, i));
                start = i + 2;
                ++i;
            }
        }
        out.add (name.substring (start));
        return out;
    }();

    juce::StringArray cleaned;
    for (int i = 0; i < parts.size(); ++i)
    {
        auto part = parts[i];
        // Only non-final parts ending in ")" are considered; these are functions that enclose a
        // local class. The owner's template arguments are stripped, so "Box<int>::Box()" still
        // matches.
        if (part.endsWith (")") && i + 1 < parts.size())
        {
            const auto bare = part.upToFirstOccurrenceOf ("(", false, false);
            const auto owner = i > 0 ? parts[i - 1].upToFirstOccurrenceOf ("<", false, false) : juce::String();
            if (bare == owner)
                part = "{ctor}";
            else if (bare == "~" + owner)
                part = "{dtor}";
        }
        cleaned.add (part);
    }
    result = cleaned.joinIntoString ("::");

    // Spell out template arguments: "[with E = X]" turns "<E>" into "<X>".
    if (withPart.isNotEmpty())
    {
        for (auto& binding : juce::StringArray::fromTokens (withPart, ";", ""))
        {
            const auto param = binding.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto value = binding.fromFirstOccurrenceOf ("=", false, false).trim();
            // Example: "[with E = X; F = Y]" rewrites "<E, F>" to "<X, Y>" through the first and
            // third replacements.
            result = result.replace ("<" + param + ">", "<" + value + ">")
                         .replace ("<" + param + ",", "<" + value + ",")
                         .replace (", " + param + ">", ", " + value + ">");
        }
    }
    return result;
}

namespace detail
{
    bool reportCheckNamed (bool ok, const juce::String& functionName, const char* conditionText)
    {
        // Returning ok lets QVT_ASSERT sit inside a condition.
        if (! ok)
            logFormatted ("%s - %s", functionName.toRawUTF8(), conditionText);
        return ok;
    }

    bool reportCheck (bool ok, const char* prettyFunction, const char* conditionText)
    {
        if (! ok)
            logFormatted ("%s - %s", qualifiedFunctionName (prettyFunction).toRawUTF8(), conditionText);
        return ok;
    }

    void reportFail (const char* prettyFunction)
    {
        // The fixed "1" gives a failure line the same shape as a failed check.
        logFormatted ("%s - %d", qualifiedFunctionName (prettyFunction).toRawUTF8(), 1);
    }
} // namespace detail

void LogTestHooks::setLogFile (const juce::File& file)
{
    std::lock_guard<std::mutex> lock (logMutex());
    // Taken under the mutex because writers read overrideFile under it.
    overrideFile = file;
}

void LogTestHooks::setDebuggerQuery (bool (*isAttached)()) { debuggerQuery = isAttached; }
void LogTestHooks::setDebugOutputSink (void (*sink) (const juce::String&)) { debugSink = sink; }
// Lets a test see the blank-line prefix again on the next line.
void LogTestHooks::resetFirstLineFlag() { firstLine = true; }
bool LogTestHooks::firstLineFlag() { return firstLine.load(); }
} // namespace infra

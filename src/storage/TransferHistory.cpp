/*
 * Appends one timestamped, tab-separated line per entry to history.txt beside the log file and
 * reads back the newest lines. A shared mutex keeps a write and a read on different threads from
 * interleaving.
 */
#include "TransferHistory.h"

#include "infra/Log.h"

#include <mutex>

namespace
{
std::mutex& historyMutex()
{
    static std::mutex mutex;
    return mutex;
}

/** A tab or a line break inside a field would split the line. */
juce::String field (const juce::String& text)
{
    // Each of the three characters becomes one space, so a field's text can never shift the fields
    // after it.
    return text.replaceCharacters ("\t\r\n", "   ");
}
} // namespace

juce::File TransferHistory::location()
{
    return infra::logFile().getSiblingFile ("history.txt");
}

void TransferHistory::add (const Entry& e)
{
    // A negative slot leaves its field empty; slot 3 writes "3".
    const auto line = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S") + "\t" + field (e.action) + "\t" + field (e.kind)
                      + "\t" + field (e.name) + "\t" + (e.slot >= 0 ? juce::String (e.slot) : juce::String()) + "\t"
                      + field (e.file) + "\t" + field (e.result) + "\n";
    const std::lock_guard<std::mutex> lock (historyMutex());
    const auto file = location();
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        out.writeText (line, false, false, nullptr);
}

juce::StringArray TransferHistory::lastLines (int count)
{
    juce::StringArray lines;
    {
        const std::lock_guard<std::mutex> lock (historyMutex());
        lines.addLines (location().loadFileAsString());
    }
    lines.removeEmptyStrings();
    // With 10 lines and a count of 3, the first 7 are removed, leaving the newest three oldest
    // first.
    if (lines.size() > count)
        lines.removeRange (0, lines.size() - count);
    return lines;
}

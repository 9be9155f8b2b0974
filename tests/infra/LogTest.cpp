/*
 * Checks the log file's layout, size limit and line endings, that debug output stays off the file,
 * and that concurrent writers lose nothing. It also covers the pure helpers that pick a log
 * location, decide on debug output and shorten function signatures. LogTest resets the first-line
 * flag in its constructor so each test begins as a fresh run, and LogCapture supplies the file and
 * debug text the tests inspect.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "infra/Log.h"

#include <regex>
#include <thread>

using quillby::test::LogCapture;

namespace
{
struct LogTest : ::testing::Test
{
    LogTest() { infra::LogTestHooks::resetFirstLineFlag(); }
    LogCapture capture;
};

// Two digits each for month, day, hour, minute and second, then a colon and a space before the
// message.
const char* const kStamp = R"(\d\d/\d\d \d\d:\d\d:\d\d: )";
} // namespace

TEST_F (LogTest, FirstLineOfARunIsPrecededByTwoEmptyLines)
{
    infra::writeLogLine ("hello");
    infra::writeLogLine ("world");

    const std::string text = capture.fileText().toStdString();
    // The whole file must match: the run's first line is preceded by two CRLF blank lines, and
    // each message is stamped and ends in CRLF.
    const std::regex expected (std::string ("\r\n\r\n") + kStamp + "hello\r\n" + kStamp + "world\r\n");
    EXPECT_TRUE (std::regex_match (text, expected)) << text;
    // The flag is cleared once the first line has been written.
    EXPECT_FALSE (infra::LogTestHooks::firstLineFlag());
}

TEST_F (LogTest, TimeStampIsLocalMonthDayAndTime)
{
    const auto before = juce::Time::getCurrentTime();
    infra::writeLogLine ("x");
    const auto text = capture.fileText().trim();
    EXPECT_TRUE (text.startsWith (before.formatted ("%m/%d "))) << text;
}

// The limit is 1048576 bytes: a file of exactly that size is appended to, while one a byte longer
// is replaced by a file holding only the new line.
TEST_F (LogTest, FileOverTheLimitIsStartedAfreshAndOneAtTheLimitIsKept)
{
    struct Case { juce::int64 size; bool keptOld; };
    for (auto c : { Case { 1048576, true }, Case { 1048577, false } })
    {
        SCOPED_TRACE (c.size);
        capture.file().deleteFile();
        {
            juce::FileOutputStream out (capture.file());
            juce::MemoryBlock filler (static_cast<size_t> (c.size), true);
            memset (filler.getData(), 'x', filler.getSize());
            out.write (filler.getData(), filler.getSize());
        }
        infra::writeLogLine ("next");
        const auto size = capture.file().getSize();
        if (c.keptOld)
            EXPECT_GT (size, c.size);
        else
            EXPECT_LT (size, 100);
        EXPECT_TRUE (capture.fileText().endsWith ("next\r\n"));
    }
}

TEST_F (LogTest, LineFeedsBecomeCarriageReturnLineFeeds)
{
    struct Case { const char* message; const char* written; };
    // A lone LF becomes CRLF, an existing CRLF is not doubled, empty lines survive, and each
    // message gets a final CRLF.
    const Case cases[] = {
        { "a\nb", "a\r\nb\r\n" },
        { "a\r\nb", "a\r\nb\r\n" },
        { "a\n\nb", "a\r\n\r\nb\r\n" },
    };
    for (auto& c : cases)
    {
        capture.file().deleteFile();
        infra::writeLogLine (c.message);
        EXPECT_TRUE (capture.fileText().endsWith (c.written)) << c.message;
    }
}

// With a debugger reported, the message goes only to debug output and the first-line flag stays
// set, so the two blank lines are still owed to the file.
TEST_F (LogTest, NothingReachesTheFileWhileADebuggerIsAttached)
{
    infra::LogTestHooks::setDebuggerQuery ([] { return true; });
    infra::writeLogLine ("debugging");
    EXPECT_FALSE (capture.file().exists());
    EXPECT_TRUE (infra::LogTestHooks::firstLineFlag());
    EXPECT_TRUE (capture.debugContains ("debugging"));
}

TEST_F (LogTest, DebugFunctionsNeverWriteTheFile)
{
    infra::debugFormatted ("value=%d", 42);
    infra::debugText ("plain");
    EXPECT_FALSE (capture.file().exists());
    EXPECT_TRUE (capture.debugContains ("value=42"));
    EXPECT_TRUE (capture.debugContains ("plain"));
}

// A 5000-character message goes in, and the last debug output line is checked for the cut length.
TEST_F (LogTest, FormattedMessageIsCutTo1039Characters)
{
    const std::string longText (5000, 'y');
    infra::logFormatted ("%s", longText.c_str());
    const auto lines = capture.debugLines();
    ASSERT_FALSE (lines.isEmpty());
    EXPECT_EQ (lines[lines.size() - 1].length(), 1039);
}

// Four threads of 100 lines must give 400 non-empty lines; the empty lines dropped first come from
// the first-line rule.
TEST_F (LogTest, ConcurrentWritersLoseNoLine)
{
    constexpr int kThreads = 4, kLines = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back ([t] {
            for (int i = 0; i < kLines; ++i)
                infra::logFormatted ("t%d line %d", t, i);
        });
    for (auto& th : threads)
        th.join();

    juce::StringArray lines;
    lines.addLines (capture.fileText());
    lines.removeEmptyStrings();
    EXPECT_EQ (lines.size(), kThreads * kLines);
}

// ---- check macros ---------------------------------------------------------

struct Foo
{
    // QVT_ASSERT yields its condition, so bar returns whether x is non-null, and it logs only when
    // the condition fails.
    static bool bar (const int* x) { return QVT_ASSERT (x); }
};

struct DestructorProbe
{
    // QVT_FAIL logs the enclosing function with "1" as its condition text.
    ~DestructorProbe() { QVT_FAIL(); }
};

TEST_F (LogTest, AssertLogsFunctionAndConditionTextAndYieldsTheCondition)
{
    int value = 1;
    EXPECT_TRUE (Foo::bar (&value));
    EXPECT_FALSE (capture.file().exists());

    EXPECT_FALSE (Foo::bar (nullptr));
    EXPECT_TRUE (capture.logged ("Foo::bar - x")) << capture.fileText();
}

TEST_F (LogTest, FailLogsTheDestructorNameAndOne)
{
    { DestructorProbe probe; }
    EXPECT_TRUE (capture.logged ("DestructorProbe::~DestructorProbe - 1")) << capture.fileText();
}

// Return types, parameters and the static or virtual keyword are dropped, a constructor inside the
// name shows as {ctor}, and a template parameter is replaced by the type from the [with ...] part.
TEST (QualifiedFunctionName, FollowsTheQualifiedNameConvention)
{
    struct Case { const char* signature; const char* name; };
    const Case cases[] = {
        { "static bool infra::FileTools::createParents(const juce::File&)", "infra::FileTools::createParents" },
        { "std::uint32_t infra::IAsyncTaskBox::postTask(infra::IAsyncTask*, infra::PostMode)", "infra::IAsyncTaskBox::postTask" },
        { "ChordsetDataManager::~ChordsetDataManager()", "ChordsetDataManager::~ChordsetDataManager" },
        { "virtual void DirectorySetting::DirectorySetting()::Function::copyMember(const infra::ValueTreeConvertible&)",
          "DirectorySetting::{ctor}::Function::copyMember" },
        { "static const juce::Array<juce::Identifier>& infra::Lister<E>::make(const juce::String&) [with E = HidDeviceRecvThread::eStatus]",
          "infra::Lister<HidDeviceRecvThread::eStatus>::make" },
        { "int main()", "main" },
    };
    for (auto& c : cases)
        EXPECT_EQ (infra::qualifiedFunctionName (c.signature), juce::String (c.name)) << c.signature;
}

// A writable executable folder wins. Otherwise an absolute XDG_STATE_HOME is used, and an empty or
// relative one falls back to .local/state in the home folder, in both cases under quillby-manager.
TEST (LogFileLocation, BesideAWritableExecutableOtherwiseInTheUsersStateFolder)
{
    const juce::File executable ("/opt/app/bin/program");
    const juce::File home ("/home/someone");
    struct Case
    {
        const char* label;
        bool writable;
        const char* stateHome;
        const char* expected;
    };
    const Case cases[] = {
        { "build tree", true, "/state", "/opt/app/bin/log.txt" },
        { "installed, XDG_STATE_HOME set", false, "/state", "/state/quillby-manager/log.txt" },
        { "installed, XDG_STATE_HOME unset", false, "", "/home/someone/.local/state/quillby-manager/log.txt" },
        { "installed, XDG_STATE_HOME relative", false, "state", "/home/someone/.local/state/quillby-manager/log.txt" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (infra::chooseLogFile (executable, c.writable, c.stateHome, home).getFullPathName(), juce::String (c.expected));
    }
}

// An attached debugger always turns debug output on; without one only the exact value 1 does, so 0
// and yes do not.
TEST (DebugOutput, GoesOutWithADebuggerOrWhenQuillbyDebugIsOne)
{
    struct Case
    {
        const char* label;
        bool debuggerAttached;
        const char* variable;
        bool wanted;
    };
    const Case cases[] = {
        { "neither", false, "", false },
        { "QUILLBY_DEBUG=1", false, "1", true },
        { "QUILLBY_DEBUG=0", false, "0", false },
        { "QUILLBY_DEBUG=yes", false, "yes", false },
        { "debugger attached", true, "", true },
        { "debugger attached, QUILLBY_DEBUG=0", true, "0", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (infra::debugOutputWanted (c.debuggerAttached, c.variable), c.wanted);
    }
}

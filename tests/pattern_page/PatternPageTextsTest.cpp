// What the pattern page says for each result code, and how it shows the numbers.
#include <gtest/gtest.h>

#include "pattern/page/PatternPageTexts.h"

using namespace patternpage;

// Each code maps to its own import and query text. Codes under four digits are zero-padded, so 7
// shows as "(0007)". Codes 2002 and 2003 read as a conversion failure on import but a
// communication error on query. Codes 2006 and 2007 give the same upgrade text to both.
TEST (PatternPageTextsTest, EachCodeHasItsMessage)
{
    struct Row
    {
        int code;
        const char* import;
        const char* query;
    };
    const char* const oldDevice = "The pattern data of Quillby is old. Please upgrade the firmware of Quillby.";
    const char* const oldApp = "The pattern data of Quillby Manager is old. Please upgrade Quillby Manager.";
    const Row rows[] = {
        { 175, "Communication Error (0175)", "Communication Error (0175)" },
        { 176, "Communication Error (0176)", "Communication Error (0176)" },
        { 2002, "Failed to convert pattern into MIDI file (2002)", "Communication Error (2002)" },
        { 2003, "Failed to convert pattern into MIDI file (2003)", "Communication Error (2003)" },
        { 2006, oldDevice, oldDevice },
        { 2007, oldApp, oldApp },
        { 7, "Communication Error (0007)", "Communication Error (0007)" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.code);
        EXPECT_EQ (importFailure (row.code), row.import);
        EXPECT_EQ (queryFailure (row.code), row.query);
        // Export never uses the upgrade texts: even for 2006 and 2007 it gives the plain
        // communication error with the code.
        EXPECT_EQ (exportFailure (row.code), communicationError (row.code));
    }
    // The pattern-info text is the communication error behind the "Get Pattern Info | " prefix.
    EXPECT_EQ (patternInfoFailure (175), "Get Pattern Info | Communication Error (0175)");
}

// The value shows as "--" if either track or pattern is negative. Otherwise it is zero-padded to
// at least two digits, with no upper clamp, so 255 stays "255".
TEST (PatternPageTextsTest, NumbersAreTwoDigitsOrDashesWhileEitherIsUnknown)
{
    struct Row
    {
        int track, pattern;
        const char* trackText;
        const char* patternText;
    };
    const Row rows[] = {
        { -1, -1, "--", "--" },
        { 3, -1, "--", "--" },
        { -1, 4, "--", "--" },
        { 0, 0, "00", "00" },
        { 3, 12, "03", "12" },
        { 255, 127, "255", "127" },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (numberText (row.track, row.track, row.pattern), row.trackText);
        EXPECT_EQ (numberText (row.pattern, row.track, row.pattern), row.patternText);
    }
}

// The one table of failure texts: each column as the window and the command line show it.
#include <gtest/gtest.h>

#include "pages/transfer/FailureTexts.h"
#include "protocol/ResultCodes.h"

using namespace failuretext;

namespace
{
// Short names for the two ways a failure is shown.
constexpr auto kBox = Shown::warningBox;
constexpr auto kLine = Shown::statusLine;
} // namespace

TEST (FailureTexts, AnswersByRequestKindAndCode)
{
    struct Case
    {
        Request request;
        TransferItem item;
        int code;
        const char* cause;
        Shown shown;
        const char* title;
        const char* window;
        const char* commandLine;
    };
    // Codes print as four digits, so 176 shows as "0176". Info failures go to the status line
    // behind "Get Project Info | ". Delete and rename open a box titled by the action, while
    // import and export boxes have no title. A busy export shows a communication error in the
    // window, but its command line still names the busy device.
    const Case cases[] = {
        { Request::info, TransferItem::project, resultcode::kBusy, "", kLine, "", "Get Project Info | Quillby is busy.", "the device is busy (2005)" },
        { Request::info, TransferItem::chordset, 176, "", kLine, "", "Get Chordset Info | Communication Error (0176)", "failed (0176)" },
        { Request::remove, TransferItem::chordset, resultcode::kBusy, "", kBox, "Delete Chordset", "Quillby is busy.", "the device is busy (2005)" },
        { Request::rename, TransferItem::project, 177, "", kBox, "Rename Project", "Communication Error (0177)", "refused by the device (0177)" },
        { Request::import, TransferItem::project, resultcode::kBusy, "", kBox, "", "Quillby is busy.", "the device is busy (2005)" },
        { Request::queryExport, TransferItem::chordset, resultcode::kNoRoom, "", kBox, "",
          "Cannot load the chordSet. Not enough space on Quillby.", "no room on the device (2001)" },
        { Request::queryExport, TransferItem::project, resultcode::kBusy, "", kBox, "", "Quillby is busy.", "the device is busy (2005)" },
        { Request::exportItem, TransferItem::project, resultcode::kBusy, "", kBox, "", "Communication Error (2005)", "the device is busy (2005)" },
        // A folder that cannot be written is named, with the reason, in both columns.
        { Request::import, TransferItem::chordset, resultcode::kDataNotWritable, "cannot write a file in /data/{x}: Permission denied", kBox, "",
          "Could not import this chordSet. Cannot write a file in /data/{x}: Permission denied.",
          "cannot write a file in /data/{x}: Permission denied" },
        // Without a cause to name, 2008 reads as the device's codes do.
        { Request::import, TransferItem::project, resultcode::kDataNotWritable, "", kBox, "", "Communication Error (2008)",
          "the file cannot be written into the folder (2008)" },
        { Request::patternImport, TransferItem::project, resultcode::kMidiFileNotWritten, "", kBox, "",
          "Failed to convert pattern into MIDI file (2003)", "the MIDI file cannot be written (2003)" },
        { Request::patternQuery, TransferItem::project, resultcode::kDevicePatternOld, "", kBox, "",
          "The pattern data of Quillby is old. Please upgrade the firmware of Quillby.",
          "The pattern data of Quillby is old. Please upgrade the firmware of Quillby. (2006)" },
        { Request::other, TransferItem::project, 177, "", Shown::nothing, "", "", "refused by the device (0177)" },
    };
    // A given cause is capitalised and ends with a period in the window, but stays as given on the
    // command line. Request::other shows nothing, yet still has command-line text.
    for (const auto& c : cases)
    {
        const auto t = forAnswer (c.request, c.item, c.code, c.cause);
        // The window text is the trace, so a failing case names itself.
        SCOPED_TRACE (c.window);
        EXPECT_EQ (t.shown, c.shown);
        EXPECT_EQ (t.title, c.title);
        EXPECT_EQ (t.window, c.window);
        EXPECT_EQ (t.commandLine, c.commandLine);
    }
    // A success shows nothing; the cause is left out here.
    EXPECT_EQ (forAnswer (Request::import, TransferItem::project, resultcode::kSuccess).shown, Shown::nothing);
}

TEST (FailureTexts, LinkErrorsByDataType)
{
    struct Case { std::uint8_t dataType; int result; Shown shown; const char* title; const char* window; };
    // Only the data type and the result pick the texts. As the table shows, 0x51 appears under
    // Delete Chordset and 0x81 shows nothing.
    const Case cases[] = {
        { 0x00, 9, kLine, "", "Get Project Info | Communication Error (0009)" },
        { 0x51, 5, kBox, "Delete Chordset", "Communication Error (0005)" },
        { 0x52, 6, kBox, "Rename Chordset", "Communication Error (0006)" },
        { 0x53, 7, kBox, "", "Communication Error (0007)" },
        { 0x30, 11, kLine, "", "Get Pattern Info | Communication Error (0011)" },
        { 0x80, 8, kBox, "", "Communication Error (0008)" },
        { 0x81, 5, Shown::nothing, "", "" },
    };
    for (const auto& c : cases)
    {
        const auto t = forLinkError (c.dataType, c.result);
        EXPECT_EQ (t.shown, c.shown) << int (c.dataType);
        EXPECT_EQ (t.title, c.title) << int (c.dataType);
        EXPECT_EQ (t.window, c.window) << int (c.dataType);
    }
    // The command line says what the transfer engine says.
    EXPECT_FALSE (forLinkError (0x53, 7).commandLine.isEmpty());
    // A brace would mean a placeholder was left unfilled.
    EXPECT_FALSE (forLinkError (0x53, 7).commandLine.contains ("{"));
}

TEST (FailureTexts, RefusalsInBothColumns)
{
    struct Case
    {
        Refusal refusal;
        Action action;
        TransferItem item;
        const char* detail;
        const char* title;
        const char* window;
        const char* commandLine;
    };
    // Every refusal here opens a box. Rename and delete boxes are titled, while an export box has
    // no title and uses the load wording. The window writes "chordSet" and the command line "chord
    // set". For a taken name on rename, the detail "HOUSE {code}" is quoted as given, braces and
    // all, and not filled as a placeholder. On export the detail is left out of both columns.
    const Case cases[] = {
        { Refusal::nameTooLong, Action::rename, TransferItem::chordset, "", "Rename Chordset",
          "Please name chordSet within 15 characters.", "the name is longer than 15 characters" },
        { Refusal::nameEmpty, Action::rename, TransferItem::project, "", "Rename Project",
          "Please name project with at least one character.", "the name is empty" },
        { Refusal::nameHasForbiddenCharacter, Action::rename, TransferItem::project, "", "Rename Project",
          "A project name cannot contain double-byte characters and the following characters (./\\?*:\"<> | ~).",
          "the name has a character that is not allowed (\\ . / : * ? \" < > | ~, a control character or non-ASCII)" },
        { Refusal::notConnected, Action::remove, TransferItem::chordset, "", "Delete Chordset",
          "Could not delete this chordSet. Quillby is not connected.", "no Quillby is connected" },
        { Refusal::itemInUse, Action::rename, TransferItem::project, "", "Rename Project",
          "Could not rename this project. The project is being used by Quillby.", "the project is in use on the device" },
        { Refusal::noSuchItem, Action::remove, TransferItem::chordset, "", "Delete Chordset",
          "Could not delete this chordSet. The chordSet does not exist.", "the device has no such chord set" },
        { Refusal::nameTaken, Action::rename, TransferItem::project, "HOUSE {code}", "Rename Project",
          "Could not rename this project. A project with the same name already exists.",
          "the device already has a project named \"HOUSE {code}\"" },
        { Refusal::nameTaken, Action::exportItem, TransferItem::chordset, "POP", "",
          "Could not load this chordSet. A chordSet with the same name already exists.",
          "the device already has a chord set of that name" },
        { Refusal::fileOpenElsewhere, Action::remove, TransferItem::project, "", "Delete Project",
          "Could not delete this project. The file is open in another program.", "the file is open in another program" },
    };
    for (const auto& c : cases)
    {
        const auto t = forRefusal (c.refusal, c.action, c.item, c.detail);
        SCOPED_TRACE (c.window);
        EXPECT_EQ (t.shown, kBox);
        EXPECT_EQ (t.title, c.title);
        EXPECT_EQ (t.window, c.window);
        EXPECT_EQ (t.commandLine, c.commandLine);
    }
}

TEST (FailureTexts, RequestOfADataType)
{
    struct Case { std::uint8_t dataType; Request request; TransferItem item; };
    const Case cases[] = {
        { 0x00, Request::info, TransferItem::project },      { 0x05, Request::exportItem, TransferItem::project },
        { 0x50, Request::info, TransferItem::chordset },     { 0x54, Request::queryExport, TransferItem::chordset },
        { 0x31, Request::patternImport, TransferItem::project }, { 0x06, Request::other, TransferItem::project },
        { 0x56, Request::other, TransferItem::project },     { 0x81, Request::other, TransferItem::project },
    };
    for (const auto& c : cases)
    {
        // The item starts as chordset, so a project answer proves requestOf wrote it. For
        // Request::other the item is not checked.
        TransferItem item = TransferItem::chordset;
        EXPECT_EQ (requestOf (c.dataType, item), c.request) << int (c.dataType);
        if (c.request != Request::other)
        {
            EXPECT_EQ (item, c.item) << int (c.dataType);
        }
    }
    // A code below 1000 is padded to four digits.
    EXPECT_EQ (communicationError (175), "Communication Error (0175)");
}

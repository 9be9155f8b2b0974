/*
 * Turns a failed request, a link error or a refusal into the words for the window and for the
 * command line. It finds a row in one of three tables and fills the row's {placeholders} from the
 * item kind, the code and the cause. requestOf maps a data type to a request and a kind. forAnswer
 * and forLinkError search their tables by request and code, and the first match wins; forRefusal
 * matches by refusal and action. Where no row matches, forAnswer falls back to a row that shows
 * nothing but still words the command line, while the other two return an empty Text.
 */
#include "FailureTexts.h"

#include "devicelink/engine/HidDeviceManager.h"
#include "protocol/DataTypes.h"
#include "protocol/ResultCodes.h"

#include <optional>

namespace failuretext
{
namespace
{
    // As a row's code, -1 matches any code; passed to find() as the code, it matches only rows
    // whose code is kAnyCode.
    constexpr int kAnyCode = -1;

    // {item} and {Item}: the kind's words; {code}: the code as four digits; {cause}: the
    // cause outside the device, as the storage layer words it; {Cause}: the same as a
    // sentence. A null command-line column is the result code's words with the code.
    struct Row
    {
        Request request;
        int code;
        Shown shown;
        const char* title;
        const char* window;
        // Null means the command line gets "{words} ({code})", the result code's description and
        // its four digits.
        const char* commandLine;
    };

    // {code} is filled by fourDigits, so code 7 reads "Communication Error (0007)".
    constexpr const char* kCommunicationError = "Communication Error ({code})";
    constexpr const char* kBusy = "Quillby is busy.";

    // First match wins: a row for a code comes before its request's row for any code.
    constexpr Row kAnswers[] = {
        { Request::info, resultcode::kBusy, Shown::statusLine, "", "Get {Item} Info | Quillby is busy.", nullptr },
        { Request::info, kAnyCode, Shown::statusLine, "", "Get {Item} Info | Communication Error ({code})", nullptr },
        { Request::remove, resultcode::kBusy, Shown::warningBox, "Delete {Item}", kBusy, nullptr },
        { Request::remove, kAnyCode, Shown::warningBox, "Delete {Item}", kCommunicationError, nullptr },
        { Request::rename, resultcode::kBusy, Shown::warningBox, "Rename {Item}", kBusy, nullptr },
        { Request::rename, kAnyCode, Shown::warningBox, "Rename {Item}", kCommunicationError, nullptr },
        { Request::import, resultcode::kBusy, Shown::warningBox, "", kBusy, nullptr },
        { Request::import, resultcode::kDataNotWritable, Shown::warningBox, "", "Could not import this {item}. {Cause}", "{cause}" },
        { Request::import, kAnyCode, Shown::warningBox, "", kCommunicationError, nullptr },
        { Request::queryExport, resultcode::kBusy, Shown::warningBox, "", kBusy, nullptr },
        { Request::queryExport, resultcode::kNoRoom, Shown::warningBox, "", "Cannot load the {item}. Not enough space on Quillby.", nullptr },
        { Request::queryExport, kAnyCode, Shown::warningBox, "", kCommunicationError, nullptr },
        { Request::exportItem, kAnyCode, Shown::warningBox, "", kCommunicationError, nullptr },

        { Request::patternInfo, kAnyCode, Shown::statusLine, "", "Get Pattern Info | Communication Error ({code})", nullptr },
        { Request::patternImport, resultcode::kPatternCheckFailed, Shown::warningBox, "", "Failed to convert pattern into MIDI file ({code})", nullptr },
        { Request::patternImport, resultcode::kMidiFileNotWritten, Shown::warningBox, "", "Failed to convert pattern into MIDI file ({code})", nullptr },
        { Request::patternImport, resultcode::kDevicePatternOld, Shown::warningBox, "", "{words}", nullptr },
        { Request::patternImport, resultcode::kApplicationPatternOld, Shown::warningBox, "", "{words}", nullptr },
        { Request::patternImport, kAnyCode, Shown::warningBox, "", kCommunicationError, nullptr },
        { Request::patternQuery, resultcode::kDevicePatternOld, Shown::warningBox, "", "{words}", nullptr },
        { Request::patternQuery, resultcode::kApplicationPatternOld, Shown::warningBox, "", "{words}", nullptr },
        { Request::patternQuery, kAnyCode, Shown::warningBox, "", kCommunicationError, nullptr },
        { Request::patternExport, kAnyCode, Shown::warningBox, "", kCommunicationError, nullptr },
    };

    // A link failure: the engine's result as the window's code; the command line says what
    // the engine says.
    constexpr Row kLinkErrors[] = {
        { Request::info, kAnyCode, Shown::statusLine, "", "Get {Item} Info | Communication Error ({code})", "{link}" },
        { Request::remove, kAnyCode, Shown::warningBox, "Delete {Item}", kCommunicationError, "{link}" },
        { Request::rename, kAnyCode, Shown::warningBox, "Rename {Item}", kCommunicationError, "{link}" },
        { Request::import, kAnyCode, Shown::warningBox, "", kCommunicationError, "{link}" },
        { Request::queryExport, kAnyCode, Shown::warningBox, "", kCommunicationError, "{link}" },
        { Request::exportItem, kAnyCode, Shown::warningBox, "", kCommunicationError, "{link}" },
        { Request::patternInfo, kAnyCode, Shown::statusLine, "", "Get Pattern Info | Communication Error ({code})", "{link}" },
        { Request::patternImport, kAnyCode, Shown::warningBox, "", kCommunicationError, "{link}" },
        { Request::patternQuery, kAnyCode, Shown::warningBox, "", kCommunicationError, "{link}" },
        { Request::patternExport, kAnyCode, Shown::warningBox, "", kCommunicationError, "{link}" },
        { Request::developmentBlock, kAnyCode, Shown::warningBox, "", kCommunicationError, "{link}" },
    };

    struct RefusalRow
    {
        // Each refusal has at least one row with no action, so forRefusal finds a row for every
        // Refusal value.
        Refusal refusal;
        std::optional<Action> action; ///< none: any action
        const char* window;
        const char* commandLine;
    };

    // {verb}: what the user was doing in the window's words ("load" for an export);
    // {word}: the kind in the command line's words; {max}: the longest name; {detail}: the
    // name asked for.
    const RefusalRow kRefusals[] = {
        { Refusal::nameTooLong, {}, "Please name {item} within {max} characters.", "the name is longer than {max} characters" },
        { Refusal::nameEmpty, {}, "Please name {item} with at least one character.", "the name is empty" },
        { Refusal::nameHasForbiddenCharacter, {},
          "A {item} name cannot contain double-byte characters and the following characters (./\\?*:\"<> | ~).",
          "the name has a character that is not allowed (\\ . / : * ? \" < > | ~, a control character or non-ASCII)" },
        { Refusal::notConnected, {}, "Could not {verb} this {item}. Quillby is not connected.", "no Quillby is connected" },
        { Refusal::itemInUse, {}, "Could not {verb} this {item}. The {item} is being used by Quillby.", "the {word} is in use on the device" },
        { Refusal::noSuchItem, {}, "Could not {verb} this {item}. The {item} does not exist.", "the device has no such {word}" },
        { Refusal::nameTaken, Action::exportItem, "Could not {verb} this {item}. A {item} with the same name already exists.",
          "the device already has a {word} of that name" },
        { Refusal::nameTaken, {}, "Could not {verb} this {item}. A {item} with the same name already exists.",
          "the device already has a {word} named \"{detail}\"" },
        { Refusal::fileOpenElsewhere, {}, "Could not {verb} this {item}. The file is open in another program.", "the file is open in another program" },
        { Refusal::folderNotWritable, Action::chooseFolder, "Imports into this folder will fail. {Cause} Files can still be exported from it.",
          "{cause}" },
        { Refusal::folderNotWritable, {}, "Could not {verb} this {item}. {Cause}", "{cause}" },
        { Refusal::copyNotKept, {}, "Could not {verb} this {item}. A copy could not be kept ({detail}). Nothing was deleted.",
          "a copy could not be kept ({detail}); nothing was deleted" },
    };

    const char* verbOf (Action action)
    {
        // The verb fills {verb} in a refusal's window text. A value outside the enum gives an
        // empty verb.
        switch (action)
        {
            case Action::rename: return "rename";
            case Action::remove: return "delete";
            case Action::exportItem: return "load";
            case Action::import: return "import";
            case Action::chooseFolder: return "choose";
        }
        return "";
    }

    /** Refusals of a rename or a delete come in a box with the action's title. */
    const char* titleOf (Action action)
    {
        // An export or an import refusal gets an empty title, so its box has none; a folder
        // refusal gets "Data Folder".
        switch (action)
        {
            case Action::rename: return "Rename {Item}";
            case Action::remove: return "Delete {Item}";
            case Action::exportItem:
            case Action::import: return "";
            case Action::chooseFolder: return "Data Folder";
        }
        return "";
    }

    // "%04d" pads to four digits: 175 becomes "0175", a longer code prints in full, and -1 becomes
    // "-001".
    juce::String fourDigits (int code) { return juce::String::formatted ("%04d", code); }

    // This turns "folder is read-only" into "Folder is read-only.". Empty input stays empty, so
    // {Cause} adds nothing when there is no cause.
    juce::String asSentence (const juce::String& text)
    {
        if (text.isEmpty())
            return text;
        auto sentence = text.substring (0, 1).toUpperCase() + text.substring (1);
        return sentence.endsWithChar ('.') ? sentence : sentence + ".";
    }

    /** The first row of the request for the code; kAnyCode finds the row for any code. */
    template <std::size_t N>
    const Row* find (const Row (&rows)[N], Request request, int code)
    {
        // A linear scan, so table order decides: a row for a specific code is reached only if it
        // comes before its request's any-code row.
        for (const auto& row : rows)
            if (row.request == request && (row.code == code || row.code == kAnyCode))
                return &row;
        return nullptr;
    }

    // The values a pattern draws on. The action defaults to import and only affects {verb}.
    struct Fill
    {
        TransferItem item;
        int code;
        juce::String cause;
        juce::String link;
        Action action = Action::import;

        juce::String operator() (const char* pattern) const
        {
            // One pass, so a name or a path that holds braces stays as it is.
            const auto& rules = TransferItemRules::of (item);
            // The keys are case-sensitive: "item" and "Item" give the kind's word in running text
            // and in a title.
            const auto valueOf = [&] (const juce::String& key) -> juce::String {
                if (key == "item") return rules.itemWord;
                if (key == "Item") return rules.titleWord;
                if (key == "word") return rules.commandLineWord;
                if (key == "max") return juce::String (rules.maxNameLength);
                if (key == "verb") return verbOf (action);
                if (key == "code") return fourDigits (code);
                if (key == "words") return resultcode::describe (code);
                if (key == "cause" || key == "detail") return cause;
                if (key == "Cause") return asSentence (cause);
                if (key == "link") return link;
                // An unknown key comes back with its braces, so "{x}" stays as it is.
                return "{" + key + "}";
            };
            const juce::String source (pattern);
            juce::String text;
            for (int i = 0; i < source.length();)
            {
                // Trace of "Rename {Item}": open is 7 and close is 12, so the text becomes "Rename
                // " plus the title word, and i moves to 13, the end. A '{' with no later '}' ends
                // the scan and copies the rest unchanged. Filled values are appended, not scanned
                // again.
                const int open = source.indexOfChar (i, '{');
                const int close = open < 0 ? -1 : source.indexOfChar (open, '}');
                if (close < 0)
                {
                    text << source.substring (i);
                    break;
                }
                text << source.substring (i, open) << valueOf (source.substring (open + 1, close));
                i = close + 1;
            }
            return text;
        }
    };

    Text fromRow (const Row* row, const Fill& fill)
    {
        // No row gives an empty Text with Shown::nothing.
        if (row == nullptr)
            return {};
        return { row->shown, fill (row->title), fill (row->window),
                 row->commandLine != nullptr ? fill (row->commandLine) : fill ("{words} ({code})") };
    }
} // namespace

// The pattern and development data types are checked first by exact value. Then, for each kind,
// six consecutive data types starting at its infoDataType map in order to info, remove, rename,
// import, queryExport and exportItem, so infoDataType + 3 is an import. Project is tried first,
// and 'item' is set to project before anything else, so every path leaves it set.
Request requestOf (std::uint8_t dataType, TransferItem& item)
{
    item = TransferItem::project;
    switch (dataType)
    {
        case datatype::kGetPatternInfo: return Request::patternInfo;
        case datatype::kImportPatternData: return Request::patternImport;
        case datatype::kQueryExportPattern: return Request::patternQuery;
        case datatype::kExportPatternData: return Request::patternExport;
        case datatype::kDevelopmentProjectBlock: return Request::developmentBlock;
        default: break;
    }
    for (const auto kind : { TransferItem::project, TransferItem::chordset })
    {
        const int offset = dataType - TransferItemRules::of (kind).infoDataType;
        if (offset < 0 || offset > 5)
            continue;
        item = kind;
        const Request byOffset[] = { Request::info, Request::remove, Request::rename,
                                     Request::import, Request::queryExport, Request::exportItem };
        return byOffset[offset];
    }
    return Request::other;
}

Text forAnswer (Request request, TransferItem item, int code, const juce::String& cause)
{
    // Success gives an empty Text, so nothing is shown.
    if (code == resultcode::kSuccess)
        return {};
    // A row whose window asks for {Cause} is swapped for the request's any-code row when the cause
    // is empty. The box then shows the communication error and its code rather than a sentence
    // with nothing after it.
    const auto* row = find (kAnswers, request, code);
    // Without a cause to name, 2008 reads as the device's codes do.
    if (row != nullptr && cause.isEmpty() && juce::String (row->window).contains ("{Cause}"))
        row = find (kAnswers, request, kAnyCode);
    // A request no page asks still has the command line's words.
    static constexpr Row kOther { Request::other, kAnyCode, Shown::nothing, "", "", nullptr };
    // No link words are passed on an answer, so {link} would fill as empty.
    return fromRow (row != nullptr ? row : &kOther, { item, code, cause, {} });
}

Text forLinkError (std::uint8_t dataType, int linkResult)
{
    TransferItem item;
    const auto request = requestOf (dataType, item);
    // The engine result is both the code used to search and the {code}, and its words fill {link}.
    // Every kLinkErrors row is any-code, so each request with a row matches, while Request::other
    // has no row and gets an empty Text.
    const auto words = HidDeviceManager::describeResult (static_cast<HidDeviceManager::eResult> (linkResult));
    return fromRow (find (kLinkErrors, request, linkResult), { item, linkResult, {}, words });
}

Text forRefusal (Refusal refusal, Action action, TransferItem item, const juce::String& detail)
{
    // The code is 0, and 'detail' serves as {cause}, {Cause} and {detail} alike.
    const Fill fill { item, 0, detail, {}, action };
    // Rows bound to an action come before their refusal's general row. So a taken name on an
    // export leaves the name out of the command line, and a folder that cannot be written, met in
    // the chooser, gets the folder warning. Every match is a warning box with the action's title.
    for (const auto& row : kRefusals)
        if (row.refusal == refusal && (! row.action || *row.action == action))
            return { Shown::warningBox, fill (titleOf (action)), fill (row.window), fill (row.commandLine) };
    return {};
}

juce::String communicationError (int code)
{
    // Only {code} is in the pattern, so the kind has no effect: 12 gives "Communication Error
    // (0012)".
    return Fill { TransferItem::project, code, {}, {} } (kCommunicationError);
}
} // namespace failuretext

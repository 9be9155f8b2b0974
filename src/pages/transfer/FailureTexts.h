#pragma once
// The words a user reads when a request to the device fails, in one table: for the window
// (a blinking status line or a warning box, with the box's title) and for the command line
// (the words it prints after "<operation>: "), keyed by the request, the item kind and the
// result code. The pages, the main window and quillby-cli all read it.
// GUI-free; any thread (pure functions).
#include <juce_core/juce_core.h>

#include <cstdint>

#include "TransferItem.h"

namespace failuretext
{
enum class Request
{
    info,
    remove,
    rename,
    import,
    queryExport,
    exportItem,
    patternInfo,
    patternImport,
    patternQuery,
    patternExport,
    developmentBlock, ///< 0x80, which no page asks
    other ///< no request of the pages (the version question, unknown data types)
};

enum class Shown
{
    nothing,
    statusLine, ///< the blinking line at the bottom of the window
    warningBox
};

struct Text
{
    Shown shown = Shown::nothing;
    juce::String title;       ///< the box's title; empty for a box without one
    juce::String window;      ///< the status line or the box's text
    juce::String commandLine; ///< what quillby-cli prints after "<operation>: "
};

/** The request a data type asks, and in 'item' its kind (projects for the pattern and
    other data types, which have none). */
Request requestOf (std::uint8_t dataType, TransferItem& item);

/** The device (or the program's own handling of the answer) ended the request with a code
    other than 174. 'cause' names the file or folder and the reason where the failure lies
    outside the device (2008: the imported file cannot be written). */
Text forAnswer (Request request, TransferItem item, int code, const juce::String& cause = {});

/** The link failed during the request of this data type: a send or a receive error, with
    the transfer engine's result. */
Text forLinkError (std::uint8_t dataType, int linkResult);

/** A check before the device is asked (or before a file is touched) that failed. */
enum class Refusal
{
    nameTooLong,
    nameEmpty,
    nameHasForbiddenCharacter,
    notConnected,
    itemInUse,
    noSuchItem,
    nameTaken,
    fileOpenElsewhere,
    folderNotWritable,
    copyNotKept ///< a delete's copy into the recovery folder failed ('detail': why)
};

/** What the user was doing when a check refused it. */
enum class Action
{
    rename,
    remove,
    exportItem,
    import,
    chooseFolder ///< the data folder, in the folder chooser
};

/** The refusal's words. 'detail' is the name asked for (nameTaken) or the folder and the
    reason (folderNotWritable). */
Text forRefusal (Refusal refusal, Action action, TransferItem item, const juce::String& detail = {});

/** "Communication Error (0175)": the code as four digits. */
juce::String communicationError (int code);
} // namespace failuretext

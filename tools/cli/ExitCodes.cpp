/*
 * Supplies the exit-code table that --help prints, as one string literal. Its rows mirror the
 * ExitCode enum in ExitCodes.h by hand, so a code added or renumbered there has to be changed in
 * this text as well, or the help will list the wrong numbers.
 */
#include "ExitCodes.h"

namespace quillby::cli
{
// Answers a pointer to a string literal with static storage, so a caller may keep it for the whole
// run and must not free it.
const char* exitCodeHelp()
{
    // Adjacent literals are joined at compile time into one text. Each row puts the code
    // right-aligned in a four-column field, and the note for 17 continues on a line indented to
    // the descriptions.
    return "Exit codes:\n"
           "   0  done\n"
           "   1  an unexpected failure\n"
           "   2  wrong or missing arguments\n"
           "   3  the input file cannot be read\n"
           "   4  the input is not a 3100-byte pattern block (0175)\n"
           "   5  the pattern block comes from older Quillby firmware (2006)\n"
           "   6  the pattern block comes from newer Quillby firmware than this program knows (2007)\n"
           "   7  the sequencer did not reach the last bar (2002)\n"
           "   8  the pattern plays nothing in the bars asked for (2003)\n"
           "   9  the output file or folder cannot be written (for an import: 2008)\n"
           "  10  the MIDI file cannot be turned into a pattern\n"
           "  11  no Quillby is connected, or it went away (before or during a transfer)\n"
           "  12  a transfer failed: a damaged packet, or an answer of the wrong size or layout\n"
           "  13  the device link reported a failure (0175, 0176; a list the device refuses is 0176)\n"
           "  14  the device refused a delete, rename, import or export (0177)\n"
           "  15  no room on the device (2001)\n"
           "  16  the device is busy (2005)\n"
           "  17  cancelled with Ctrl+C before the transfer finished (nothing stored); a Ctrl+C\n"
           "      that comes too late is reported as such and the command ends as it did\n"
           "  18  refused before asking the device: bad or duplicate name, item in use\n"
           "  19  no such item on the device\n"
           "  20  the device did not answer, or stopped answering in the middle of a transfer\n";
}
} // namespace quillby::cli

#include "ExitCodes.h"

namespace quillby::cli
{
const char* exitCodeHelp()
{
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
           "   9  the output file cannot be written\n"
           "  10  the MIDI file cannot be turned into a pattern\n";
}
} // namespace quillby::cli

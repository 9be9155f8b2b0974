// The settings file is read at every start; whatever is in it must neither crash the
// reader nor make it loop or allocate without bound.
#include <juce_data_structures/juce_data_structures.h>

#include "infra/Log.h"
#include "infra/ValueTreeTools.h"

namespace
{
void quiet (const juce::String&) {}
bool notAttached() { return false; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const bool once = [] {
        infra::LogTestHooks::setDebugOutputSink (quiet);
        infra::LogTestHooks::setDebuggerQuery (notAttached);
        infra::LogTestHooks::setLogFile (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                             .getChildFile ("settings_reader_fuzz_log.txt"));
        return true;
    }();
    juce::ignoreUnused (once);

    juce::MemoryInputStream in (data, size, false);
    const auto tree = infra::ValueTreeTools::streamToValueTree (in);
    if (tree.isValid())
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
    }
    return 0;
}

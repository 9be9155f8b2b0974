// The settings file is read at every start; whatever is in it must neither crash the
// reader nor make it loop or allocate without bound.
#include <juce_data_structures/juce_data_structures.h>

#include "common/FuzzSupport.h"
#include "infra/ValueTreeTools.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const bool once = [] {
        fuzzsupport::quietLogs ("settings_reader");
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

// A dropped MIDI file is whatever the user drops: no bytes may make the reader read
// outside them, loop without end, or write outside the pattern.
#include <cstdint>

#include "infra/Log.h"
#include "pattern/midi/MidiFileImport.h"
#include "pattern/model/ModelDefaults.h"
#include "pattern/model/PatternTransferBlock.h"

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
                                             .getChildFile ("midi_import_fuzz_log.txt"));
        return true;
    }();
    juce::ignoreUnused (once);

    // The import length comes from the page (1..8); let the input choose it too.
    const int importLength = size > 0 ? (int) (data[size - 1] % 10) : 8;

    auto pattern = pattern::makeDefaultPattern();
    if (pattern::convertMidiData (data, size, pattern, importLength))
    {
        const auto block = pattern::encodePatternTransferBlock (pattern);
        if (block.getSize() != pattern::kSentPatternBlockSize || pattern.length < 1 || pattern.length > 8)
            __builtin_trap();
    }
    return 0;
}

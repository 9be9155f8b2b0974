// A dropped MIDI file is whatever the user drops: no bytes may make the reader read
// outside them, loop without end, or write outside the pattern.
#include <cstdint>

#include "common/FuzzSupport.h"
#include "pattern/midi/MidiFileImport.h"
#include "pattern/model/ModelDefaults.h"
#include "pattern/model/PatternTransferBlock.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const bool once = [] {
        fuzzsupport::quietLogs ("midi_import");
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

/*
 * Checks the block's size before touching any engine state, then applies the engine defaults,
 * decodes the block into a default pattern and maps each decode result to a result code. Only a
 * clean decode installs the MidiWriter as recording sink and runs the engine. Writing the file is
 * a separate step over the writer's recording.
 */
#include "pattern/midi/MidiFileExport.h"

#include "pattern/engine/MidiEmitter.h"
#include "pattern/engine/MidiEventSinks.h"
#include "pattern/engine/SequencerEngine.h"
#include "pattern/midi/MidiWriter.h"
#include "pattern/model/ModelDefaults.h"
#include "pattern/model/PatternTransferBlock.h"
#include "protocol/ResultCodes.h"

namespace pattern
{
int renderPatternBlock (const void* data, std::size_t size, int bars)
{
    if (data == nullptr || size != kReceivedPatternBlockSize)
        return resultcode::kWrongSize;

    applyEngineDefaults();
    addConversionRecordingSet();

    auto pattern = makeDefaultPattern();
    switch (decodePatternTransferBlock (data, size, pattern))
    {
        case kDecodeOk:
            break;
        case kDecodeOlderVersion:
            return resultcode::kDevicePatternOld;
        case kDecodeNewerVersion:
            return resultcode::kApplicationPatternOld;
        case kDecodeTooShort:
            return resultcode::kWrongSize;
    }

    auto& writer = *MidiWriter::getInstance();
    // Installed before the run so that every recorded event lands in the writer.
    setRecordingSink (&writer);
    return runConversion (pattern, bars) ? resultcode::kSuccess : resultcode::kPatternCheckFailed;
}

int writeRenderedMidiFile (const juce::File& file)
{
    return MidiWriter::getInstance()->writeFile (file) ? resultcode::kSuccess : resultcode::kMidiFileNotWritten;
}

int renderPatternBlockToMidiFile (const void* data, std::size_t size, int bars, const juce::File& file)
{
    const int code = renderPatternBlock (data, size, bars);
    // A failed render returns its own code, and the file is not written.
    return code == resultcode::kSuccess ? writeRenderedMidiFile (file) : code;
}
} // namespace pattern

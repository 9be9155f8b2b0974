// The device's current pattern: its identity (data type 0x30), the pattern itself as a
// 3100-byte block turned into a MIDI file or, for the page's preview, into the notes it
// draws (0x31, told apart by the request's tag), and a MIDI file quantised into a
// pattern block and sent after the device said it takes one (0x32, then 0x33). The
// conversions run here, on the task thread, through the pattern converter handed over
// at start-up (setPatternConverter).
#include "HidSequenceManager.h"

#include "RequestCodes.h"

namespace
{
    enum PatternQueryStatus : std::uint8_t
    {
        kReady = 1,
        kDevicePatternOld = 2,
        kApplicationPatternOld = 3
    };
    constexpr std::uint8_t kStatusRefused = 0;
    constexpr std::uint8_t kStatusTaken = 1;
} // namespace

void HidSequenceManager::setPatternConverter (PatternConverter* converter) noexcept
{
    patternConverter = converter != nullptr ? converter : &noPatternConverter;
}

void HidSequenceManager::requestGetPatternInfo()
{
    if (postedElsewhere ([this] { requestGetPatternInfo(); }))
        return;
    requestor->setReservation (datatype::kGetPatternInfo, {}, requestpriority::kInfo);
}

void HidSequenceManager::requestImportPatternData()
{
    if (postedElsewhere ([this] { requestImportPatternData(); }))
        return;
    requestor->setReservation (datatype::kImportPatternData, {}, requestpriority::kEdit);
}

void HidSequenceManager::requestPatternPreview()
{
    if (postedElsewhere ([this] { requestPatternPreview(); }))
        return;
    requestor->setReservation (datatype::kImportPatternData, {}, requestpriority::kPreview, requesttag::kPatternPreview);
}

void HidSequenceManager::requestQueryExportablePattern (const juce::File& midiFile)
{
    if (postedElsewhere ([this, midiFile] { requestQueryExportablePattern (midiFile); }))
        return;
    patternExportFile = midiFile;
    const std::uint8_t payload = 0x00;
    requestor->setReservation (datatype::kQueryExportPattern, juce::MemoryBlock (&payload, 1), requestpriority::kEdit);
}

void HidSequenceManager::requestExportPatternData()
{
    if (postedElsewhere ([this] { requestExportPatternData(); }))
        return;
    juce::MemoryBlock block;
    if (! patternConverter.load()->makePatternBlock (patternExportFile, block))
    {
        callListeners ([] (HidSequenceManagerListener& l) { l.readSmfErrorOccurred(); });
        return;
    }
    requestor->setReservation (datatype::kExportPatternData, block, requestpriority::kEdit);
}

void HidSequenceManager::onPatternAnswer (std::uint8_t dataType, const juce::MemoryBlock& bytes)
{
    // A pattern-info answer that arrives while a received pattern is converted is not ours to end.
    if (dataType == datatype::kGetPatternInfo && patternImportRunning.load())
        return;
    const bool previewFetch = requestor->getCurrentTag() == requesttag::kPatternPreview;
    endRequest();

    const auto size = bytes.getSize();
    const auto* b = static_cast<const std::uint8_t*> (bytes.getData());
    auto* data = patternConverter.load();

    switch (dataType)
    {
        case datatype::kGetPatternInfo:
        {
            const int code = size == 2 ? resultcode::kSuccess : resultcode::kWrongSize;
            if (size == 2)
                data->setPatternInfo (b[0], b[1]);
            callListeners ([code] (HidSequenceManagerListener& l) { l.getPatternInfoResponsed (code); });
            return;
        }
        case datatype::kImportPatternData:
        {
            patternImportRunning = true;
            int code = resultcode::kFailure;
            if (previewFetch)
            {
                code = data->previewPatternData (bytes.getData(), size);
            }
            else
            {
                const auto result = data->exportPatternData (bytes.getData(), size);
                const auto file = result.code == resultcode::kWrongSize ? juce::File() : result.file;
                code = result.code;
                callListeners ([file, code] (HidSequenceManagerListener& l) { l.importPatternDataResponsed (file, code); });
            }
            patternImportRunning = false;
            // A file's render is the preview's too: what the page shows is what was dragged.
            callListeners ([code] (HidSequenceManagerListener& l) { l.patternPreviewResponsed (code, HidDeviceManager::kResultSuccess); });
            return;
        }
        case datatype::kQueryExportPattern:
        {
            int code = resultcode::kFailure;
            if (size != 1)
                code = resultcode::kWrongSize;
            else if (b[0] == kReady)
            {
                requestExportPatternData();
                return;
            }
            else if (b[0] == kDevicePatternOld)
                code = resultcode::kDevicePatternOld;
            else if (b[0] == kApplicationPatternOld)
                code = resultcode::kApplicationPatternOld;
            callListeners ([code] (HidSequenceManagerListener& l) { l.queryExportPatternResponsed (code); });
            return;
        }
        case datatype::kExportPatternData:
        {
            int code = resultcode::kFailure;
            if (size != 1)
                code = resultcode::kWrongSize;
            else if (b[0] == kStatusTaken)
                code = resultcode::kSuccess;
            else if (b[0] == kStatusRefused)
                code = resultcode::kRefused;
            callListeners ([code] (HidSequenceManagerListener& l) { l.exportPatternDataResponsed (code); });
            return;
        }
        default:
            return;
    }
}

/*
 * Keeps the pattern page's numbers and lengths, and runs the pattern conversions. For a received
 * block, renderPatternBlock renders it; the MidiWriter's recording of that render becomes the
 * device preview, and for an export it is also written to a MIDI file at a freshly drawn path. For
 * a dropped MIDI file, the file becomes a block, and the model's first pattern becomes the
 * quantised preview. Previews are built outside previewLock, and only the pointer swap happens
 * under it, so readers never wait for a render.
 */
#include "pattern/midi/PatternDataManager.h"

#include "infra/FileTools.h"
#include "infra/Log.h"
#include "pattern/midi/MidiFileExport.h"
#include "pattern/midi/MidiFileImport.h"
#include "pattern/midi/MidiWriter.h"
#include "pattern/model/ModelFields.h"
#include "pattern/model/PatternTransferBlock.h"
#include "protocol/ResultCodes.h"
#include "storage/AppFolders.h"
#include "storage/ItemNames.h"

namespace pattern
{
JUCE_IMPLEMENT_SINGLETON (PatternDataManager)

PatternDataManager::PatternDataManager()
    : infra::TaskDrivenThread ("PatternDataManager")
{
    // Two managers started within the same millisecond must not draw the same names.
    folderNames.setSeed (juce::Random::getSystemRandom().nextInt64() ^ juce::Time::getHighResolutionTicks());
    // The thread gets priority 0, passed through clampThreadPriority.
    startTaskThread (infra::clampThreadPriority (0, "PatternDataManager::PatternDataManager"));
}

PatternDataManager::~PatternDataManager()
{
    // If the thread does not stop within kStopTimeoutMs, this is reported through QVT_FAIL before
    // the instance is cleared.
    if (! stopThread (kStopTimeoutMs))
        QVT_FAIL();
    clearSingletonInstance();
}

void PatternDataManager::setPatternInfo (int track, int pattern) noexcept
{
    trackNumber = track;
    patternNumber = pattern;
}

void PatternDataManager::resetPatternInfo() noexcept
{
    // With -1 in both numbers, the file name reads "TRK-1_PTN-1_...", since "-1" already has two
    // characters and gets no padding.
    setPatternInfo (kUnknown, kUnknown);
}

juce::File PatternDataManager::createMidiFilePath()
{
    const auto& temporary = AppFolders::temporaryFolder();
    juce::File folder;
    {
        // The lock serialises draws from the shared juce::Random when several threads ask for
        // paths at once.
        const juce::ScopedLock sl (randomLock);
        // Masking keeps 48 bits, so the name has at most 12 hexadecimal digits and is padded to
        // exactly 12. The draw repeats until it finds a name that is not already used.
        do
            folder = temporary.getChildFile (juce::String::toHexString (folderNames.nextInt64() & 0xFFFFFFFFFFFFll).paddedLeft ('0', 12));
        while (folder.exists());
    }

    // For example, track 3 and pattern 12 give "TRK03_PTN12_<time stamp>.mid".
    const auto fileName = "TRK" + juce::String (getTrackNumber()).paddedLeft ('0', 2)
                          + "_PTN" + juce::String (getPatternNumber()).paddedLeft ('0', 2)
                          + "_" + ItemNames::fileTimeStamp (juce::Time::getCurrentTime()) + ".mid";
    const auto file = folder.getChildFile (fileName);
    QVT_ASSERT (infra::FileTools::createAnyhow (file));
    return file;
}

PatternDataManager::ExportResult PatternDataManager::exportPatternData (const void* data, std::size_t size)
{
    // A null or wrongly sized block returns kWrongSize with an empty path, before any folder is
    // created.
    if (data == nullptr || size != kReceivedPatternBlockSize)
        return { resultcode::kWrongSize, {} };

    // The path, folder and empty file are made before the render, so a failed render still returns
    // the path it drew.
    const auto file = createMidiFilePath();
    // The length is read once, so the render and the kept preview use the same number of bars even
    // if the page changes it meanwhile.
    const int bars = getExportLength();
    const int code = renderPatternBlock (data, size, bars);
    if (code != resultcode::kSuccess)
        return { code, file };
    // The preview is kept as soon as the render succeeds, so a later failure to write the file
    // still leaves it updated.
    keepDevicePreview (bars);
    return { writeRenderedMidiFile (file), file };
}

int PatternDataManager::previewPatternData (const void* data, std::size_t size)
{
    // There is no size check here; renderPatternBlock's own codes decide the result.
    const int bars = getExportLength();
    const int code = renderPatternBlock (data, size, bars);
    if (code == resultcode::kSuccess)
        keepDevicePreview (bars);
    return code;
}

void PatternDataManager::keepDevicePreview (int bars)
{
    // The preview is built before the lock is taken, so the lock is held only for the move.
    auto preview = std::make_shared<const PatternPreview> (previewOfRecording (MidiWriter::getInstance()->getSequence(), bars));
    const juce::ScopedLock sl (previewLock);
    devicePreview = std::move (preview);
}

bool PatternDataManager::makePatternBlock (const juce::File& midiFile, juce::MemoryBlock& block)
{
    QuantiseSummary summary;
    // On failure both previews stay as they were.
    if (! makePatternBlockFromMidiFile (midiFile, getImportLength(), block, &summary))
        return false;
    // The block was encoded from track 0, pattern 0 of the model: the steps the device gets.
    if (const auto* sent = findPattern (0, 0))
    {
        auto preview = std::make_shared<const PatternPreview> (previewOfSteps (*sent, summary));
        const juce::ScopedLock sl (previewLock);
        quantisedPreview = std::move (preview);
    }
    return true;
}

std::shared_ptr<const PatternPreview> PatternDataManager::getDevicePreview() const
{
    const juce::ScopedLock sl (previewLock);
    // Returning a copy of the shared pointer keeps this preview alive for the caller, even after a
    // later swap replaces it.
    return devicePreview;
}

std::shared_ptr<const PatternPreview> PatternDataManager::getQuantisedPreview() const
{
    const juce::ScopedLock sl (previewLock);
    return quantisedPreview;
}
} // namespace pattern

#pragma once
// The pattern page's choices and the identity of the device's current pattern, and
// the two conversions the request layer runs for pattern transfers (its PatternConverter,
// handed over by whoever starts the request layer):
//   exportPatternData:   a pattern block received from the device (request 0x31)
//                        -> a MIDI file in a fresh temporary folder;
//   makePatternBlock:    a dropped MIDI file -> the 4096-byte block sent with 0x33;
//   previewPatternData:  a pattern block received for the page's preview -> the notes
//                        drawn (no file).
// It keeps the last preview of each direction for the page: the device's pattern as the
// last render played it (a preview's or a file's), and the last pattern made from a MIDI
// file with what did not fit.
//
// Threads: the worker thread exists for the shutdown order only; no task is posted
// to it. The numbers and lengths are atomics: the request thread sets the pattern
// numbers, the message thread (pattern page) sets the lengths and resets the numbers,
// either reads them. The conversions run on the caller's thread, the request layer's
// task thread, one at a time (they share the process-wide DeviceModel and engine). The
// kept previews are swapped whole under a lock: any thread reads them.
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstddef>
#include <memory>

#include "devicelink/requests/PatternConverter.h"
#include "infra/TaskDrivenThread.h"
#include "pattern/midi/PatternPreview.h"

namespace pattern
{
class PatternDataManager : public infra::TaskDrivenThread, public PatternConverter, private juce::DeletedAtShutdown
{
public:
    JUCE_DECLARE_SINGLETON (PatternDataManager, false)

    static constexpr int kUnknown = -1;
    /** Both length boxes of the page start at 8 bars. */
    static constexpr int kDefaultLength = 8;

    /** The two values of the device's pattern-info answer. */
    void setPatternInfo (int track, int pattern) noexcept override;
    /** Both numbers back to -1 when the page asks for fresh information. */
    void resetPatternInfo() noexcept;
    int getTrackNumber() const noexcept { return trackNumber.load(); }
    int getPatternNumber() const noexcept { return patternNumber.load(); }

    /** Bars rendered for a pattern received from the device (1, 2, 4, 8, 16 or 32 on the page). */
    void setExportLength (int bars) noexcept { exportLength = bars; }
    int getExportLength() const noexcept { return exportLength.load(); }

    /** Bars a dropped MIDI file is quantised into (1, 2, 4 or 8 on the page). */
    void setImportLength (int bars) noexcept { importLength = bars; }
    int getImportLength() const noexcept { return importLength.load(); }

    /** A path for the next MIDI file: a new folder with a random hexadecimal name
        inside the temporary folder, and in it "TRK" + track + "_PTN" + pattern + "_"
        + local time stamp + ".mid" (numbers padded to two digits). The folder and an
        empty file are created. */
    juce::File createMidiFilePath();

    /** The whole conversion of a received pattern block, rendered for the export length;
        the render is kept as the device's preview as well. */
    ExportResult exportPatternData (const void* data, std::size_t size) override;

    /** The render of exportPatternData without the file: kept as the device's preview.
        174 also for a pattern that plays nothing (an empty preview); otherwise the codes
        of renderPatternBlock, and the previous preview stays. */
    int previewPatternData (const void* data, std::size_t size) override;

    /** The block to send for a dropped MIDI file, quantised into the import length.
        False (block zeroed) when the file cannot be read or converted: the request layer
        then calls readSmfErrorOccurred() and sends nothing. On success the pattern is
        kept as the last quantised preview. */
    bool makePatternBlock (const juce::File& midiFile, juce::MemoryBlock& block) override;

    /** The device's pattern as the last render played it; null before the first. Any thread. */
    std::shared_ptr<const PatternPreview> getDevicePreview() const;
    /** The last pattern made from a MIDI file, with what did not fit; null before the first. Any thread. */
    std::shared_ptr<const PatternPreview> getQuantisedPreview() const;

private:
    PatternDataManager();
    ~PatternDataManager() override;

    static constexpr int kStopTimeoutMs = 10000;

    std::atomic<int> trackNumber { kUnknown };
    std::atomic<int> patternNumber { kUnknown };
    std::atomic<int> exportLength { kDefaultLength };
    std::atomic<int> importLength { kDefaultLength };

    juce::CriticalSection randomLock;
    juce::Random folderNames;

    /** Keeps the MidiWriter's recording of the render just made as the device's preview. */
    void keepDevicePreview (int bars);

    mutable juce::CriticalSection previewLock;
    std::shared_ptr<const PatternPreview> devicePreview;
    std::shared_ptr<const PatternPreview> quantisedPreview;

    JUCE_DECLARE_NON_COPYABLE (PatternDataManager)
};
} // namespace pattern

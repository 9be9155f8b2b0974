#include "pattern/midi/MidiFileImport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pattern/model/ModelDefaults.h"
#include "pattern/model/ModelFields.h"
#include "pattern/model/PatternTransferBlock.h"

namespace pattern
{
namespace
{
    constexpr std::size_t kHeaderLength = 4;
    constexpr std::size_t kHeaderTrackCount = 10;
    constexpr std::size_t kHeaderDivision = 12;
    constexpr std::size_t kChunkHeaderSize = 8;
    /** The header's own length field; the fields read here need this much. */
    constexpr std::uint32_t kMinHeaderDataLength = 6;
    constexpr int kMinDivision = 4;
    constexpr int kNoSlot = 255;
    constexpr std::uint8_t kHighestNote = 127;
    /** The device looks at no more note-ons than this in one step. */
    constexpr int kMaxNoteOnsPerStep = 8;
    /** A variable-length quantity of the file format never has more than four bytes. */
    constexpr int kMaxQuantityBytes = 4;
    /** Absolute times stop growing here: far beyond any step of a pattern, and far
        from overflowing however many deltas a file holds. */
    constexpr std::int64_t kTimeCeiling = std::int64_t (1) << 48;
    constexpr std::int64_t kGateCountLimit = std::int64_t (1) << 40;

    std::uint32_t readBigEndian16 (const std::uint8_t* p) noexcept { return (std::uint32_t (p[0]) << 8) | p[1]; }

    std::uint32_t readBigEndian32 (const std::uint8_t* p) noexcept
    {
        return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | p[3];
    }

    /** Reads forward within [position, end) of the file's bytes and never beyond. */
    class ChunkCursor
    {
    public:
        ChunkCursor (const std::uint8_t* bytes, std::size_t begin, std::size_t end) noexcept
            : data (bytes), position (begin), limit (end)
        {
        }

        bool atEnd() const noexcept { return position >= limit; }

        bool peek (std::uint8_t& value) const noexcept
        {
            if (atEnd())
                return false;
            value = data[position];
            return true;
        }

        bool read (std::uint8_t& value) noexcept
        {
            if (! peek (value))
                return false;
            ++position;
            return true;
        }

        /** False (and the cursor at the end) when fewer bytes are left. */
        bool skip (std::uint64_t count) noexcept
        {
            if (count > limit - position)
            {
                position = limit;
                return false;
            }
            position += (std::size_t) count;
            return true;
        }

        /** False when the bytes run out or the quantity goes on past four bytes. */
        bool readQuantity (std::uint32_t& value) noexcept
        {
            value = 0;
            for (int i = 0; i < kMaxQuantityBytes; ++i)
            {
                std::uint8_t byte = 0;
                if (! read (byte))
                    return false;
                value = (value << 7) | (byte & 0x7Fu);
                if ((byte & 0x80u) == 0)
                    return true;
            }
            return false;
        }

    private:
        const std::uint8_t* data;
        std::size_t position;
        std::size_t limit;
    };

    struct OpenNote
    {
        std::int64_t start = -1;   // ticks; -1 = not open
        int step = 0;
        int slot = kNoSlot;
    };

    /** The integer part of a count of quarter-steps, bounded so that any file's times convert. */
    std::int64_t wholeQuarterSteps (double quarterSteps) noexcept
    {
        return (std::int64_t) std::clamp (quarterSteps, (double) -kGateCountLimit, (double) kGateCountLimit);
    }

    /** The gate byte of a note that lasted n quarter-steps: n - 1 modulo 256, and 0
        where n is a multiple of 256 (the device's own wrap). */
    std::uint8_t gateForLength (std::int64_t n) noexcept
    {
        if ((n & 0xFF) == 0)
            return 0;
        return (std::uint8_t) ((n - 1) & 0xFF);
    }

    class Quantiser
    {
    public:
        Quantiser (PatternRecord& pattern, QuantiseSummary& summaryToFill, int ticksPerStepIn, int stepLimitIn) noexcept
            : target (pattern), summary (summaryToFill), ticksPerStep (ticksPerStepIn), quarterStep (ticksPerStepIn / 4.0),
              stepLimit (stepLimitIn)
        {
        }

        bool hasEnded() const noexcept { return ended; }

        void readChunk (ChunkCursor cursor) noexcept
        {
            ChunkState chunk;
            while (! ended && ! cursor.atEnd())
                if (! readEvent (cursor, chunk))
                    break;
        }

        /** Notes still sounding when a chunk ends are cut at the end of the bar of the
            last step reached; they stay open, so a later chunk may still end them. */
        void closeNotesAtChunkEnd() noexcept
        {
            const auto barsReached = (std::min<std::int64_t> (currentStep, kStepsPerPattern - 1) + 1 + kStepsPerBar - 1) / kStepsPerBar;
            const auto endTicks = barsReached * kStepsPerBar * (std::int64_t) ticksPerStep;
            for (const auto& note : openNotes)
                if (note.start >= 0)
                    writeGate (note, (std::uint8_t) (wholeQuarterSteps ((double) (endTicks - note.start) / quarterStep - 1.0 + 0.5) & 0xFF));
        }

    private:
        struct ChunkState
        {
            std::int64_t time = 0;
            std::uint8_t runningStatus = 0;
            bool stopped = false;
        };

        /** One event; false when the chunk cannot go on (its bytes ran out or are malformed). */
        bool readEvent (ChunkCursor& in, ChunkState& chunk) noexcept
        {
            std::uint32_t delta = 0;
            if (! in.readQuantity (delta))
                return false;
            chunk.time = std::min (chunk.time + (std::int64_t) delta, kTimeCeiling);

            std::uint8_t status = 0;
            if (! in.peek (status))
                return false;
            if ((status & 0x80u) != 0)
            {
                in.skip (1);
                chunk.runningStatus = status;
            }
            else
            {
                status = chunk.runningStatus;   // the byte is the first data byte
            }

            if (! chunk.stopped)
                followStep (chunk);

            switch (status & 0xF0u)
            {
                case 0x80:
                case 0x90:
                {
                    std::uint8_t note = 0, velocity = 0;
                    if (! in.read (note) || ! in.read (velocity))
                        return false;
                    const bool starts = (status & 0xF0u) == 0x90 && (velocity & 0x7F) != 0;
                    if (chunk.stopped)
                    {
                        if (starts)
                            ++summary.beyondLength;
                        return true;
                    }
                    notesSeen = true;
                    // The device holds note numbers 0..127 only; a larger byte is wrapped
                    // into them, as this reader always has, and reported.
                    if (starts && note > kHighestNote)
                        ++summary.outsideRange;
                    if ((status & 0xF0u) == 0x90)
                        noteOn (note & 0x7F, velocity & 0x7F, chunk.time);
                    else
                        closeNote (note & 0x7F, chunk.time);
                    return true;
                }
                case 0xA0:
                case 0xB0:
                case 0xE0:
                    return in.skip (2);
                case 0xC0:
                case 0xD0:
                    return in.skip (1);
                case 0xF0:
                    return readSystemEvent (in, status);
                default:
                    return true;   // no status yet: nothing to read
            }
        }

        bool readSystemEvent (ChunkCursor& in, std::uint8_t status) noexcept
        {
            std::uint32_t length = 0;
            if (status == 0xF0 || status == 0xF7)
                return in.readQuantity (length) && in.skip (length);
            if (status != 0xFF)
                return true;

            std::uint8_t type = 0;
            if (! in.read (type))
                return false;
            if (type == 0x2F && notesSeen)
            {
                ended = true;
                return false;
            }
            return in.readQuantity (length) && in.skip (length);
        }

        void followStep (ChunkState& chunk) noexcept
        {
            const auto step = chunk.time / ticksPerStep;
            if (step != currentStep)
            {
                currentStep = step;
                noteOnsInStep = 0;
            }
            if (step >= stepLimit)
            {
                chunk.stopped = true;
                if (notesSeen)
                    currentStep = stepLimit - 1;
            }
        }

        void noteOn (int note, int velocity, std::int64_t time) noexcept
        {
            closeNote (note, time);
            if (velocity == 0)
                return;
            if (noteOnsInStep >= kMaxNoteOnsPerStep)
            {
                ++summary.beyondSlots;
                return;
            }
            const auto step = (int) currentStep;   // below the step limit while the chunk runs
            const auto slot = placeNote (step, note, velocity);
            ++(slot == kNoSlot ? summary.beyondSlots : summary.placed);
            openNotes[note] = { time, step, slot };
            ++noteOnsInStep;
        }

        int placeNote (int step, int note, int velocity) noexcept
        {
            auto& record = target.steps[step / kStepsPerBar][step % kStepsPerBar];
            const NoteSlot placed { 0, (std::uint8_t) note, (std::uint8_t) velocity };
            if (! record.plays())
            {
                record.flags |= kStepPlays | slotBit (0);
                record.slots[0] = placed;
                return 0;
            }
            if ((record.flags & kSlotBits) == kSlotBits)
                return kNoSlot;

            int slot = -1;
            for (int k = 0; k < kSlotsPerStep && slot < 0; ++k)
                if (record.slotUsed (k) && record.slots[k].note == note)
                    slot = k;
            for (int k = 0; k < kSlotsPerStep && slot < 0; ++k)
                if (! record.slotUsed (k))
                    slot = k;

            record.slots[slot] = placed;
            record.flags |= kStepPlays | slotBit (slot);
            return slot;
        }

        void closeNote (int note, std::int64_t time) noexcept
        {
            auto& open = openNotes[note];
            if (open.start < 0)
                return;
            writeGate (open, gateForLength (wholeQuarterSteps ((double) (time - open.start) / quarterStep + 0.5)));
            open = OpenNote {};
        }

        void writeGate (const OpenNote& note, std::uint8_t gate) noexcept
        {
            if (note.slot == kNoSlot || note.step < 0 || note.step >= kStepsPerPattern)
                return;
            target.steps[note.step / kStepsPerBar][note.step % kStepsPerBar].slots[note.slot].gate = gate;
        }

        PatternRecord& target;
        QuantiseSummary& summary;
        const int ticksPerStep;
        const double quarterStep;
        const int stepLimit;

        OpenNote openNotes[128];
        std::int64_t currentStep = 0;
        int noteOnsInStep = 0;
        bool notesSeen = false;
        bool ended = false;
    };
} // namespace

MidiFileCheck checkMidiHeader (const void* data, std::size_t size) noexcept
{
    if (data == nullptr || size < kMinMidiFileSize)
        return MidiFileCheck::tooShort;
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    if (std::memcmp (bytes, "MThd", 4) != 0 || readBigEndian32 (bytes + kHeaderLength) < kMinHeaderDataLength)
        return MidiFileCheck::notMidiFile;
    const auto division = readBigEndian16 (bytes + kHeaderDivision);
    if ((division & 0x8000u) != 0 || division < (std::uint32_t) kMinDivision)
        return MidiFileCheck::noStepLength;   // timecode, or no usable step length
    return MidiFileCheck::ok;
}

bool convertMidiData (const void* data, std::size_t size, PatternRecord& target, int importLength, QuantiseSummary* summary) noexcept
{
    QuantiseSummary counted;
    if (checkMidiHeader (data, size) != MidiFileCheck::ok)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    // Of the header only the track count and the division matter; the format is not
    // looked at. A header longer than usual is skipped as a whole.
    const auto trackCount = readBigEndian16 (bytes + kHeaderTrackCount);
    const auto division = readBigEndian16 (bytes + kHeaderDivision);
    const auto headerLength = readBigEndian32 (bytes + kHeaderLength);

    const auto bars = std::clamp (importLength, kMinImportLength, kMaxImportLength);
    counted.bars = bars;
    Quantiser quantiser (target, counted, (int) division / 4, bars * kStepsPerBar);

    std::size_t offset = headerLength > size - kChunkHeaderSize ? size : kChunkHeaderSize + headerLength;
    for (std::uint32_t chunk = 0; chunk < trackCount && ! quantiser.hasEnded();)
    {
        if (size - offset < kChunkHeaderSize)
            break;
        const auto length = readBigEndian32 (bytes + offset + 4);
        const auto begin = offset + kChunkHeaderSize;

        // Chunks of other types are not tracks: skipped whole, as MIDI file readers do.
        if (std::memcmp (bytes + offset, "MTrk", 4) != 0)
        {
            offset = length > size - begin ? size : begin + length;
            continue;
        }
        ++chunk;

        const bool hasEvents = length != 0 && (length & 0x80000000u) == 0;
        const auto available = (std::size_t) (hasEvents ? std::min<std::uint64_t> (length, size - begin) : 0);

        quantiser.readChunk (ChunkCursor (bytes, begin, begin + available));
        quantiser.closeNotesAtChunkEnd();

        // A chunk that claims more bytes than the file has leaves nothing after it.
        offset = hasEvents && length > size - begin ? size : begin + available;
    }

    target.length = (std::uint8_t) bars;
    if (summary != nullptr)
        *summary = counted;
    return true;
}

bool convertMidiFile (const juce::File& path, PatternRecord& target, int importLength, QuantiseSummary* summary)
{
    if (! path.existsAsFile() || path.getSize() > kMaxMidiFileSize)
        return false;

    juce::FileInputStream in (path);
    if (! in.openedOk())
        return false;
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, kMaxMidiFileSize + 1);
    if (in.getStatus().failed() || (std::int64_t) bytes.getSize() > kMaxMidiFileSize)
        return false;

    return convertMidiData (bytes.getData(), bytes.getSize(), target, importLength, summary);
}

MidiFileCheck checkMidiFile (const juce::File& path)
{
    if (! path.existsAsFile())
        return MidiFileCheck::unreadable;
    if (path.getSize() > kMaxMidiFileSize)
        return MidiFileCheck::tooLarge;
    juce::FileInputStream in (path);
    if (! in.openedOk())
        return MidiFileCheck::unreadable;
    std::uint8_t header[kMinMidiFileSize] = {};
    const auto read = in.read (header, (int) sizeof (header));
    return checkMidiHeader (header, read < 0 ? 0 : (std::size_t) read);
}

bool makePatternBlockFromMidiFile (const juce::File& path, int importLength, juce::MemoryBlock& block, QuantiseSummary* summary)
{
    block.setSize (kSentPatternBlockSize);
    block.fillWith (0);

    resetAllPatterns();
    auto* pattern = findPattern (0, 0);
    if (pattern == nullptr || ! convertMidiFile (path, *pattern, importLength, summary))
        return false;

    block = encodePatternTransferBlock (*pattern);
    return true;
}
} // namespace pattern

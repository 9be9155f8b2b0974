// The device model: constant tables, defaults, checked field access.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelDefaults.h"
#include "pattern/model/ModelFields.h"
#include "pattern/model/SoundPresetTable.h"
#include "pattern/model/StepOrderTable.h"
#include "pattern/model/TimingTables.h"

using namespace pattern;

namespace
{
// One expected preset row; valid 0 marks an unused slot with an empty name.
struct SoundCase
{
    int category, index;
    const char* name;
    const char* categoryName;
    int valid, bankMsb, program, voiceMode, portamento;
};

// Covers the edges: invalid rows at 6/13 and 9/6, the bank MSB stepping from 0 to 1 after program
// 127 (8/4 to 8/5), bank 120 for the drum kits listed, and voice mode 0 only on the bass rows.
const SoundCase kSoundCases[] = {
    { 0, 0, "BSAcoustic", "Bass 1", 1, 0, 0, 0, 0 },
    { 0, 4, "Edged Saw", "Bass 1", 1, 0, 4, 0, 24 },
    { 1, 15, "Go Nuts", "Bass 2", 1, 0, 31, 0, 0 },
    { 2, 0, "GrandPiano", "Keys 1", 1, 0, 32, 1, 0 },
    { 6, 12, "Gold Saw", "Guitar & Pluck", 1, 0, 108, 1, 0 },
    { 6, 13, "", "Guitar & Pluck", 0, 0, 0, 1, 0 },
    { 7, 13, "Glitter Bell", "Mallet & Bell", 1, 0, 122, 1, 0 },
    { 8, 4, "SynBrass1", "Brass & Strings", 1, 0, 127, 1, 0 },
    { 8, 5, "SynBrass2", "Brass & Strings", 1, 1, 0, 1, 0 },
    { 9, 5, "Noise FX 2", "Stab/SFX", 1, 1, 16, 1, 0 },
    { 9, 6, "", "Stab/SFX", 0, 0, 0, 1, 0 },
    { 10, 0, "House Kit", "Drum Kit", 1, 120, 1, 1, 0 },
    { 10, 11, "Room Kit", "Drum Kit", 1, 120, 13, 1, 0 },
    { 10, 12, "Studio Kit", "Drum Kit", 1, 120, 14, 1, 0 },
    { 10, 13, "World Kit", "Drum Kit", 1, 120, 12, 1, 0 },
    { 10, 15, "909 Kit", "Drum Kit", 1, 120, 16, 1, 0 },
};

/** A byte copy of the whole model, to prove that an operation left it alone. */
std::unique_ptr<unsigned char[]> snapshotModel()
{
    // Copies sizeof (DeviceModel) raw bytes, so any write, even to a change flag, shows up in
    // modelEquals.
    auto copy = std::make_unique<unsigned char[]> (sizeof (DeviceModel));
    std::memcpy (copy.get(), &deviceModel(), sizeof (DeviceModel));
    return copy;
}

bool modelEquals (const unsigned char* snapshot)
{
    return std::memcmp (snapshot, &deviceModel(), sizeof (DeviceModel)) == 0;
}

class DeviceModelTest : public ::testing::Test
{
protected:
    // deviceModel() is shared by every test, so each one starts again from the engine defaults.
    void SetUp() override { applyEngineDefaults(); }
};
} // namespace

TEST (SoundPresetTableTest, RowsMatchTheDeviceSounds)
{
    for (const auto& c : kSoundCases)
    {
        SCOPED_TRACE (std::string (c.categoryName) + " / " + std::to_string (c.index));
        const auto* row = soundPreset (c.category, c.index);
        ASSERT_NE (row, nullptr);
        EXPECT_STREQ (row->name, c.name);
        EXPECT_STREQ (row->categoryName, c.categoryName);
        EXPECT_EQ (row->index, c.index);
        EXPECT_EQ (row->category, c.category);
        EXPECT_EQ (row->valid, c.valid);
        EXPECT_EQ (row->bankMsb, c.bankMsb);
        EXPECT_EQ (row->bankLsb, 0);
        EXPECT_EQ (row->program, c.program);
        EXPECT_EQ (row->voiceMode, c.voiceMode);
        EXPECT_EQ (row->portamento, c.portamento);
        EXPECT_EQ (row->cutoff, 64);
        EXPECT_EQ (row->release, 64);
        EXPECT_EQ (row->noteMap != nullptr, c.category == kDrumKitCategory && c.valid == 1);
    }
}

TEST (SoundPresetTableTest, CountsAndBounds)
{
    int valid = 0;
    for (int row = 0; row < kSoundPresetRows; ++row)
        valid += soundPresetRow (row)->valid;
    EXPECT_EQ (valid, 145 + 16);
    // Row indexes run from 0 to kSoundPresetRows - 1, categories from 0 to 10, and indexes within
    // a category from 0 to 15; anything outside these gives null.
    EXPECT_EQ (soundPresetRow (-1), nullptr);
    EXPECT_EQ (soundPresetRow (kSoundPresetRows), nullptr);
    EXPECT_EQ (soundPreset (11, 0), nullptr);
    EXPECT_EQ (soundPreset (0, 16), nullptr);
}

TEST (SoundPresetTableTest, DrumKitNoteMaps)
{
    const auto* house = soundPreset (kDrumKitCategory, 0)->noteMap;
    const auto* kit808 = soundPreset (kDrumKitCategory, 14)->noteMap;
    // Entry 0 of a note map is not a pad; pad p is at 1 + p. The House Kit maps pads in order from
    // note 36, while the 808 map starts 37, 36, 38.
    EXPECT_EQ (house[0], 13);
    EXPECT_EQ (kit808[0], 13);
    for (int pad = 0; pad < kDrumPads; ++pad)
        EXPECT_EQ (house[1 + pad], 36 + pad);
    EXPECT_EQ (kit808[1], 37);
    EXPECT_EQ (kit808[2], 36);
    EXPECT_EQ (kit808[3], 38);
    EXPECT_EQ (kit808[13], 48);
}

TEST (StepOrderTableTest, EveryDirectionPlaysItsPadOrder)
{
    // Direction 0 walks the pads by index, 1 takes every fourth index first, and 2 and 3 walk
    // fixed orders of their own; 4 and 0xFFFFFFFF fall back to direction 0's order.
    const struct { std::uint32_t direction; int pads[16]; } cases[] = {
        { 0, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } },
        { 1, { 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15 } },
        { 2, { 0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9 } },
        { 3, { 0, 4, 8, 12, 13, 14, 15, 11, 7, 3, 2, 1, 5, 9, 10, 6 } },
        { 4, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } },
        { 0xFFFFFFFFu, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } },
    };
    for (const auto& c : cases)
        for (int position = 0; position < 16; ++position)
        {
            EXPECT_EQ (padForPosition (c.direction, position), c.pads[position]) << c.direction << " @" << position;
            // positionForPad must be the inverse of padForPosition for each direction.
            EXPECT_EQ (positionForPad (c.direction, c.pads[position]), position);
        }
    EXPECT_EQ (padForPosition (1, 16), 0);
    EXPECT_EQ (padForPosition (1, -1), 0);
}

TEST (TimingTablesTest, ClockAndEnvelopeTables)
{
    // Clock indexes 0 to 7 have their own unit counts; any other index, including 8, -1 and 255,
    // gives 24, the same as index 1.
    const int clocks[][2] = { { 0, 48 }, { 1, 24 }, { 2, 18 }, { 3, 12 }, { 4, 8 }, { 5, 6 }, { 6, 4 }, { 7, 3 }, { 8, 24 }, { -1, 24 }, { 255, 24 } };
    for (const auto& c : clocks)
        EXPECT_EQ (clockUnitsForIndex (c[0]), c[1]) << c[0];

    // Envelope indexes 0 to 127 are looked up; anything past 127, or negative, gives 2000, the
    // value of 127.
    const int times[][2] = { { 0, 10 }, { 1, 30 }, { 15, 250 }, { 64, 1010 }, { 127, 2000 }, { 128, 2000 }, { 0x85, 2000 }, { -3, 2000 } };
    for (const auto& c : times)
        EXPECT_EQ (envelopeTimeMs (c[0]), c[1]) << c[0];

    EXPECT_DOUBLE_EQ (arpeggiatorIntervalSteps (0), 8.0);
    EXPECT_DOUBLE_EQ (arpeggiatorIntervalSteps (4), 4.0 / 3.0);
    EXPECT_DOUBLE_EQ (arpeggiatorIntervalSteps (7), 0.5);
}

TEST_F (DeviceModelTest, EngineDefaultsGiveEveryTrackItsSoundAndMixer)
{
    const int categories[kTracks] = { 2, 1, 4, 5, 3, 6, 7, 10 };
    const auto& model = deviceModel();
    for (int track = 0; track < kTracks; ++track)
    {
        SCOPED_TRACE (track);
        const auto& h = model.tracks[track].header;
        EXPECT_EQ (h.soundCategory, categories[track]);
        EXPECT_EQ (h.soundIndex, 0);
        EXPECT_EQ (h.voiceMode, track == 1 ? 0 : 1);  // the bass category plays mono
        EXPECT_EQ (h.cutoff, 64);
        EXPECT_EQ (readTrackField (track, TrackField::baseNote), track == 1 ? 36 : 60);
        EXPECT_EQ (readTrackField (track, TrackField::volume), 100);
        EXPECT_EQ (readTrackField (track, TrackField::pan), 64);
        EXPECT_EQ (readTrackField (track, TrackField::chainLength), 0);
        // The channel field holds the track number counted from 0, while ChannelMessagesTest sees
        // track + 1, the 1-based channel JUCE reports.
        EXPECT_EQ (readTrackField (track, TrackField::midiChannel), track);
        EXPECT_EQ (channelOfTrack (track), track);
        EXPECT_EQ ((h.wordB >> 11) & 3u, 2u);
        EXPECT_EQ (readChainEntry (track, 15), kEmptyChainEntry);
        EXPECT_EQ (readPadLevel (track, 12), 100);
    }
    // channelOfTrack also gives 9 for track 9, past the eight tracks.
    EXPECT_EQ (channelOfTrack (9), 9);
    EXPECT_EQ (model.globals.tempo, 1200);
    // 46 is the data value the first tick sends for NRPN 50/51 in ChannelMessagesTest.
    EXPECT_EQ (model.globals.nrpnValues[kNrpn51], 46);
    EXPECT_TRUE (model.changes.nrpnFirstGroup && model.changes.nrpnSecondGroup);
    EXPECT_EQ (model.changes.sound, kAllTracksMask);
    EXPECT_EQ (model.changes.chorusSend, kAllTracksMask);
    EXPECT_EQ (model.changes.pattern, kAllTracksMask);
    EXPECT_TRUE (model.globals.sortStepNotes);
    // The lookup agrees with the preset table: 6/13 is invalid and so has no row, and category 9
    // counts six valid sounds, with 9/5 valid and 9/6 not.
    EXPECT_EQ (model.soundLookup.rows[6][13], kNoSoundRow);
    EXPECT_EQ (model.soundLookup.rows[10][15], 175);
    EXPECT_EQ (model.soundLookup.validCount[9], 6);
}

TEST_F (DeviceModelTest, DefaultPatternAndStep)
{
    // Pattern 9 and step bar 7, pad 15, the highest valid step, check that the defaults reach the
    // far end of the arrays.
    const auto& p = deviceModel().tracks[5].patterns[9];
    EXPECT_EQ (p.version, kPatternVersion);
    EXPECT_EQ (p.length, 1);
    // A default pattern holds arp rate 5, while an out-of-range read of arpRate gives 1.
    EXPECT_EQ (p.arpRate, 5u);
    EXPECT_EQ (p.echoRate, 1);
    EXPECT_EQ (p.echoFeedback, 50);
    EXPECT_EQ (p.envelopeTime, 15);
    const auto& step = p.steps[7][15];
    // Default flags are 2, which plays() reads as not playing; the slot contents match NoteSpec's
    // defaults of gate 3, note 60 and velocity 100.
    EXPECT_EQ (step.flags, 2u);
    EXPECT_FALSE (step.plays());
    EXPECT_EQ (step.cutoffLock, kNoLock);
    EXPECT_EQ (step.slots[5].gate, 3);
    EXPECT_EQ (step.slots[5].note, 60);
    EXPECT_EQ (step.slots[5].velocity, 100);
}

TEST_F (DeviceModelTest, OutOfRangeIndicesReadDefaultsAndWriteNothing)
{
    // Out-of-range reads return fixed fallbacks, not zeros: length, arp rate, echo rate and
    // envelope period read 1, and base note reads 60.
    const struct { int track, pattern; PatternField field; int expected; } patternCases[] = {
        { 8, 0, PatternField::length, 1 },
        { -1, 0, PatternField::arpRate, 1 },
        { 0, 16, PatternField::echoRate, 1 },
        { 0x80, 0, PatternField::envelopePeriod, 1 },
        { 0, 0x8F, PatternField::swing, 0 },
        { 1000, 1000, PatternField::direction, 0 },
    };
    const struct { int track; TrackField field; int expected; } trackCases[] = {
        { 8, TrackField::baseNote, 60 },
        { 255, TrackField::volume, 0 },
        { -8, TrackField::midiChannel, 0 },
        { 0x81, TrackField::soundCategory, 0 },
    };

    deviceModel().changes = {};
    // Every read below must return a fallback, and every write must leave all bytes, change flags
    // included, as they were.
    const auto before = snapshotModel();

    for (const auto& c : patternCases)
    {
        EXPECT_EQ (readPatternField (c.track, c.pattern, c.field), c.expected) << c.track << "/" << c.pattern;
        writePatternField (c.track, c.pattern, c.field, 7);
    }
    for (const auto& c : trackCases)
    {
        EXPECT_EQ (readTrackField (c.track, c.field), c.expected) << c.track;
        writeTrackField (c.track, c.field, 7);
    }
    // Pad 13 and chain entry 16 are past their ranges, so these reads give fallbacks and the
    // writes below change nothing.
    EXPECT_EQ (readPadLevel (0, 13), 100);
    EXPECT_EQ (readPadLevel (8, 0), 100);
    EXPECT_EQ (readChainEntry (0, 16), kEmptyChainEntry);
    writePadLevel (0, 13, 1);
    writeChainEntry (8, 0, 1);
    EXPECT_EQ (findStep (0, 0, 8, 0), nullptr);
    EXPECT_EQ (findStep (0, 0, 0, 16), nullptr);
    EXPECT_EQ (findStep (0, 0, -1, 0), nullptr);
    EXPECT_EQ (findPattern (7, 16), nullptr);
    // Track 7, pattern 15, bar 7 and pad 15 are the highest valid indices.
    EXPECT_NE (findStep (7, 15, 7, 15), nullptr);
    // A store to track 8 is refused before anything is copied.
    EXPECT_FALSE (storePattern (8, 0, makeDefaultPattern()));

    EXPECT_TRUE (modelEquals (before.get()));
}

TEST_F (DeviceModelTest, WritersMarkTheirChangeFlags)
{
    auto& changes = deviceModel().changes;
    changes = {};

    // Each writer sets the track's bit in its own mask and in the pattern mask, so swing on track
    // 3 and reverse on track 4 give pattern = bit 3 | bit 4.
    writePatternField (3, 2, PatternField::swing, 50);
    EXPECT_EQ (changes.swing, trackBit (3));
    writePatternField (4, 2, PatternField::reverse, 1);
    EXPECT_EQ (changes.direction, trackBit (4));
    EXPECT_EQ (changes.pattern, trackBit (3) | trackBit (4));

    writeTrackField (2, TrackField::volume, 127);
    writeTrackField (2, TrackField::solo, 1);
    writeTrackField (6, TrackField::soundIndex, 3);
    EXPECT_EQ (changes.volume, trackBit (2));
    EXPECT_EQ (changes.solo, trackBit (2));
    EXPECT_EQ (changes.sound, trackBit (6));
    EXPECT_EQ (readTrackField (2, TrackField::volume), 127);
    EXPECT_EQ (readTrackField (2, TrackField::pan), 64);   // the neighbouring bits are kept
    EXPECT_EQ (readTrackField (2, TrackField::solo), 1);
}

TEST_F (DeviceModelTest, StorePatternNeedsTheCurrentVersion)
{
    auto source = makeDefaultPattern();
    source.length = 4;
    source.version = 0x9FFF;
    // A version other than kPatternVersion is refused and leaves the stored pattern at its default
    // length of 1.
    EXPECT_FALSE (storePattern (1, 2, source));
    EXPECT_EQ (deviceModel().tracks[1].patterns[2].length, 1);

    deviceModel().changes = {};
    source.version = kPatternVersion;
    EXPECT_TRUE (storePattern (1, 2, source));
    EXPECT_EQ (deviceModel().tracks[1].patterns[2].length, 4);
    // A successful store marks both the pattern and swing masks for its track.
    EXPECT_EQ (deviceModel().changes.pattern, trackBit (1));
    EXPECT_EQ (deviceModel().changes.swing, trackBit (1));
}

// Quantising MIDI files into a pattern: the reader's rules, and files that break them.
#include <gtest/gtest.h>

#include "SmfBuilder.h"
#include "TestSupport.h"
#include "pattern/midi/MidiFileImport.h"
#include "pattern/model/ModelDefaults.h"
#include "pattern/model/PatternTransferBlock.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
// One used slot of a step, compared field by field so that whole vectors of slots can be checked
// in one expectation.
struct Slot
{
    int note, velocity, gate;
    bool operator== (const Slot& o) const { return note == o.note && velocity == o.velocity && gate == o.gate; }
};

// Prints a slot as {note vVelocity gGate}, so failure messages show readable slots.
std::ostream& operator<< (std::ostream& out, const Slot& s)
{
    return out << "{" << s.note << " v" << s.velocity << " g" << s.gate << "}";
}

// Each test gets a fresh temporary folder and a default pattern, with helpers that read steps back
// as slots. In the tests below a step is 120 ticks and a gate counts 30-tick quarter-steps minus
// one, as the expected values show: a note of 120 ticks has gate 3.
class ImportTest : public ::testing::Test
{
protected:
    quillby::test::TempFolder folder;
    PatternRecord pattern = makeDefaultPattern();

    /** Converts through a real file, named after the running test (the fuzzer's seeds). */
    bool convert (const SmfBuilder& smf, int importLength = 8)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised test names contain a slash, which would make a sub-folder, so it is
        // replaced.
        const auto name = juce::String (info->name()).replaceCharacters ("/", "_") + ".mid";
        // Resets the pattern before each conversion, so a test that converts twice never sees the
        // first result.
        pattern = makeDefaultPattern();
        return convertMidiFile (smf.write (folder / name), pattern, importLength);
    }

    // Steps are stored sixteen to a row. Index 33, for example, is row 2, column 1.
    const StepRecord& step (int index) const { return pattern.steps[index / 16][index % 16]; }

    int playingSteps() const
    {
        int count = 0;
        for (int s = 0; s < kStepsPerPattern; ++s)
            count += step (s).plays() ? 1 : 0;
        return count;
    }

    std::vector<std::vector<Slot>> allSlots() const
    {
        std::vector<std::vector<Slot>> all;
        for (int s = 0; s < kStepsPerPattern; ++s)
            all.push_back (slotsOf (s));
        return all;
    }

    std::vector<Slot> slotsOf (int index) const
    {
        std::vector<Slot> slots;
        const auto& s = step (index);
        // A step that does not play gives no slots, even when slot bits are set in its flags.
        if (s.plays())
            for (int k = 0; k < kSlotsPerStep; ++k)
                if (s.slotUsed (k))
                    slots.push_back ({ s.slots[k].note, s.slots[k].velocity, s.slots[k].gate });
        return slots;
    }
};
} // namespace

TEST_F (ImportTest, TempoTrackThenNoteTrackImportsTheNotesAndReadsNoFurther)
{
    ASSERT_TRUE (convert (SmfBuilder()
                              .track (TrackBytes().tempo (0).endOfTrack())
                              .track (TrackBytes().on (0, 60, 90).off (120, 60).on (360, 64, 70).off (240, 64).endOfTrack())
                              .track (TrackBytes().on (0, 72).off (120, 72).on (0, 73).endOfTrack())));
    // Note 60 lasts 120 ticks, four quarter-steps, so its gate is 3. Note 64 starts at 120 + 360 =
    // 480 ticks, which is step 4, and lasts 240 ticks, so its gate is 7.
    EXPECT_EQ (slotsOf (0), (std::vector<Slot> { { 60, 90, 3 } }));
    EXPECT_EQ (slotsOf (4), (std::vector<Slot> { { 64, 70, 7 } }));
    // Reading the third track would add note 72 to step 0 and note 73 on step 1. Two playing steps
    // show that the reader stopped after the first track that had notes.
    EXPECT_EQ (playingSteps(), 2);
    // The flags show that the step plays and that only slot 0 is used.
    EXPECT_EQ (step (0).flags, kStepPlays | slotBit (0));
    EXPECT_EQ (pattern.length, 8);
}

TEST_F (ImportTest, ChordOfSevenNotesKeepsSixAndTheSeventhNoteOffChangesNothing)
{
    TrackBytes events;
    // Seven notes start at tick 0, with velocities from 100 down to 94.
    for (int note = 60; note < 67; ++note)
        events.on (0, note, 100 - note + 60);
    // Notes 60 to 65 all end at tick 240, eight quarter-steps, so each gets gate 7.
    for (int note = 60; note < 66; ++note)
        events.off (note == 60 ? 240 : 0, note);
    // Note 66 got no slot. Its note-off 480 ticks later must leave every slot as it was.
    events.off (480, 66).endOfTrack();
    ASSERT_TRUE (convert (SmfBuilder().track (events)));

    std::vector<Slot> expected;
    for (int note = 60; note < 66; ++note)
        expected.push_back ({ note, 100 - note + 60, 7 });
    EXPECT_EQ (slotsOf (0), expected);
    EXPECT_EQ (step (0).flags, kStepLowBits);
    EXPECT_EQ (playingSteps(), 1);
}

TEST_F (ImportTest, AtMostEightNoteOnsPerStepAreConsidered)
{
    // Eight note-ons of two notes: the ninth, a new note with a free slot, is ignored.
    TrackBytes events;
    // Each pass adds a note-on and, one tick later, its note-off, alternating notes 60 and 61.
    // That makes eight note-ons on step 0.
    for (int i = 0; i < 8; ++i)
        events.on (0, 60 + i % 2).off (1, 60 + i % 2);
    // Note 70 is the ninth note-on on step 0, so it gets no slot.
    events.on (0, 70).off (100, 70).endOfTrack();
    ASSERT_TRUE (convert (SmfBuilder().track (events)));
    ASSERT_EQ (slotsOf (0).size(), 2u);
    EXPECT_EQ (slotsOf (0)[0].note, 60);
    EXPECT_EQ (slotsOf (0)[1].note, 61);
}

TEST_F (ImportTest, RepeatedNoteInAStepReusesItsSlot)
{
    // Note 62 (velocity 50) and note 64 start at 0. Note 62 ends at 30 and starts again there with
    // velocity 80, then ends at 90. The second 62 reuses the first slot, with velocity 80 and 60
    // ticks (gate 1). Note 64 runs 90 ticks (gate 2) in the second slot.
    ASSERT_TRUE (convert (SmfBuilder().track (TrackBytes().on (0, 62, 50).on (0, 64).off (30, 62).on (0, 62, 80).off (60, 62).off (0, 64).endOfTrack())));
    EXPECT_EQ (slotsOf (0), (std::vector<Slot> { { 62, 80, 1 }, { 64, 100, 2 } }));
}

// Ticks per quarter note, the note's length in ticks, and the gate expected for it.
struct GateCase
{
    int division;
    std::uint32_t lengthTicks;
    int gate;
};

class GateTest : public ImportTest, public ::testing::WithParamInterface<GateCase>
{
};

// A step is a quarter of the division, and a quarter-step is a quarter of a step: 30 ticks at
// division 480.
TEST_P (GateTest, LengthRoundsToQuarterSteps)
{
    const auto c = GetParam();
    ASSERT_TRUE (convert (SmfBuilder (c.division).track (TrackBytes().on (0, 60).off (c.lengthTicks, 60).endOfTrack())));
    ASSERT_EQ (slotsOf (0).size(), 1u);
    EXPECT_EQ (slotsOf (0)[0].gate, c.gate);
}

// The table fits this rule: gate = (rounded quarter-steps mod 256) − 1, kept at 0 when that goes
// negative. 7740 ticks is 258 quarter-steps, which is 2 after the wrap, so the gate is 1. At
// division 4, one tick is a whole step, four quarter-steps, so the gate is 3.
INSTANTIATE_TEST_SUITE_P (Lengths, GateTest,
                          ::testing::Values (GateCase { 480, 480, 15 },    // a quarter note: 16 quarter-steps
                                             GateCase { 480, 30, 0 },      // a 64th
                                             GateCase { 480, 15, 0 },      // half a quarter-step rounds up to one
                                             GateCase { 480, 14, 0 },      // rounds down to none: still gate 0
                                             GateCase { 480, 120, 3 },     // one step
                                             GateCase { 480, 45, 1 },      // 1.5 quarter-steps round up
                                             GateCase { 96, 24, 3 },       // one step at division 96
                                             GateCase { 480, 7680, 0 },    // 256 quarter-steps wrap to 0
                                             GateCase { 480, 7710, 0 },    // 257 wrap to gate 0 (n - 1)
                                             GateCase { 480, 7740, 1 },
                                             GateCase { 4, 1, 3 }));       // the smallest division: 1 tick a step

TEST_F (ImportTest, NoteOpenAtTheEndOfTheTrackEndsAtTheNextBarLine)
{
    // Last step 5: the note runs to step 16, 44 quarter-steps from step 5.
    ASSERT_TRUE (convert (SmfBuilder().track (TrackBytes().on (600, 60).endOfTrack())));
    // 600 ticks is step 5. The note is still open when the track ends, so it runs to step 16: 11
    // steps, 44 quarter-steps, gate 43.
    EXPECT_EQ (slotsOf (5), (std::vector<Slot> { { 60, 100, 43 } }));

    // Last step 17: the note started on step 2 runs to step 32.
    ASSERT_TRUE (convert (SmfBuilder().track (TrackBytes().on (240, 61).on (1800, 62).off (0, 62).endOfTrack())));
    // Note 61 starts at tick 240 (step 2). Note 62 starts at 240 + 1800 = 2040 (step 17), so the
    // next bar line is step 32, and note 61 runs 30 steps.
    EXPECT_EQ (slotsOf (2), (std::vector<Slot> { { 61, 100, (32 - 2) * 4 - 1 } }));
}

TEST_F (ImportTest, ImportLengthLimitsTheStepsAndSetsTheLength)
{
    // Note 62 starts at 120 + 3600 = 3720, which is step 31. Note 64 starts at 3840 + 120 = 3960,
    // which is step 33, in the third bar.
    const auto smf = SmfBuilder().track (TrackBytes().on (0, 60).off (120, 60).on (3600, 62).off (120, 62)   // step 31
                                             .on (120, 64).off (120, 64)                                      // step 33 (bar 3)
                                             .endOfTrack());
    // With two bars, only steps 0 to 31 are filled, so step 33 is dropped. pattern.length takes
    // the import length.
    ASSERT_TRUE (convert (smf, 2));
    EXPECT_EQ (pattern.length, 2);
    EXPECT_EQ (slotsOf (0).size(), 1u);
    EXPECT_EQ (slotsOf (31).size(), 1u);
    EXPECT_EQ (playingSteps(), 2);

    // With four bars, the same file keeps step 33 as well.
    ASSERT_TRUE (convert (smf, 4));
    EXPECT_EQ (pattern.length, 4);
    EXPECT_EQ (slotsOf (33).size(), 1u);
}

TEST_F (ImportTest, RunningStatusNoteOnsWithVelocityZeroActAsNoteOffs)
{
    ASSERT_TRUE (convert (SmfBuilder().track (TrackBytes().on (0, 60).off (60, 60).on (60, 62, 80).off (240, 62).on (0, 65).off (480, 65).endOfTrack())));
    // Reference slots from explicit note-offs, to compare the running-status version against.
    const auto explicitOffs = allSlots();

    ASSERT_TRUE (convert (SmfBuilder().track (TrackBytes()
                                                  .raw ({ 0x00, 0x90, 60, 100, 60, 60, 0, 60, 62, 80, 0x81, 0x70, 62, 0, 0, 65, 100, 0x83, 0x60, 65, 0 })
                                                  .endOfTrack())));
    // The raw version must give the same slots on every step.
    EXPECT_EQ (allSlots(), explicitOffs);
    // Note 60 lasts 60 ticks (gate 1). Note 62 starts at 120, step 1, and lasts 240 (gate 7). Note
    // 65 starts at 360, step 3, and lasts 480 (gate 15).
    EXPECT_EQ (slotsOf (0), (std::vector<Slot> { { 60, 100, 1 } }));
    EXPECT_EQ (slotsOf (1), (std::vector<Slot> { { 62, 80, 7 } }));
    EXPECT_EQ (slotsOf (3), (std::vector<Slot> { { 65, 100, 15 } }));
}

TEST_F (ImportTest, OtherEventsAreSkippedWithTheirData)
{
    // None of the raw events before the note are notes. Each must be skipped together with all its
    // data bytes, or note 67 would be read from the wrong offset.
    ASSERT_TRUE (convert (SmfBuilder().track (TrackBytes()
                                                  .raw ({ 0x00, 0xB0, 7, 100, 0x00, 0xC0, 5, 0x00, 0xE0, 0, 64, 0x00, 0xD0, 90, 0x00, 0xA0, 60, 10 })
                                                  .raw ({ 0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, 0x00, 0xFF, 0x03, 0x02, 'h', 'i' })
                                                  .on (0, 67).off (120, 67).endOfTrack())));
    EXPECT_EQ (slotsOf (0), (std::vector<Slot> { { 67, 100, 3 } }));
    EXPECT_EQ (playingSteps(), 1);
}

TEST_F (ImportTest, FileWithNoTracksGivesAnEmptyPatternOfTheImportLength)
{
    // 26 bytes of which none is read after the header.
    auto smf = SmfBuilder().chunk ({ 0, 0, 0, 0 }, 4).claimTracks (0);
    // The import still succeeds and sets the length, though no track is read.
    ASSERT_TRUE (convert (smf, 4));
    EXPECT_EQ (playingSteps(), 0);
    EXPECT_EQ (pattern.length, 4);
}

// Files that break the format's rules: each is refused or read without reading
// outside its bytes (the sanitizer build watches the latter).
struct MalformedCase
{
    const char* name;
    Bytes bytes;
    // converts is the result expected from the conversion. playingSteps is how many steps play
    // afterwards.
    bool converts;
    int playingSteps;
};

class MalformedFileTest : public ImportTest, public ::testing::WithParamInterface<MalformedCase>
{
};

TEST_P (MalformedFileTest, IsRefusedOrReadSafely)
{
    const auto& c = GetParam();
    // Exactly the bytes, in a buffer of their own size, so any overread is caught.
    std::unique_ptr<std::uint8_t[]> exact (new std::uint8_t[c.bytes.size() + 1]);
    std::copy (c.bytes.begin(), c.bytes.end(), exact.get());
    pattern = makeDefaultPattern();
    // First the conversion from memory, which is where the pattern's steps are checked.
    EXPECT_EQ (convertMidiData (exact.get(), c.bytes.size(), pattern, 8), c.converts);
    EXPECT_EQ (playingSteps(), c.playingSteps);

    // And the same through a file (the fuzzer's seeds come from here).
    const auto file = folder / (juce::String ("malformed_") + c.name + ".mid");
    file.replaceWithData (c.bytes.data(), c.bytes.size());
    // When QUILLBY_MIDI_SEED_DIR is set, each case file is also copied there for the fuzzer.
    if (const char* seeds = std::getenv ("QUILLBY_MIDI_SEED_DIR"))
        file.copyFileTo (juce::File (seeds).getChildFile (file.getFileName()));
    pattern = makeDefaultPattern();
    // The file route must give the same result. Steps are compared only on the memory route.
    EXPECT_EQ (convertMidiFile (file, pattern, 8), c.converts);
}

namespace
{
// A small valid file: one track with one note on step 0.
Bytes good()
{
    return SmfBuilder().track (TrackBytes().on (0, 60).off (120, 60).endOfTrack()).bytes();
}

// Keeps only the first size bytes of the file.
Bytes truncatedAt (Bytes b, std::size_t size)
{
    b.resize (size);
    return b;
}

// Replaces one byte. The cases below use bytes 12 and 13, which their names tie to the division.
Bytes withByte (Bytes b, std::size_t at, std::uint8_t value)
{
    b[at] = value;
    return b;
}

// A good note followed by raw tail bytes, so the damaged event comes after a note that can still
// be imported.
Bytes noteThenEvents (std::initializer_list<int> tail)
{
    TrackBytes t;
    t.on (0, 60).off (120, 60).raw (tail);
    return SmfBuilder().track (t).bytes();
}

// A chunk of 200 0xFF bytes whose stated length matches, so the events run right up to the end of
// the file.
Bytes endlessQuantity()
{
    Bytes events (200, 0xFF);
    return SmfBuilder().chunk (events, (std::uint32_t) events.size()).bytes();
}
} // namespace

// Damage to the header is refused: a file cut short, one under 26 bytes, a division of 0 or 3, or
// a timecode division. Damage inside or after the track chunk still converts, and the playingSteps
// column shows whether the note before the damage survived.
INSTANTIATE_TEST_SUITE_P (
    Files, MalformedFileTest,
    ::testing::Values (
        MalformedCase { "truncated_header", truncatedAt (good(), 13), false, 0 },
        MalformedCase { "shorter_than_26", truncatedAt (good(), 25), false, 0 },
        MalformedCase { "division_0", withByte (withByte (good(), 12, 0), 13, 0), false, 0 },
        MalformedCase { "division_3", withByte (withByte (good(), 12, 0), 13, 3), false, 0 },
        MalformedCase { "timecode_division", withByte (withByte (good(), 12, 0xE7), 13, 0x28), false, 0 },
        MalformedCase { "chunk_length_past_the_end", SmfBuilder().chunk (TrackBytes().on (0, 60).off (120, 60).bytes(), 100000).bytes(), true, 1 },
        MalformedCase { "chunk_length_top_bit", SmfBuilder().chunk (TrackBytes().on (0, 60).off (120, 60).endOfTrack().bytes(), 0x80000010u).bytes(), true, 0 },
        MalformedCase { "more_tracks_than_chunks", SmfBuilder().track (TrackBytes().on (0, 60).off (120, 60)).claimTracks (65535).bytes(), true, 1 },
        MalformedCase { "endless_quantity", endlessQuantity(), true, 0 },
        MalformedCase { "quantity_cut_by_the_end", noteThenEvents ({ 0x81, 0x82 }), true, 1 },
        MalformedCase { "note_cut_by_the_end", noteThenEvents ({ 0x00, 0x90, 62 }), true, 1 },
        MalformedCase { "sysex_longer_than_the_file", noteThenEvents ({ 0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F, 1, 2 }), true, 1 },
        MalformedCase { "meta_longer_than_the_file", noteThenEvents ({ 0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F }), true, 1 },
        MalformedCase { "data_bytes_with_the_top_bit", noteThenEvents ({ 0x00, 0x90, 0xC8, 0xF0, 0x00, 0x80, 0xC8, 0x00 }), true, 2 },
        MalformedCase { "running_status_before_any_status", SmfBuilder().track (TrackBytes().raw ({ 0x00, 60, 100 }).on (0, 61).off (120, 61)).bytes(), true, 1 },
        MalformedCase { "huge_deltas", noteThenEvents ({ 0x8F, 0xFF, 0xFF, 0x7F, 0x90, 62, 100, 0x8F, 0xFF, 0xFF, 0x7F, 0x80, 62, 0 }), true, 1 },
        MalformedCase { "end_of_track_without_length", truncatedAt (good(), good().size() - 1), true, 1 }),
    [] (const ::testing::TestParamInfo<MalformedCase>& param) { return std::string (param.param.name); });

TEST_F (ImportTest, MissingOrOversizedFilesAreRefused)
{
    // Both a missing file and a folder are refused.
    EXPECT_FALSE (convertMidiFile (folder / "missing.mid", pattern, 8));
    EXPECT_FALSE (convertMidiFile (folder.get(), pattern, 8));

    const auto big = folder / "big.mid";
    auto bytes = good();
    // Padded with zeros to one byte over kMaxMidiFileSize, the file is refused on its size alone.
    bytes.resize ((std::size_t) kMaxMidiFileSize + 1, 0);
    big.replaceWithData (bytes.data(), bytes.size());
    EXPECT_FALSE (convertMidiFile (big, pattern, 8));
}

TEST_F (ImportTest, BlockForTheDeviceHoldsTheConvertedPattern)
{
    // Note 60 with velocity 77 starts at tick 120 (step 1) and lasts one step.
    const auto file = SmfBuilder().track (TrackBytes().on (120, 60, 77).off (120, 60).endOfTrack()).write (folder / "block.mid");
    juce::MemoryBlock block;
    ASSERT_TRUE (makePatternBlockFromMidiFile (file, 2, block));
    ASSERT_EQ (block.getSize(), kSentPatternBlockSize);
    // The block is read as a 4-byte head and then 24 bytes per step, with the step's flags at
    // offset 22. The first two bytes are the version word, stored low byte first.
    const auto* b = static_cast<const std::uint8_t*> (block.getData());
    EXPECT_EQ (b[0], 0x00);
    EXPECT_EQ (b[1], 0xA0);
    const auto step1 = 4 + 24;
    EXPECT_EQ (b[step1 + 4], 3);    // slot 0: gate, note, velocity
    EXPECT_EQ (b[step1 + 5], 60);
    EXPECT_EQ (b[step1 + 6], 77);
    EXPECT_EQ (b[step1 + 22], 3);   // plays, slot 0
    EXPECT_EQ (b[4 + 22], 2);       // step 0 untouched: slot 0 marked, off
    EXPECT_EQ (b[3076], 2);

    // A failed conversion still leaves a block of full size, filled with zeros.
    EXPECT_FALSE (makePatternBlockFromMidiFile (folder / "missing.mid", 2, block));
    ASSERT_EQ (block.getSize(), kSentPatternBlockSize);
    const auto* z = static_cast<const std::uint8_t*> (block.getData());
    EXPECT_TRUE (std::all_of (z, z + block.getSize(), [] (std::uint8_t v) { return v == 0; }));
}

// What a MIDI file reader skips and refuses: only a file that begins with an "MThd" header is
// read, and only "MTrk" chunks are tracks.
TEST_F (ImportTest, OnlyMidiFilesAreReadAndOnlyTrackChunksAreTracks)
{
    const auto notes = TrackBytes().on (0, 60, 90).off (120, 60).on (360, 64, 70).off (240, 64).endOfTrack();
    const auto tempo = TrackBytes().tempo (0).endOfTrack();
    const Bytes text (64, 'x');
    // A RIFF wrapper around a valid file. The inner file is intact, but the outer bytes do not
    // start with a MIDI header, so the rows expect a refusal.
    Bytes riff { 'R', 'I', 'F', 'F', 40, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 30, 0, 0, 0 };
    const auto inner = SmfBuilder().track (notes).bytes();
    riff.insert (riff.end(), inner.begin(), inner.end());

    struct Row
    {
        const char* name;
        Bytes bytes;
        bool converts;
        std::vector<Slot> step0, step4;
    };
    const std::vector<Slot> c { { 60, 90, 3 } }, e { { 64, 70, 7 } }, none;
    // Byte 7 is changed in header_length_5, which the row name ties to the header's length. Extra
    // header bytes are accepted. Foreign chunks are stepped over and are not counted as tracks,
    // even when the track count would include them.
    const Row rows[] = {
        { "plain", SmfBuilder().track (notes).bytes(), true, c, e },
        { "text_file", text, false, none, none },
        { "riff_wrapped", riff, false, none, none },
        { "header_length_5", withByte (SmfBuilder().track (notes).bytes(), 7, 5), false, none, none },
        { "longer_header", SmfBuilder().headerExtra ({ 1, 2, 3, 4 }).track (notes).bytes(), true, c, e },
        { "foreign_chunk_first", SmfBuilder().foreignChunk ("XFIH", Bytes (10, 0x90)).track (notes).bytes(), true, c, e },
        { "foreign_chunk_is_no_track", SmfBuilder().track (tempo).foreignChunk ("MTxx", { 0, 0x90, 72, 100 }).track (notes).claimTracks (2).bytes(), true, c, e },
        // The foreign chunk's length (first byte at 18) claims far more than the file holds.
        { "foreign_chunk_past_the_end", withByte (SmfBuilder().foreignChunk ("XFIH", Bytes (4, 0)).track (notes).bytes(), 18, 0x7F), true, none, none },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // A buffer of exactly the file's size, so the sanitizer build catches any read past the
        // end.
        std::unique_ptr<std::uint8_t[]> exact (new std::uint8_t[row.bytes.size()]);
        std::copy (row.bytes.begin(), row.bytes.end(), exact.get());
        pattern = makeDefaultPattern();
        EXPECT_EQ (convertMidiData (exact.get(), row.bytes.size(), pattern, 8), row.converts);
        EXPECT_EQ (slotsOf (0), row.step0);
        EXPECT_EQ (slotsOf (4), row.step4);
        // The playing steps must be exactly the ones this row expects slots on.
        EXPECT_EQ (playingSteps(), (int) (! row.step0.empty()) + (int) (! row.step4.empty()));

        const auto file = folder / (juce::String ("chunks_") + row.name + ".mid");
        file.replaceWithData (row.bytes.data(), row.bytes.size());
        if (const char* seeds = std::getenv ("QUILLBY_MIDI_SEED_DIR"))
            file.copyFileTo (juce::File (seeds).getChildFile (file.getFileName()));
        // checkMidiFile must call a file notMidiFile exactly when the row does not convert.
        EXPECT_EQ (checkMidiFile (file) == MidiFileCheck::notMidiFile, ! row.converts);
    }
}

namespace
{
// Hashes each byte the FNV-1a way: xor the byte in, then multiply. The result is printed as 16 hex
// digits, padded with zeros.
juce::String fnv1a64 (const juce::MemoryBlock& block)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < block.getSize(); ++i)
        hash = (hash ^ static_cast<const std::uint8_t*> (block.getData())[i]) * 0x100000001b3ull;
    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}
} // namespace

TEST (ImportRegressionTest, FilesWithOnlyTrackChunksGiveTheSameBlocksAsBefore)
{
    // The data folder comes from the QUILLBY_MIDI_TEST_DATA macro.
    const juce::File data (QUILLBY_MIDI_TEST_DATA);
    juce::StringArray lines;
    data.getChildFile ("mtrk-only-blocks.txt").readLines (lines);
    int checked = 0;
    for (const auto& line : lines)
    {
        // Skips lines that start with # and blank lines. Every other line gives a file name, an
        // import length and the expected hash of the block.
        if (line.startsWith ("#") || line.trim().isEmpty())
            continue;
        const auto fields = juce::StringArray::fromTokens (line, " ", "");
        ASSERT_EQ (fields.size(), 3) << line;
        SCOPED_TRACE (line);
        juce::MemoryBlock block;
        ASSERT_TRUE (makePatternBlockFromMidiFile (data.getChildFile ("mtrk-only").getChildFile (fields[0]), fields[1].getIntValue(), block));
        EXPECT_EQ (fnv1a64 (block), fields[2]);
        ++checked;
    }
    // At least 100 files must be checked, so a missing or shortened list fails the test.
    EXPECT_GE (checked, 100);
}

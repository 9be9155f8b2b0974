// The order of everything the engine sends to the MIDI outputs around a conversion:
// All Notes Off, NRPN, sound and mixer values, transport and clock, metronome.
#include "ConversionFixture.h"
#include "pattern/midi/MidiDeviceManager.h"
#include "pattern/model/ModelFields.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
/** (channel, controller, value) of control changes; controller -1 for a program change. */
using Cc = std::tuple<int, int, int>;

// Records every message the MIDI outputs hand to the monitor, in order, so each test checks the
// exact sequence sent and not only what ConversionFixture reads back from the recording.
class ChannelMessagesTest : public ConversionFixture, private MidiDeviceManager::Monitor
{
protected:
    // The MIDI outputs are the engine's output sink, as in the application.
    void SetUp() override
    {
        ConversionFixture::SetUp();
        setOutputSink (MidiDeviceManager::getInstance());
        MidiDeviceManager::getInstance()->setMonitor (this);
    }
    void TearDown() override
    {
        // The monitor is detached before the sink is cleared, so the device manager singleton
        // keeps no pointer to this fixture object after the test.
        MidiDeviceManager::getInstance()->setMonitor (nullptr);
        setOutputSink (nullptr);
    }

    void midiSent (const juce::MidiMessage& m) override { sent.push_back (m); }

    /** Control and program changes sent before the transport started. */
    std::vector<Cc> beforeStart() const
    {
        std::vector<Cc> out;
        for (const auto& m : sent)
        {
            // 0xFA is MIDI Start: everything before it is the setup sent on the first tick, and
            // everything after it belongs to the run.
            if (m.getRawData()[0] == 0xFA)
                break;
            // A program change is kept with controller -1 so both kinds compare in one list; notes
            // and anything else are skipped.
            if (m.isController())
                out.emplace_back (m.getChannel(), m.getControllerNumber(), m.getControllerValue());
            else if (m.isProgramChange())
                out.emplace_back (m.getChannel(), -1, m.getProgramChangeNumber());
        }
        return out;
    }

    // One-byte messages are the MIDI real-time bytes: Start, Stop, Continue and Clock.
    std::vector<int> realtimeBytes() const
    {
        std::vector<int> out;
        for (const auto& m : sent)
            if (m.getRawDataSize() == 1)
                out.push_back (m.getRawData()[0]);
        return out;
    }

    std::vector<juce::MidiMessage> sent;
};

// Controller 123 (All Notes Off) at value 0 on channels 8 down to 1; a track's channel is its
// index + 1.
std::vector<Cc> allNotesOffDescending()
{
    std::vector<Cc> out;
    for (int channel = 8; channel >= 1; --channel)
        out.emplace_back (channel, 123, 0);
    return out;
}
} // namespace

TEST_F (ChannelMessagesTest, FirstTickSendsAllNotesOffNrpnThenSoundAndMixerPerTrack)
{
    ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 } }), 1));
    const auto messages = beforeStart();

    // Expected order: All Notes Off, then four NRPN writes (99 = parameter MSB, 98 = LSB, 6 = data
    // entry), then one block per track from channel 1 upward.
    std::vector<Cc> expected = allNotesOffDescending();
    const std::vector<Cc> nrpn {
        { 1, 99, 50 }, { 1, 98, 51 }, { 1, 6, 46 },
        { 1, 99, 50 }, { 1, 98, 106 }, { 1, 6, 32 },
        { 1, 99, 50 }, { 1, 98, 107 }, { 1, 6, 100 },
        { 1, 99, 50 }, { 1, 98, 104 }, { 1, 6, 96 },
    };
    expected.insert (expected.end(), nrpn.begin(), nrpn.end());

    // Each track's default sound: track 0 defaults to category 2 index 0, whose program is 32, and
    // track 7 to the drum kit category, bank 120, program 1, with controller 20 at 1.
    const struct { int drum, bank, program, volume; } sounds[kTracks] = {
        { 0, 0, 32, 100 }, { 0, 0, 16, 100 }, { 0, 0, 64, 100 }, { 0, 0, 80, 100 },
        { 0, 0, 48, 100 }, { 0, 0, 96, 100 }, { 0, 0, 109, 100 }, { 1, 120, 1, 100 },
    };
    for (int track = 0; track < kTracks; ++track)
    {
        const int ch = track + 1;
        // Per track: controller 20, bank select MSB (0) and LSB (32), the program change,
        // controllers 74, 71, 73 and 72 at 64, portamento switch 65 and time 5 off, then volume 7,
        // pan 10, reverb 91 and chorus 93.
        const std::vector<Cc> trackMessages {
            { ch, 20, sounds[track].drum }, { ch, 0, sounds[track].bank }, { ch, 32, 0 }, { ch, -1, sounds[track].program },
            { ch, 74, 64 }, { ch, 71, 64 }, { ch, 73, 64 }, { ch, 72, 64 }, { ch, 65, 0 }, { ch, 5, 0 },
            { ch, 7, 100 }, { ch, 10, 64 }, { ch, 91, 0 }, { ch, 93, 0 },
        };
        expected.insert (expected.end(), trackMessages.begin(), trackMessages.end());
    }
    EXPECT_EQ (messages, expected);
}

TEST_F (ChannelMessagesTest, PortamentoAndSilentTracks)
{
    writeTrackField (1, TrackField::soundIndex, 4);        // "Edged Saw" glides
    writeTrackField (1, TrackField::portamento, 24);
    writeTrackField (2, TrackField::mute, 1);
    writeTrackField (3, TrackField::solo, 1);
    ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 } }), 1));
    const auto messages = beforeStart();

    auto has = [&] (const Cc& cc) { return std::find (messages.begin(), messages.end(), cc) != messages.end(); };
    // Channel 2 is track 1: portamento switched on (65 at 127), with its time taken from the
    // portamento field written above.
    EXPECT_TRUE (has ({ 2, 65, 127 }));
    EXPECT_TRUE (has ({ 2, 5, 24 }));
    EXPECT_TRUE (has ({ 4, -1, 80 }));    // the soloed track keeps its program change
    // Track 2 is muted and track 0 is silenced by the solo, so neither channel gets a program
    // change.
    EXPECT_FALSE (has ({ 3, -1, 64 }));   // silent tracks send none
    EXPECT_FALSE (has ({ 1, -1, 32 }));
    EXPECT_TRUE (recordedNotes().empty());   // track 0 is silenced by the solo on track 3
}

TEST_F (ChannelMessagesTest, TransportAndClockAroundARun)
{
    ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60 } }), 1));
    const auto bytes = realtimeBytes();
    ASSERT_GE (bytes.size(), 2u);
    EXPECT_EQ (bytes.front(), 0xFA);
    EXPECT_EQ (bytes.back(), 0xFC);
    // The start sends one clock, then six per step for the sixteen steps.
    EXPECT_EQ (std::count (bytes.begin(), bytes.end(), 0xF8), 1 + 16 * 6);

    // After the stop, every track channel gets All Notes Off, highest first.
    std::vector<Cc> tail;
    // Only controllers after the Stop byte are collected, so the setup sent before the run does
    // not mix in.
    bool stopped = false;
    for (const auto& m : sent)
    {
        if (m.getRawDataSize() == 1 && m.getRawData()[0] == 0xFC)
            stopped = true;
        else if (stopped && m.isController())
            tail.emplace_back (m.getChannel(), m.getControllerNumber(), m.getControllerValue());
    }
    EXPECT_EQ (tail, allNotesOffDescending());
}

TEST_F (ChannelMessagesTest, MetronomeSoundsOnTheBeatsAndIsNeverRecorded)
{
    deviceModel().globals.metronomeOn = 1;
    deviceModel().globals.metronomeVolume = 2;
    ASSERT_TRUE (convert (makeDefaultPattern(), 1));

    std::vector<std::pair<int, int>> clicks;
    // Metronome clicks are note-ons on channel 10, the General MIDI percussion channel; track
    // notes go out on channels 1 to 8.
    for (const auto& m : sent)
        if (m.getChannel() == 10 && m.isNoteOn())
            clicks.emplace_back (m.getNoteNumber(), m.getVelocity());
    // Five clicks for a one-bar run: the first and last use note 34, the three between use 33, all
    // at velocity 75 for volume setting 2.
    const std::vector<std::pair<int, int>> expected { { 34, 75 }, { 33, 75 }, { 33, 75 }, { 33, 75 }, { 34, 75 } };
    EXPECT_EQ (clicks, expected);
    // The default pattern plays nothing and the clicks go only to the outputs, so the recording
    // stays empty.
    EXPECT_TRUE (recorded().empty());
}

TEST_F (ChannelMessagesTest, PauseHoldsTheClockAndContinueResumesIt)
{
    ASSERT_TRUE (convert (patternWith ({ { 0, 0, 60, 15 } }), 1));   // leaves the engine stopped
    // Drops the conversion's messages, so the real-time bytes checked at the end come only from
    // the manual transport changes below.
    sent.clear();
    auto& state = engineState();

    setTransport (kPlaying);
    for (int i = 0; i < 10; ++i)
        advanceOneTick();
    const auto position = state.master.unitsInBar();
    // Each tick moves the bar position 1200 units, so 10 ticks give 12000.
    EXPECT_EQ (position, 10 * 1200);
    EXPECT_FALSE (state.tracks[0].wanted.isEmpty());

    setTransport (kPaused);
    EXPECT_TRUE (state.tracks[0].wanted.isEmpty());
    for (int i = 0; i < 10; ++i)
        advanceOneTick();
    EXPECT_EQ (state.master.unitsInBar(), position);
    EXPECT_TRUE (state.tracks[0].sounding.isEmpty());   // the held note was released

    setTransport (kPlaying);
    advanceOneTick();
    // Continuing resumes from the held position rather than restarting the bar.
    EXPECT_EQ (state.master.unitsInBar(), position + 1200);

    setTransport (kStopped);
    advanceOneTick();
    EXPECT_EQ (state.master.unitsInBar(), 0);

    auto bytes = realtimeBytes();
    bytes.erase (std::remove (bytes.begin(), bytes.end(), 0xF8), bytes.end());
    // With clocks removed: Start on play, Stop on pause, Continue on resume, and Stop again on
    // stop.
    EXPECT_EQ (bytes, (std::vector<int> { 0xFA, 0xFC, 0xFB, 0xFC }));
}

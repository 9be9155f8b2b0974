#include "pattern/engine/OutputPipeline.h"

#include <algorithm>

#include "pattern/engine/EngineState.h"
#include "pattern/engine/MidiEmitter.h"
#include "pattern/engine/PatternEffects.h"
#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelFields.h"

namespace pattern
{
namespace
{
    int velocityToSend (int track, int note, const TrackPlayState& t) noexcept
    {
        int velocity = t.velocity[note];
        const auto& header = deviceModel().tracks[track].header;
        if (header.soundCategory == kDrumKitCategory && note >= 60 && note < 60 + kDrumPads)
            velocity = velocity * header.padLevels[note - 60] / 100;
        return std::min (velocity, 127);
    }
} // namespace

void applyMonoVoice (NoteSet& output, NoteSet& starts, int& monoNote) noexcept
{
    const auto newStarts = starts & output;
    int note = -1;
    if (! newStarts.isEmpty())
        note = newStarts.lowest();
    else if (monoNote >= 0 && output.contains (monoNote))
        note = monoNote;

    monoNote = note;
    const bool startedNow = note >= 0 && newStarts.contains (note);
    output.clear();
    starts.clear();
    if (note >= 0)
    {
        output.add (note);
        if (startedNow)
            starts.add (note);
    }
}

void applyVoiceLimit (NoteSet& output, NoteSet& starts, const std::uint8_t (&velocity)[128]) noexcept
{
    if (starts.isEmpty() || starts.count() <= kVoiceLimit)
        return;

    int kept[kVoiceLimit];
    int keptCount = 0;
    NoteSet losers;

    starts.forEachDescending ([&] (int note)
    {
        if (keptCount < kVoiceLimit)
        {
            kept[keptCount++] = note;
            return;
        }
        // The quietest kept note; on a tie the one kept most recently (the later slot).
        int quietest = 0;
        for (int i = 1; i < kVoiceLimit; ++i)
            if (velocity[kept[i]] <= velocity[kept[quietest]])
                quietest = i;

        const int candidate = kept[quietest];
        if (velocity[candidate] != 127 && velocity[note] > velocity[candidate])
        {
            losers.add (candidate);
            // The newcomer becomes the most recently kept note.
            std::copy (kept + quietest + 1, kept + kVoiceLimit, kept + quietest);
            kept[kVoiceLimit - 1] = note;
        }
        else
        {
            losers.add (note);
        }
    });

    starts = starts & ~losers;
    output = output & ~losers;
}

void runOutputStagesToEnvelope (int track)
{
    auto& state = engineState();
    auto& t = state.tracks[track];
    auto* effects = getPatternEffects();

    // 1: the wanted set and this tick's starts
    t.output = t.wanted;
    t.outputStarts = t.startRequests & t.wanted;

    // 2: arpeggiator
    if (effects != nullptr && arpeggiatorActive (track))
        effects->arpeggiate (track, t);

    // 3: voice mode
    if (deviceModel().tracks[track].header.voiceMode != 1)
        applyMonoVoice (t.output, t.outputStarts, t.monoNote);

    // 4: note echo
    if (effects != nullptr && noteEchoActive (track))
        effects->echo (track, t);

    // 5: mute and solo
    if (! trackSounds (track))
    {
        t.output.clear();
        t.outputStarts.clear();
    }

    // 6: notes played live on the selected track
    if (track == deviceModel().globals.selectedTrack)
        t.output = t.output | state.liveNotes;

    if (effects != nullptr && expressionEnvelopeActive (track))
        effects->expressionEnvelope (track, t);
}

void runVoiceLimitAndNoteMessages (int track)
{
    auto& t = engineState().tracks[track];

    // 7: voice limit
    applyVoiceLimit (t.output, t.outputStarts, t.velocity);

    // 8: compare with what is on at the outputs; with no start and nothing on that
    // has left the set (most ticks) there is nothing to send.
    if (t.outputStarts.isEmpty() && (t.sounding & ~t.output).isEmpty())
        return;
    const auto restarted = t.outputStarts & t.sounding;
    const auto toRelease = (t.sounding & ~t.output) | restarted;
    toRelease.forEach ([&] (int note)
    {
        emitNote (track, note, 0);
        t.sounding.remove (note);
    });

    int noteOns = 0;
    (t.outputStarts & t.output).forEach ([&] (int note)
    {
        // Past six note-ons in one tick a note is taken as on without its note-on,
        // so that its note-off still goes out later.
        if (noteOns < kMaxNoteOnsPerTick)
        {
            emitNote (track, note, velocityToSend (track, note, t));
            ++noteOns;
        }
        t.sounding.add (note);
    });
}
} // namespace pattern

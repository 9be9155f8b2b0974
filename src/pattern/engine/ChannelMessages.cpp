/*
 * Turns the model's change flags into MIDI messages. Each sender first clears a track's bit (or a
 * group flag) in the model's change masks and only then emits, so a value marked once goes out
 * once, however often the tick calls it. Sound and mixer values go out on the track's own channel,
 * NRPNs on track 0's, and All Notes Off on raw channel indices. The solo refresh sends nothing: it
 * only rebuilds the engine's solo mask, which trackSounds reads.
 */
#include "pattern/engine/ChannelMessages.h"

#include "pattern/engine/EngineState.h"
#include "pattern/engine/MidiEmitter.h"
#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelDefaults.h"
#include "pattern/model/ModelFields.h"

namespace pattern
{
namespace
{
    /** Clears the track's bit and says whether it was set. */
    bool takeMark (std::uint8_t& mask, int track) noexcept
    {
        // A second call for the same track returns false until the flag is marked again.
        const auto bit = trackBit (track);
        if ((mask & bit) == 0)
            return false;
        mask = (std::uint8_t) (mask & ~bit);
        return true;
    }

    void sendNrpn (int parameter, int value)
    {
        // CC 99 and 98 select the parameter (MSB 50, LSB the parameter) and CC 6 sets its value.
        // The order matters because data entry applies to the parameter selected last.
        emitControlChange (0, 99, 50);
        emitControlChange (0, 98, parameter);
        emitControlChange (0, 6, value);
    }
} // namespace

void sendSoundIfMarked (int track)
{
    auto& model = deviceModel();
    if (! takeMark (model.changes.sound, track))
        return;

    const auto& header = model.tracks[track].header;
    emitControlChange (track, 20, header.soundCategory == kDrumKitCategory ? 1 : 0);
    // Without a sound row for the track, only CC 20 goes out.
    if (const auto* row = trackSoundRow (track))
    {
        emitControlChange (track, 0, row->bankMsb);
        emitControlChange (track, 32, row->bankLsb);
        // Bank select (CC 0, then 32) goes out even for a track that is not heard. The program
        // change, which makes the bank take effect, goes out only when trackSounds says the track
        // is heard.
        if (trackSounds (track))
            emitProgramChange (track, row->program);
    }
}

void sendMarkedMixerValues (int track)
{
    auto& model = deviceModel();
    auto& c = model.changes;
    const auto& h = model.tracks[track].header;

    if (takeMark (c.cutoff, track))     emitControlChange (track, 74, h.cutoff);
    if (takeMark (c.resonance, track))  emitControlChange (track, 71, h.resonance);
    if (takeMark (c.attack, track))     emitControlChange (track, 73, h.attack);
    if (takeMark (c.release, track))    emitControlChange (track, 72, h.release);
    if (takeMark (c.portamento, track))
    {
        // Portamento is sent as the switch (CC 65, on for any nonzero time), followed by the time
        // itself on CC 5.
        emitControlChange (track, 65, h.portamento != 0 ? 127 : 0);
        emitControlChange (track, 5, h.portamento);
    }
    if (takeMark (c.volume, track))     emitControlChange (track, 7, wordA::volume.read (h.wordA));
    if (takeMark (c.pan, track))        emitControlChange (track, 10, wordA::pan.read (h.wordA));
    if (takeMark (c.reverbSend, track)) emitControlChange (track, 91, wordA::reverbSend.read (h.wordA));
    if (takeMark (c.chorusSend, track)) emitControlChange (track, 93, wordB::chorusSend.read (h.wordB));
}

void sendMarkedNrpnGroups()
{
    auto& model = deviceModel();
    auto& c = model.changes;
    const auto* values = model.globals.nrpnValues;

    // Each group flag is cleared before its messages go out, so the group is sent once per
    // marking.
    if (c.nrpnFirstGroup)
    {
        c.nrpnFirstGroup = false;
        sendNrpn (51, values[kNrpn51]);
    }
    if (c.nrpnSecondGroup)
    {
        c.nrpnSecondGroup = false;
        sendNrpn (106, values[kNrpn106]);
        sendNrpn (107, values[kNrpn107]);
        sendNrpn (104, values[kNrpn104]);
    }
}

void sendPendingAllNotesOff()
{
    auto& state = engineState();
    if (state.allNotesOffChannels == 0)
        return;

    // Walks from channel 15 down to 0 so the highest pending channel goes first. The mask is
    // cleared only after all of them are sent.
    for (int channel = 15; channel >= 0; --channel)
        if ((state.allNotesOffChannels & (1u << channel)) != 0)
            emitChannelControlChange (channel, 123, 0);
    state.allNotesOffChannels = 0;
}

void refreshSoloMaskIfMarked()
{
    auto& model = deviceModel();
    if (model.changes.solo == 0)
        return;

    // Rebuilt from every track's solo bit, not just the marked ones, and the whole solo change
    // mask is cleared at once.
    std::uint8_t mask = 0;
    for (int track = 0; track < kTracks; ++track)
        if (wordA::solo.read (model.tracks[track].header.wordA) != 0)
            mask = (std::uint8_t) (mask | trackBit (track));
    engineState().soloMask = mask;
    model.changes.solo = 0;
}
} // namespace pattern

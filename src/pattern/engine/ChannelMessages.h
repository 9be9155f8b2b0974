#pragma once
// Sound, mixer, global NRPN and All Notes Off messages, sent when their change
// flags are marked. Called from the engine's tick on the conversion thread.
namespace pattern
{
/** Bank select and program of a marked sound (program only when the track sounds). */
void sendSoundIfMarked (int track);

/** The marked mixer values of the track, in the device's order, once per marking. */
void sendMarkedMixerValues (int track);

/** The two NRPN groups on track 0's channel, once per marking. */
void sendMarkedNrpnGroups();

/** CC 123 for every channel pending, highest channel first. */
void sendPendingAllNotesOff();

/** Re-reads the solo mask from the tracks' solo bits when any solo flag is marked. */
void refreshSoloMaskIfMarked();
} // namespace pattern

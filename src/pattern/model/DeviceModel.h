#pragma once
// The model of the device's sequencer memory: 8 tracks of 16 patterns, the tempo,
// the global sound-engine settings and the change masks that tell the engine which
// messages are due. One process-wide instance, unguarded: it is used only by the
// thread that runs a conversion, one conversion at a time.
#include <cstdint>

#include "pattern/model/TrackBlock.h"

namespace pattern
{
constexpr int kMinTempo = 300;    // tenths of a BPM
constexpr int kMaxTempo = 3000;
constexpr int kDefaultTempo = 1200;

/** Global sound-engine settings sent as NRPN (MSB 50) on track 0's channel. */
enum NrpnSetting
{
    kNrpn106 = 0,   // second group
    kNrpn107 = 1,   // second group
    kNrpn104 = 2,   // second group
    kNrpn51 = 3,    // first group
    kNrpnSettings = 4
};

/** One bit per track (bit n = track n); writers set them, the engine clears them. */
struct ChangeMasks
{
    std::uint8_t pattern = 0;
    std::uint8_t direction = 0;
    std::uint8_t swing = 0;
    std::uint8_t sound = 0;
    std::uint8_t volume = 0;
    std::uint8_t pan = 0;
    std::uint8_t reverbSend = 0;
    std::uint8_t chorusSend = 0;
    std::uint8_t cutoff = 0;
    std::uint8_t resonance = 0;
    std::uint8_t attack = 0;
    std::uint8_t release = 0;
    std::uint8_t portamento = 0;
    std::uint8_t voiceMode = 0;
    std::uint8_t solo = 0;
    std::uint8_t scale = 0;
    bool nrpnFirstGroup = false;
    bool nrpnSecondGroup = false;
};

struct GlobalSettings
{
    std::uint16_t tempo = kDefaultTempo;   // tenths of a BPM, 300..3000
    std::int16_t tempoOffset = 0;          // tenths, signed
    std::uint8_t nrpnValues[kNrpnSettings] = { 32, 100, 96, 46 };
    std::uint8_t scaleIndex = 0;           // 0 = chromatic
    std::uint8_t scaleKey = 0;
    std::uint8_t selectedTrack = 0;        // the track selected on the device's panel
    std::uint8_t metronomeOn = 0;
    std::uint8_t metronomeVolume = 0;      // 0..3
    std::uint8_t clockWhileStopped = 0;    // 1: MIDI clock also while the transport does not run
    bool sortStepNotes = false;            // step editing re-packs notes in ascending order
};

/** (category, index) -> SoundPresetTable row, and the valid rows per category. */
struct SoundLookup
{
    std::uint8_t rows[kSoundCategories][kSoundsPerCategory];
    std::uint8_t validCount[kSoundCategories];
};

struct DeviceModel
{
    TrackBlock tracks[kTracks];
    GlobalSettings globals;
    ChangeMasks changes;
    SoundLookup soundLookup;
};

/** The process-wide model (static storage: half a megabyte is too large for any
    stack, and the device keeps exactly one copy of its memory). */
extern DeviceModel theDeviceModel;
inline DeviceModel& deviceModel() noexcept { return theDeviceModel; }

constexpr std::uint8_t kAllTracksMask = 0xFF;
constexpr std::uint8_t trackBit (int track) noexcept { return (std::uint8_t) (1u << track); }
} // namespace pattern

/*
 * Fills the process-wide DeviceModel with its reset values in nested steps. applyEngineDefaults
 * sets the tempo, NRPN values and scale, then calls applyTrackDefaults. applyTrackDefaults
 * rebuilds the sound lookup, resets each track header and then calls resetAllPatterns. Each step
 * sets the change masks for what it touched, so the engine sends those messages next.
 * trackSoundRow reads the lookup these resets build.
 */
#include "pattern/model/ModelDefaults.h"

#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelFields.h"
#include "pattern/model/SoundPresetTable.h"

namespace pattern
{
namespace
{
    // The default sound category for each track, indexed by track 0 to 7.
    constexpr std::uint8_t kDefaultCategories[kTracks] = { 2, 1, 4, 5, 3, 6, 7, 10 };

    // Each entry of rows[category][index] holds the table row number category × kSoundsPerCategory
    // + index when that preset is valid, and kNoSoundRow otherwise. validCount counts the valid
    // rows of each category.
    void buildSoundLookup (SoundLookup& lookup) noexcept
    {
        for (int category = 0; category < kSoundCategories; ++category)
        {
            lookup.validCount[category] = 0;
            for (int index = 0; index < kSoundsPerCategory; ++index)
            {
                const auto row = category * kSoundsPerCategory + index;
                const bool valid = soundPresetRow (row)->valid != 0;
                lookup.rows[category][index] = valid ? (std::uint8_t) row : kNoSoundRow;
                if (valid)
                    ++lookup.validCount[category];
            }
        }
    }

    void applyDefaultHeader (int track, TrackHeader& h) noexcept
    {
        h.soundIndex = 0;
        h.soundCategory = kDefaultCategories[track];
        // Filter, envelope, portamento and voice values are copied only when the preset exists and
        // is valid; otherwise the header keeps the values it had.
        if (const auto* row = soundPreset (h.soundCategory, h.soundIndex); row != nullptr && row->valid)
        {
            h.cutoff = row->cutoff;
            h.resonance = row->resonance;
            h.attack = row->attack;
            h.release = row->release;
            h.portamento = row->portamento;
            h.voiceMode = row->voiceMode;
        }

        for (auto& entry : h.chain)
            entry = kEmptyChainEntry;
        for (auto& level : h.padLevels)
            level = 100;

        h.currentPattern = 0;
        // Track 1 gets base note 36, and every other track gets 60.
        h.baseNote = track == 1 ? 36 : 60;

        // The fields are packed into one word, and each write returns the updated word. Reading
        // the word first keeps any bits that these fields do not cover.
        auto a = h.wordA;
        a = wordA::chainLength.write (a, 0);
        a = wordA::volume.write (a, 100);
        a = wordA::pan.write (a, 64);
        a = wordA::mute.write (a, 0);
        a = wordA::solo.write (a, 0);
        a = wordA::reverbSend.write (a, 0);
        h.wordA = a;

        auto b = h.wordB;
        b = wordB::chorusSend.write (b, 0);
        // The MIDI channel field takes the track index, 0 to 7.
        b = wordB::midiChannel.write (b, track);
        b = wordB::reserved11.write (b, 0);
        b = wordB::reserved12.write (b, 1);
        h.wordB = b;
    }
} // namespace

PatternRecord makeDefaultPattern() noexcept
{
    // A value-initialised record: the defaults come from PatternRecord's own member initialisers.
    return PatternRecord {};
}

void resetAllPatterns() noexcept
{
    auto& model = deviceModel();
    // One default is built once and copied into every pattern of every track.
    const auto defaults = makeDefaultPattern();
    for (auto& track : model.tracks)
        for (auto& p : track.patterns)
            p = defaults;

    model.globals.sortStepNotes = true;
    model.changes.pattern = kAllTracksMask;
}

void applyTrackDefaults() noexcept
{
    auto& model = deviceModel();
    buildSoundLookup (model.soundLookup);

    for (int track = 0; track < kTracks; ++track)
        applyDefaultHeader (track, model.tracks[track].header);

    // The patterns are reset after the headers; this reset also sets the sorting flag and the
    // pattern mask.
    resetAllPatterns();

    // The pattern mask is already set by resetAllPatterns, and the scale and NRPN marks belong to
    // applyEngineDefaults, so they are not repeated here.
    auto& c = model.changes;
    c.sound = c.volume = c.pan = c.reverbSend = c.chorusSend = kAllTracksMask;
    c.cutoff = c.resonance = c.attack = c.release = c.portamento = kAllTracksMask;
    c.voiceMode = c.solo = kAllTracksMask;
    c.direction = c.swing = kAllTracksMask;
}

void applyEngineDefaults() noexcept
{
    auto& model = deviceModel();
    auto& g = model.globals;
    g.tempo = kDefaultTempo;
    g.tempoOffset = 0;
    g.nrpnValues[kNrpn106] = 32;
    g.nrpnValues[kNrpn107] = 100;
    g.nrpnValues[kNrpn104] = 96;
    g.nrpnValues[kNrpn51] = 46;
    model.changes.nrpnFirstGroup = true;
    model.changes.nrpnSecondGroup = true;
    g.scaleIndex = 0;
    g.scaleKey = 0;
    model.changes.scale = kAllTracksMask;

    // The track defaults come last, so that a full engine reset also rebuilds the lookup, the
    // headers and all patterns.
    applyTrackDefaults();
}

const SoundPresetRow* trackSoundRow (int track) noexcept
{
    // A track that findTrack cannot find has no sound row.
    const auto* block = findTrack (track);
    if (block == nullptr)
        return nullptr;
    const int category = block->header.soundCategory;
    const int index = block->header.soundIndex;
    // Indexes at or beyond the table's bounds are rejected before the lookup is indexed.
    if (category >= kSoundCategories || index >= kSoundsPerCategory)
        return nullptr;
    // An unbuilt lookup (before the first reset) counts no valid sound anywhere.
    const auto& lookup = deviceModel().soundLookup;
    const int row = lookup.rows[category][index];
    // A row of kNoSoundRow marks a preset that was invalid when the lookup was built.
    return lookup.validCount[category] == 0 || row == kNoSoundRow ? nullptr : soundPresetRow (row);
}
} // namespace pattern

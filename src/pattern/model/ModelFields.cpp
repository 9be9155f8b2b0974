/*
 * Reads and writes single fields of the shared device model by track, pattern, bar and step index.
 * Every lookup goes through findTrack, findPattern or findStep. When an index is out of range,
 * that lookup yields nullptr and the caller falls back to a fixed default or does nothing. Writers
 * store the value and then OR the track's bit into one or more change masks in
 * deviceModel().changes. storePattern replaces a whole pattern and marks the same masks as a
 * current-pattern switch. No function here clears a mask.
 */
#include "pattern/model/ModelFields.h"

namespace pattern
{
namespace
{
    // True only for 0 <= index < count with bit 7 clear. For example, 130 fails on bit 7 (130 &
    // 0x80 is 128) before the count is compared.
    bool inRange (int index, int count) noexcept
    {
        return index >= 0 && (index & 0x80) == 0 && index < count;
    }

    // ORs the track's bit from trackBit into the mask and leaves the other tracks' bits as they
    // are. Callers pass a track already accepted by findTrack or findPattern.
    void mark (std::uint8_t& mask, int track) noexcept
    {
        mask = (std::uint8_t) (mask | trackBit (track));
    }

    // Used both when the indices fail and when field holds a value that matches none of the
    // enumerators.
    int patternFieldDefault (PatternField field) noexcept
    {
        const bool readsOne = field == PatternField::length || field == PatternField::arpRate
                           || field == PatternField::echoRate || field == PatternField::envelopePeriod;
        return readsOne ? 1 : 0;
    }
} // namespace


TrackBlock* findTrack (int track) noexcept
{
    // Returns an address inside the process-wide model, so writes through it change shared state
    // directly.
    return isValidTrack (track) ? &deviceModel().tracks[track] : nullptr;
}

PatternRecord* findPattern (int track, int pattern) noexcept
{
    auto* block = findTrack (track);
    // A bad track returns nullptr before the pattern index is looked at.
    return block != nullptr && isValidPattern (pattern) ? &block->patterns[pattern] : nullptr;
}

StepRecord* findStep (int track, int pattern, int bar, int step) noexcept
{
    auto* record = findPattern (track, pattern);
    // A bar of 8 or a step of 16 fails inRange and gives nullptr, so no address past steps[7][15]
    // is formed.
    if (record == nullptr || ! inRange (bar, kBarsPerPattern) || ! inRange (step, kStepsPerBar))
        return nullptr;
    return &record->steps[bar][step];
}

int readPatternField (int track, int pattern, PatternField field) noexcept
{
    const auto* p = findPattern (track, pattern);
    if (p == nullptr)
        return patternFieldDefault (field);

    // The fields stored as 32-bit words (arpRate, arpType, direction) are cast to int; the rest
    // widen from a byte.
    switch (field)
    {
        case PatternField::length:         return p->length;
        case PatternField::arpOn:          return p->arpOn;
        case PatternField::arpOctaves:     return p->arpOctaves;
        case PatternField::arpGate:        return p->arpGate;
        case PatternField::arpRate:        return (int) p->arpRate;
        case PatternField::arpType:        return (int) p->arpType;
        case PatternField::echoOn:         return p->echoOn;
        case PatternField::echoRate:       return p->echoRate;
        case PatternField::echoFeedback:   return p->echoFeedback;
        case PatternField::envelopeOn:     return p->envelopeOn;
        case PatternField::envelopePeriod: return p->envelopePeriod;
        case PatternField::envelopeDepth:  return p->envelopeDepth;
        case PatternField::envelopeTime:   return p->envelopeTime;
        case PatternField::envelopeCurve:  return p->envelopeCurve;
        case PatternField::swing:          return p->swing;
        case PatternField::direction:      return (int) p->direction;
        case PatternField::reverse:        return p->reverse;
        case PatternField::switchBack:     return p->switchBack;
    }
    // Reached only when field matches no case above; it then reads as its default.
    return patternFieldDefault (field);
}

void writePatternField (int track, int pattern, PatternField field, int value) noexcept
{
    auto* p = findPattern (track, pattern);
    if (p == nullptr)
        return;

    auto& changes = deviceModel().changes;
    // Byte fields keep only the low 8 bits, so writing 300 to swing stores 44. The three 32-bit
    // fields take the full value.
    const auto byte = (std::uint8_t) value;

    switch (field)
    {
        case PatternField::length:         p->length = byte; break;
        case PatternField::arpOn:          p->arpOn = byte; break;
        case PatternField::arpOctaves:     p->arpOctaves = byte; break;
        case PatternField::arpGate:        p->arpGate = byte; break;
        case PatternField::arpRate:        p->arpRate = (std::uint32_t) value; break;
        case PatternField::arpType:        p->arpType = (std::uint32_t) value; break;
        case PatternField::echoOn:         p->echoOn = byte; break;
        case PatternField::echoRate:       p->echoRate = byte; break;
        case PatternField::echoFeedback:   p->echoFeedback = byte; break;
        case PatternField::envelopeOn:     p->envelopeOn = byte; break;
        case PatternField::envelopePeriod: p->envelopePeriod = byte; break;
        case PatternField::envelopeDepth:  p->envelopeDepth = byte; break;
        case PatternField::envelopeTime:   p->envelopeTime = byte; break;
        case PatternField::envelopeCurve:  p->envelopeCurve = byte; break;
        case PatternField::swing:          p->swing = byte; mark (changes.swing, track); break;
        case PatternField::direction:      p->direction = (std::uint32_t) value; mark (changes.direction, track); break;
        case PatternField::reverse:        p->reverse = byte; mark (changes.direction, track); break;
        case PatternField::switchBack:     p->switchBack = byte; mark (changes.direction, track); break;
    }
    // Runs after the switch for every call that found the pattern, including a field value that
    // matched no case and stored nothing.
    mark (changes.pattern, track);
}

int readTrackField (int track, TrackField field) noexcept
{
    const auto* block = findTrack (track);
    if (block == nullptr)
        return field == TrackField::baseNote ? 60 : 0;

    const auto& h = block->header;
    switch (field)
    {
        case TrackField::soundIndex:     return h.soundIndex;
        case TrackField::soundCategory:  return h.soundCategory;
        case TrackField::cutoff:         return h.cutoff;
        case TrackField::resonance:      return h.resonance;
        case TrackField::attack:         return h.attack;
        case TrackField::release:        return h.release;
        case TrackField::portamento:     return h.portamento;
        case TrackField::voiceMode:      return h.voiceMode;
        case TrackField::currentPattern: return h.currentPattern;
        case TrackField::baseNote:       return h.baseNote;
        // The packed fields are pulled out of the two header words wordA and wordB by their
        // descriptors' read, so several settings share one word.
        case TrackField::chainLength:    return wordA::chainLength.read (h.wordA);
        case TrackField::volume:         return wordA::volume.read (h.wordA);
        case TrackField::pan:            return wordA::pan.read (h.wordA);
        case TrackField::mute:           return wordA::mute.read (h.wordA);
        case TrackField::solo:           return wordA::solo.read (h.wordA);
        case TrackField::reverbSend:     return wordA::reverbSend.read (h.wordA);
        case TrackField::chorusSend:     return wordB::chorusSend.read (h.wordB);
        case TrackField::midiChannel:    return wordB::midiChannel.read (h.wordB);
    }
    return 0;
}

void writeTrackField (int track, TrackField field, int value) noexcept
{
    auto* block = findTrack (track);
    if (block == nullptr)
        return;

    auto& h = block->header;
    auto& changes = deviceModel().changes;
    // Byte fields are truncated as in writePatternField. The packed fields instead pass the whole
    // int to the descriptor's write, which returns the updated word.
    const auto byte = (std::uint8_t) value;

    switch (field)
    {
        case TrackField::soundIndex:     h.soundIndex = byte; mark (changes.sound, track); break;
        case TrackField::soundCategory:  h.soundCategory = byte; mark (changes.sound, track); break;
        case TrackField::cutoff:         h.cutoff = byte; mark (changes.cutoff, track); break;
        case TrackField::resonance:      h.resonance = byte; mark (changes.resonance, track); break;
        case TrackField::attack:         h.attack = byte; mark (changes.attack, track); break;
        case TrackField::release:        h.release = byte; mark (changes.release, track); break;
        case TrackField::portamento:     h.portamento = byte; mark (changes.portamento, track); break;
        case TrackField::voiceMode:      h.voiceMode = byte; mark (changes.voiceMode, track); break;
        case TrackField::currentPattern:
            // An out-of-range pattern is dropped and marks nothing. A valid one marks pattern,
            // direction and swing, the same three masks storePattern marks, so a switch and a
            // whole-pattern copy set the same bits.
            if (isValidPattern (value))
            {
                h.currentPattern = byte;
                mark (changes.pattern, track);
                mark (changes.direction, track);
                mark (changes.swing, track);
            }
            break;
        // Base note, chain length, mute and MIDI channel are stored without marking any change
        // mask.
        case TrackField::baseNote:       h.baseNote = byte; break;
        case TrackField::chainLength:    h.wordA = wordA::chainLength.write (h.wordA, value); break;
        case TrackField::volume:         h.wordA = wordA::volume.write (h.wordA, value); mark (changes.volume, track); break;
        case TrackField::pan:            h.wordA = wordA::pan.write (h.wordA, value); mark (changes.pan, track); break;
        case TrackField::mute:           h.wordA = wordA::mute.write (h.wordA, value); break;
        case TrackField::solo:           h.wordA = wordA::solo.write (h.wordA, value); mark (changes.solo, track); break;
        case TrackField::reverbSend:     h.wordA = wordA::reverbSend.write (h.wordA, value); mark (changes.reverbSend, track); break;
        case TrackField::chorusSend:     h.wordB = wordB::chorusSend.write (h.wordB, value); mark (changes.chorusSend, track); break;
        case TrackField::midiChannel:    h.wordB = wordB::midiChannel.write (h.wordB, value); break;
    }
}

int readChainEntry (int track, int position) noexcept
{
    const auto* block = findTrack (track);
    if (block == nullptr || ! inRange (position, kChainEntries))
        return kEmptyChainEntry;
    return block->header.chain[position];
}

void writeChainEntry (int track, int position, int patternIndex) noexcept
{
    auto* block = findTrack (track);
    // Stores the low byte of patternIndex as given, so kEmptyChainEntry can be written to clear a
    // position. No change mask is marked.
    if (block != nullptr && inRange (position, kChainEntries))
        block->header.chain[position] = (std::uint8_t) patternIndex;
}

int readPadLevel (int track, int pad) noexcept
{
    const auto* block = findTrack (track);
    if (block == nullptr || ! inRange (pad, kDrumPads))
        return 100;
    // The pad index is checked against kDrumPads whatever sound the track holds.
    return block->header.padLevels[pad];
}

void writePadLevel (int track, int pad, int level) noexcept
{
    auto* block = findTrack (track);
    if (block != nullptr && inRange (pad, kDrumPads))
        block->header.padLevels[pad] = (std::uint8_t) level;
}

int channelOfTrack (int track) noexcept
{
    const auto* block = findTrack (track);
    return block != nullptr ? wordB::midiChannel.read (block->header.wordB) : 9;
}

bool storePattern (int track, int pattern, const PatternRecord& source) noexcept
{
    auto* target = findPattern (track, pattern);
    if (target == nullptr || source.version != kPatternVersion)
        return false;

    *target = source;
    // The copy includes the version word and every step; the three masks are marked only after it.
    auto& changes = deviceModel().changes;
    mark (changes.pattern, track);
    mark (changes.direction, track);
    mark (changes.swing, track);
    return true;
}
} // namespace pattern

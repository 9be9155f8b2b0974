#pragma once
// What the request layer needs from the pattern conversions: where the identity of the
// device's current pattern goes, a received pattern block turned into a MIDI file, and a
// MIDI file turned into the block to send. The pattern library implements it
// (pattern::PatternDataManager); whoever starts the request layer hands it over
// (HidSequenceManager::setPatternConverter, in app::startServices for the application).
//
// Threads: every call comes on the request layer's task thread, one at a time.
// The defaults are what the request layer does with no converter: the pattern info is
// dropped, a received pattern cannot be converted or previewed (2002) and no MIDI file
// can be sent.
#include <juce_core/juce_core.h>

#include <cstddef>

#include "protocol/ResultCodes.h"

class PatternConverter
{
public:
    virtual ~PatternConverter() = default;

    /** The two values of the device's pattern-info answer. */
    virtual void setPatternInfo (int /*track*/, int /*pattern*/) {}

    struct ExportResult
    {
        int code;          // 174, 175, 2002, 2003, 2006 or 2007 (see renderPatternBlockToMidiFile)
        juce::File file;   // empty for 175; otherwise the file, written only with 174
    };

    /** A pattern block received from the device (request 0x31) as a MIDI file. */
    virtual ExportResult exportPatternData (const void* /*data*/, std::size_t /*size*/)
    {
        return { resultcode::kPatternCheckFailed, {} };
    }

    /** A pattern block received for the pattern page's preview: rendered as for a MIDI
        file, but kept for drawing instead of written. Answers the conversion's code. */
    virtual int previewPatternData (const void* /*data*/, std::size_t /*size*/) { return resultcode::kPatternCheckFailed; }

    /** The block to send with 0x33 for a dropped MIDI file. False when the file cannot be
        read or converted: the request layer then calls readSmfErrorOccurred() and sends
        nothing. */
    virtual bool makePatternBlock (const juce::File& /*midiFile*/, juce::MemoryBlock& /*block*/) { return false; }
};

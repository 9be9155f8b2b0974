#pragma once
// The in-memory form of one pattern: eight bars of steps plus the pattern-wide
// settings of the sequencer and its effects. Plain data; used on the conversion thread.
#include <cstdint>

#include "pattern/model/StepRecord.h"

namespace pattern
{
/** Patterns written by the firmware this program knows carry this version word. */
constexpr std::uint16_t kPatternVersion = 0xA000;

enum RunningDirection : std::uint32_t
{
    kDirectionRight = 0,
    kDirectionDown = 1,
    kDirectionClockwise = 2,
    kDirectionCounterClockwise = 3
};

struct PatternRecord
{
    std::uint16_t version = kPatternVersion;
    StepRecord steps[kBarsPerPattern][kStepsPerBar];
    std::uint8_t length = 1;              // bars, 1..8
    std::uint8_t arpOn = 0;
    std::uint8_t arpOctaves = 1;
    std::uint8_t arpGate = 100;           // percent of the interval
    std::uint32_t arpRate = 5;            // index into the arpeggiator rate table
    std::uint32_t arpType = 0;            // 0 Up, 1 Down, 2 Up+Down, 3 Random
    std::uint8_t echoOn = 0;
    std::uint8_t echoRate = 1;            // clock table index
    std::uint8_t echoFeedback = 50;
    std::uint8_t envelopeOn = 0;
    std::uint8_t envelopePeriod = 1;      // clock table index
    std::uint8_t envelopeDepth = 100;
    std::uint8_t envelopeTime = 15;       // envelope time table index
    std::uint8_t envelopeCurve = 0;
    std::uint8_t swing = 0;               // percent
    std::uint32_t direction = kDirectionRight;
    std::uint8_t reverse = 0;
    std::uint8_t switchBack = 0;

    /** The pattern length clamped into the 1..8 bars the engine can play; the device
        only sends 1..8, but a byte from outside must never index past bar 7. */
    int playableLength() const noexcept { return length < 1 ? 1 : (length > kBarsPerPattern ? kBarsPerPattern : length); }
};
} // namespace pattern

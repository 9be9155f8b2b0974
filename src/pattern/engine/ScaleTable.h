#pragma once
// The device's scales: 23 scales as 2-bit-per-semitone masks (0 outside, 1 in the
// scale, 2 the root), index 0 chromatic with an empty mask. Called on the
// conversion thread.
#include <cstdint>

#include "pattern/engine/NoteSet.h"

namespace pattern
{
constexpr int kScaleCount = 23;

/** The 24-bit mask of a scale index (0 for chromatic and for indices out of range). */
std::uint32_t scaleMask (int scaleIndex) noexcept;

/** The notes 0..127 of the scale on the key (0 = C); an empty mask holds every note. */
NoteSet notesInScale (int scaleIndex, int key) noexcept;

/** When the device's scale or key is marked for the track: releases the track's
    notes and rebuilds the engine's in-scale set. */
void handleScaleChange (int track);
} // namespace pattern

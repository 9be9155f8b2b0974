#pragma once
// What a never-used device holds: a handful of projects with 0 to 8 pattern blocks, a
// few chord sets and a current pattern that plays the opening of a well-known tune
// over two bars. Any thread.
#include "DeviceStore.h"

namespace quillby::sim
{
/** A project block 0 and its pattern blocks, filled with bytes that depend on the seed
    (so transfers of different projects and blocks are told apart). */
ProjectRecord makeDemoProject (const std::string& name, int patternCount, int seed);
ChordsetRecord makeDemoChordset (const std::string& name, int seed);

/** The 3100-byte image of the demo pattern: track 0, two bars at 120 BPM. */
Bytes demoPatternImage();

/** Fills an empty store and writes its settings last. False when a write failed. */
bool seedDemoContent (DeviceStore& store);
} // namespace quillby::sim

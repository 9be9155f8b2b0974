/*
 * Builds the content a never-used simulated device starts with. makeDemoProject and
 * makeDemoChordset sign a block's leading two bytes, fill the rest with bytes that depend on the
 * seed and write a name over part of that filler. demoPatternImage encodes a two-bar pattern and
 * then sets the bytes that only the device reports. seedDemoContent puts five projects, three
 * chord sets and that pattern into the store, and stops writing at the first failure.
 */
#include "DemoContent.h"

#include "pattern/model/ModelDefaults.h"
#include "pattern/model/PatternTransferBlock.h"
#include "pattern/model/StepEditing.h"
#include "protocol/ItemBlock.h"

namespace quillby::sim
{
namespace
{
    /** Deterministic filler for the device data the computer carries unchanged. */
    void fill (Bytes& block, std::size_t from, int seed)
    {
        // The same seed always gives the same bytes: the state starts from the seed, and each step
        // is a multiply-and-add on unsigned, which wraps modulo 2^32 instead of overflowing.
        unsigned x = 2166136261u ^ (unsigned) seed;
        for (std::size_t i = from; i < block.size(); ++i)
        {
            x = x * 16777619u + 1013904223u;
            // Each byte is bits 24 to 31 of the running state.
            block[i] = (std::uint8_t) (x >> 24);
        }
    }

    struct DemoNote
    {
        // Bar 0 or 1 of the two-bar pattern.
        int bar;
        // Step within the bar; eighth notes sit on every second step (0, 2, 4 and so on).
        int step;
        std::uint8_t note;
        std::uint8_t gate; // quarter-steps minus one
    };

    // The opening of the "Ode to Joy" in eighths: E E F G G F E D | C C D E E. D D-
    constexpr DemoNote kPhrase[] = {
        { 0, 0, 64, 6 },  { 0, 2, 64, 6 },  { 0, 4, 65, 6 },  { 0, 6, 67, 6 },
        { 0, 8, 67, 6 },  { 0, 10, 65, 6 }, { 0, 12, 64, 6 }, { 0, 14, 62, 6 },
        { 1, 0, 60, 6 },  { 1, 2, 60, 6 },  { 1, 4, 62, 6 },  { 1, 6, 64, 6 },
        { 1, 8, 64, 10 }, { 1, 11, 62, 2 }, { 1, 12, 62, 14 },
    };

    // 1200 tenths is 120.0 BPM.
    constexpr int kDemoTempo = 1200;      // tenths of a BPM
    constexpr std::uint8_t kPolyVoice = 1;
} // namespace

ProjectRecord makeDemoProject (const std::string& name, int patternCount, int seed)
{
    ProjectRecord project;
    project.header.assign (DeviceStore::kBlockSize, 0);
    // Filling starts at 2 so it does not touch the signature written next; the name is written
    // after the filling, so it replaces those filler bytes.
    fill (project.header, 2, seed);
    project.header[0] = itemblock::kFirstSignature[0];
    project.header[1] = itemblock::kFirstSignature[1];
    DeviceStore::writeName (project.header, name);
    // The count is a single byte, so patternCount must stay within 0 to 255; the demo uses 0 to 8.
    project.header[itemblock::kFurtherBlockCountOffset] = (std::uint8_t) patternCount;
    for (int k = 0; k < patternCount; ++k)
    {
        Bytes block (DeviceStore::kBlockSize, 0);
        // Each pattern block gets its own seed. For example, project seed 2 gives 201 to 208, so
        // no two demo blocks start from the same state.
        fill (block, 2, seed * 100 + k + 1);
        block[0] = 's';
        block[1] = 'e';
        project.patterns.push_back (std::move (block));
    }
    return project;
}

ChordsetRecord makeDemoChordset (const std::string& name, int seed)
{
    ChordsetRecord chordset;
    chordset.block.assign (DeviceStore::kBlockSize, 0);
    // The 5000 offset keeps chord-set seeds apart from the project and pattern seeds used here,
    // which stay below 1100.
    fill (chordset.block, 2, 5000 + seed);
    chordset.block[0] = itemblock::kFirstSignature[0];
    chordset.block[1] = itemblock::kFirstSignature[1];
    DeviceStore::writeName (chordset.block, name);
    return chordset;
}

Bytes demoPatternImage()
{
    auto record = pattern::makeDefaultPattern();
    record.length = 2;
    for (const auto& n : kPhrase)
    {
        // steps is indexed by bar and then by step. The last note is at bar 1, step 12, so the
        // length of 2 must cover it.
        auto& step = record.steps[n.bar][n.step];
        const int slot = pattern::addNoteToStep (step, n.note, false);
        // A negative slot means the step took no note; its gate is then left alone.
        if (slot >= 0)
            step.slots[slot].gate = n.gate;
    }
    const auto encoded = pattern::encodePatternTransferBlock (record);
    const auto* begin = static_cast<const std::uint8_t*> (encoded.getData());
    // Only the first kPatternImageSize bytes of the encoded block make up the image.
    Bytes image (begin, begin + DeviceStore::kPatternImageSize);
    // The device also tells the voice mode of track 0 and its tempo; the computer never sends them.
    image[pattern::blockLayout::voiceMode] = kPolyVoice;
    // The tempo is stored high byte first: 1200 is 0x04B0, which gives 0x04 and then 0xB0.
    image[pattern::blockLayout::tempo] = (std::uint8_t) (kDemoTempo >> 8);
    image[pattern::blockLayout::tempo + 1] = (std::uint8_t) (kDemoTempo & 0xFF);
    return image;
}

bool seedDemoContent (DeviceStore& store)
{
    struct DemoProject
    {
        int number;
        const char* name;
        int patterns;
    };
    // The numbers leave gaps (3, 4 and 6 to 8 stay free), and one project has no pattern blocks.
    // Each item's seed is its number plus one.
    constexpr DemoProject projects[] = {
        { 0, "FIRST SONG", 4 }, { 1, "HOUSE 124", 8 }, { 2, "EMPTY", 0 }, { 5, "SKETCH", 2 }, { 9, "LOFI NIGHT", 1 },
    };
    struct DemoChordset
    {
        int number;
        const char* name;
    };
    constexpr DemoChordset chordsets[] = { { 0, "POP BASICS" }, { 1, "JAZZ TWO FIVE" }, { 7, "NEO SOUL" } };

    bool ok = true;
    // Once ok is false, && skips every later write, so nothing is attempted after the first
    // failure.
    for (const auto& p : projects)
        ok = ok && store.putProject (p.number, makeDemoProject (p.name, p.patterns, p.number + 1));
    for (const auto& c : chordsets)
        ok = ok && store.putChordset (c.number, makeDemoChordset (c.name, c.number + 1));
    ok = ok && store.setCurrentPattern (demoPatternImage());
    DeviceSettings settings;
    settings.currentProject = 0;
    // The settings are saved only when every item and the pattern were written.
    return ok && store.saveSettings (settings);
}
} // namespace quillby::sim

/*
 * Builds pattern records from step notes and turns them into the byte block a device returns,
 * adding voice mode and tempo.
 */
#include "PatternBlocks.h"

#include "pattern/model/ModelDefaults.h"
#include "pattern/model/PatternTransferBlock.h"

namespace pattern::test
{
PatternRecord patternOf (std::initializer_list<StepNote> notes, int length)
{
    auto p = makeDefaultPattern();
    p.length = (std::uint8_t) length;
    for (const auto& n : notes)
    {
        // Step n lands in bar n / kStepsPerBar at position n % kStepsPerBar.
        auto& step = p.steps[n.step / kStepsPerBar][n.step % kStepsPerBar];
        if (! step.plays())
            step.flags = kStepPlays;
        // Notes on the same step fill the first free slot in the given order, and the assert
        // catches more notes than kSlotsPerStep.
        int slot = 0;
        while (step.slotUsed (slot))
            ++slot;
        jassert (slot < kSlotsPerStep);
        step.slots[slot] = { (std::uint8_t) n.gate, (std::uint8_t) n.note, (std::uint8_t) n.velocity };
        step.flags |= slotBit (slot);
    }
    return p;
}

juce::MemoryBlock deviceBlockFor (const PatternRecord& pattern, int tempo, int voiceMode)
{
    auto block = encodePatternTransferBlock (pattern);
    // The block is resized to the received size before the extra bytes are written. Tempo goes in
    // high byte first: 300 gives 0x01 then 0x2C.
    block.setSize (kReceivedPatternBlockSize);
    auto* b = static_cast<std::uint8_t*> (block.getData());
    b[blockLayout::voiceMode] = (std::uint8_t) voiceMode;
    b[blockLayout::tempo] = (std::uint8_t) (tempo >> 8);
    b[blockLayout::tempo + 1] = (std::uint8_t) tempo;
    return block;
}
} // namespace pattern::test

#pragma once
// Reading the 4096-byte blocks in which project and chord-set files travel to the
// device. Any thread.
#include <juce_core/juce_core.h>

namespace fileblock
{
constexpr int kBlockBytes = 4096;
constexpr int kFurtherBlockCountOffset = 4092;

/** Block 'index' of the file (bytes index x 4096 onward), or an empty block when the
    file has fewer bytes there or the block does not begin with 'signature'. */
juce::MemoryBlock read (const juce::File& file, int index, const char* signature, int signatureLength);

/** Block 0 of a project or chord-set file: it begins with 0x83 0x49. */
juce::MemoryBlock readFirst (const juce::File& file);
} // namespace fileblock

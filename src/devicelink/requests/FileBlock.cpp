#include "FileBlock.h"

namespace fileblock
{
juce::MemoryBlock read (const juce::File& file, int index, const char* signature, int signatureLength)
{
    juce::FileInputStream in (file);
    if (! in.openedOk() || index < 0 || ! in.setPosition (static_cast<juce::int64> (index) * kBlockBytes))
        return {};
    juce::MemoryBlock block (kBlockBytes, true);
    // A partial block is refused: the device is only ever sent whole blocks.
    if (in.read (block.getData(), kBlockBytes) != kBlockBytes)
        return {};
    if (std::memcmp (block.getData(), signature, static_cast<size_t> (signatureLength)) != 0)
        return {};
    return block;
}

juce::MemoryBlock readFirst (const juce::File& file)
{
    static const char signature[] = { '\x83', '\x49' };
    return read (file, 0, signature, 2);
}
} // namespace fileblock

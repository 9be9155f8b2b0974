/*
 * Recognises item blocks by their two-byte signatures, reads a project's further-block count, and
 * converts fixed-size name fields to and from strings one byte per character. The MemoryBlock
 * overloads only pass the block's data and size on.
 */
#include "ItemBlock.h"

#include <cstring>

namespace itemblock
{
namespace
{
    bool beginsWith (const void* bytes, std::size_t size, const std::uint8_t (&signature)[2], std::size_t minimumSize) noexcept
    {
        // A null pointer or a size below the minimum fails before any byte is compared.
        return bytes != nullptr && size >= minimumSize && std::memcmp (bytes, signature, sizeof (signature)) == 0;
    }
} // namespace

bool isFirstBlock (const void* bytes, std::size_t size) noexcept
{
    return beginsWith (bytes, size, kFirstSignature, 2);
}

bool isFirstBlock (const juce::MemoryBlock& block) noexcept
{
    return isFirstBlock (block.getData(), block.getSize());
}

bool isPatternBlock (const void* bytes, std::size_t size) noexcept
{
    // The minimum of 3 means a pattern block must be more than its two signature bytes.
    return beginsWith (bytes, size, kPatternSignature, 3);
}

bool isPatternBlock (const juce::MemoryBlock& block) noexcept
{
    return isPatternBlock (block.getData(), block.getSize());
}

int furtherBlockCount (const void* bytes, std::size_t size) noexcept
{
    if (bytes == nullptr || size < kSize)
        return -1;
    // A single byte, so the count runs from 0 to 255.
    return static_cast<const std::uint8_t*> (bytes)[kFurtherBlockCountOffset];
}

int furtherBlockCount (const juce::MemoryBlock& block) noexcept
{
    return furtherBlockCount (block.getData(), block.getSize());
}

juce::String readNameField (const void* field, std::size_t fieldSize, int maxChars)
{
    const auto* bytes = static_cast<const std::uint8_t*> (field);
    juce::String name;
    for (std::size_t i = 0; i < fieldSize && static_cast<int> (i) < maxChars && bytes[i] != 0; ++i)
        name << juce::String::charToString (static_cast<juce::juce_wchar> (bytes[i]));
    return name;
}

void writeNameField (void* field, std::size_t fieldSize, const juce::String& name) noexcept
{
    auto* bytes = static_cast<std::uint8_t*> (field);
    std::memset (bytes, 0, fieldSize);
    auto p = name.getCharPointer();
    // The field is zeroed first and i stops one short of its end, so the last byte stays a
    // terminator. With a 4-byte field, "Abé9" becomes 'A', 'b', '_', 0.
    for (std::size_t i = 0; i + 1 < fieldSize && ! p.isEmpty(); ++i)
    {
        const auto c = p.getAndAdvance();
        bytes[i] = static_cast<std::uint8_t> (c > 0 && c < 128 ? c : '_');
    }
}
} // namespace itemblock

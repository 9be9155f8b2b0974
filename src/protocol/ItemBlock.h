#pragma once
// The 4,096-byte blocks in which projects and chord sets travel to and from the device
// and are stored in ".prj" and ".chs" files: block 0 is signed 0x83 0x49 and holds the
// 33-byte name field at 4,020 and, for a project, the count of further blocks at 4,092;
// each further (pattern) block begins "se". Also the sizes of the pattern transfer
// block. Pure functions on bytes; any thread.
#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace itemblock
{
constexpr std::size_t kSize = 4096;
constexpr std::size_t kNameOffset = 4020;
constexpr std::size_t kNameFieldSize = 33;
constexpr std::size_t kFurtherBlockCountOffset = 4092;
constexpr std::uint8_t kFirstSignature[] = { 0x83, 0x49 };
constexpr std::uint8_t kPatternSignature[] = { 's', 'e' };

/** At least two bytes, beginning 0x83 0x49. */
bool isFirstBlock (const void* bytes, std::size_t size) noexcept;
bool isFirstBlock (const juce::MemoryBlock& block) noexcept;

/** More than two bytes, beginning "se". */
bool isPatternBlock (const void* bytes, std::size_t size) noexcept;
bool isPatternBlock (const juce::MemoryBlock& block) noexcept;

/** The further-block count a block 0 announces; -1 when the block is shorter than kSize. */
int furtherBlockCount (const void* bytes, std::size_t size) noexcept;
int furtherBlockCount (const juce::MemoryBlock& block) noexcept;

/** Text of a fixed-size name field: stops at the first zero byte, at the end of the
    field or after maxChars characters, whichever comes first. Each byte is one character. */
juce::String readNameField (const void* field, std::size_t fieldSize, int maxChars);

/** Fills a name field: at most fieldSize - 1 of the name's characters (the field keeps
    its terminator), each outside ASCII written as "_", then zeros to the end. */
void writeNameField (void* field, std::size_t fieldSize, const juce::String& name) noexcept;
} // namespace itemblock

namespace patternblock
{
/** A pattern as the device sends it. */
constexpr std::size_t kReceivedSize = 3100;
/** A pattern as the device takes it. */
constexpr std::size_t kSentSize = 4096;
} // namespace patternblock

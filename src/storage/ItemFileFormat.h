#pragma once
// Project (".prj") and chord-set (".chs") files on the computer: the device's item blocks
// (protocol/ItemBlock.h) read from and written to files. Pure functions; any thread.
#include <juce_core/juce_core.h>

#include <cstddef>

#include "protocol/ItemBlock.h"

struct ItemFileFormat
{
    static constexpr int kBlockSize = static_cast<int> (itemblock::kSize);
    static constexpr int kNameOffset = static_cast<int> (itemblock::kNameOffset);
    static constexpr int kNameFieldSize = static_cast<int> (itemblock::kNameFieldSize);

    /** At least two bytes, starting 0x83 0x49. */
    static bool isFirstBlock (const juce::MemoryBlock& block) { return itemblock::isFirstBlock (block); }

    /** More than two bytes, starting "se". */
    static bool isPatternBlock (const juce::MemoryBlock& block) { return itemblock::isPatternBlock (block); }

    /** Resizes the block to kBlockSize zero bytes, then reads the file's bytes from the
        offset into it. Answers the number of bytes read (0 when the file cannot be opened
        or ends before the offset). */
    static int readBlockAt (const juce::File& file, juce::int64 offset, juce::MemoryBlock& block);

    /** readBlockAt, true only when a whole block was there. A cut-short block is refused
        rather than padded: padding would send the device data that was never in the file. */
    static bool readWholeBlockAt (const juce::File& file, juce::int64 offset, juce::MemoryBlock& block);

    /** Gives a project or chord-set file on the computer a new name in place: the name's
        characters, a zero byte and zeros up to the end of the 33-byte field at 4,020; nothing
        else in the file changes. A name longer than 32 characters is cut so that the field
        keeps its terminator; characters outside ASCII are written as "_" (the pages only
        pass valid names). False when the file cannot be opened for writing or is shorter than
        one block. */
    static bool writeNameField (const juce::File& file, const juce::String& name);

    /** Text of a fixed-size name field: stops at the first zero byte, at the end of the
        field or after maxChars characters, whichever comes first. Each byte is one character. */
    static juce::String readNameField (const void* field, size_t fieldSize, int maxChars)
    {
        return itemblock::readNameField (field, fieldSize, maxChars);
    }
};

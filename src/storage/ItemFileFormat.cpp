/*
 * Reads fixed-size item blocks from files and rewrites a file's name field in place.
 * readWholeBlockAt builds on readBlockAt, and writeNameField requires at least one whole block
 * before it writes.
 */
#include "ItemFileFormat.h"

int ItemFileFormat::readBlockAt (const juce::File& file, juce::int64 offset, juce::MemoryBlock& block)
{
    block.setSize (kBlockSize, false);
    // Bytes past the end of a short read stay zero.
    block.fillWith (0);

    juce::FileInputStream in (file);
    if (! in.openedOk() || offset < 0 || ! in.setPosition (offset))
        return 0;

    auto* dest = static_cast<char*> (block.getData());
    int total = 0;
    // A single read may return fewer bytes than asked, so the loop keeps reading until the block
    // is full or the file ends.
    while (total < kBlockSize)
    {
        const auto n = in.read (dest + total, kBlockSize - total);
        if (n <= 0)
            break;
        total += n;
    }
    return total;
}

bool ItemFileFormat::readWholeBlockAt (const juce::File& file, juce::int64 offset, juce::MemoryBlock& block)
{
    return readBlockAt (file, offset, block) == kBlockSize;
}

bool ItemFileFormat::writeNameField (const juce::File& file, const juce::String& name)
{
    if (file.getSize() < kBlockSize)
        return false;

    juce::uint8 field[kNameFieldSize];
    itemblock::writeNameField (field, sizeof (field), name);

    // setPosition then moves back from the end of the file to kNameOffset, so only the name
    // field's bytes are overwritten.
    juce::FileOutputStream out (file, 16384); // opens without truncating
    if (! out.openedOk() || ! out.setPosition (kNameOffset) || ! out.write (field, sizeof (field)))
        return false;
    out.flush();
    return out.getStatus().wasOk();
}

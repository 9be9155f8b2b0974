#include "ItemFileFormat.h"

bool ItemFileFormat::isFirstBlock (const juce::MemoryBlock& block)
{
    return block.getSize() >= 2 && static_cast<juce::uint8> (block[0]) == kSignature0
           && static_cast<juce::uint8> (block[1]) == kSignature1;
}

bool ItemFileFormat::isPatternBlock (const juce::MemoryBlock& block)
{
    return block.getSize() > 2 && block[0] == 's' && block[1] == 'e';
}

int ItemFileFormat::readBlockAt (const juce::File& file, juce::int64 offset, juce::MemoryBlock& block)
{
    block.setSize (kBlockSize, false);
    block.fillWith (0);

    juce::FileInputStream in (file);
    if (! in.openedOk() || offset < 0 || ! in.setPosition (offset))
        return 0;

    auto* dest = static_cast<char*> (block.getData());
    int total = 0;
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

    juce::uint8 field[kNameFieldSize] = {};
    for (int i = 0; i < name.length() && i < kNameFieldSize - 1; ++i)
    {
        const auto c = name[i];
        field[i] = static_cast<juce::uint8> (c > 0 && c < 128 ? c : '_');
    }

    juce::FileOutputStream out (file, 16384); // opens without truncating
    if (! out.openedOk() || ! out.setPosition (kNameOffset) || ! out.write (field, sizeof (field)))
        return false;
    out.flush();
    return out.getStatus().wasOk();
}

juce::String ItemFileFormat::readNameField (const void* field, size_t fieldSize, int maxChars)
{
    const auto* bytes = static_cast<const juce::uint8*> (field);
    juce::String name;
    for (size_t i = 0; i < fieldSize && static_cast<int> (i) < maxChars && bytes[i] != 0; ++i)
        name << juce::String::charToString (static_cast<juce::juce_wchar> (bytes[i]));
    return name;
}

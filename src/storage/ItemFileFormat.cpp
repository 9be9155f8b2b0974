#include "ItemFileFormat.h"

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

juce::String ItemFileFormat::problemWithWholeFile (const juce::File& file, bool hasPatternBlocks)
{
    if (! file.existsAsFile())
        return "there is no such file";
    // The lists show a kind's files by their extension; a file of the other kind can
    // have a first block that passes for this one.
    const juce::String extension = hasPatternBlocks ? ".prj" : ".chs";
    if (! file.hasFileExtension (extension))
        return "its name does not end in " + extension;
    juce::MemoryBlock first;
    if (! readWholeBlockAt (file, 0, first) || ! itemblock::isFirstBlock (first))
        return "it is not a project or chord-set file";
    const auto patterns = hasPatternBlocks ? itemblock::furtherBlockCount (first) : 0;
    const auto expected = static_cast<juce::int64> (kBlockSize) * (1 + patterns);
    const auto actual = file.getSize();
    if (actual == expected)
        return {};
    const juce::String kind = hasPatternBlocks ? "project" : "chord-set";
    if (actual < expected)
        return "it is cut short: its first block announces " + juce::String (expected) + " bytes of a " + kind
               + " file, it holds " + juce::String (actual);
    return "it is not a " + kind + " file: it holds " + juce::String (actual) + " bytes where its first block announces "
           + juce::String (expected);
}

bool ItemFileFormat::writeNameField (const juce::File& file, const juce::String& name)
{
    if (file.getSize() < kBlockSize)
        return false;

    juce::uint8 field[kNameFieldSize];
    itemblock::writeNameField (field, sizeof (field), name);

    juce::FileOutputStream out (file, 16384); // opens without truncating
    if (! out.openedOk() || ! out.setPosition (kNameOffset) || ! out.write (field, sizeof (field)))
        return false;
    out.flush();
    return out.getStatus().wasOk();
}

/*
 * Builds the item blocks and files that the storage tests use, and runs the fixture for each test.
 * makeHeaderBlock and makePatternBlock build blocks that concat joins, and writeFile and readFile
 * carry them to and from disk. StorageTest::SetUp drops every storage singleton and the settings
 * file, then points the directory setting at the sandbox's "data" folder. TearDown drops them
 * again, so no state carries into the next test.
 */
#include "StorageTestSupport.h"

#include "infra/Log.h"
#include "storage/DirectorySettingManager.h"
#include "storage/ItemFileFormat.h"
#include "storage/StorageSingletons.h"

namespace storagetest
{
juce::MemoryBlock makeHeaderBlock (const juce::String& nameBytes, int patternCount, size_t size)
{
    // Zero-filled, so every byte the builder does not set, including the rest of the name field,
    // reads as zero.
    juce::MemoryBlock block (4096, true);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    bytes[0] = 0x83;
    bytes[1] = 0x49;
    // The bytes between the signature and the name field get a repeating pattern, so a test can
    // see that they come back unchanged.
    for (int i = 2; i < ItemFileFormat::kNameOffset; ++i)
        bytes[i] = static_cast<juce::uint8> (0xA0 + i % 7); // device data the computer carries unchanged
    // A name longer than the field is cut to the field's size.
    for (int i = 0; i < nameBytes.length() && i < ItemFileFormat::kNameFieldSize; ++i)
        bytes[ItemFileFormat::kNameOffset + i] = static_cast<juce::uint8> (nameBytes[i]);
    // The count is stored as one byte, so values above 255 wrap.
    bytes[itemblock::kFurtherBlockCountOffset] = static_cast<juce::uint8> (patternCount);
    // A smaller size cuts the block, as the 4,095-byte cases need; a larger one pads it with
    // zeros.
    block.setSize (size, true);
    return block;
}

juce::MemoryBlock makePatternBlock (juce::uint8 fill)
{
    juce::MemoryBlock block (4096, false);
    block.fillWith (fill);
    block[0] = 's';
    block[1] = 'e';
    return block;
}

juce::MemoryBlock concat (std::initializer_list<juce::MemoryBlock> blocks)
{
    juce::MemoryBlock all;
    for (const auto& b : blocks)
        all.append (b.getData(), b.getSize());
    return all;
}

void writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    // A failed ASSERT here ends only this helper, not the calling test.
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    // replaceWithData deletes the file when given no bytes; a zero-byte file must exist.
    if (bytes.isEmpty())
        ASSERT_TRUE (file.deleteFile() && file.create().wasOk());
    else
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    // Catches a write that left a different number of bytes than it was given.
    ASSERT_EQ (file.getSize(), static_cast<juce::int64> (bytes.getSize()));
}

juce::MemoryBlock readFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A file that cannot be read leaves the block empty.
    file.loadFileAsData (bytes);
    return bytes;
}

void deleteStorageSingletons()
{
    StorageSingletons::deleteAll();
    DirectorySettingManager::dirSettingFile().deleteFile();
}

void StorageTest::SetUp()
{
    // Singletons are deleted before the data directory is set, so the setting goes to a fresh
    // DirectorySettingManager and not to one left by an earlier test.
    deleteStorageSingletons();
    DirectorySettingManager::getInstance()->setDataDirectory (dataDirectory().getFullPathName());
    ASSERT_TRUE (dataDirectory().createDirectory().wasOk());
}

void StorageTest::TearDown()
{
    deleteStorageSingletons();
}

juce::StringArray StorageTest::fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
        names.add (f.getFileName());
    // Sorted case-sensitively and one level deep only, so comparisons with fixed lists do not
    // depend on directory order.
    names.sort (false);
    return names;
}
} // namespace storagetest

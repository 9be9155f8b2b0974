// The backup folder's manifest: written and read back, refused when damaged, checked
// against the files, and derived from the files of a backup made before it existed.
#include <gtest/gtest.h>

#include <functional>

#include "StorageTestSupport.h"
#include "storage/BackupManifest.h"

using namespace storagetest;
using Kind = BackupManifestEntry::Kind;

namespace
{
/** A backup folder with one project (2 patterns) in slot 4 and one chord set in slot 9. */
BackupManifest makeBackup (const quillby::test::TempFolder& folder)
{
    // Each block is 4096 bytes, so the project is 3 × 4096 = 12288 bytes and the chord set is a
    // single header block.
    writeFile (folder / "HOUSE_1.prj", concat ({ makeHeaderBlock ("HOUSE", 2), makePatternBlock (1), makePatternBlock (2) }));
    writeFile (folder / "SOUL_1.chs", makeHeaderBlock ("SOUL", 0));
    BackupManifest manifest;
    manifest.complete = true;
    // entryForFile returns an empty optional for a file it cannot read; these files were just
    // written, so the results are dereferenced.
    manifest.entries.push_back (*BackupManifest::entryForFile (folder / "HOUSE_1.prj", Kind::project, 4));
    manifest.entries.push_back (*BackupManifest::entryForFile (folder / "SOUL_1.chs", Kind::chordset, 9));
    return manifest;
}
} // namespace

TEST (BackupManifestTest, ChecksumIsFnv1a64)
{
    // The published FNV-1a 64 values of "" and "a".
    EXPECT_EQ (BackupManifest::checksumOf ({}), "cbf29ce484222325");
    EXPECT_EQ (BackupManifest::checksumOf (juce::MemoryBlock ("a", 1)), "af63dc4c8601ec8c");
}

TEST (BackupManifestTest, EntriesAreReadFromTheFiles)
{
    quillby::test::TempFolder folder;
    const auto manifest = makeBackup (folder);
    const auto& project = manifest.entries[0];
    EXPECT_EQ (project.name, "HOUSE");
    EXPECT_EQ (project.patternCount, 2);
    EXPECT_EQ (project.size, 3 * 4096);
    EXPECT_EQ (project.slot, 4);
    EXPECT_EQ (project.checksum, BackupManifest::checksumOf (readFile (folder / "HOUSE_1.prj")));
    EXPECT_EQ (manifest.entries[1].name, "SOUL");
    // A chord set has no pattern count and is given -1.
    EXPECT_EQ (manifest.entries[1].patternCount, -1);
    // A file that does not exist yields no entry at all.
    EXPECT_FALSE (BackupManifest::entryForFile (folder / "missing.prj", Kind::project, 1));
}

TEST (BackupManifestTest, WrittenManifestReadsBackTheSame)
{
    quillby::test::TempFolder folder;
    auto manifest = makeBackup (folder);
    manifest.created = juce::Time (2026, 4, 2, 10, 30, 15);
    // Both values of complete must survive the write and read, and verify must find nothing wrong
    // after each.
    for (const bool complete : { true, false })
    {
        manifest.complete = complete;
        ASSERT_TRUE (manifest.write (folder.get()));
        const auto read = BackupManifest::read (folder.get());
        ASSERT_TRUE (read.manifest) << read.error;
        EXPECT_EQ (read.manifest->complete, complete);
        EXPECT_TRUE (read.manifest->hasManifest);
        EXPECT_EQ (read.manifest->created, manifest.created);
        EXPECT_EQ (read.manifest->entries, manifest.entries);
        EXPECT_TRUE (read.manifest->verify (folder.get()).isEmpty()) << read.manifest->verify (folder.get()).joinIntoString ("\n");
    }
    // Only the manifest and the items: the temporary file went away.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
}

TEST (BackupManifestTest, DamagedManifestIsRefusedWithTheReason)
{
    const juce::String item = R"({"kind":"project","slot":1,"name":"A","patternCount":0,"size":4096,"checksum":"0123456789abcdef","file":"A.prj"})";
    const auto withItem = [] (const juce::String& it) {
        return R"({"formatVersion":1,"created":"2026-01-01T00:00:00Z","complete":true,"checksumType":"FNV-1a 64","items":[)" + it + "]}";
    };
    struct Case
    {
        const char* what;
        juce::String text;
        const char* error;
    };
    // Each case damages the valid text in one way and names the part of the reason it has to
    // report.
    const Case cases[] = {
        { "cut short", withItem (item).dropLastCharacters (5), "is damaged: it is not JSON" },
        { "empty", "", "is damaged: it is empty" },
        { "no version", "{\"complete\":true,\"items\":[]}", "is damaged: it has no format version" },
        { "newer version", "{\"formatVersion\":7}", "was written by a newer version (format 7)" },
        { "no item list", "{\"formatVersion\":1,\"complete\":true}", "it has no \"complete\" or no item list" },
        { "unknown kind", withItem (item.replace ("\"project\"", "\"song\"")), "an item has no kind" },
        { "path in the name", withItem (item.replace ("A.prj", "../A.prj")), "one with a path in it" },
        { "no size", withItem (item.replace ("\"size\":4096", "\"size\":\"big\"")), "A.prj has no size" },
        { "short checksum", withItem (item.replace ("0123456789abcdef", "0123")), "A.prj has no checksum" },
    };
    quillby::test::TempFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE ((folder / BackupManifest::kFileName).replaceWithText (c.text));
        const auto read = BackupManifest::read (folder.get());
        EXPECT_FALSE (read.manifest);
        EXPECT_TRUE (read.error.startsWith ("manifest.json ")) << read.error;
        EXPECT_TRUE (read.error.contains (c.error)) << read.error;
        // readOrDerive does not fall back to deriving from the files when a manifest exists but is
        // damaged.
        EXPECT_FALSE (BackupManifest::readOrDerive (folder.get()).manifest) << "a damaged manifest is not guessed around";
    }
    // The undamaged text is read successfully, so each failure above comes from its own change
    // alone.
    ASSERT_TRUE ((folder / BackupManifest::kFileName).replaceWithText (withItem (item)));
    EXPECT_TRUE (BackupManifest::read (folder.get()).manifest) << "the valid text the cases start from";
}

TEST (BackupManifestTest, VerifyFindsAChangedByteAMissingFileAndAChangedSize)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> change;
        const char* problem;
    };
    const Case cases[] = {
        { "one byte changed", [] (const juce::File& f) {
              auto bytes = readFile (f);
              // Byte 5000 lies in the second block, so the size stays the same and only the
              // checksum can catch the change.
              static_cast<char*> (bytes.getData())[5000] ^= 1;
              writeFile (f, bytes);
          }, "HOUSE_1.prj: its bytes changed since the backup" },
        { "file missing", [] (const juce::File& f) { f.deleteFile(); }, "HOUSE_1.prj: the file is missing" },
        { "one block cut off", [] (const juce::File& f) {
              auto bytes = readFile (f);
              // Cutting the file to two blocks gives 8192 bytes against the 12288 recorded in the
              // manifest.
              bytes.setSize (2 * 4096);
              writeFile (f, bytes);
          }, "HOUSE_1.prj: its size is 8192 bytes, the manifest says 12288" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        quillby::test::TempFolder folder;
        const auto manifest = makeBackup (folder);
        ASSERT_TRUE (manifest.verify (folder.get()).isEmpty());
        c.change (folder / "HOUSE_1.prj");
        const auto problems = manifest.verify (folder.get());
        ASSERT_EQ (problems.size(), 1) << problems.joinIntoString ("\n");
        EXPECT_TRUE (problems[0].startsWith (c.problem)) << problems[0];
    }
}

TEST (BackupManifestTest, OlderBackupWithoutAManifestIsReadFromItsFiles)
{
    quillby::test::TempFolder folder;
    const auto written = makeBackup (folder);
    // notes.txt has a valid header block but not an item's extension, and deriving ignores it.
    writeFile (folder / "notes.txt", makeHeaderBlock ("NOT AN ITEM", 0));

    const auto read = BackupManifest::readOrDerive (folder.get());
    ASSERT_TRUE (read.manifest) << read.error;
    EXPECT_FALSE (read.manifest->hasManifest);
    // A derived manifest has no manifest file behind it and is never marked complete.
    EXPECT_FALSE (read.manifest->complete);
    ASSERT_EQ (read.manifest->entries.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        auto expected = written.entries[i];
        expected.slot = -1; // a backup without a manifest does not know the slots
        EXPECT_EQ (read.manifest->entries[i], expected) << expected.fileName;
    }
    EXPECT_TRUE (read.manifest->verify (folder.get()).isEmpty());
    // read alone needs manifest.json and fails without it.
    EXPECT_FALSE (BackupManifest::read (folder.get()).manifest);
}

// A backup beside the device: which rows are the same, different, only on one side, and
// which backup files cannot be sent (missing, or not what the manifest lists).
#include <gtest/gtest.h>

#include "DemoContent.h"
#include "TestSupport.h"
#include "pages/transfer/BackupComparison.h"

using quillby::test::TempFolder;
using State = BackupComparison::State;
using Kind = BackupManifestEntry::Kind;

namespace
{
// Writes a whole demo project with the given inner name and pattern count. A failed write is
// reported, but the file is still returned.
juce::File writeProject (const juce::File& folder, const juce::String& fileName, const std::string& name, int patterns)
{
    const auto bytes = quillby::sim::makeDemoProject (name, patterns, 3).wholeFile();
    const auto file = folder.getChildFile (fileName);
    EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    return file;
}

juce::File writeChordset (const juce::File& folder, const juce::String& fileName, const std::string& name)
{
    const auto chordset = quillby::sim::makeDemoChordset (name, 4);
    const auto file = folder.getChildFile (fileName);
    EXPECT_TRUE (file.replaceWithData (chordset.block.data(), chordset.block.size()));
    return file;
}

// A device row with only its slot, name and pattern count filled in.
ProjectRow deviceProject (int id, const char* name, int patterns)
{
    ProjectRow r;
    r.index = id;
    r.name = name;
    r.patterns = patterns;
    return r;
}
} // namespace

TEST (BackupComparisonTest, SortsEachNameIntoItsStateAndRefusesDamagedFiles)
{
    TempFolder temp;
    const juce::File folder = temp.get();
    BackupManifest manifest;
    // Each entry is made from the file as it is at that moment, so a later change to the file no
    // longer matches it.
    const auto add = [&] (const juce::File& file, Kind kind, int slot) { manifest.entries.push_back (*BackupManifest::entryForFile (file, kind, slot)); };
    add (writeProject (folder, "SAME.prj", "SAME", 2), Kind::project, 0);
    add (writeProject (folder, "MORE.prj", "MORE", 2), Kind::project, 1);
    add (writeProject (folder, "GONE.prj", "GONE", 1), Kind::project, 2);
    add (writeProject (folder, "CHANGED.prj", "CHANGED", 1), Kind::project, 3);
    add (writeChordset (folder, "SET.chs", "SET"), Kind::chordset, 0);
    manifest.complete = true;
    // CHANGED's file is altered after the backup: the manifest's checksum no longer holds.
    folder.getChildFile ("CHANGED.prj").appendText ("x");

    ChordsetRow set;
    set.index = 4;
    set.name = "SET";
    ChordsetRow newSet;
    newSet.index = 5;
    newSet.name = "NEW SET";
    // The device holds SAME with 2 patterns, MORE with 5 instead of the backup's 2, and ONLY HERE,
    // which the backup lacks.
    const auto rows = BackupComparison::compare (manifest, folder, { deviceProject (0, "SAME", 2), deviceProject (7, "MORE", 5), deviceProject (9, "ONLY HERE", 1) },
                                                 { set, newSet });

    // Rows come out projects first, then chordsets, each group ordered by name.
    const struct
    {
        Kind kind;
        const char* name;
        State state;
        bool canSend;
    } expected[] = {
        { Kind::project, "CHANGED", State::onlyInBackup, false },
        { Kind::project, "GONE", State::onlyInBackup, true },
        { Kind::project, "MORE", State::different, true },
        { Kind::project, "ONLY HERE", State::onlyOnDevice, false },
        { Kind::project, "SAME", State::same, true },
        { Kind::chordset, "NEW SET", State::onlyOnDevice, false },
        { Kind::chordset, "SET", State::same, true },
    };
    ASSERT_EQ (rows.size(), std::size (expected));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (rows[i].kind, expected[i].kind);
        EXPECT_EQ (rows[i].name, expected[i].name);
        EXPECT_EQ (rows[i].state, expected[i].state);
        EXPECT_EQ (rows[i].canSend(), expected[i].canSend);
    }
    // The device size comes from the device's 5 patterns, and the slot from the device row (7),
    // not from the backup's slot 1.
    EXPECT_EQ (rows[2].deviceSize, BackupComparison::itemSize (5));
    EXPECT_EQ (rows[2].deviceSlot, 7);
    // Row 0 is CHANGED, whose checksum failed, and it carries a text saying why.
    EXPECT_FALSE (rows[0].problem.isEmpty());

    // A backup from before the manifest: its files are checked whole instead.
    folder.getChildFile (BackupManifest::kFileName).deleteFile();
    // fromFiles builds a manifest from the files in the folder. A row may be named by its file or
    // by its inner name, so both forms of CHANGED are excluded.
    const auto old = BackupComparison::compare (BackupManifest::fromFiles (folder), folder, {}, {});
    for (const auto& row : old)
        EXPECT_EQ (row.canSend(), row.name != "CHANGED.prj" && row.name != "CHANGED") << row.name;
}

// The directory listing behind the computer-side lists: what a scan lists and in which
// order, that each finished scan is announced once and whole (so the list loads its model
// once per scan), and that refreshing or destroying the listing during a scan is safe.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "pages/AppFileList.h"
#include "pages/PcProjectListComponent.h"
#include "storage/ItemFileFormat.h"
#include "storage/StorageSingletons.h"

using namespace quillby::test;
using AppFileList = ComputerListComponent::AppFileList;

namespace
{
/** A listing on its own scan thread that records the file names each change message showed. */
struct RecordedListing : juce::ChangeListener
{
    explicit RecordedListing (const char* filePatterns) : thread ("AppFileListTest")
    {
        thread.startThread();
        list = std::make_unique<AppFileList> (std::make_unique<AppFileFilter> (filePatterns, "*", "test files"), thread);
        list->addChangeListener (this);
    }
    ~RecordedListing() override
    {
        list->removeChangeListener (this);
        list = nullptr;
        thread.stopThread (10000);
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        juce::StringArray names;
        for (const auto& path : list->getPaths())
            names.add (juce::File (path).getFileName());
        seen.push_back (names);
    }

    bool waitForScan() { return pumpUntil ([this] { return ! list->isStillLoading(); }); }

    juce::TimeSliceThread thread;
    std::unique_ptr<AppFileList> list;
    std::vector<juce::StringArray> seen;
};

void createFiles (const juce::File& folder, int count, const juce::String& prefix, const juce::String& extension)
{
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE (folder.getChildFile (prefix + juce::String (i) + extension).create());
}

/** The smallest file a computer list shows: one block with the signature and a name. */
void writeProjectFile (const juce::File& file, const juce::String& name)
{
    juce::MemoryBlock bytes (static_cast<size_t> (ItemFileFormat::kBlockSize), true);
    auto* b = static_cast<juce::uint8*> (bytes.getData());
    b[0] = itemblock::kFirstSignature[0];
    b[1] = itemblock::kFirstSignature[1];
    std::memcpy (b + ItemFileFormat::kNameOffset, name.toRawUTF8(), static_cast<size_t> (name.length()));
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}
} // namespace

TEST (AppFileListTest, ListsTheFilterMatchesOfOneFolderInNaturalOrder)
{
    TempFolder folder;
    for (const auto* name : { "song 10.prj", "song 2.prj", "Alpha.PRJ", "beta.prj", "notes.txt", "c.chs", ".hidden.prj" })
        ASSERT_TRUE ((folder / name).create());
    ASSERT_TRUE ((folder / "folder.prj").createDirectory());

    struct Case { const char* what; const char* patterns; juce::File directory; juce::StringArray listed; };
    const Case cases[] = {
        { "projects, any case, no folder, nothing hidden", "*.prj", folder.get(), { "Alpha.PRJ", "beta.prj", "song 2.prj", "song 10.prj" } },
        { "chord sets", "*.chs", folder.get(), { "c.chs" } },
        { "a folder that does not exist", "*.prj", folder / "missing", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RecordedListing recorded (c.patterns);
        recorded.list->setDirectoryToWatch (c.directory);
        ASSERT_TRUE (recorded.waitForScan());
        ASSERT_EQ (recorded.seen.size(), 1u);
        EXPECT_EQ (recorded.seen[0], c.listed);

        auto& list = *recorded.list;
        EXPECT_EQ (list.getDirectory(), c.directory);
        EXPECT_EQ (list.getDirectoryTime() != 0, c.directory.isDirectory());
        const int n = list.getNumFiles();
        ASSERT_EQ (n, c.listed.size());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (list.getFile (i), c.directory.getChildFile (c.listed[i]));
        AppFileList::FileInfo info;
        EXPECT_FALSE (list.getFileInfo (n, info));
        EXPECT_EQ (list.getFile (-1), juce::File());
    }
}

TEST (AppFileListTest, OnlyTheLatestRequestIsAnnouncedAndWhole)
{
    constexpr int fileCount = 600;
    TempFolder folder;
    const auto first = folder / "first";
    const auto second = folder / "second";
    ASSERT_TRUE (first.createDirectory() && second.createDirectory());
    createFiles (first, fileCount, "p", ".prj");
    createFiles (second, 3, "other", ".prj");

    RecordedListing recorded ("*.prj");
    auto& list = *recorded.list;
    list.setDirectoryToWatch (first);
    ASSERT_TRUE (recorded.waitForScan());
    ASSERT_EQ (recorded.seen.size(), 1u);
    EXPECT_EQ (recorded.seen[0].size(), fileCount);

    // Each refresh abandons the scan before it; only the last one is announced.
    recorded.seen.clear();
    createFiles (first, 5, "more", ".prj");
    for (int i = 0; i < 5; ++i)
        list.refresh();
    ASSERT_TRUE (recorded.waitForScan());
    ASSERT_EQ (recorded.seen.size(), 1u);
    EXPECT_EQ (recorded.seen[0].size(), fileCount + 5);
    EXPECT_EQ (recorded.seen[0][0], "more0.prj");
    EXPECT_EQ (recorded.seen[0][fileCount + 4], "p599.prj");

    // A scan of the old folder that finished but was not yet announced when the folder
    // changed is dropped: no listener sees the old files under the new folder's name.
    recorded.seen.clear();
    list.refresh();
    ASSERT_TRUE (waitUntil ([&] { return recorded.thread.getNumClients() == 0; })); // scanned, not delivered
    list.setDirectoryToWatch (second);
    ASSERT_TRUE (recorded.waitForScan());
    ASSERT_EQ (recorded.seen.size(), 1u);
    EXPECT_EQ (recorded.seen[0], juce::StringArray ({ "other0.prj", "other1.prj", "other2.prj" }));
}

TEST (AppFileListTest, GoesAwayInTheMiddleOfAScan)
{
    TempFolder folder;
    createFiles (folder.get(), 2000, "p", ".prj");
    for (int round = 0; round < 3; ++round)
    {
        RecordedListing recorded ("*.prj");
        recorded.list->setDirectoryToWatch (folder.get());
        recorded.list->refresh();
        // Destroyed here, with a scan running or its result waiting for the message thread.
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10); // delivers nothing to the dead listings
}

TEST (AppFileListTest, TheListLoadsItsModelOncePerFinishedScan)
{
    struct CountingList : PcProjectListComponent
    {
        void loadModel (juce::StringArray& paths) override
        {
            ++loads;
            PcProjectListComponent::loadModel (paths);
        }
        int loads = 0;
    };

    constexpr int fileCount = 300;
    TempFolder folder;
    for (int i = 0; i < fileCount; ++i)
        writeProjectFile (folder / ("song " + juce::String (i) + ".prj"), "SONG " + juce::String (i));
    {
        CountingList list;
        list.setDirectory (folder.get());
        list.refresh();
        list.refresh();
        auto& table = list.getTable();
        ASSERT_TRUE (pumpUntil ([&] { return ! list.getFileList().isStillLoading() && table.getNumRows() == fileCount; }));
        EXPECT_EQ (list.loads, 1);

        // A row's path is the file it was read from.
        table.selectRow (0);
        const juce::File selected (list.getSelectedPath());
        EXPECT_EQ (selected.getParentDirectory(), folder.get());
        EXPECT_EQ (list.getSelectedName(), selected.getFileNameWithoutExtension().toUpperCase());
    }
    StorageSingletons::deleteAll();
}

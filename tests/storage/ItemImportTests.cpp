// Imports through the project and chord-set data managers, on real files: the temporary
// file, the final name, replacing within one second, and names from the device that try
// to leave the data directory.
#include <gtest/gtest.h>

#include <vector>

#include "StorageTestSupport.h"
#include "storage/AppFolders.h"
#include "storage/ChordsetDataManager.h"
#include "storage/ItemNames.h"
#include "storage/ProjectDataManager.h"

using namespace storagetest;

namespace
{
// Each kind gives a typed test what it needs: its manager, thread name, extension, temporary file
// name and the blocks of one item.
struct ProjectKind
{
    using Manager = ProjectDataManager;
    static constexpr const char* threadName = "ProjectDataManager";
    static constexpr const char* extension = ".prj";
    static constexpr const char* temporaryName = "tempProject.prj";
    static std::vector<juce::MemoryBlock> blocks (const juce::String& name, juce::uint8 fill)
    {
        // A header counting two patterns, followed by exactly two, filled from fill and fill + 1,
        // so items built with different fills hold different bytes.
        return { makeHeaderBlock (name, 2), makePatternBlock (fill), makePatternBlock (static_cast<juce::uint8> (fill + 1)) };
    }
};

struct ChordsetKind
{
    using Manager = ChordsetDataManager;
    static constexpr const char* threadName = "ChordsetDataManager";
    static constexpr const char* extension = ".chs";
    static constexpr const char* temporaryName = "tempChordset.chs";
    static std::vector<juce::MemoryBlock> blocks (const juce::String& name, juce::uint8 fill)
    {
        // A chord set is one block with no patterns; byte 10 takes the fill, so two imports can be
        // told apart by their content.
        auto block = makeHeaderBlock (name, 0);
        block[10] = static_cast<char> (fill);
        return { block };
    }
};

template <typename Kind>
class ItemImportTest : public StorageTest
{
protected:
    using Manager = typename Kind::Manager;

    // The managers are singletons, and the fixture's SetUp and TearDown delete them, so each test
    // works with a fresh instance.
    Manager& manager() { return *Manager::getInstance(); }

    /** Runs one import the way the request layer does; answers the file it created. */
    juce::File importItem (const juce::String& importName, juce::uint8 fill, juce::MemoryBlock* written = nullptr)
    {
        // The import name is set before the first block. The first block opens a new temporary
        // file, and later blocks are appended to it. finishImport then turns it into the file in
        // the data directory.
        manager().setImportName (importName);
        const auto blocks = Kind::blocks ("ITEM", fill);
        EXPECT_TRUE (manager().startTemporaryFile (blocks.front()));
        for (size_t i = 1; i < blocks.size(); ++i)
            EXPECT_TRUE (manager().appendToTemporaryFile (blocks[i]));
        // written gets all blocks joined in order, which is exactly what the imported file must
        // hold.
        if (written != nullptr)
        {
            written->reset();
            for (const auto& b : blocks)
                written->append (b.getData(), b.getSize());
        }
        return manager().finishImport();
    }

    // Uses the stamp format of the file names, so names made during the test can be checked
    // against the current time.
    static juce::String stampNow() { return ItemNames::fileTimeStamp (juce::Time::getCurrentTime()); }
};

using ItemKinds = ::testing::Types<ProjectKind, ChordsetKind>;
TYPED_TEST_SUITE (ItemImportTest, ItemKinds);
} // namespace

TYPED_TEST (ItemImportTest, ManagerRunsItsThreadAndUsesTheTemporaryFolder)
{
    auto& m = this->manager();
    EXPECT_EQ (m.getThreadName(), TypeParam::threadName);
    EXPECT_TRUE (m.isThreadRunning());
    EXPECT_EQ (m.getTemporaryFile(), AppFolders::temporaryFolder().getChildFile (TypeParam::temporaryName));
    // Backslashes become '/', so the same suffix check also holds for Windows paths.
    EXPECT_TRUE (AppFolders::temporaryFolder().getFullPathName().replaceCharacter ('\\', '/').endsWith ("/KAVRIN/Quillby Manager/Temp"));

    // Recreating gives an existing, empty file, whatever was there before.
    const auto temp = m.recreateTemporaryFile();
    EXPECT_TRUE (temp.existsAsFile());
    EXPECT_EQ (temp.getSize(), 0);
}

TYPED_TEST (ItemImportTest, ImportBecomesAFileNamedAfterTheItemAndTheTime)
{
    juce::MemoryBlock written;
    // Stamps are taken before and after the import, and the name must carry one of them; this
    // covers an import that crosses a second boundary.
    const auto before = this->stampNow();
    const auto file = this->importItem ("SONG A", 1, &written);
    const auto after = this->stampNow();

    ASSERT_NE (file, juce::File());
    EXPECT_EQ (file.getParentDirectory(), this->dataDirectory());
    // File names take the form "<name>_<stamp><extension>", so the stamp is what follows "SONG
    // A_".
    const auto stamp = file.getFileNameWithoutExtension().fromFirstOccurrenceOf ("SONG A_", false, false);
    EXPECT_TRUE (stamp == before || stamp == after) << file.getFileName();
    EXPECT_EQ (file.getFileExtension(), TypeParam::extension);
    EXPECT_EQ (readFile (file), written);
    // A finished import leaves no temporary file behind.
    EXPECT_FALSE (this->manager().getTemporaryFile().exists());
}

TYPED_TEST (ItemImportTest, ImportsThatWouldShareAFileNameEachKeepTheirOwn)
{
    // The same name twice in one second, and two names with the same safe form: each import
    // gets a name no file had, and none replaces another. The imports must fall in the same
    // second; retry the rare run that straddles one.
    const std::pair<const char*, const char*> pairs[] = { { "SONG", "SONG" }, { "A/B", "A_B" } };
    // "A/B" has the safe stem "A_B", so in the second pair the later imports collide with the
    // first even though the names differ.
    for (const auto& [firstName, secondName] : pairs)
    {
        SCOPED_TRACE (secondName);
        bool sameSecond = false;
        for (int attempt = 0; attempt < 20 && ! sameSecond; ++attempt)
        {
            // Cleared on each attempt, so the three files counted below all come from this
            // attempt.
            this->dataDirectory().deleteRecursively();
            const auto before = this->stampNow();
            juce::MemoryBlock first, second, third;
            const auto a = this->importItem (firstName, 1, &first);
            const auto b = this->importItem (secondName, 9, &second);
            const auto c = this->importItem (secondName, 5, &third);
            // If the stamp changed, the names may differ by stamp and the suffix checks below do
            // not apply; the attempt is then repeated, at most 20 times.
            if (this->stampNow() != before)
                continue;
            sameSecond = true;

            EXPECT_EQ (this->fileNamesIn (this->dataDirectory()).size(), 3);
            EXPECT_EQ (readFile (a), first);
            EXPECT_EQ (readFile (b), second);
            EXPECT_EQ (readFile (c), third);
            // The second file with the same stem and stamp gets "_2" and the third gets "_3"; the
            // first keeps the plain name.
            EXPECT_EQ (b.getFileNameWithoutExtension(), a.getFileNameWithoutExtension() + "_2");
            EXPECT_EQ (c.getFileNameWithoutExtension(), a.getFileNameWithoutExtension() + "_3");
        }
        EXPECT_TRUE (sameSecond) << "no three imports fell within one second";
    }
}

TYPED_TEST (ItemImportTest, NamesFromTheDeviceCannotLeaveTheDataDirectory)
{
    // Parent references, absolute and drive paths, control and non-ASCII characters, an empty name
    // and very long names must each end up as one file directly inside the data directory.
    const juce::String hostile[] = {
        "../escaped",
        "../../../../../../tmp/escaped",
        "/absolute/escaped",
        "..",
        ".",
        "",
        "a\\..\\b",
        "C:/x",
        juce::String::charToString (0x01) + "\n" + juce::String::charToString (0x1b),
        juce::String::charToString (0xE9) + juce::String::charToString (0xFF) + "/x",
        juce::String::repeatedString ("../", 200),
        juce::String::repeatedString ("N", 1000),
        "~",
    };

    for (const auto& name : hostile)
    {
        SCOPED_TRACE (name.quoted());
        this->dataDirectory().deleteRecursively();
        const auto file = this->importItem (name, 1);

        ASSERT_NE (file, juce::File());
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (file.getParentDirectory(), this->dataDirectory());
        // The name is built from the safe stem and '_': "../escaped" becomes "___escaped_"
        // followed by the stamp.
        EXPECT_TRUE (file.getFileName().startsWith (ItemNames::safeFileStem (name) + "_"));
        EXPECT_EQ (this->fileNamesIn (this->dataDirectory()).size(), 1);
        // The sandbox still holds only "data", so nothing was written beside the data directory.
        EXPECT_EQ (this->fileNamesIn (this->sandbox.get()), juce::StringArray ("data"));
    }
}

TYPED_TEST (ItemImportTest, MissingDataDirectoryIsCreatedOnFinish)
{
    this->dataDirectory().deleteRecursively();
    const auto file = this->importItem ("SONG", 1);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory(), this->dataDirectory());
}

TYPED_TEST (ItemImportTest, FinishWithoutATemporaryFileCreatesNothing)
{
    this->manager().setImportName ("SONG");
    // With the temporary file gone, finishImport returns an empty File and writes nothing.
    ASSERT_TRUE (this->manager().deleteTemporaryFile());
    EXPECT_EQ (this->manager().finishImport(), juce::File());
    EXPECT_TRUE (this->fileNamesIn (this->dataDirectory()).isEmpty());
}

TYPED_TEST (ItemImportTest, LeftoverTemporaryFileIsDeletedWhenTheManagerStarts)
{
    // The instance is deleted first, so the next getInstance builds a new manager; its start-up
    // must clear a temporary file left by an earlier run.
    TypeParam::Manager::deleteInstance();
    const auto leftover = AppFolders::temporaryFolder().getChildFile (TypeParam::temporaryName);
    writeFile (leftover, makeHeaderBlock ("HALF", 3));
    ASSERT_TRUE (leftover.existsAsFile());

    TypeParam::Manager::getInstance();
    EXPECT_FALSE (leftover.exists());
}

TYPED_TEST (ItemImportTest, AppendReportsAFileThatCannotBeWritten)
{
    // A directory and a path whose folders do not exist both fail; the missing folders are not
    // created.
    EXPECT_FALSE (TypeParam::Manager::appendToFile (this->dataDirectory(), makePatternBlock (1)));
    EXPECT_FALSE (TypeParam::Manager::appendToFile (this->sandbox / "no/such/folder/x.prj", makePatternBlock (1)));

    const auto file = this->sandbox / "grow.bin";
    // Each call adds to the end of the file and creates it when it is absent: "ab" then "cd" gives
    // "abcd".
    EXPECT_TRUE (TypeParam::Manager::appendToFile (file, juce::MemoryBlock ("ab", 2)));
    EXPECT_TRUE (TypeParam::Manager::appendToFile (file, juce::MemoryBlock ("cd", 2)));
    EXPECT_EQ (file.loadFileAsString(), "abcd");
}

// -1 stands for a capacity with no value. resetCapacities clears both capacities but keeps the
// current project id, 5 here.
TEST_F (StorageTest, ProjectDeviceValuesStartEmptyAndResetToNoValue)
{
    auto* m = ProjectDataManager::getInstance();
    EXPECT_EQ (m->getRemainingProjectCapacity(), -1);
    EXPECT_EQ (m->getRemainingPatternCapacity(), -1);
    EXPECT_EQ (m->getCurrentProjectId(), 0);

    m->setRemainingProjectCapacity (12);
    m->setRemainingPatternCapacity (300);
    m->setCurrentProjectId (5);
    m->resetCapacities();
    EXPECT_EQ (m->getRemainingProjectCapacity(), -1);
    EXPECT_EQ (m->getRemainingPatternCapacity(), -1);
    EXPECT_EQ (m->getCurrentProjectId(), 5);

    auto* c = ChordsetDataManager::getInstance();
    EXPECT_EQ (c->getRemainingChordsetCapacity(), -1);
    c->setRemainingChordsetCapacity (40);
    EXPECT_EQ (c->getRemainingChordsetCapacity(), 40);
    c->resetCapacity();
    EXPECT_EQ (c->getRemainingChordsetCapacity(), -1);
}

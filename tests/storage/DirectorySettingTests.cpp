// The data directory setting: defaults on a first run, damaged settings files, the
// round trip through the settings file, and reads racing a change.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "StorageTestSupport.h"
#include "infra/UserFolders.h"
#include "infra/ValueTreeTools.h"
#include "storage/DirectorySettingManager.h"

using namespace storagetest;

namespace
{
class DirectorySettingTest : public ::testing::Test
{
protected:
    // The singletons are deleted before and after each test, so every getInstance builds a new
    // manager that reads the settings file again.
    void SetUp() override { deleteStorageSingletons(); }
    void TearDown() override { deleteStorageSingletons(); }

    static juce::String homeDefault()
    {
        // Stored paths use "/" on every platform; the home is the one the test main set up.
        return (infra::userProfileFolder().getFullPathName() + "/KAVRIN/Quillby").replaceCharacter ('\\', '/');
    }

    static void writeSettingsFile (const juce::MemoryBlock& bytes)
    {
        writeFile (DirectorySettingManager::dirSettingFile(), bytes);
    }

    static juce::MemoryBlock treeBytes (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    quillby::test::TempFolder sandbox;
};
} // namespace

TEST_F (DirectorySettingTest, FirstRunUsesTheHomeFolderAndCreatesIt)
{
    LogCapture log;
    auto* manager = DirectorySettingManager::getInstance();

    // On a first run the default is used as is, the folder is created, and previous starts out
    // equal to it, with nothing logged.
    EXPECT_EQ (manager->getDataDirectory(), homeDefault());
    EXPECT_FALSE (manager->getDataDirectory().containsChar ('\\'));
    EXPECT_TRUE (juce::File (homeDefault()).isDirectory());
    EXPECT_EQ (manager->getPrevious().getDataDirectory(), homeDefault());
    EXPECT_TRUE (log.fileText().isEmpty());
}

TEST_F (DirectorySettingTest, DamagedSettingsFileFallsBackToTheDefault)
{
    juce::ValueTree wrongType ("SomethingElse");
    wrongType.setProperty ("dataDirectory", 42, nullptr);
    juce::ValueTree numberInstead ("DirectorySetting");
    numberInstead.setProperty ("dataDirectory", 42, nullptr);

    struct Case { const char* what; juce::MemoryBlock bytes; const char* expectedLine; };
    const Case cases[] = {
        { "zero bytes", {}, "DirectorySettingManager::DirectorySettingManager - tree.isValid()" },
        { "not a tree", juce::MemoryBlock ("not a tree at all", 17), "DirectorySettingManager::DirectorySettingManager - tree.isValid()" },
        { "cut short", [&] { auto b = treeBytes (numberInstead); b.setSize (b.getSize() - 3); return b; }(),
          "DirectorySettingManager::DirectorySettingManager - tree.isValid()" },
        { "number instead of text", treeBytes (numberInstead), "infra::VarUtility::fromVar - src.isString()" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Deleting the singletons before each case makes the constructor read this case's file.
        deleteStorageSingletons();
        writeSettingsFile (c.bytes);

        LogCapture log;
        auto* manager = DirectorySettingManager::getInstance();
        EXPECT_EQ (manager->getDataDirectory(), homeDefault());
        EXPECT_TRUE (log.fileText().contains (c.expectedLine)) << log.fileText();
    }
}

TEST_F (DirectorySettingTest, SettingIsStoredWithForwardSlashesAndSavedAtShutdown)
{
    // Backslashes become "/" as soon as the value is set, before any save.
    DirectorySettingManager::getInstance()->setDataDirectory ("D:\\Music\\Sets");
    EXPECT_EQ (DirectorySettingManager::getInstance()->getDataDirectory(), "D:/Music/Sets");
    // deleteInstance saves the setting, so the file read back below holds the new path.
    DirectorySettingManager::deleteInstance();

    const auto tree = infra::ValueTreeTools::fileToValueTree (DirectorySettingManager::dirSettingFile());
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getType().toString(), "DirectorySetting");
    EXPECT_EQ (tree.getProperty ("dataDirectory").toString(), "D:/Music/Sets");
}

TEST_F (DirectorySettingTest, SettingSurvivesARestart)
{
    const auto chosen = sandbox / "My.Sets";
    // The dot in "My.Sets" shows the name is kept whole; the folder is not created by setting the
    // path, only when the next instance starts.
    DirectorySettingManager::getInstance()->setDataDirectory (chosen.getFullPathName());
    DirectorySettingManager::deleteInstance();
    ASSERT_FALSE (chosen.exists());

    // Stored with "/" as the separator on every platform.
    EXPECT_EQ (DirectorySettingManager::getInstance()->getDataDirectory(), chosen.getFullPathName().replaceCharacter ('\\', '/'));
    EXPECT_TRUE (chosen.isDirectory());
}

TEST_F (DirectorySettingTest, SettingsFileThatCannotBeWrittenIsLogged)
{
    const auto settingsFile = DirectorySettingManager::dirSettingFile();
    // A folder in the file's place makes saving fail; it is removed at the end so that the next
    // manager can write the file.
    ASSERT_TRUE (settingsFile.createDirectory().wasOk()); // a folder where the file belongs

    LogCapture log;
    EXPECT_FALSE (DirectorySettingManager::getInstance()->saveSetting());
    EXPECT_TRUE (log.fileText().contains ("DirectorySettingManager::saveSetting - ValueTreeTools::valueTreeToFile (tree, dirSettingFile(), false)"))
        << log.fileText();
    ASSERT_TRUE (settingsFile.deleteRecursively());
}

TEST_F (DirectorySettingTest, ListenersAreToldNewestFirstAndPreviousFollows)
{
    struct Recorder : DirectorySettingManager::Listener
    {
        Recorder (juce::StringArray& l, const char* n) : log (l), name (n) {}
        void directorySettingChanged (const DirectorySetting& s) override { log.add (name + "=" + s.getDataDirectory()); }
        juce::StringArray& log;
        juce::String name;
    };

    auto* manager = DirectorySettingManager::getInstance();
    juce::StringArray log;
    Recorder first (log, "first"), second (log, "second");
    manager->addListener (&first);
    manager->addListener (&second);

    manager->setDataDirectory ("/music");
    // setDataDirectory alone leaves previous unchanged; previous follows only in tellListeners.
    EXPECT_NE (manager->getPrevious().getDataDirectory(), "/music");
    manager->tellListeners();

    // The listener added last is told first.
    EXPECT_EQ (log, juce::StringArray ({ "second=/music", "first=/music" }));
    EXPECT_EQ (manager->getPrevious().getDataDirectory(), "/music");
    manager->removeListener (&first);
    manager->removeListener (&second);
}

TEST_F (DirectorySettingTest, RecordCopiesOnlyFromItsOwnKindAndDumps)
{
    struct OtherRecord : infra::ValueTreeConvertible
    {
        OtherRecord() : infra::ValueTreeConvertible (juce::Identifier ("Other")) {}
    };

    DirectorySetting setting, source;
    source.setDataDirectory ("/a/b");
    setting.copyFrom (source);
    EXPECT_EQ (setting.getDataDirectory(), "/a/b");

    LogCapture log;
    OtherRecord other;
    // Copying from a record of another kind leaves the path unchanged and logs the failed check.
    setting.copyFrom (other);
    EXPECT_EQ (setting.getDataDirectory(), "/a/b");
    EXPECT_TRUE (log.fileText().contains ("DirectorySetting::{ctor}::Function::copyFrom - p")) << log.fileText();

    juce::MemoryOutputStream dump;
    setting.dump (dump);
    // A dump writes each property as "name = value".
    EXPECT_TRUE (dump.toString().startsWith ("dataDirectory = /a/b"));
}

TEST_F (DirectorySettingTest, ReadersSeeWholePathsWhileTheSettingChanges)
{
    auto* manager = DirectorySettingManager::getInstance();
    const juce::String a = "/first/folder/with/a/fairly/long/path/name";
    const juce::String b = "/second";
    manager->setDataDirectory (a);

    std::atomic<bool> stop { false };
    // Any read that returns neither of the two paths counts as torn.
    std::atomic<int> torn { 0 };
    std::thread reader ([&] {
        while (! stop)
        {
            const auto seen = manager->getDataDirectory();
            if (seen != a && seen != b)
                ++torn;
        }
    });

    // 20000 switches between the two paths while the reader keeps reading; not a single torn path
    // may be seen.
    for (int i = 0; i < 20000; ++i)
        manager->setDataDirectory (i % 2 == 0 ? b : a);
    stop = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
}

// The ABOUT page's "Back Up Quillby..." and "Restore..." driven as a user drives them,
// against the simulated device: the backup folder's files and manifest, what reached the
// device, the boxes at the end; and quillby-cli restoring the window's backups and the
// other way round.
#include "TransferPageFixture.h"

#include "DemoContent.h"
#include "DeviceStore.h"
#include "SimLog.h"
#include "pages/NameCollisionDialog.h"
#include "pages/SettingView.h"
#include "storage/AppPreferences.h"
#include "storage/BackupManifest.h"
#include "storage/ItemFileFormat.h"
#include "storage/TransferHistory.h"

#include <map>
#include <set>

using namespace quillby::test;

namespace
{
/** Every item the device holds, by kind and name, as the bytes of its file. */
std::map<std::string, juce::MemoryBlock> itemsOf (const quillby::sim::SimDevice::Snapshot& held)
{
    std::map<std::string, juce::MemoryBlock> items;
    for (const auto& [id, p] : held.projects)
    {
        const auto bytes = p.wholeFile();
        items["project " + p.name()] = juce::MemoryBlock (bytes.data(), bytes.size());
    }
    for (const auto& [id, c] : held.chordsets)
        items["chord set " + c.name()] = juce::MemoryBlock (c.block.data(), c.block.size());
    return items;
}

/** The backup's item files, by kind and name, as the manifest lists them. */
std::map<std::string, juce::MemoryBlock> itemsOf (const juce::File& backup)
{
    std::map<std::string, juce::MemoryBlock> items;
    const auto read = BackupManifest::readOrDerive (backup);
    if (! read.manifest)
        return items;
    for (const auto& e : read.manifest->entries)
    {
        juce::MemoryBlock bytes;
        backup.getChildFile (e.fileName).loadFileAsData (bytes);
        items[(e.kind == BackupManifestEntry::Kind::project ? "project " : "chord set ") + e.name.toStdString()] = bytes;
    }
    return items;
}

/** Leaves the device's store with only the items named (by kind and name, as above). */
void keepOnly (const juce::File& stateFolder, const std::set<std::string>& kept)
{
    quillby::sim::SimLog quiet ([] (const std::string&) {});
    quillby::sim::DeviceStore store (stateFolder, quiet);
    ASSERT_TRUE (store.open());
    const auto projects = store.projects();
    const auto chordsets = store.chordsets();
    for (const auto& [id, p] : projects)
    {
        if (kept.count ("project " + p.name()) == 0)
        {
            ASSERT_TRUE (store.deleteProject (id));
        }
    }
    for (const auto& [id, c] : chordsets)
    {
        if (kept.count ("chord set " + c.name()) == 0)
        {
            ASSERT_TRUE (store.deleteChordset (id));
        }
    }
}

struct CliRun
{
    int exitCode = -1;
    juce::String output;
};

/** quillby-cli with the arguments, on the device's socket; waits for its end. */
CliRun runCli (juce::StringArray arguments, const std::string& socket)
{
    arguments.insert (0, QUILLBY_CLI_EXECUTABLE);
    arguments.add ("--device");
    arguments.add (socket);
    juce::ChildProcess cli;
    CliRun r;
    if (! cli.start (arguments))
        return r;
    r.output = cli.readAllProcessOutput();
    // Every wait in the program has a limit; this only guards the test.
    if (cli.waitForProcessToFinish (180000))
        r.exitCode = static_cast<int> (cli.getExitCode());
    return r;
}
} // namespace

class BackupRestoreTest : public TransferPageFixture
{
protected:
    void SetUp() override
    {
        TransferPageFixture::SetUp();
        AppPreferences::useLocation (folder / "preferences.json");
        backupRoot = folder / "backups";
        ASSERT_TRUE (backupRoot.createDirectory());
    }

    void TearDown() override
    {
        TransferPageFixture::TearDown();
        AppPreferences::useLocation ({});
    }

    SettingView& showAbout()
    {
        for (auto* child : content->getTransitionCtrlBar()->getChildren())
            if (auto* tab = dynamic_cast<juce::Button*> (child); tab != nullptr && tab->getButtonText() == "ABOUT")
                click (*tab);
        auto* about = dynamic_cast<SettingView*> (content->getCurrentView());
        EXPECT_NE (about, nullptr);
        return *about;
    }

    /** The backups under the root, oldest first. */
    juce::Array<juce::File> backups() const
    {
        auto found = backupRoot.findChildFiles (juce::File::findDirectories, false, "Quillby Backup *");
        found.sort();
        return found;
    }

    /** Clicks "Back Up Quillby..." and waits for the box at the end; its text. */
    juce::String backUp (SettingView& about)
    {
        click (about.getBackUpButton());
        auto* box = waitForAlert (DeviceBackup::kTitle, kTransferMs);
        EXPECT_NE (box, nullptr);
        const auto text = box != nullptr ? alertText (box) : juce::String();
        closeAlertWindows();
        EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
        return text;
    }

    /** Opens the backup in the restore window (as the folder chooser hands it over). */
    RestoreWindow* openRestore (SettingView& about, const juce::File& backup)
    {
        about.getBackupAndRestore().restoreFolderChosen (backup);
        EXPECT_TRUE (pumpUntil ([&] { return about.getBackupAndRestore().getRestoreWindow() != nullptr || frontAlert() != nullptr; }, kTransferMs));
        if (auto* box = frontAlert())
            ADD_FAILURE() << "a box instead: " << alertText (box);
        return about.getBackupAndRestore().getRestoreWindow();
    }

    /** Stops the device, lets 'change' alter its store, starts it again and waits for the window to see it. */
    void replug (const std::function<void()>& change)
    {
        device->stop();
        ASSERT_TRUE (pumpUntil ([this] { return ! isConnected(); }, kConnectMs));
        device = nullptr;
        change();
        startDevice();
        ASSERT_TRUE (pumpUntil ([this] { return isConnected(); }, kConnectMs));
        ASSERT_TRUE (waitForLink());
    }

    static int rowNamed (RestoreWindow& w, const juce::String& name)
    {
        const auto& rows = w.getRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name)
                return static_cast<int> (i);
        return -1;
    }

    juce::File backupRoot;
};

TEST_F (BackupRestoreTest, TheFirstBackupAsksForTheFolderAndRemembersIt)
{
    startDevice();
    openWindow();
    auto& about = showAbout();
    EXPECT_EQ (AppPreferences::backupFolder(), juce::File());
    EXPECT_TRUE (about.backupFolderText().startsWith ("(not chosen yet"));
    // The chooser's answer, as it hands it back.
    about.getBackupAndRestore().backUp();
    about.getBackupAndRestore().backupFolderChosen (backupRoot);
    auto* box = waitForAlert (DeviceBackup::kTitle, kTransferMs);
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (alertText (box).startsWith ("The backup is complete: ")) << alertText (box);
    closeAlertWindows();
    EXPECT_EQ (AppPreferences::backupFolder(), backupRoot);
    EXPECT_EQ (about.backupFolderText(), backupRoot.getFullPathName());
    EXPECT_EQ (backups().size(), 1);
    EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
}

TEST_F (BackupRestoreTest, ABackupAndItsRestoreFromTheWindowGiveBackTheSameBytes)
{
    seedProject (20, "LONG SONG", 12);
    seedChordset (21, "MY SET");
    startDevice();
    openWindow();
    AppPreferences::setBackupFolder (backupRoot);
    auto& about = showAbout();
    const auto before = itemsOf (device->snapshot());
    ASSERT_GE (before.size(), 4u);

    const auto text = backUp (about);
    ASSERT_EQ (backups().size(), 1);
    const auto backup = backups()[0];
    EXPECT_TRUE (text.startsWith ("The backup is complete: " + juce::String (before.size()) + " items in " + backup.getFullPathName()))
        << text;
    const auto read = BackupManifest::read (backup);
    ASSERT_TRUE (read.manifest.has_value()) << read.error;
    EXPECT_TRUE (read.manifest->complete);
    EXPECT_TRUE (read.manifest->verify (backup).isEmpty());
    EXPECT_EQ (itemsOf (backup), before);
    EXPECT_TRUE (about.getHistoryText().getText().contains ("backup all " + backup.getFileName() + ": done"))
        << about.getHistoryText().getText();

    // The device loses LONG SONG and MY SET, and EMPTY becomes a different project of its name.
    const auto emptyProject = before.find ("project EMPTY");
    ASSERT_NE (emptyProject, before.end());
    replug ([&] {
        std::set<std::string> kept;
        for (const auto& [name, bytes] : before)
            if (name != "project LONG SONG" && name != "chord set MY SET" && name != "project EMPTY")
                kept.insert (name);
        keepOnly (stateFolder, kept);
        seedProject (30, "EMPTY", 3);
    });

    auto* restore = openRestore (about, backup);
    ASSERT_NE (restore, nullptr);
    const struct
    {
        const char* name;
        BackupComparison::State state;
        bool ticked;
    } expected[] = {
        { "LONG SONG", BackupComparison::State::onlyInBackup, true },
        { "MY SET", BackupComparison::State::onlyInBackup, true },
        { "EMPTY", BackupComparison::State::different, true },
        { "SKETCH", BackupComparison::State::same, false },
    };
    for (const auto& e : expected)
    {
        const int row = rowNamed (*restore, e.name);
        ASSERT_GE (row, 0) << e.name;
        EXPECT_EQ (restore->getRows()[(size_t) row].state, e.state) << e.name;
        EXPECT_EQ (restore->isTicked (row), e.ticked) << e.name;
    }
    // SKETCH is the same: a click on its box ticks it, a second one unticks it.
    const int sketch = rowNamed (*restore, "SKETCH");
    for (int clicks = 0; clicks < 2; ++clicks)
    {
        auto* box = dynamic_cast<juce::Button*> (restore->getTable().getCellComponent (RestoreWindow::tick, sketch));
        ASSERT_NE (box, nullptr);
        click (*box);
        EXPECT_EQ (restore->isTicked (sketch), clicks == 0);
    }
    // A row whose file is damaged cannot be ticked: none here.
    for (size_t i = 0; i < restore->getRows().size(); ++i)
        EXPECT_TRUE (restore->getRows()[i].problem.isEmpty()) << restore->getRows()[i].problem;

    click (restore->getSendButton());
    // EMPTY is on the device already: nothing is replaced without the answer.
    auto* question = waitForAlert (NameCollisionDialog::kTitle, kTransferMs);
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (alertText (question).contains ("EMPTY")) << alertText (question);
    pressAlertButton (question, "Replace");
    auto* summary = waitForAlert (DeviceRestore::kTitle, kTransferMs);
    ASSERT_NE (summary, nullptr);
    EXPECT_TRUE (alertText (summary).startsWith ("3 sent to Quillby, 0 skipped, 0 failed.")) << alertText (summary);
    closeAlertWindows();
    EXPECT_EQ (itemsOf (device->snapshot()), before);
    EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
}

TEST_F (BackupRestoreTest, TheCommandLineRestoresTheWindowsBackupAndTheWindowTheCommandLines)
{
    seedProject (20, "WINDOW SONG", 4);
    startDevice();
    openWindow();
    AppPreferences::setBackupFolder (backupRoot);
    auto& about = showAbout();
    const auto before = itemsOf (device->snapshot());
    ASSERT_TRUE (backUp (about).startsWith ("The backup is complete"));
    const auto windowBackup = backups()[0];

    // A second device, emptied, on a socket of its own.
    const auto otherState = folder / "other-state";
    keepOnly (otherState, {});
    quillby::sim::SimDevice::Options options;
    options.socketPath = (folder / "other.sock").getFullPathName().toStdString();
    options.stateFolder = otherState;
    quillby::sim::SimDevice other (options);
    ASSERT_TRUE (other.start());
    const auto restored = runCli ({ "restore", windowBackup.getFullPathName() }, options.socketPath);
    EXPECT_EQ (restored.exitCode, 0) << restored.output;
    EXPECT_EQ (itemsOf (other.snapshot()), before);

    // The command line's backup of a third set of items, restored from the window.
    const auto cliBackup = folder / "cli backup";
    keepOnly (otherState, {});
    other.stop();
    quillby::sim::SimLog quiet ([] (const std::string&) {});
    {
        quillby::sim::DeviceStore store (otherState, quiet);
        ASSERT_TRUE (store.open());
        ASSERT_TRUE (store.putProject (7, quillby::sim::makeDemoProject ("CLI SONG", 5, 11)));
        ASSERT_TRUE (store.putChordset (8, quillby::sim::makeDemoChordset ("CLI SET", 12)));
    }
    ASSERT_TRUE (other.start());
    const auto cliItems = itemsOf (other.snapshot());
    const auto backedUp = runCli ({ "backup", cliBackup.getFullPathName() }, options.socketPath);
    ASSERT_EQ (backedUp.exitCode, 0) << backedUp.output;
    other.stop();

    auto* restore = openRestore (about, cliBackup);
    ASSERT_NE (restore, nullptr);
    for (const char* name : { "CLI SONG", "CLI SET" })
    {
        const int row = rowNamed (*restore, name);
        ASSERT_GE (row, 0) << name;
        EXPECT_TRUE (restore->isTicked (row)) << name;
    }
    click (restore->getSendButton());
    auto* summary = waitForAlert (DeviceRestore::kTitle, kTransferMs);
    ASSERT_NE (summary, nullptr);
    EXPECT_TRUE (alertText (summary).startsWith ("2 sent to Quillby")) << alertText (summary);
    closeAlertWindows();
    const auto after = itemsOf (device->snapshot());
    for (const auto& [name, bytes] : cliItems)
    {
        ASSERT_EQ (after.count (name), 1u) << name;
        EXPECT_EQ (after.at (name), bytes) << name;
    }
    EXPECT_TRUE (about.getHistoryText().getText().contains ("restore all cli backup: 2 of 2 items sent")) << about.getHistoryText().getText();
    EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
}

//==============================================================================
// A backup that a fault stops: only whole files stay, the manifest says it is not
// complete, and the box says so.
struct BackupFault
{
    const char* what;
    std::function<void (quillby::sim::SimDevice&)> apply; ///< set when the second item begins
    const char* why;                                       ///< in the box
    bool userCancels = false; ///< the progress window's Cancel, once the fault is on
};

class BackupFaultTest : public BackupRestoreTest, public ::testing::WithParamInterface<BackupFault>
{
protected:
    static EngineTimingValues shortAnswerWait()
    {
        auto t = testEngineTimings();
        t.answerWaitMs = 2000; // a silent device is given up on soon
        return t;
    }
    ScopedTimings<EngineTimingValues> answerWait { shortAnswerWait() };
};

TEST_P (BackupFaultTest, LeavesOnlyWholeFilesAndSaysSo)
{
    seedProject (20, "F ONE", 2);
    seedProject (21, "F TWO", 30);
    seedProject (22, "F THREE", 2);
    startDevice();
    openWindow();
    AppPreferences::setBackupFolder (backupRoot);
    auto& about = showAbout();
    device->faults().setPacketDelayMs (5);
    click (about.getBackUpButton());
    // The fault comes once a few items are saved, while one is under way.
    ASSERT_TRUE (pumpUntil ([&] { return deviceLog.count ("-> 0x03") >= 3; }, kTransferMs));
    GetParam().apply (*device);
    if (GetParam().userCancels)
    {
        // A device that has gone quiet is waited for; the user gives up on it.
        ASSERT_TRUE (pumpUntil ([this] { return deviceLog.count ("silent") > 0; }, kTransferMs));
        auto* progress = progressWindow();
        ASSERT_NE (progress, nullptr);
        pressAlertButton (progress, "Cancel");
    }
    auto* box = waitForAlert (DeviceBackup::kTitle, kTransferMs);
    ASSERT_NE (box, nullptr);
    const auto text = alertText (box);
    closeAlertWindows();
    EXPECT_TRUE (text.startsWith ("The backup is not complete (")) << text;
    EXPECT_TRUE (text.contains (GetParam().why)) << text;
    EXPECT_TRUE (text.contains ("holds only the ")) << text;

    ASSERT_EQ (backups().size(), 1);
    const auto backup = backups()[0];
    const auto read = BackupManifest::read (backup);
    ASSERT_TRUE (read.manifest.has_value()) << read.error;
    EXPECT_FALSE (read.manifest->complete);
    EXPECT_TRUE (read.manifest->verify (backup).isEmpty()) << read.manifest->verify (backup).joinIntoString ("\n");
    // Nothing but the listed files: no piece of the item under way.
    const auto files = backup.findChildFiles (juce::File::findFiles, false, "*");
    EXPECT_EQ (files.size(), static_cast<int> (read.manifest->entries.size()) + 1);
    for (const auto& e : read.manifest->entries)
        EXPECT_TRUE (ItemFileFormat::problemWithWholeFile (backup.getChildFile (e.fileName), e.kind == BackupManifestEntry::Kind::project).isEmpty());
    EXPECT_TRUE (pumpUntil ([] { return progressWindow() == nullptr; }, 10000));
}

INSTANTIATE_TEST_SUITE_P (
    Faults, BackupFaultTest,
    ::testing::Values (BackupFault { "refusal", [] (quillby::sim::SimDevice& d) { d.faults().refuseNthRequestOf (0x03, 1); }, "could not be saved" },
                       BackupFault { "silence", [] (quillby::sim::SimDevice& d) { d.faults().setSilenceAfterPackets (2); }, "it was cancelled", true },
                       BackupFault { "unplug", [] (quillby::sim::SimDevice& d) { d.stop(); }, "Quillby is no longer connected" }),
    [] (const ::testing::TestParamInfo<BackupFault>& fault) { return std::string (fault.param.what); });

// quillby-cli's device commands as a user runs them, against the simulated device in
// this process on its socket: what each prints, the files it writes, what reaches the
// device, the refusals made before asking it, and Ctrl+C during a transfer.
#include <gtest/gtest.h>

#include "DemoContent.h"
#include "SimDevice.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "storage/AppFolders.h"
#include "storage/BackupManifest.h"
#include "storage/ItemFileFormat.h"

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// Declared by hand so that posix_spawn can hand the child the test process's own environment.
extern char** environ;

namespace quillby::test
{
namespace
{
    // What one run of quillby-cli left behind: exitCode keeps -1 when there was no child to wait
    // for, and out and err hold the whole stdout and stderr files as read after it ended.
    struct CliRun
    {
        int exitCode = -1;
        juce::String out, err;
    };

    // Drops the framework's version banner, up to and including its first newline, so that checks
    // can use startsWith on the program's own first line. A stderr holding only the banner and no
    // newline comes back empty.
    juce::String withoutFrameworkBanner (const juce::String& s)
    {
        return s.startsWith ("JUCE v") ? s.fromFirstOccurrenceOf ("\n", false, false) : s;
    }
} // namespace

// Each test gets its own TempFolder that holds the socket, the captured stdout and stderr, the
// device state and every relative path a command names. A freshly started SimDevice listens on
// that socket before each test body runs.
class DeviceCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder the imports go to; quillby-cli writes only into folders that exist.
        ASSERT_TRUE (file ("out").createDirectory());
        // SetUp starts the device with no faults; a test that needs faults sets them later through
        // device->faults().
        startDevice();
    }

    // Resets any previous device before building the new one, so the new device starts on the same
    // socket path and state folder.
    void startDevice (sim::FaultSettings faults = {})
    {
        device.reset();
        sim::SimDevice::Options o;
        o.socketPath = socket.getFullPathName().toStdString();
        o.stateFolder = folder / "state";
        o.faults = std::move (faults);
        // Each line is added to log without the lock, and the hook is called under hookLock.
        // onDeviceLine therefore never replaces the hook while a call to it is running, and a hook
        // must never call onDeviceLine itself.
        o.logSink = [this] (const std::string& l) {
            log.add (l);
            const std::lock_guard<std::mutex> guard (hookLock);
            if (lineHook)
                lineHook (l);
        };
        device = std::make_unique<sim::SimDevice> (o);
        ASSERT_TRUE (device->start());
    }

    /** Starts quillby-cli in the folder on the device's socket; answers its process id. */
    pid_t spawn (const juce::StringArray& arguments)
    {
        // Every run gets "--device <socket>" after its own arguments, so each command reaches this
        // fixture's device. The strings in args must outlive argv, because argv points into their
        // buffers.
        std::vector<std::string> args { QUILLBY_CLI_EXECUTABLE };
        for (auto& a : arguments)
            args.push_back (a.toStdString());
        args.push_back ("--device");
        args.push_back (socket.getFullPathName().toStdString());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);

        // The child's stdout and stderr go to the two fixture files, and O_TRUNC empties them at
        // each spawn. finish therefore reads only the output of the run it waited for.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, outFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen (&actions, 2, errFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child starts in the temp folder, so relative names such as "out" or "bk" resolve
        // there. posix_spawn is given no directory of its own here, so the test process switches
        // its own working directory just around the call and then switches back.
        const auto previous = juce::File::getCurrentWorkingDirectory();
        folder.get().setAsCurrentWorkingDirectory();
        pid_t pid = 0;
        const int started = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
        previous.setAsCurrentWorkingDirectory();
        posix_spawn_file_actions_destroy (&actions);
        // EXPECT rather than ASSERT because this function returns a value. A failed start answers
        // pid 0, which finish then does not wait for.
        EXPECT_EQ (started, 0);
        return started == 0 ? pid : 0;
    }

    CliRun finish (pid_t pid)
    {
        CliRun r;
        // The wait has no timeout of its own. A child ended by a signal reports 128 plus the
        // signal number, as a shell would, so a death by SIGINT (2) reads as 130, where a handled
        // Ctrl+C gives the program's own code.
        int status = 0;
        // The program ends by itself: every wait in it has a limit.
        if (pid > 0 && ::waitpid (pid, &status, 0) == pid)
            r.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        r.out = outFile.loadFileAsString();
        // Only stderr is stripped of the banner; stdout is compared as written.
        r.err = withoutFrameworkBanner (errFile.loadFileAsString());
        return r;
    }

    // Spawns the command and blocks until it ends; the device keeps answering on its own thread
    // meanwhile.
    CliRun run (const juce::StringArray& arguments) { return finish (spawn (arguments)); }

    /** Calls the hook on the device's thread with each line it logs, before that answer leaves. */
    void onDeviceLine (std::function<void (const std::string&)> hook)
    {
        // An empty function clears the hook. The lock means that once this returns, no call to the
        // old hook is still running.
        const std::lock_guard<std::mutex> guard (hookLock);
        lineHook = std::move (hook);
    }

    /** Runs the command; at the first device line for which 'isMoment' holds, the device
        waits there while it is set to close the connection after 'packets' more packets (the
        fault is set from this thread: the device's own locks are held while it logs). */
    CliRun disconnectAt (const juce::StringArray& arguments, std::function<bool (const std::string&)> isMoment, int packets)
    {
        // A handshake between the device thread and this thread. The first matching line sets
        // reached and then holds the device until applied is set. Meanwhile this thread sees
        // reached, arms the disconnect and sets applied. The packet count therefore starts exactly
        // at that line, and reached.exchange makes later matches pass without waiting.
        std::atomic<bool> reached { false }, applied { false };
        onDeviceLine ([&] (const std::string& line) {
            if (isMoment (line) && ! reached.exchange (true))
            {
                // If the wait runs out, the failure is recorded and the device goes on without the
                // fault.
                EXPECT_TRUE (waitUntil ([&] { return applied.load(); }));
            }
        });
        const auto pid = spawn (arguments);
        EXPECT_TRUE (waitUntil ([&] { return reached.load(); }));
        // With packets 3, the connection closes after three more packets from this point.
        device->faults().setDisconnectAfterPackets (packets);
        applied = true;
        auto r = finish (pid);
        // The hook captures the local atomics and isMoment by reference, so it must be cleared
        // before they go out of scope at return.
        onDeviceLine ({});
        return r;
    }

    /** Runs the command and presses Ctrl+C once, when the device logs a line containing
        'moment'. 'holdAnswer': the device's answer waits until the program said that it
        asked for the cancel, so the cancel is in before that answer. */
    CliRun interruptAt (const juce::StringArray& arguments, const std::string& moment, bool holdAnswer = false)
    {
        // pid is atomic because the hook reads it on the device thread while this thread stores it
        // after spawn returns. Lines logged before that store are ignored.
        std::atomic<pid_t> pid { 0 };
        std::atomic<bool> sent { false };
        onDeviceLine ([&] (const std::string& line) {
            // sent.exchange comes last in the condition, so a line that fails the other tests
            // never uses up the single Ctrl+C.
            if (line.find (moment) == std::string::npos || pid.load() <= 0 || sent.exchange (true))
                return;
            ::kill (pid.load(), SIGINT);
            if (holdAnswer)
            {
                // Blocks the device thread, and so its next answer, until the program's stderr
                // shows that it has asked for the cancel.
                EXPECT_TRUE (waitUntil ([&] { return errFile.loadFileAsString().contains ("cancelling"); }));
            }
        });
        pid = spawn (arguments);
        auto r = finish (pid);
        onDeviceLine ({});
        // Checked after the run, so a moment that never came is reported even when the exit code
        // happened to match.
        EXPECT_TRUE (sent.load()) << "\"" << moment << "\" never came";
        return r;
    }

    // A path relative to the temp folder, the same place the child resolves relative arguments.
    juce::File file (const juce::String& name) const { return folder / name; }

    /** The backup stopped early: its manifest says so and lists exactly its item files,
        'saved' of them, each whole and as listed. */
    static void expectIncompleteBackup (const juce::File& backup, int saved)
    {
        // The ASSERT ends only this helper; the calling test goes on with its other checks.
        const auto read = BackupManifest::read (backup);
        ASSERT_TRUE (read.manifest) << read.error;
        EXPECT_FALSE (read.manifest->complete);
        EXPECT_EQ (read.manifest->entries.size(), (size_t) saved);
        // The item files are counted on disk apart from the manifest, so a file written without an
        // entry, or an entry without its file, fails one of the two counts.
        const auto files = backup.findChildFiles (juce::File::findFiles, false, "*.prj;*.chs");
        EXPECT_EQ (files.size(), saved);
        for (const auto& f : files)
            EXPECT_EQ (ItemFileFormat::problemWithWholeFile (f, f.hasFileExtension ("prj")), "") << f.getFileName();
        // verify answers a list of problems, which is empty when every listed file matches.
        EXPECT_TRUE (read.manifest->verify (backup).isEmpty()) << read.manifest->verify (backup).joinIntoString ("\n");
    }

    // Members are built in declaration order, so folder must come before the files derived from
    // it.
    TempFolder folder;
    juce::File socket = folder / "sim.sock";
    juce::File outFile = folder / "stdout.txt";
    juce::File errFile = folder / "stderr.txt";
    LineLog log;
    std::mutex hookLock;
    std::function<void (const std::string&)> lineHook;
    // Declared last so that it is destroyed first: its log sink uses log, hookLock and lineHook,
    // which must still exist while the device shuts down.
    std::unique_ptr<sim::SimDevice> device;
};

TEST_F (DeviceCommandTest, ListsShowTheDeviceContent)
{
    // Each run is a separate process with its own connection to the same device.
    auto r = run ({ "list", "projects" });
    EXPECT_EQ (r.exitCode, 0) << r.err;
    EXPECT_TRUE (r.out.contains ("001  HOUSE 124"));
    // The free room and the project in use both come from the device's demo content.
    EXPECT_TRUE (r.out.contains ("room for 59 more projects and 1009 pattern blocks; project 0 is in use")) << r.out;
    r = run ({ "list", "chordsets" });
    EXPECT_EQ (r.exitCode, 0) << r.err;
    EXPECT_TRUE (r.out.contains ("007  NEO SOUL"));
}

// Each step works on the device state the step before left behind, so the export sees the deleted
// slot and the backup sees the renamed chord set.
TEST_F (DeviceCommandTest, ImportExportRenameDeleteAndBackupChangeWhatTheyShould)
{
    // The application's import in progress, in the shared temporary folder: the program
    // imports beside it without touching it, and leaves nothing of its own behind.
    const auto sharedTemporary = AppFolders::temporaryFolder();
    const auto applicationImport = sharedTemporary.getChildFile ("tempProject.prj");
    ASSERT_TRUE (sharedTemporary.createDirectory() && applicationImport.replaceWithText ("block 0 of another import"));

    auto r = run ({ "import", "project", "1", "--to", "out" });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_EQ (applicationImport.loadFileAsString(), "block 0 of another import");
    // One child in the whole shared folder means the program left no file or folder of its own
    // there.
    EXPECT_EQ (sharedTemporary.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    // The imported file is named after the item, followed by an underscore and a suffix, and lands
    // in the folder given by --to.
    const auto imported = file ("out").findChildFiles (juce::File::findFiles, false, "HOUSE 124_*.prj");
    ASSERT_EQ (imported.size(), 1);
    EXPECT_TRUE (r.out.contains ("imported project 1 \"HOUSE 124\" to " + imported[0].getFullPathName()));
    EXPECT_TRUE (r.err.contains ("100%")) << "the progress bar";
    // Read before the delete, so that it keeps the bytes the export is compared with.
    const auto original = device->snapshot().projects.at (1);
    // One 4096-byte header block plus one block per pattern; HOUSE 124 has 8 patterns, so 4096 × 9
    // = 36864 bytes.
    EXPECT_EQ (imported[0].getSize(), (juce::int64) (4096 * (1 + original.patterns.size())));

    EXPECT_EQ (run ({ "delete", "project", "1" }).exitCode, 0);
    EXPECT_EQ (device->snapshot().projects.count (1), 0u);
    r = run ({ "export", "project", imported[0].getFullPathName() });
    EXPECT_EQ (r.exitCode, 0) << r.err;
    EXPECT_TRUE (r.out.contains ("exported project \"HOUSE 124\" with 8 pattern blocks to the device"));
    const auto s = device->snapshot();
    // Matched by content, not by slot, because the export is free to store the project under
    // another ID.
    EXPECT_TRUE (std::any_of (s.projects.begin(), s.projects.end(), [&] (auto& p) {
        return p.second.header == original.header && p.second.patterns == original.patterns;
    }));

    r = run ({ "rename", "chordset", "7", "DEEP SOUL" });
    EXPECT_EQ (r.exitCode, 0) << r.err;
    EXPECT_EQ (device->snapshot().chordsets.at (7).name(), "DEEP SOUL");

    r = run ({ "backup", "bk" });
    EXPECT_EQ (r.exitCode, 0) << r.err;
    // 5 projects and 3 chord sets, the 8 items that later tests count.
    EXPECT_EQ (file ("bk").findChildFiles (juce::File::findFiles, false, "*.prj").size(), 5);
    EXPECT_EQ (file ("bk").findChildFiles (juce::File::findFiles, false, "*.chs").size(), 3);
}

namespace
{
    // What the device holds, by item name, so that a restore that puts items under other IDs compares equal.
    std::map<std::string, std::vector<sim::Bytes>> contentByName (const sim::SimDevice::Snapshot& s)
    {
        // Keys carry "project " or "chord set " in front, so items of different kinds with the
        // same name stay apart. Two items of one kind with one name would share a key.
        std::map<std::string, std::vector<sim::Bytes>> content;
        for (const auto& [number, p] : s.projects)
        {
            // The header goes in front of the patterns, the same block order as a .prj file.
            auto blocks = p.patterns;
            blocks.insert (blocks.begin(), p.header);
            content["project " + p.name()] = blocks;
        }
        for (const auto& [number, c] : s.chordsets)
            content["chord set " + c.name()] = { c.block };
        return content;
    }
} // namespace

TEST_F (DeviceCommandTest, RestorePutsABackupBackAndSkipsWhatIsThere)
{
    // Keyed by name, the comparison ignores which slots the restore picks.
    const auto original = contentByName (device->snapshot());
    auto r = run ({ "backup", "bk" });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    ASSERT_EQ (run ({ "delete", "project", "1" }).exitCode, 0);
    ASSERT_EQ (run ({ "delete", "chordset", "7" }).exitCode, 0);
    ASSERT_FALSE (contentByName (device->snapshot()) == original);

    r = run ({ "restore", "bk" });
    EXPECT_EQ (r.exitCode, 0) << r.err;
    // The two deleted items come back with their exact blocks, even under new IDs.
    EXPECT_TRUE (contentByName (device->snapshot()) == original) << "the device holds what it held before";
    EXPECT_TRUE (r.out.contains ("exported project \"HOUSE 124\" with 8 pattern blocks to the device")) << r.out;
    EXPECT_TRUE (r.out.contains ("exported chord set \"NEO SOUL\" to the device")) << r.out;
    EXPECT_TRUE (r.out.contains ("skipped SKETCH_")) << r.out;
    EXPECT_TRUE (r.out.contains ("the device already has a project named \"SKETCH\"")) << r.out;
    // 8 items in the backup: the 2 deleted ones are copied, and the 6 still on the device are
    // skipped by name.
    EXPECT_TRUE (r.out.contains (": 2 copied, 6 skipped, 0 failed")) << r.out;
    EXPECT_TRUE (r.err.contains ("100%")) << "the progress bar";

    // The files go in the order of their names: the first line of each is in that order.
    auto names = file ("bk").findChildFiles (juce::File::findFiles, false, "*.prj;*.chs");
    // compareNatural sorts numbers inside file names by value rather than character by character.
    std::sort (names.begin(), names.end(), [] (auto& a, auto& b) { return a.getFileName().compareNatural (b.getFileName()) < 0; });
    int previous = -1;
    for (const auto& f : names)
    {
        // Cuts the last two underscore-separated parts off the file name, so "A_B_C.prj" becomes
        // "A", the item's name.
        const auto name = f.getFileName().upToLastOccurrenceOf ("_", false, false).upToLastOccurrenceOf ("_", false, false);
        // A copied item is printed with its name in quotes, and a skipped one with its file name,
        // so the larger of the two indexes is the item's place. A file found in neither way gives
        // -1 and fails the check.
        const int at = juce::jmax (r.out.indexOf ("\"" + name + "\""), r.out.indexOf (f.getFileName()));
        EXPECT_GT (at, previous) << f.getFileName() << " in\n" << r.out;
        previous = at;
    }

    // Nothing to do the second time: every name is on the device. Without its manifest,
    // as a backup from before it, the folder's files are found all the same.
    ASSERT_TRUE (file ("bk").getChildFile (BackupManifest::kFileName).deleteFile());
    // Without a manifest the restore goes by the .prj and .chs files it finds in the folder.
    r = run ({ "restore", "bk" });
    EXPECT_EQ (r.exitCode, 0) << r.err;
    // All 8 items are on the device after the first restore, so each is skipped.
    EXPECT_TRUE (r.out.contains (": 0 copied, 8 skipped, 0 failed")) << r.out;
}

TEST_F (DeviceCommandTest, RestoreStopsAtTheFirstNoRoom)
{
    ASSERT_EQ (run ({ "backup", "bk" }).exitCode, 0);
    ASSERT_EQ (run ({ "delete", "project", "1" }).exitCode, 0);
    ASSERT_EQ (run ({ "delete", "project", "5" }).exitCode, 0);
    // The device now refuses every store for lack of room, while the two deleted slots are really
    // free.
    device->faults().setNoRoom (true);
    const auto r = run ({ "restore", "bk" });
    // Applies empty settings, undoing the no-room fault for the checks that follow.
    device->faults().apply ({});
    // 15 is the exit code for no room, the same one a single export gets in
    // DeviceFailuresNameTheOperationAndTheCode.
    EXPECT_EQ (r.exitCode, 15) << r.err;
    EXPECT_TRUE (r.err.contains ("quillby-cli: export project \"HOUSE 124\": no room on the device (2001)")) << r.err;
    EXPECT_TRUE (r.err.contains ("quillby-cli: restore: the device is full; stopped before ")) << r.err;
    EXPECT_TRUE (r.out.contains (": 0 copied, ")) << r.out;
    EXPECT_TRUE (r.out.contains (" skipped, 1 failed")) << r.out;
    // Before the stop, items still on the device are skipped without any export, which is why the
    // counts read 0 copied and exactly 1 failed.
    EXPECT_FALSE (r.out.contains ("SKETCH")) << "SKETCH comes after HOUSE 124 and is not tried: " << r.out;
    EXPECT_EQ (device->snapshot().projects.count (5), 0u);
}

TEST_F (DeviceCommandTest, PatternGoesToAMidiFileAndBack)
{
    // "-o p.mid" resolves inside the temp folder, where the child starts.
    auto r = run ({ "pattern", "get", "--bars", "2", "-o", "p.mid" });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_GT (file ("p.mid").getSize(), 30);
    r = run ({ "pattern", "send", "p.mid", "--bars", "1" });
    EXPECT_EQ (r.exitCode, 0) << r.err;
    // log holds this test's device lines only, so exactly one pattern was taken, with the length
    // that --bars asked for.
    EXPECT_EQ (log.count ("taken as the current pattern, 1 bars"), 1);
    // The second bar of the file does not fit into one: said as quantise says it.
    EXPECT_TRUE (r.out.contains (" quantised into 1 bar. Did not fit: ")) << r.out;
    EXPECT_TRUE (r.out.contains (" beyond the length")) << r.out;
}

TEST_F (DeviceCommandTest, RefusalsBeforeAskingTheDevice)
{
    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };
    // Each row is the arguments, the exit code and the start of the one stderr line. Here 18 is a
    // bad name or an item in use, 19 an item the device lacks, 2 a bad ID or missing folder, 3 an
    // unreadable file, and 9 a folder that cannot be made. "THIRTEEN CHAR" and "SIXTEEN CHARS XX"
    // are each one character over their limits of 12 and 15.
    const Case cases[] = {
        { { "rename", "project", "5", "" }, 18, "rename project 5: the name is empty" },
        { { "rename", "project", "5", "THIRTEEN CHAR" }, 18, "rename project 5: the name is longer than 12 characters" },
        { { "rename", "chordset", "0", "SIXTEEN CHARS XX" }, 18, "rename chord set 0: the name is longer than 15 characters" },
        { { "rename", "project", "5", "A/B" }, 18, "rename project 5: the name has a character that is not allowed" },
        { { "rename", "project", "5", "HOUSE 124" }, 18, "rename project 5: the device already has a project named \"HOUSE 124\"" },
        { { "rename", "project", "0", "OTHER" }, 18, "rename project 0: the project is in use on the device" },
        { { "delete", "project", "0" }, 18, "delete project 0: the project is in use on the device" },
        { { "delete", "chordset", "50" }, 19, "delete chord set 50: the device has no such chord set" },
        { { "import", "project", "33" }, 19, "import: the device has no project 33" },
        { { "import", "project", "64" }, 2, "import: \"64\" is not a project ID" },
        { { "export", "project", "missing.prj" }, 3, "export project: cannot read" },
        { { "rename", "project", "5", "TAB\tNAME" }, 18, "rename project 5: the name has a character that is not allowed" },
        { { "export", "project", "set.chs" }, 3, "export project: cannot read " },
        { { "export", "project", "cut.prj" }, 3, "export project: cannot read " },
        { { "export", "chordset", "whole.prj" }, 3, "export chord set: cannot read " },
        { { "backup", "blocker" }, 9, "backup: cannot create the folder " },
        { { "pattern", "send", "missing.mid" }, 3, "pattern send: cannot read" },
        // An output whose folder is missing: a typing slip, not a wish for new folders.
        { { "import", "project", "1", "--to", "nowhere" }, 2, "import: the folder " },
        { { "import", "project", "1", "--to", "stdout.txt" }, 2, "import: " },
        { { "pattern", "get", "-o", "nowhere/p.mid" }, 2, "pattern: the folder " },
        { { "backup", "nowhere/bk" }, 2, "backup: the folder " },
        { { "restore", "nowhere" }, 2, "restore: the folder " },
    };
    // A chord-set file offered as a project, a project cut short (as "head -c 20000"
    // would), a project offered as a chord set, a regular file where a folder should be.
    const auto whole = sim::makeDemoProject ("WHOLE", 4, 1);
    juce::MemoryBlock wholeBytes (whole.header.data(), whole.header.size());
    for (const auto& p : whole.patterns)
        wholeBytes.append (p.data(), p.size());
    const auto chordset = sim::makeDemoChordset ("A SET", 2);
    ASSERT_TRUE (file ("set.chs").replaceWithData (chordset.block.data(), chordset.block.size()));
    // 20000 = 4 × 4096 + 3616, so the file ends partway through a block.
    ASSERT_TRUE (file ("cut.prj").replaceWithData (wholeBytes.getData(), 20000));
    ASSERT_TRUE (file ("whole.prj").replaceWithData (wholeBytes.getData(), wholeBytes.getSize()));
    // backup must then create "blocker" as a folder, which fails because a file already has that
    // name.
    ASSERT_TRUE (file ("blocker").replaceWithText ("a file, not a folder"));

    // Every case runs against the unchanged demo device, since none of them may reach it.
    for (const auto& c : cases)
    {
        const auto r = run (c.arguments);
        EXPECT_EQ (r.exitCode, c.exitCode) << c.arguments.joinIntoString (" ") << ": " << r.err;
        EXPECT_TRUE (r.err.startsWith (juce::String ("quillby-cli: ") + c.message)) << r.err;
        // trimEnd lets the single line end in a newline; any other newline fails the check.
        EXPECT_EQ (r.err.trimEnd().indexOfChar ('\n'), -1) << "one line: " << r.err;
    }
    EXPECT_FALSE (file ("nowhere").exists());
    // log gathers every device line of all 22 runs, so a zero count means that request code never
    // arrived.
    EXPECT_EQ (log.count ("<- 0x01"), 0) << "no delete reached the device";
    EXPECT_EQ (log.count ("<- 0x02"), 0) << "no rename reached the device";
    EXPECT_EQ (log.count ("<- 0x03"), 0) << "no import reached the device";
    EXPECT_EQ (log.count ("<- 0x04"), 0) << "no export query reached the device";
    EXPECT_EQ (log.count ("<- 0x54"), 0) << "no export query reached the device";
}

TEST_F (DeviceCommandTest, DeviceFailuresNameTheOperationAndTheCode)
{
    // Plain text with a .mid name, so reading the file succeeds and turning it into a pattern
    // fails.
    file ("bad.mid").replaceWithText ("no MIDI here");
    const auto project = sim::makeDemoProject ("NEW ONE", 1, 4);
    juce::MemoryBlock bytes (project.header.data(), project.header.size());
    bytes.append (project.patterns[0].data(), project.patterns[0].size());
    file ("new.prj").replaceWithData (bytes.getData(), bytes.getSize());

    struct Case
    {
        std::function<void (sim::FaultInjector&)> fault;
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };
    // Each row sets one fault, runs one command and names its exit code and its message, which
    // holds the operation and the device's code. The version rows set the device's pattern version
    // older or newer so that one side finds the other's data old.
    const Case cases[] = {
        { [] (sim::FaultInjector& f) { f.setNoRoom (true); }, { "export", "project", "new.prj" }, 15, "export project \"NEW ONE\": no room on the device (2001)" },
        // A refused list is 0176; the line names the command that was run.
        { [] (sim::FaultInjector& f) { f.setRefusedRequests (2); }, { "import", "chordset", "0" }, 13, "import chord set 0: failed (0176)" },
        { [] (sim::FaultInjector& f) { f.setBusyRequests (1); }, { "import", "project", "1" }, 16, "import project 1: the device is busy (2005)" },
        { [] (sim::FaultInjector& f) { f.setBusyRequests (1); }, { "export", "project", "new.prj" }, 16, "export project \"NEW ONE\": the device is busy (2005)" },
        { [] (sim::FaultInjector& f) { f.setBusyRequests (1); }, { "list", "chordsets" }, 16, "list chord sets: the device is busy (2005)" },
        { [] (sim::FaultInjector& f) { f.setPatternVersion (sim::kOldPatternVersion); }, { "pattern", "get", "-o", "x.mid" }, 5, "pattern get: The pattern data of Quillby is old." },
        { [] (sim::FaultInjector& f) { f.setPatternVersion (sim::kNewPatternVersion); }, { "pattern", "send", "bad.mid" }, 6, "pattern send: The pattern data of Quillby Manager is old." },
        { [] (sim::FaultInjector&) {}, { "pattern", "send", "bad.mid" }, 10, "pattern send: the MIDI file cannot be turned into a pattern" },
        { [] (sim::FaultInjector& f) { f.setMalformedAnswer (0x50, sim::AnswerLength::oneLong); }, { "list", "chordsets" }, 13, "list chord sets: the device's answer has the wrong size (0175)" },
        { [] (sim::FaultInjector& f) { f.setCrcErrors (1); }, { "list", "projects" }, 12, "list projects: the device's answer arrived damaged (its checksum did not match)" },
    };
    // Each fault is set just before its run and cleared just after, so no case inherits another's
    // fault.
    for (const auto& c : cases)
    {
        c.fault (device->faults());
        const auto r = run (c.arguments);
        // Cleared before the checks, so that a failing check cannot leave the fault in place for
        // the next case.
        device->faults().apply ({});
        EXPECT_EQ (r.exitCode, c.exitCode) << c.arguments.joinIntoString (" ") << ": " << r.err;
        EXPECT_TRUE (r.err.contains (juce::String ("quillby-cli: ") + c.message)) << r.err;
    }
    // The failed "pattern get" left no output file behind.
    EXPECT_FALSE (file ("x.mid").exists());

    // With the device destroyed nothing listens on the socket, and the program reports that no
    // Quillby is connected (exit 11).
    device.reset();
    const auto r = run ({ "list", "projects" });
    EXPECT_EQ (r.exitCode, 11);
    EXPECT_TRUE (r.err.startsWith ("quillby-cli: list: no Quillby is connected")) << r.err;
}

TEST_F (DeviceCommandTest, CtrlCDuringAnImportCancelsItAndLeavesNoFile)
{
    // HOUSE 124 has 9 blocks: between two of them, and after the last one.
    for (const auto* moment : { "-> 0x03 import project: block 1 of 9", "all 9 blocks sent" })
    {
        SCOPED_TRACE (moment);
        // holdAnswer keeps the device's next answer back until the program has said it is
        // cancelling, so the cancel is always in first.
        const auto r = interruptAt ({ "import", "project", "1", "--to", "out" }, moment, true);
        EXPECT_EQ (r.exitCode, 17) << r.err;
        EXPECT_TRUE (r.err.contains ("quillby-cli: import project 1: cancelled")) << r.err;
        EXPECT_TRUE (file ("out").findChildFiles (juce::File::findFiles, false).isEmpty());
    }
    // log spans both runs: only the cancel after block 1 stops the device mid-transfer, and the
    // one after the last block adds no such line.
    EXPECT_EQ (log.count ("stopped by the computer after block 1"), 1);
}

TEST_F (DeviceCommandTest, CtrlCBeforeTheTransferEndsAsACancel)
{
    // Pressed while the program connects or lists: no 130, no transfer, nothing written.
    for (const auto* moment : { "computer connected", "<- 0x00 project info" })
    {
        SCOPED_TRACE (moment);
        // Without holdAnswer, because there is no transfer answer yet to hold back.
        const auto r = interruptAt ({ "import", "project", "1", "--to", "out" }, moment);
        EXPECT_EQ (r.exitCode, 17) << r.err;
        EXPECT_TRUE (r.err.contains (": cancelled")) << r.err;
        EXPECT_TRUE (file ("out").findChildFiles (juce::File::findFiles, false).isEmpty());
    }
}

TEST_F (DeviceCommandTest, CtrlCTooLateForAnExportSaysTheExportFinished)
{
    const auto project = sim::makeDemoProject ("LATE ONE", 2, 4);
    juce::MemoryBlock bytes (project.header.data(), project.header.size());
    for (const auto& p : project.patterns)
        bytes.append (p.data(), p.size());
    ASSERT_TRUE (file ("late.prj").replaceWithData (bytes.getData(), bytes.getSize()));

    // The device has stored the project when the Ctrl+C comes: the truth is "exported".
    auto r = interruptAt ({ "export", "project", "late.prj" }, "stored as project");
    EXPECT_EQ (r.exitCode, 0) << r.err;
    EXPECT_TRUE (r.out.contains ("exported project \"LATE ONE\"")) << r.out;
    auto s = device->snapshot();
    // Exactly one LATE ONE: the Ctrl+C after "stored as project" neither undid the export nor made
    // a second copy.
    EXPECT_EQ (std::count_if (s.projects.begin(), s.projects.end(), [] (auto& p) { return p.second.name() == "LATE ONE"; }), 1);

    // One block earlier the cancel stops it, and the device keeps nothing.
    ASSERT_EQ (run ({ "delete", "project", std::to_string (std::find_if (s.projects.begin(), s.projects.end(), [] (auto& p) {
                                                     return p.second.name() == "LATE ONE"; })->first) }).exitCode, 0);
    // Looked up in the snapshot taken before the delete. The second run is cancelled after the
    // last pattern block but before the device reports the project stored.
    r = interruptAt ({ "export", "project", "late.prj" }, "pattern block 2 of 2 taken", true);
    EXPECT_EQ (r.exitCode, 17) << r.err;
    EXPECT_TRUE (r.err.contains ("quillby-cli: export project \"LATE ONE\": cancelled")) << r.err;
    s = device->snapshot();
    EXPECT_EQ (std::count_if (s.projects.begin(), s.projects.end(), [] (auto& p) { return p.second.name() == "LATE ONE"; }), 0);
    // Counted over the whole test: only the second export was aborted.
    EXPECT_EQ (log.count ("export aborted by the computer, nothing stored"), 1);
}

TEST_F (DeviceCommandTest, BackupStopsAtOnceWhenTheDeviceGoesAway)
{
    // The device closes the connection while it sends block 0 of the second item.
    int items = 0;
    // items counts only matching lines, because && skips the increment otherwise, so the second
    // item's block 0 is the moment. After that, reached keeps later matches from blocking the
    // device again.
    const auto r = disconnectAt ({ "backup", "bk" }, [&items] (const std::string& line) {
        return line.find ("import project: block 0 of") != std::string::npos && ++items == 2;
    }, 3);
    EXPECT_EQ (r.exitCode, 11) << r.err;
    EXPECT_TRUE (r.err.contains ("quillby-cli: backup: stopped, the device went away; saved 1 of 8 items to ")) << r.err;
    // "*" counts every file, so exactly one item file and the manifest, and nothing half-written.
    EXPECT_EQ (file ("bk").findChildFiles (juce::File::findFiles, false, "*").size(), 2) << "one item and the manifest";
    expectIncompleteBackup (file ("bk"), 1);
    EXPECT_TRUE (r.err.contains (": the device was disconnected\n")) << "the item it stopped at: " << r.err;
    // After the disconnect the backup asked for nothing more, so no chord set request reached the
    // device.
    EXPECT_EQ (log.count ("<- 0x53"), 0) << "no chord set was asked for after the device went away";
}

TEST_F (DeviceCommandTest, BackupManifestListsEveryItemAsTheDeviceHoldsIt)
{
    const auto r = run ({ "backup", "bk" });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto read = BackupManifest::read (file ("bk"));
    ASSERT_TRUE (read.manifest) << read.error;
    EXPECT_TRUE (read.manifest->complete);
    EXPECT_TRUE (read.manifest->verify (file ("bk")).isEmpty());
    const auto s = device->snapshot();
    // One entry for each item on the device, so none was left out and none listed twice.
    ASSERT_EQ (read.manifest->entries.size(), s.projects.size() + s.chordsets.size());
    for (const auto& e : read.manifest->entries)
    {
        SCOPED_TRACE (e.fileName);
        const auto f = file ("bk").getChildFile (e.fileName);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (f.loadFileAsData (bytes));
        EXPECT_EQ (e.size, (juce::int64) bytes.getSize());
        EXPECT_EQ (e.checksum, BackupManifest::checksumOf (bytes));
        EXPECT_TRUE (r.out.contains (f.getFullPathName())) << r.out;
        const bool project = e.kind == BackupManifestEntry::Kind::project;
        if (project)
        {
            ASSERT_EQ (s.projects.count (e.slot), 1u);
            const auto& p = s.projects.at (e.slot);
            EXPECT_EQ (e.name, juce::String (p.name()));
            EXPECT_EQ (e.patternCount, (int) p.patterns.size());
            // Block 0 plus one block per pattern, 4096 bytes each.
            EXPECT_EQ (e.size, (juce::int64) (4096 * (1 + p.patterns.size())));
            // Only the header is compared with the device; the checksum above covers the rest of
            // the file.
            EXPECT_EQ (std::memcmp (bytes.getData(), p.header.data(), p.header.size()), 0) << "block 0 is the device's";
        }
        else
        {
            ASSERT_EQ (s.chordsets.count (e.slot), 1u);
            EXPECT_EQ (e.name, juce::String (s.chordsets.at (e.slot).name()));
            // A chord set is a single 4096-byte block.
            EXPECT_EQ (e.size, 4096);
        }
    }
}

TEST_F (DeviceCommandTest, CtrlCDuringABackupLeavesAnIncompleteManifest)
{
    // holdAnswer keeps the device from answering until the program has asked for the cancel, so
    // the backup stops while it imports the first project.
    const auto r = interruptAt ({ "backup", "bk" }, "-> 0x03 import project: block 1 of 9", true);
    EXPECT_EQ (r.exitCode, 17) << r.err;
    // The text after "saved " starts with the count, which getIntValue reads from its leading
    // digits.
    const auto saved = r.err.fromFirstOccurrenceOf ("backup: stopped, cancelled; saved ", false, false);
    ASSERT_TRUE (saved.isNotEmpty()) << r.err;
    // The number of items saved depends on when the cancel took hold, so the count comes from the
    // program's own report.
    expectIncompleteBackup (file ("bk"), saved.getIntValue());

    // Its restore says that it restores part of a backup, and tries only what was saved.
    const auto restored = run ({ "restore", "bk" });
    EXPECT_EQ (restored.exitCode, 0) << restored.err;
    EXPECT_TRUE (restored.err.contains ("quillby-cli: restore: the backup in " + file ("bk").getFullPathName()
                                        + " did not run to its end; restoring the " + juce::String (saved.getIntValue()) + " items it saved"))
        << restored.err;
    // Every saved item is still on the device, so none is restored.
    EXPECT_TRUE (restored.out.contains ("restored 0 of " + juce::String (saved.getIntValue()) + " files")) << restored.out;
}

TEST_F (DeviceCommandTest, RestoreSkipsAFileThatDiffersFromTheManifest)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> change;
        const char* problem;
    };
    // Each case damages the HOUSE 124 file of its own fresh backup and expects the restore to skip
    // it with the given problem.
    const Case cases[] = {
        // A byte of a pattern block: the file is still a whole project file.
        { "one byte changed", [] (const juce::File& f) {
              juce::MemoryBlock bytes;
              f.loadFileAsData (bytes);
              // Offset 5000 lies in bytes 4096 to 8191, the first pattern block, so the header
              // stays intact and the file still reads as a whole project.
              static_cast<char*> (bytes.getData())[5000] ^= 1;
              f.replaceWithData (bytes.getData(), bytes.getSize());
          }, ": its bytes changed since the backup" },
        { "file removed", [] (const juce::File& f) { f.deleteFile(); }, ": the file is missing" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A separate backup folder for each case, so the second case does not meet the first one's
        // files.
        const auto backup = file (juce::String ("bk ") + c.what);
        ASSERT_EQ (run ({ "backup", backup.getFileName() }).exitCode, 0);
        const auto house = backup.findChildFiles (juce::File::findFiles, false, "HOUSE 124_*.prj");
        ASSERT_EQ (house.size(), 1);
        auto s = device->snapshot();
        const auto held = std::find_if (s.projects.begin(), s.projects.end(), [] (auto& p) { return p.second.name() == "HOUSE 124"; });
        ASSERT_NE (held, s.projects.end());
        const auto before = held->second;
        ASSERT_EQ (run ({ "delete", "project", std::to_string (held->first) }).exitCode, 0);
        // A file put into the folder after the backup is not in the manifest and not sent.
        ASSERT_TRUE (house[0].copyFileTo (backup.getChildFile ("LATER.prj")));
        // LATER.prj was copied before the change, so it is an intact HOUSE 124 file that would
        // have restored it. Its absence from the device shows it was left out only because the
        // manifest does not list it.
        c.change (house[0]);

        const auto r = run ({ "restore", backup.getFileName() });
        // 3 is the code for an unreadable file, the same one a bad file gets in
        // RefusalsBeforeAskingTheDevice.
        EXPECT_EQ (r.exitCode, 3) << r.err;
        EXPECT_TRUE (r.err.contains ("quillby-cli: restore: skipped " + house[0].getFileName() + c.problem)) << r.err;
        // The other 7 items are still on the device, and the damaged or missing file is the 1
        // failure.
        EXPECT_TRUE (r.out.contains (": 0 copied, 7 skipped, 1 failed")) << r.out;
        EXPECT_TRUE (r.err.contains ("quillby-cli: restore: 1 .prj or .chs files in " + backup.getFullPathName()
                                     + " are not in its manifest and are not sent")) << r.err;
        s = device->snapshot();
        EXPECT_EQ (std::count_if (s.projects.begin(), s.projects.end(), [] (auto& p) { return p.second.name() == "HOUSE 124"; }), 0)
            << "the changed file did not reach the device";

        // Put the project back for the next case, from the device's own bytes.
        juce::MemoryBlock bytes (before.header.data(), before.header.size());
        for (const auto& p : before.patterns)
            bytes.append (p.data(), p.size());
        ASSERT_TRUE (file ("house.prj").replaceWithData (bytes.getData(), bytes.getSize()));
        // The export may store HOUSE 124 under another ID, which is why the next case looks it up
        // by name.
        ASSERT_EQ (run ({ "export", "project", "house.prj" }).exitCode, 0);
    }
}

// The device takes the computer's acknowledgement of its first "working" answer to a
// rename and closes the connection: the computer then cannot say "go on". The edit did
// not happen, and the reason is the disconnection, not a failure of the device.
TEST_F (DeviceCommandTest, AnEditWhoseDeviceGoesAwayBeforeItsGoOnEndsAsADisconnection)
{
    // The answer's start, its acknowledgement and its data pass; the computer's verdict on it closes the connection.
    const auto r = disconnectAt ({ "rename", "project", "5", "GONE AWAY" }, [] (const std::string& line) {
        // At this line the device has sent its first "working" status for the rename. Three
        // packets later the connection closes, before the computer can tell the device to go on.
        return line.find ("rename project: status 1, working") != std::string::npos;
    }, 3);
    // 11, the code for a device that went away, and not the code for a device failure.
    EXPECT_EQ (r.exitCode, 11) << r.err;
    // Seen from the engine first as a write that failed, or from the unplug first.
    EXPECT_TRUE (r.err.contains ("quillby-cli: rename project 5: the device was disconnected")
                 || r.err.contains ("quillby-cli: rename project 5: the device went away")) << r.err;
    const auto s = device->snapshot();
    // No project took the new name, so the rename was never applied.
    EXPECT_EQ (std::count_if (s.projects.begin(), s.projects.end(), [] (auto& p) { return p.second.name() == "GONE AWAY"; }), 0);
}
} // namespace quillby::test

namespace quillby::test
{
// The same program against the quillby-sim program instead of the in-process device.
TEST_F (DeviceCommandTest, WorksAgainstTheSimulatorProgram)
{
    // Destroys the in-process device so that the separate program can listen on the same socket
    // path.
    device.reset();
    // With "--refuse 1" the program refuses the first request it gets, which is why the first
    // command fails.
    SimProcess program (socket.getFullPathName().toStdString(), folder / "program-state", { "--refuse", "1" });
    ASSERT_TRUE (program.waitUntilListening());

    auto r = run ({ "delete", "chordset", "7" });
    // 13 with code 0176, as a refused list gives against the in-process device.
    EXPECT_EQ (r.exitCode, 13) << "--refuse 1 refuses the list: " << r.err;
    EXPECT_TRUE (r.err.contains ("delete chord set 7: failed (0176)")) << r.err;

    r = run ({ "import", "project", "5", "--to", "out" });
    EXPECT_EQ (r.exitCode, 0) << r.err;
    const auto imported = file ("out").findChildFiles (juce::File::findFiles, false, "SKETCH_*.prj");
    ASSERT_EQ (imported.size(), 1);
    // SKETCH is 3 blocks of 4096 bytes: its header and 2 pattern blocks.
    EXPECT_EQ (imported[0].getSize(), 3 * 4096);

    EXPECT_EQ (run ({ "delete", "project", "5" }).exitCode, 0);
    EXPECT_EQ (run ({ "export", "project", imported[0].getFullPathName() }).exitCode, 0);
    r = run ({ "list", "projects" });
    EXPECT_TRUE (r.out.contains ("SKETCH")) << r.out;
    // Counted in the separate program's own output, since the fixture's log only gathers lines
    // from the in-process device.
    EXPECT_GE (program.outputLineCount ("<- 0x05 export project"), 4);
    EXPECT_EQ (program.terminate (SIGTERM), 0);
}
} // namespace quillby::test

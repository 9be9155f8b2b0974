#include "WindowSoakRun.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "AppChild.h"
#include "SimChild.h"
#include "XDriver.h"
#include "storage/ItemFileFormat.h"

#include <juce_audio_basics/juce_audio_basics.h>

extern char** environ;

namespace quillby::soak
{
namespace
{
    constexpr const char* kMainWindowName = "Quillby Manager";
    constexpr std::size_t kRememberedActions = 20;
    // Steps before the program's figures count as settled: the first ones open every page,
    // fill the framework's caches and start its thread pools.
    constexpr long kWarmUpSteps = 10;
    // Generous limits: a sanitizer build on a machine that also runs a CI job is slow, and
    // a silent device costs the program its whole patience (20 s) per request.
    constexpr double kStartLimitMs = 300000;
    constexpr double kConnectLimitMs = 60000;
    constexpr double kWindowLimitMs = 90000;
    constexpr double kStepLimitMs = 240000;
    constexpr double kMenuLimitMs = 10000;
    // A click on a greyed item (no device, a conversion running) leaves the menu open: it
    // gets an Escape after this long.
    constexpr double kMenuCloseMs = 2000;
    constexpr int kToolLimitMs = 90000;
    // A step ends once no window but the main one has been open for this long; longer once
    // a window was open, as one often leads to the next (a cancelled backup's progress
    // window to its report). A window that opens later still is met by the next step.
    constexpr double kQuietMs = 400;
    constexpr double kQuietAfterWindowsMs = 1500;
    constexpr int kPollMs = 20;
    // Looks at the window apart in time that must show the same pixels for it to count as
    // still (a page's slide draws a new picture every 33 ms).
    constexpr int kStillLookMs = 120;
    constexpr double kStillLimitMs = 10000;
    // How long a window that may be a progress window is left alone before its one button
    // (Cancel, or OK on a message) is pressed; a cancelled step presses it at a random
    // moment before that.
    constexpr int kPatienceMs = 2500;
    constexpr int kLatestCancelMs = 1500;
    constexpr int kNextAnswerMs = 2000;
    constexpr int kImpatientPercent = 12;
    // Tries of the drag that asks whether the window answers: a window that answers none of
    // them has not answered for a minute.
    constexpr int kAnswerTries = 4;
    constexpr int kAnswerTryMs = 15000;
    constexpr int kNudgeEveryPolls = 10; // every 200 ms
    // The answers to windows come from a stream of their own: which windows open, and when,
    // depends on timing, and the actions and faults must not follow it.
    constexpr std::uint64_t kAnswerStream = 0x9E3779B97F4A7C15ull;

    // The window's layout, in its own pixels (src/app/MainContentComponent.cpp,
    // src/pages/ViewDispatcher.cpp: a 10 px margin, tabs 100 px wide under it, the page
    // below the 32 px tab bar).
    constexpr int kTabY = 26;
    constexpr int kPageX = 10, kPageY = 42;
    // src/pages/TransferPage.cpp and ItemTable.h: the lists' first rows, 21 px each.
    constexpr int kFirstRowY = kPageY + 39 + 1 + 23;
    constexpr int kRowHeight = 21;
    constexpr int kVisibleRows = 10;
    constexpr int kDeviceRowX = kPageX + 15 + 120;
    constexpr int kComputerRowX = kPageX + 410 + 150;
    constexpr int kListMiddleY = kPageY + 39 + 118;
    struct Spot
    {
        const char* label;
        int x, y;
    };
    constexpr Spot kImportButton { "import (<-)", kPageX + 379, kPageY + 133 };
    constexpr Spot kExportButton { "export (->)", kPageX + 379, kPageY + 191 };
    constexpr Spot kDeviceRename { "device RENAME", kPageX + 235, kPageY + 291 };
    constexpr Spot kDeviceDelete { "device DELETE", kPageX + 310, kPageY + 291 };
    constexpr Spot kComputerRename { "PC/Mac RENAME", kPageX + 690, kPageY + 291 };
    constexpr Spot kComputerDelete { "PC/Mac DELETE", kPageX + 765, kPageY + 291 };
    // src/pages/SettingView.cpp
    constexpr Spot kBackUpButton { "Back Up", kPageX + 115, kPageY + 164 };
    constexpr Spot kRestoreButton { "Restore", kPageX + 255, kPageY + 164 };
    // src/pattern/page: the data panel, 40 px inside the page; its left half, below the
    // current pattern's numbers.
    constexpr Spot kPatternPanel { "PATTERN panel", kPageX + 40 + 280, kPageY + 40 + 160 };
    // Its right half takes MIDI files dropped from outside.
    constexpr Spot kPatternDrop { "PATTERN drop area", kPageX + 40 + 560, kPageY + 40 + 160 };
    // Over the connection text beside the tabs: no drop target there.
    constexpr int kPingX = 800, kPingY = 24;

    const char* const kPageNames[] = { "PROJECT", "CHORDSET", "PATTERN", "ABOUT" };

    bool startsWith (const std::string& text, const std::string& start) { return text.rfind (start, 0) == 0; }

    /** Runs a program to its end; its exit code, or -1 when it did not start or end in time. */
    int runTool (const std::vector<std::string>& words, const std::string& outputFile, const std::function<void()>& whileWaiting = {})
    {
        const pid_t pid = spawnWithOutput (words, outputFile, environ);
        if (pid <= 0)
            return -1;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds (kToolLimitMs);
        int status = 0;
        while (::waitpid (pid, &status, WNOHANG) != pid)
        {
            if (std::chrono::steady_clock::now() > limit)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (kPollMs));
            if (whileWaiting)
                whileWaiting();
        }
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    /** Each thread of the process with the kernel function it waits in. */
    std::string threadStates (int pid)
    {
        std::string out;
        const auto folder = juce::File ("/proc/" + juce::String (pid) + "/task");
        for (const auto& task : folder.findChildFiles (juce::File::findDirectories, false))
            out += "\n    " + task.getChildFile ("comm").loadFileAsString().trim().toStdString() + " ("
                   + task.getChildFile ("wchan").loadFileAsString().trim().toStdString() + ")";
        return out;
    }

    /** What is wrong with the file as an item file of its kind; empty when it is whole. */
    juce::String problemWith (const juce::File& file)
    {
        return ItemFileFormat::problemWithWholeFile (file, file.hasFileExtension ("prj"));
    }

    juce::String nameInFile (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return DeviceTruth::nameIn (file.hasFileExtension ("prj") ? Kind::project : Kind::chordset, bytes);
    }
} // namespace

WindowSoakRun::WindowSoakRun (WindowSoakOptions o)
    : options (std::move (o)), random (options.seed), answerRandom (options.seed ^ kAnswerStream), x (std::make_unique<XDriver>())
{
}

WindowSoakRun::~WindowSoakRun() = default;

int WindowSoakRun::between (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); }
bool WindowSoakRun::chance (int percent) { return between (0, 99) < percent; }
int WindowSoakRun::answerBetween (int low, int high) { return std::uniform_int_distribution<int> (low, high) (answerRandom); }
bool WindowSoakRun::answerChance (int percent) { return answerBetween (0, 99) < percent; }

double WindowSoakRun::nowMs() const
{
    return juce::Time::getMillisecondCounterHiRes() - startMs;
}

int WindowSoakRun::windowX (int px) const { return originX + px; }
int WindowSoakRun::windowY (int py) const { return originY + py; }

juce::File WindowSoakRun::dataFolder() const
{
    return home.getChildFile ("KAVRIN").getChildFile ("Quillby");
}

void WindowSoakRun::note (const std::string& action)
{
    const auto line = "#" + std::to_string (totals.steps) + " " + action;
    lastActions.push_back (line);
    if (lastActions.size() > kRememberedActions)
        lastActions.pop_front();
    if (options.verbose)
    {
        std::printf ("%8.1f %s\n", nowMs() / 1000.0, line.c_str());
        std::fflush (stdout);
    }
}

bool WindowSoakRun::fail (const std::string& why)
{
    if (failure.empty())
        failure = why;
    ++totals.failures;
    return false;
}

//==============================================================================
bool WindowSoakRun::prepare()
{
    const auto& work = options.workFolder;
    home = work.getChildFile ("home");
    stateFolder = work.getChildFile ("device");
    poolFolder = work.getChildFile ("pool");
    appFolder = work.getChildFile ("app");
    for (const auto& f : { home, home.getChildFile (".config/KAVRIN/Quillby Manager"), home.getChildFile (".local/share"),
                           home.getChildFile ("Backups"), poolFolder, appFolder, work.getChildFile ("midi") })
        f.createDirectory();
    // Backups go into a folder chosen before, so that Back Up runs without a folder chooser.
    home.getChildFile (".config/KAVRIN/Quillby Manager/preferences.json")
        .replaceWithText ("{\"backupFolder\": \"" + home.getChildFile ("Backups").getFullPathName() + "\"}\n");

    // The program keeps its log and history.txt beside itself when it may write there: a
    // copy of it in the work folder keeps this run's records apart from any other run's.
    const juce::File original (options.application);
    const auto copy = appFolder.getChildFile (original.getFileName());
    std::error_code error;
    std::filesystem::copy_file (original.getFullPathName().toStdString(), copy.getFullPathName().toStdString(),
                                std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        return fail ("cannot copy " + options.application + ": " + error.message());
    for (const char* beside : { "Resource", "Manual" })
        if (original.getSiblingFile (beside).exists())
            original.getSiblingFile (beside).createSymbolicLink (appFolder.getChildFile (beside), true);

    const auto socket = work.getChildFile ("sim.sock").getFullPathName().toStdString();
    sim = std::make_unique<SimChild> (options.simulator, socket, stateFolder.getFullPathName().toStdString());
    if (! sim->start())
        return fail (options.simulator + " did not start\n" + sim->recentOutput());

    // Files to drop from outside: the demo content's items, one cut short, one of no kind.
    const auto device = DeviceTruth::read (stateFolder);
    for (const auto kind : { Kind::project, Kind::chordset })
        for (const auto& [number, item] : device.items (kind))
            poolFolder.getChildFile ("Pool " + juce::String (number) + (kind == Kind::project ? ".prj" : ".chs")).replaceWithData (item.bytes.getData(), item.bytes.getSize());
    if (! device.projects.empty())
        poolFolder.getChildFile ("Cut Short.prj").replaceWithData (device.projects.begin()->second.bytes.getData(), 100);
    poolFolder.getChildFile ("Notes.txt").replaceWithText ("not an item\n");
    // MIDI files to drop onto the PATTERN page: four notes a beat apart, the same cut short,
    // and text under a MIDI file's name.
    static const std::uint8_t fourNotes[] = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                                              'M', 'T', 'r', 'k', 0, 0, 0, 40,
                                              0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0,
                                              0x00, 0x90, 64, 90, 0x83, 0x60, 0x80, 64, 0,
                                              0x00, 0x90, 67, 80, 0x83, 0x60, 0x80, 67, 0,
                                              0x00, 0x90, 72, 70, 0x83, 0x60, 0x80, 72, 0,
                                              0x00, 0xFF, 0x2F, 0x00 };
    poolFolder.getChildFile ("Pool Four Notes.mid").replaceWithData (fourNotes, sizeof (fourNotes));
    poolFolder.getChildFile ("Pool Cut Short.mid").replaceWithData (fourNotes, 30);
    poolFolder.getChildFile ("Pool Not MIDI.mid").replaceWithText ("not a MIDI file\n");

    std::map<std::string, std::string> environment {
        { "HOME", home.getFullPathName().toStdString() },
        { "XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toStdString() },
        { "XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toStdString() },
        { "QUILLBY_VIRTUAL_DEVICE", socket },
    };
    app = std::make_unique<AppChild> (copy.getFullPathName().toStdString(), environment,
                                      work.getChildFile ("app-output.txt").getFullPathName().toStdString());
    return startApplication();
}

bool WindowSoakRun::startApplication()
{
    // The program allows one instance per machine (a lock in /var/tmp): while another
    // copy runs (a test, another run), this one ends at once and is started again later.
    const auto limit = nowMs() + kStartLimitMs;
    while (nowMs() < limit)
    {
        if (! app->start())
            return fail ("cannot start " + options.application);
        std::string how;
        while (app->isRunning (how) && nowMs() < limit)
        {
            mainWindow = x->findByName (kMainWindowName);
            if (mainWindow != 0)
                break;
            std::this_thread::sleep_for (std::chrono::milliseconds (kPollMs));
        }
        if (mainWindow != 0)
            break;
        if (app->recentOutput (20).find ("Another instance") == std::string::npos)
            return fail ("the program " + how + " before its window opened\n" + app->recentOutput (30));
        note ("another copy of the program runs on this machine: waiting for it to end");
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
    }
    if (mainWindow == 0)
        return fail ("the program's window did not open");
    const auto connected = nowMs() + kConnectLimitMs;
    while (! sim->hasConnection() && nowMs() < connected)
        std::this_thread::sleep_for (std::chrono::milliseconds (kPollMs));
    if (! sim->hasConnection())
        return fail ("the program did not connect to the simulated device");
    return true;
}

//==============================================================================
void WindowSoakRun::goTo (Page wanted)
{
    const int index = (int) wanted;
    note (std::string ("click the ") + kPageNames[index] + " tab");
    x->click (windowX (60 + 100 * index), windowY (kTabY));
    page = wanted;
    waitForStillWindow();
}

void WindowSoakRun::waitForStillWindow()
{
    // The pages slide in and out: a click meant for the new page must wait until the window
    // has stopped changing (two looks in a row alike), or it lands on the old one.
    const auto limit = nowMs() + kStillLimitMs;
    auto last = x->pixelDigest (mainWindow);
    while (nowMs() < limit)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (kStillLookMs));
        const auto now = x->pixelDigest (mainWindow);
        if (now == last)
            return;
        last = now;
    }
}

void WindowSoakRun::act()
{
    const int pick = between (0, 99);
    if (pick < 8)
        goTo ((Page) between (0, 3));
    else if (pick < 14)
    {
        const bool forward = chance (50);
        const bool withTab = chance (30);
        note (std::string ("Ctrl+") + (withTab ? (forward ? "Tab" : "Shift+Tab") : (forward ? "PgDn" : "PgUp")));
        x->focus (mainWindow);
        if (withTab)
            x->key ("Tab", XDriver::control | (forward ? 0 : XDriver::shift));
        else
            x->key (forward ? "Next" : "Prior", XDriver::control);
        page = (Page) (((int) page + (forward ? 1 : 3)) % 4);
        waitForStillWindow();
        // The page the keys lead to is found again by a tab click before the next page action.
        pageKnown = false;
    }
    else if (pick < 74)
        actOnTransferPage (chance (50) ? Page::project : Page::chordset);
    else if (pick < 84)
        dropFiles (chance (60), chance (50) ? Kind::project : Kind::chordset);
    else if (pick < 94)
        actOnPatternPage();
    else
        actOnAboutPage();
    // An impatient user: now and then the next action follows at once, while what the last
    // one started may still be opening its windows.
    if (chance (kImpatientPercent))
    {
        note ("(at once)");
        act();
    }
}

void WindowSoakRun::actOnTransferPage (Page wanted)
{
    if (page != wanted || ! pageKnown)
    {
        goTo (wanted);
        pageKnown = true;
    }
    const auto rowY = [this] (int row) { return windowY (kFirstRowY + row * kRowHeight + kRowHeight / 2); };
    const auto clickRow = [&] (bool deviceSide, int row, int modifiers) {
        note (std::string ("click ") + (modifiers == XDriver::shift ? "Shift+" : modifiers == XDriver::control ? "Ctrl+" : "")
              + (deviceSide ? "Quillby" : "PC/Mac") + " row " + std::to_string (row));
        x->click (windowX (deviceSide ? kDeviceRowX : kComputerRowX), rowY (row), 1, modifiers);
    };
    const auto press = [this] (const Spot& spot) {
        note (std::string ("click ") + spot.label);
        x->click (windowX (spot.x), windowY (spot.y));
    };

    const int pick = between (0, 99);
    const bool deviceSide = chance (50);
    // Most actions work on a selection: one row, then now and then more with Shift or Ctrl.
    // Rows that hold something, mostly: the lists' lengths as the device and the folder
    // have them now (a row below the last one is a click on nothing).
    const auto kind = wanted == Page::project ? Kind::project : Kind::chordset;
    const int filled = deviceSide ? (int) DeviceTruth::read (stateFolder).items (kind).size()
                                  : dataFolder().getNumberOfChildFiles (juce::File::findFiles, kind == Kind::project ? "*.prj" : "*.chs");
    const auto anyRow = [&] { return chance (85) && filled > 0 ? between (0, std::min (filled, kVisibleRows) - 1) : between (0, kVisibleRows - 1); };
    const auto select = [&] {
        const int first = anyRow();
        clickRow (deviceSide, first, XDriver::none);
        for (int more = between (0, 3) == 0 ? between (1, 2) : 0; more > 0; --more)
            clickRow (deviceSide, anyRow(), chance (50) ? XDriver::shift : XDriver::control);
        return first;
    };
    if (pick < 20)
    {
        const int m = between (0, 9);
        clickRow (deviceSide, anyRow(), m < 6 ? XDriver::none : m < 8 ? XDriver::shift : XDriver::control);
    }
    else if (pick < 65)
    {
        // A button of the side, or now and then any button, whatever is selected.
        select();
        static constexpr const Spot* deviceButtons[] = { &kImportButton, &kDeviceRename, &kDeviceDelete, &kExportButton };
        static constexpr const Spot* computerButtons[] = { &kExportButton, &kComputerRename, &kComputerDelete, &kImportButton };
        const auto* spot = (deviceSide ? deviceButtons : computerButtons)[chance (85) ? between (0, 2) : 3];
        if (spot == &kDeviceRename || spot == &kComputerRename)
            expected = Question::rename;
        if (spot == &kDeviceDelete || spot == &kComputerDelete)
            expected = Question::remove;
        press (*spot);
    }
    else if (pick < 85)
    {
        // Keys reach the list that holds the focus: a click on one of its rows gives it.
        select();
        static const char* const keys[] = { "Return", "Delete", "F2", "Up", "Down", "Tab", "BackSpace" };
        const std::string key = keys[between (0, 6)];
        if (key == "F2")
            expected = Question::rename;
        if (key == "Delete" || key == "BackSpace")
            expected = Question::remove;
        const int modifiers = key == "Up" || key == "Down" ? (chance (40) ? XDriver::shift : XDriver::none) : XDriver::none;
        note ("key " + std::string (modifiers != 0 ? "Shift+" : "") + key);
        x->focus (mainWindow);
        x->key (key, modifiers);
    }
    else
    {
        // A drag from a selected row of one list to the other: an import or an export.
        const int row = select();
        const int toY = windowY (kFirstRowY + between (0, 200));
        note (std::string ("drag ") + (deviceSide ? "Quillby" : "PC/Mac") + " row " + std::to_string (row) + " onto the other list");
        ++totals.drags;
        x->drag (windowX (deviceSide ? kDeviceRowX : kComputerRowX), rowY (row), windowX (deviceSide ? kComputerRowX : kDeviceRowX), toY);
    }
}

void WindowSoakRun::dropFiles (bool ontoDevice, Kind kind)
{
    const auto wanted = kind == Kind::project ? Page::project : Page::chordset;
    if (page != wanted || ! pageKnown)
    {
        goTo (wanted);
        pageKnown = true;
    }
    auto files = poolFolder.findChildFiles (juce::File::findFiles, false, kind == Kind::project ? "Pool *.prj" : "Pool *.chs");
    files.sort();
    juce::StringArray chosen;
    const int count = between (1, 3);
    for (int i = 0; i < count && ! files.isEmpty(); ++i)
        chosen.addIfNotAlreadyThere (files[between (0, files.size() - 1)].getFullPathName());
    // Now and then a file that is cut short or of no kind: the window must name it and send nothing.
    if (chance (10))
        chosen.add (poolFolder.getChildFile (chance (50) ? "Cut Short.prj" : "Notes.txt").getFullPathName());
    if (chosen.isEmpty())
        return;
    dropAt (ontoDevice ? kDeviceRowX : kComputerRowX, kListMiddleY, chosen, ontoDevice ? "the Quillby list" : "the PC/Mac list");
}

void WindowSoakRun::dropMidiFile()
{
    // The pool's files, and now and then one the window saved itself.
    auto files = poolFolder.findChildFiles (juce::File::findFiles, false, "Pool *.mid");
    auto saved = options.workFolder.getChildFile ("midi").findChildFiles (juce::File::findFiles, false, "*.mid");
    files.sort();
    saved.sort();
    if (! saved.isEmpty() && chance (40))
        files = saved;
    juce::StringArray chosen (files[between (0, files.size() - 1)].getFullPathName());
    // The page takes the first file of a drop of several, and nothing that is not MIDI.
    if (chance (15))
        chosen.add (poolFolder.getChildFile (chance (50) ? "Pool Four Notes.mid" : "Notes.txt").getFullPathName());
    else if (chance (10))
        chosen.set (0, poolFolder.getChildFile ("Notes.txt").getFullPathName());
    dropAt (kPatternDrop.x, kPatternDrop.y, chosen, "the PATTERN page");
}

void WindowSoakRun::dropAt (int px, int py, const juce::StringArray& paths, const std::string& where)
{
    std::vector<std::string> words { options.dropTool, std::to_string (mainWindow), std::to_string (windowX (px)), std::to_string (windowY (py)) };
    std::string names;
    for (const auto& path : paths)
    {
        words.push_back (path.toStdString());
        names += (names.empty() ? "" : ", ") + juce::File (path).getFileName().toStdString();
    }
    note ("drop " + names + " from outside onto " + where);
    ++totals.drops;
    // The drop's answer comes from the window's own thread: a modal window the drop opens
    // is answered by settle() afterwards.
    // A drop that meets a window blocked by a modal one (opened after the step before came
    // to rest) gets no answer: no failure by itself, as the check after the step asks again.
    const int exit = runTool (words, options.workFolder.getChildFile ("drop-tool.txt").getFullPathName().toStdString());
    if (exit != 0 && exit != 3)
        note ("  the drop ended with " + std::to_string (exit) + (otherWindowOpen() ? " (a window of the program is open)" : ""));
}

void WindowSoakRun::actOnPatternPage()
{
    if (page != Page::pattern || ! pageKnown)
    {
        goTo (Page::pattern);
        pageKnown = true;
    }
    if (chance (35))
    {
        dropMidiFile();
        return;
    }
    note ("right-click the PATTERN panel");
    // Drawn first: whether the menu opens must not change the choices after it.
    const int pick = between (0, 2);
    const auto before = x->topLevels();
    x->click (windowX (kPatternPanel.x), windowY (kPatternPanel.y), 3);
    // The menu is a window of its own, above the rest (override-redirect).
    TopWindow menu;
    const auto limit = nowMs() + kMenuLimitMs;
    while (menu.id == 0 && nowMs() < limit)
    {
        for (const auto& w : x->topLevels())
            if (w.overrideRedirect && w.height > 20
                && std::none_of (before.begin(), before.end(), [&w] (const TopWindow& b) { return b.id == w.id; }))
                menu = w;
        if (menu.id == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (kPollMs));
    }
    if (menu.id == 0)
    {
        note ("  no menu opened");
        return;
    }
    if (pick == 0)
    {
        note ("  Escape on the menu");
        x->focus (menu.id);
        x->key ("Escape");
    }
    else
    {
        note (pick == 1 ? "  menu: save the current pattern as a MIDI file" : "  menu: send a MIDI file to Quillby");
        // By keys: the menu reads the mouse buttons by polling, so a quick synthetic click
        // on an item can pass unseen.
        x->focus (menu.id);
        for (int i = 0; i < pick; ++i)
            x->key ("Down");
        x->key ("Return");
    }
    // A menu left open would take every click after it.
    const auto closed = nowMs() + kMenuCloseMs;
    TopWindow still;
    while (x->place (menu.id, still) && nowMs() < closed)
        std::this_thread::sleep_for (std::chrono::milliseconds (kPollMs));
    if (x->place (menu.id, still))
    {
        note ("  the menu is still open: Escape");
        x->focus (menu.id);
        x->key ("Escape");
    }
}

void WindowSoakRun::actOnAboutPage()
{
    if (page != Page::about || ! pageKnown)
    {
        goTo (Page::about);
        pageKnown = true;
    }
    const auto& spot = chance (75) ? kBackUpButton : kRestoreButton;
    note (std::string ("click ") + spot.label);
    x->click (windowX (spot.x), windowY (spot.y));
}

//==============================================================================
void WindowSoakRun::answer (const TopWindow& w, WindowState& state)
{
    const auto& name = w.name;
    const double now = nowMs();
    ++state.answers;
    if (state.answers == 1)
        ++totals.dialogs;
    x->focus (w.id);
    state.actAtMs = now + kNextAnswerMs;

    if (state.answers == 1 && startsWith (name, "Rename ") && expected == Question::rename)
    {
        expected = Question::none;
        const int pick = answerBetween (0, 99);
        if (pick < 55)
        {
            // A fresh name most of the time; now and then an empty one, which is refused.
            const std::string newName = answerChance (85) ? "W" + std::to_string (options.seed % 1000) + "x" + std::to_string (++nextName) : std::string();
            note ("\"" + name + "\": type \"" + newName + "\", Enter");
            x->key ("a", XDriver::control);
            x->key ("BackSpace");
            x->type (newName);
            x->key ("Return");
        }
        else if (pick < 75)
        {
            note ("\"" + name + "\": Enter (the name unchanged)");
            x->key ("Return");
        }
        else
        {
            note ("\"" + name + "\": Cancel (Escape)");
            x->key ("Escape");
        }
        return;
    }
    if (state.answers == 1 && startsWith (name, "Delete ") && expected == Question::remove)
    {
        expected = Question::none;
        const bool ok = answerChance (70);
        note ("\"" + name + "\": " + (ok ? "OK (Enter)" : "Cancel (Escape)"));
        x->key (ok ? "Return" : "Escape");
        return;
    }
    if (state.answers == 1 && name == "Name Already on Quillby")
    {
        // Replace, Keep Both and Skip side by side at the bottom (JUCE's alert layout:
        // buttons centred, 16 px apart, their tops at 95 % of the height less 28 px).
        const int pick = answerBetween (0, 2);
        if (pick == 0)
        {
            note ("\"" + name + "\": Replace");
            x->click (w.x + w.width / 2 - 96, w.y + w.height * 95 / 100 - 14);
        }
        else
        {
            note ("\"" + name + "\": " + (pick == 1 ? "Keep Both (Enter)" : "Skip (Escape)"));
            x->key (pick == 1 ? "Return" : "Escape");
        }
        return;
    }
    if (state.answers == 1
        && (name == "Save Current Pattern as MIDI File" || name == "Send MIDI File to Quillby" || startsWith (name, "Choose ")))
    {
        // Half the time a path typed into the chooser's file name box, as a user pastes one.
        const auto midi = options.workFolder.getChildFile ("midi");
        juce::File typed;
        if (answerChance (50))
        {
            if (name == "Save Current Pattern as MIDI File")
                typed = midi.getChildFile ("pattern-" + juce::String (++nextName) + ".mid");
            else if (name == "Send MIDI File to Quillby")
            {
                auto files = midi.findChildFiles (juce::File::findFiles, false, "*.mid");
                files.sort();
                if (! files.isEmpty())
                    typed = files[answerBetween (0, files.size() - 1)];
            }
            else if (name == "Choose a backup to restore")
            {
                auto folders = home.getChildFile ("Backups").findChildFiles (juce::File::findDirectories, false);
                folders.sort();
                if (! folders.isEmpty())
                    typed = folders[answerBetween (0, folders.size() - 1)];
            }
        }
        if (typed == juce::File())
        {
            note ("\"" + name + "\": Cancel (Escape)");
            x->key ("Escape");
            return;
        }
        note ("\"" + name + "\": type " + typed.getFullPathName().toStdString() + ", Enter");
        x->key ("a", XDriver::control);
        x->type (typed.getFullPathName().toStdString());
        x->key ("Return");
        return;
    }
    // A window of its own rather than a question: closed with its title bar's close button.
    // (A close request to one of the framework's dialogs, which have no such button, is an
    // assertion in a debug build: those get keys only.)
    if (name == "Pattern Preview")
    {
        note ("\"" + name + "\": close it");
        x->askToClose (w.id);
        return;
    }
    // Anything else: a progress window (its Cancel at the bottom, or no button at all) or a
    // message (OK at the bottom). The lone button first, then Escape, then Enter.
    if (state.answers == 1)
    {
        note ("\"" + name + "\": press its button");
        x->click (w.x + w.width / 2, w.y + w.height * 95 / 100 - 14);
    }
    else if (state.answers == 2)
    {
        note ("\"" + name + "\": still open, Escape");
        x->key ("Escape");
    }
    else if (state.answers % 2 == 1 || name != "Restore")
    {
        note ("\"" + name + "\": still open, Enter");
        x->key ("Return");
        state.actAtMs = now + kPatienceMs;
    }
    else
    {
        // A window with a close button in its title bar (the framework's dialogs have none,
        // and take a close request for a fault): closed as a user closes it.
        note ("\"" + name + "\": still open, close it");
        x->askToClose (w.id);
        state.actAtMs = now + kPatienceMs;
    }
}

bool WindowSoakRun::settle()
{
    const double stepStart = nowMs();
    double quietSince = nowMs();
    bool sawWindows = false;
    for (;;)
    {
        const double now = nowMs();
        std::string how;
        if (! app->isRunning (how))
            return fail ("the program " + how);
        if (fault.kind == FaultKind::simulatorRestart && ! restarted && now - faultStartMs >= fault.restartAfterMs)
        {
            note ("  the simulator is killed and started again");
            restarted = true;
            if (! sim->restart())
                return fail ("the simulator did not start again");
        }
        std::vector<TopWindow> open;
        for (const auto& w : x->topLevels())
            if (w.id != mainWindow && ! w.overrideRedirect)
                open.push_back (w);
        for (auto it = windows.begin(); it != windows.end();)
            it = std::any_of (open.begin(), open.end(), [&it] (const TopWindow& w) { return w.id == it->first; }) ? std::next (it) : windows.erase (it);

        const bool restartPending = fault.kind == FaultKind::simulatorRestart && ! restarted;
        if (open.empty())
        {
            if (now - quietSince >= (sawWindows ? kQuietAfterWindowsMs : kQuietMs) && ! restartPending)
                return true;
        }
        else
        {
            quietSince = now;
            sawWindows = true;
        }
        for (const auto& w : open)
        {
            auto found = windows.find (w.id);
            if (found == windows.end())
            {
                WindowState state;
                state.firstSeenMs = now;
                const bool question = startsWith (w.name, "Rename ") || startsWith (w.name, "Delete ") || w.name == "Name Already on Quillby";
                state.actAtMs = now + (question ? answerBetween (0, 300) : answerChance (options.cancelPercent) ? answerBetween (0, kLatestCancelMs) : kPatienceMs);
                found = windows.emplace (w.id, state).first;
            }
            if (now - found->second.firstSeenMs > kWindowLimitMs)
                return fail ("the window \"" + w.name + "\" is still open " + std::to_string ((int) (kWindowLimitMs / 1000))
                             + " s after it opened, after " + std::to_string (found->second.answers) + " answers");
            if (now >= found->second.actAtMs)
                answer (w, found->second);
        }
        if (now - stepStart > kStepLimitMs)
            return fail ("the step did not come to rest in " + std::to_string ((int) (kStepLimitMs / 1000)) + " s");
        std::this_thread::sleep_for (std::chrono::milliseconds (kPollMs));
    }
}

//==============================================================================
bool WindowSoakRun::windowAnswers()
{
    // A drag that enters over the connection text and leaves again: the window's own thread
    // answers the position (and takes nothing), so an answer shows that it is not stuck.
    TopWindow main;
    if (! x->place (mainWindow, main))
        return fail ("the main window is gone or no longer mapped");
    originX = main.x;
    originY = main.y;
    const auto output = options.workFolder.getChildFile ("drop-tool.txt").getFullPathName().toStdString();
    const auto ping = options.workFolder.getChildFile ("nothing.none").getFullPathName().toStdString();
    // While the drag waits, the pointer moves a pixel to and fro over the connection text,
    // as a hand on the mouse does: the framework can leave an event it has already read from
    // the X connection waiting until the next one arrives, and a desktop at rest sends none.
    int wiggle = 0;
    const auto nudge = [this, &wiggle] {
        if (++wiggle % kNudgeEveryPolls == 0)
            x->moveTo (windowX (kPingX + (wiggle / kNudgeEveryPolls) % 2), windowY (kPingY));
    };
    // A window blocked by a modal one answers no drag: a window that opened meanwhile is
    // answered first, and the drag tried again. A try that went unanswered all the same (an
    // event left waiting, as above) is asked again: only a window that answers none of the
    // tries, a minute in all, counts as stuck.
    int exit = -1;
    for (int attempt = 0; attempt < kAnswerTries; ++attempt)
    {
        exit = runTool ({ options.dropTool, "--timeout-ms", std::to_string (kAnswerTryMs), "--hover", std::to_string (mainWindow), std::to_string (windowX (kPingX)),
                          std::to_string (windowY (kPingY)), ping },
                        output, nudge);
        // Every drag that entered leaves again, answered or not: the framework keeps the
        // position of a drag that never left, and a drag that enters at that same position
        // is then never asked for its files, so every later try would fail.
        runTool ({ options.dropTool, "--leave", std::to_string (mainWindow) }, output);
        if (exit == 0 || exit == 3)
        {
            if (attempt > 0)
            {
                ++totals.lateAnswers;
                note ("  the window answered at try " + std::to_string (attempt + 1));
            }
            break;
        }
        if (otherWindowOpen())
        {
            note ("  a window opened while the main window was asked: answered first");
            if (! settle())
                return false;
        }
        else
            note ("  the window did not answer a drag (the drop tool ended with " + std::to_string (exit) + "): asked again");
    }
    if (exit != 0 && exit != 3)
    {
        // What the program does at this moment, while it does not answer: its threads, and
        // their stacks where gdb is at hand (kept in the work folder).
        std::string more = "; its threads then:" + threadStates (app->processId());
        const auto stacks = options.workFolder.getChildFile ("stacks-step-" + juce::String (totals.steps) + ".txt");
        if (runTool ({ "/usr/bin/gdb", "-p", std::to_string (app->processId()), "-batch", "-ex", "thread apply all bt 25" },
                     stacks.getFullPathName().toStdString())
            == 0)
            more += "\n    stacks: " + stacks.getFullPathName().toStdString();
        more += x->pointerGrabbedElsewhere() ? "\n    the pointer is grabbed by another client" : "\n    the pointer is free";
        return fail ("the main window does not answer a drag's position in " + std::to_string (kAnswerTries)
                     + " tries (the drop tool ended with " + std::to_string (exit) + ")" + more);
    }
    return true;
}

bool WindowSoakRun::otherWindowOpen()
{
    const auto all = x->topLevels();
    return std::any_of (all.begin(), all.end(), [this] (const TopWindow& w) { return w.id != mainWindow && ! w.overrideRedirect; });
}

std::string WindowSoakRun::patternProblems (const DeviceTruth& device) const
{
    std::string out;
    if (device.pattern.getSize() != 0 && device.pattern.getSize() != (size_t) DeviceTruth::kPatternBlockSize)
        out += "the device's pattern is " + std::to_string (device.pattern.getSize()) + " bytes\n";
    // The window is at rest when this runs: every save it began has ended.
    for (const auto& file : options.workFolder.getChildFile ("midi").findChildFiles (juce::File::findFiles, false, "*.mid"))
    {
        juce::FileInputStream in (file);
        juce::MidiFile midi;
        if (! in.openedOk() || ! midi.readFrom (in) || midi.getNumTracks() == 0)
            out += "the saved MIDI file " + file.getFullPathName().toStdString() + " does not read as a MIDI file\n";
    }
    return out;
}

std::string WindowSoakRun::wholeFileProblems() const
{
    std::string out;
    for (const auto& file : dataFolder().findChildFiles (juce::File::findFiles, true, "*.prj;*.chs"))
        if (const auto problem = problemWith (file); problem.isNotEmpty())
            out += "\n    " + file.getFullPathName().toStdString() + ": " + problem.toStdString();
    return out;
}

bool WindowSoakRun::checkHistory (const DeviceTruth& device)
{
    const auto history = appFolder.getChildFile ("history.txt");
    juce::FileInputStream in (history);
    if (! in.openedOk())
        return true;
    in.setPosition (historyRead);
    const auto text = in.readString();
    historyRead = in.getPosition();
    juce::StringArray lines;
    lines.addLines (text);
    lines.removeEmptyStrings();

    struct Line
    {
        juce::String action, kind, name, file, result;
        int slot = -1;
    };
    std::vector<Line> parsed;
    for (const auto& l : lines)
    {
        juce::StringArray f;
        f.addTokens (l, "\t", {});
        if (f.size() < 7)
            return fail ("history.txt has a line of " + std::to_string (f.size()) + " fields: \"" + l.toStdString() + "\"");
        parsed.push_back ({ f[1], f[2], f[3], f[5], f[6], f[4].isEmpty() ? -1 : f[4].getIntValue() });
        note ("  history: " + l.replace ("\t", " | ").toStdString());
    }
    for (size_t i = 0; i < parsed.size(); ++i)
    {
        const auto& e = parsed[i];
        if (e.result != "done")
            continue;
        const Kind kind = e.kind == "project" ? Kind::project : Kind::chordset;
        const auto newName = e.name.fromLastOccurrenceOf (" -> ", false, false);
        // A later line of the same step about the same item or file says what holds now.
        const bool superseded = std::any_of (parsed.begin() + (long) i + 1, parsed.end(), [&e] (const Line& later) {
            return later.kind == e.kind && (later.name == e.name || later.file == e.file || later.name.startsWith (e.name + " -> "));
        });
        if (superseded || (e.kind != "project" && e.kind != "chord set"))
            continue;
        const auto said = "history.txt says " + e.action.toStdString() + " " + e.kind.toStdString() + " \"" + e.name.toStdString() + "\" done, ";
        if (e.action == "import")
        {
            // The file is the folder the item went into: one of its files holds the item.
            const juce::File where (e.file);
            const auto files = where.isDirectory() ? where.findChildFiles (juce::File::findFiles, false, kind == Kind::project ? "*.prj" : "*.chs")
                                                   : juce::Array<juce::File> { where };
            const bool there = std::any_of (files.begin(), files.end(), [&e] (const juce::File& f) {
                return f.existsAsFile() && nameInFile (f) == e.name && problemWith (f).isEmpty();
            });
            if (! there)
                return fail (said + "but no whole file in " + e.file.toStdString() + " holds it");
        }
        else if (e.action == "export" || e.action == "restore")
        {
            if (device.findByName (kind, e.name) == nullptr)
                return fail (said + "but the device has no item of that name");
        }
        else if (e.action == "delete" && e.slot >= 0)
        {
            const auto& items = device.items (kind);
            if (const auto at = items.find (e.slot); at != items.end() && at->second.name == e.name)
                return fail (said + "but slot " + std::to_string (e.slot) + " still holds it");
        }
        else if (e.action == "rename" && e.slot >= 0)
        {
            if (device.findByName (kind, newName) == nullptr)
                return fail (said + "but the device has no item called \"" + newName.toStdString() + "\"");
        }
        else if (e.action == "rename")
        {
            const juce::File file (e.file);
            if (file.existsAsFile() && nameInFile (file) != newName)
                return fail (said + "but " + e.file.toStdString() + " holds the name \"" + nameInFile (file).toStdString() + "\"");
        }
    }
    return true;
}

bool WindowSoakRun::checkAfterStep()
{
    std::string how;
    if (! app->isRunning (how))
        return fail ("the program " + how);
    if (const auto report = app->sanitizerReport(); ! report.empty())
        return fail ("the program's output has a report: " + report);
    if (! windowAnswers())
        return false;
    if (const auto broken = wholeFileProblems(); ! broken.empty())
        return fail ("the data folder holds files that are not whole:" + broken);
    const auto device = DeviceTruth::read (stateFolder);
    const auto scratch = options.workFolder.getChildFile ("scratch");
    scratch.createDirectory();
    for (const auto kind : { Kind::project, Kind::chordset })
        for (const auto& [number, item] : device.items (kind))
        {
            const auto file = scratch.getChildFile (juce::String ("item") + (kind == Kind::project ? ".prj" : ".chs"));
            file.replaceWithData (item.bytes.getData(), item.bytes.getSize());
            if (const auto problem = problemWith (file); problem.isNotEmpty())
                return fail ("the device's " + std::string (kind == Kind::project ? "project " : "chord set ") + std::to_string (number)
                             + " (\"" + item.name.toStdString() + "\") is not whole: " + problem.toStdString());
        }
    if (const auto broken = patternProblems (device); ! broken.empty())
        return fail (broken);
    if (! checkHistory (device))
        return false;

    const auto sample = app->resources();
    if (totals.steps == kWarmUpSteps)
        settled = sample;
    if (totals.steps > kWarmUpSteps)
        if (const auto excess = options.bounds.excess (settled, sample); ! excess.empty())
            return fail ("the program's " + excess);
    return true;
}

//==============================================================================
int WindowSoakRun::run()
{
    startMs = juce::Time::getMillisecondCounterHiRes();
    std::printf ("quillby-window-soak: seed %llu, %s, work folder %s\n", (unsigned long long) options.seed,
                 options.steps > 0 ? (std::to_string (options.steps) + " steps").c_str() : (std::to_string ((long) options.seconds) + " s").c_str(),
                 options.workFolder.getFullPathName().toRawUTF8());
    std::fflush (stdout);
    if (const auto error = x->open(); ! error.empty())
    {
        std::fprintf (stderr, "quillby-window-soak: %s\n", error.c_str());
        return 1;
    }
    bool ok = prepare();
    if (ok)
    {
        TopWindow main;
        x->place (mainWindow, main);
        originX = main.x;
        originY = main.y;
        start = settled = app->resources();
        ok = settle() && checkAfterStep();
    }
    const double runStart = nowMs();
    while (ok && (nowMs() - runStart) / 1000.0 < options.seconds && (options.steps <= 0 || totals.steps < options.steps))
    {
        ++totals.steps;
        fault = chooseFault (random);
        restarted = false;
        expected = Question::none;
        if (! sim->setFaults (fault.simulatorSwitches))
        {
            ok = fail ("the simulator did not take the faults \"" + fault.simulatorSwitches + "\"");
            break;
        }
        if (fault.kind != FaultKind::none)
        {
            ++totals.faults[(size_t) fault.kind];
            note ("fault: " + fault.describe());
        }
        faultStartMs = nowMs();
        act();
        ok = settle();
        if (ok && ! sim->setFaults (""))
            ok = fail ("the simulator did not clear its faults");
        ok = ok && checkAfterStep();
    }
    const auto end = app != nullptr ? app->resources() : ResourceSample();
    const double seconds = (nowMs() - runStart) / 1000.0;
    // The report looks at the program as the failure left it: before it is stopped.
    bool reported = false;
    if (! ok)
    {
        report();
        reported = true;
    }

    // Closed as a user closes it, so that a sanitizer build checks for leaks at its end.
    if (ok && mainWindow != 0)
    {
        x->askToClose (mainWindow);
        const auto limit = nowMs() + kWindowLimitMs;
        std::string how;
        while (app->isRunning (how) && nowMs() < limit)
        {
            // A question on the way out is answered as any other.
            for (const auto& w : x->topLevels())
                if (w.id != mainWindow && ! w.overrideRedirect)
                    x->focus (w.id), x->key ("Return");
            std::this_thread::sleep_for (std::chrono::milliseconds (kPollMs * 5));
        }
        if (app->isRunning (how))
            ok = fail ("the program did not end in " + std::to_string ((int) (kWindowLimitMs / 1000))
                       + " s after its window was asked to close; its threads:" + threadStates (app->processId()));
    }
    if (app != nullptr)
        app->stop();
    if (ok && app != nullptr)
        if (const auto report = app->sanitizerReport(); ! report.empty())
            ok = fail ("the program's output has a report at its end: " + report);

    int cancels = 0;
    {
        juce::StringArray log;
        log.addLines (appFolder.getChildFile ("log.txt").loadFileAsString());
        for (const auto& l : log)
            cancels += l.contains ("Pressed Cancel Of ProgressWindow") ? 1 : 0;
    }
    std::printf ("quillby-window-soak: seed %llu, %.0f s, %ld steps, %ld windows answered, %d transfers cancelled, %ld drags, %ld drops, %ld failures, %ld late answers\n",
                 (unsigned long long) options.seed, seconds, totals.steps, totals.dialogs, cancels, totals.drags, totals.drops, totals.failures,
                 totals.lateAnswers);
    std::printf ("  faults injected: %s\n", describeFaultCounts (totals.faults).c_str());
    std::printf ("  program start:   %s\n  settled: %s (after %ld steps)\n  end:     %s\n", start.describe().c_str(), settled.describe().c_str(),
                 kWarmUpSteps, end.describe().c_str());
    std::fflush (stdout);
    if (ok)
        return 0;
    if (! reported)
        report();
    return 1;
}

void WindowSoakRun::report()
{
    std::fflush (stdout);
    const auto picture = options.workFolder.getChildFile ("failure-step-" + juce::String (totals.steps) + ".png").getFullPathName();
    const auto command = "import -window root '" + picture.toStdString() + "' 2>/dev/null";
    const bool shot = std::system (command.c_str()) == 0;
    std::fprintf (stderr, "\nquillby-window-soak: FAILED at step %ld: %s\nseed %llu (repeat with SOAK_SEED=%llu scripts/soak.sh --window)\n",
                  totals.steps, failure.c_str(), (unsigned long long) options.seed, (unsigned long long) options.seed);
    std::fprintf (stderr, "screenshot: %s\nthe X server's top-level windows (the main one is %lu):\n%s", shot ? picture.toRawUTF8() : "(import failed)",
                  mainWindow, x->describeAll().c_str());
    std::fprintf (stderr, "last actions:\n");
    for (const auto& a : lastActions)
        std::fprintf (stderr, "  %s\n", a.c_str());
    if (app != nullptr)
    {
        std::string how;
        if (app->isRunning (how))
            std::fprintf (stderr, "the program's threads:%s\n", threadStates (app->processId()).c_str());
        std::fprintf (stderr, "the program's last output lines:\n%s", app->recentOutput (40).c_str());
    }
    if (sim != nullptr)
        std::fprintf (stderr, "the simulator's last lines:\n%s", sim->recentOutput().c_str());
}
} // namespace quillby::soak

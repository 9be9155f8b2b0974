#pragma once
// The window soak: the application itself, started as a child process under an X server,
// driven through real input events chosen at random from a seed (clicks on rows and
// buttons with and without Shift or Ctrl, keys, drags between the lists, files dropped
// from outside, the PATTERN page's menu, page switches, an answer to every window that
// opens) while quillby-sim, a child process too, meets faults. After every step it checks
// from outside: the program runs and its window answers, it wrote no sanitizer report, the
// files in its data folder and the items on the device are whole, what history.txt says
// was done is there, every window it opened has been closed again, and its memory,
// descriptors and threads stay within bounds. The first broken rule ends the run with the
// seed, the step, the last actions and a screenshot.
//
// Threads: the program's main thread only.
#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>
#include <deque>
#include <map>
#include <random>
#include <string>

#include "DeviceTruth.h"
#include "FaultPlan.h"
#include "ResourceWatch.h"

namespace quillby::soak
{
class AppChild;
class SimChild;
class XDriver;
struct TopWindow;

struct WindowSoakOptions
{
    std::uint64_t seed = 0;
    double seconds = 60.0;
    long steps = 0;          ///< 0: only the time limit
    std::string simulator;   ///< the quillby-sim program
    std::string application; ///< the Quillby Manager program
    std::string dropTool;    ///< the XDND source that drops files from outside
    juce::File workFolder;
    ResourceBounds bounds;
    int cancelPercent = 15;
    bool verbose = false;
};

class WindowSoakRun
{
public:
    explicit WindowSoakRun (WindowSoakOptions options);
    ~WindowSoakRun();

    /** Runs until the limit or the first failure; answers the process exit code. */
    int run();

private:
    enum class Page
    {
        project,
        chordset,
        pattern,
        about
    };
    /** What the step's action may open that shares its title with a progress window. */
    enum class Question
    {
        none,
        rename,
        remove
    };
    struct WindowState
    {
        double firstSeenMs = 0;
        double actAtMs = 0;
        int answers = 0;
    };
    struct Totals
    {
        long steps = 0, dialogs = 0, drops = 0, drags = 0, failures = 0;
        long lateAnswers = 0; ///< steps after which the window answered only a second or third drag
        std::array<long, kFaultKinds> faults {};
    };

    bool prepare();
    bool startApplication();
    void act();
    void actOnTransferPage (Page page);
    void actOnPatternPage();
    void actOnAboutPage();
    void dropFiles (bool ontoDevice, Kind kind);
    void dropMidiFile();
    /** Runs the XDND source: the files dropped at the window's point (x, y). */
    void dropAt (int x, int y, const juce::StringArray& paths, const std::string& where);
    void goTo (Page page);
    void waitForStillWindow();
    /** Answers windows until none but the main one has been open for a moment; false when
        one stayed open past the limit or the program ended. */
    bool settle();
    void answer (const TopWindow& window, WindowState& state);
    bool checkAfterStep();
    bool checkHistory (const DeviceTruth& device);
    bool windowAnswers();
    bool otherWindowOpen();
    std::string wholeFileProblems() const;
    /** The saved MIDI files that do not read as MIDI files, and a device pattern of the wrong size. */
    std::string patternProblems (const DeviceTruth& device) const;

    int between (int low, int high);
    bool chance (int percent);
    int answerBetween (int low, int high);
    bool answerChance (int percent);
    double nowMs() const;
    void note (const std::string& action);
    bool fail (const std::string& why);
    void report();
    int windowX (int x) const;
    int windowY (int y) const;
    juce::File dataFolder() const;

    const WindowSoakOptions options;
    std::mt19937_64 random;       ///< the actions and the faults
    std::mt19937_64 answerRandom; ///< the answers to the windows that open
    std::unique_ptr<XDriver> x;
    std::unique_ptr<SimChild> sim;
    std::unique_ptr<AppChild> app;
    unsigned long mainWindow = 0;
    int originX = 0, originY = 0;
    Page page = Page::project;
    bool pageKnown = false; ///< false after keys that switch pages: a tab click finds it again
    Question expected = Question::none;
    std::map<unsigned long, WindowState> windows;
    juce::File home, stateFolder, poolFolder, appFolder;
    juce::int64 historyRead = 0;
    double startMs = 0;
    double faultStartMs = 0;
    FaultChoice fault;
    bool restarted = false;
    Totals totals;
    std::deque<std::string> lastActions;
    std::string failure;
    int nextName = 0;
    ResourceSample start, settled;
};
} // namespace quillby::soak

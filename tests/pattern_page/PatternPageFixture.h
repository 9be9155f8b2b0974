#pragma once
// The pattern page in a window of its own, with the application's request layer and
// transfer engine, against the simulated device in-process on its socket. The user's
// gestures are synthetic mouse events on the MIDI file icon and calls of the drop area's
// handlers; the operating system's drag is replaced by a recorder, the file dialogs by
// files the test chooses.
#include "RecordingListener.h"
#include "SimFixture.h"
#include "TestTimings.h"
#include "devicelink/requests/HidSequenceManager.h"
#include "pattern/midi/PatternPreview.h"
#include "pattern/page/PatternView.h"

namespace pattern
{
/** How a failed comparison names a note. */
inline void PrintTo (const PreviewNote& n, std::ostream* out)
{
    *out << "{" << n.start << ".." << n.end << " note " << n.note << " v" << n.velocity << "}";
}
} // namespace pattern

namespace quillby::test
{
/** The notes of a MIDI file as a reader pairs them, in the preview's terms and order. */
std::vector<pattern::PreviewNote> notesOfMidiFile (const juce::File& file);

class PatternPageFixture : public SimFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Writes the device's current track and pattern numbers before it starts. */
    void seedCurrentPattern (int track, int pattern);
    /** Changes the device's current pattern image before it starts. */
    void editPatternImage (const std::function<void (Bytes&)>& edit);
    /** Engine and request layer in the application's order, then the page; waits until the
        page shows a connected device and the preview it fetched, when one is running. */
    void openPage();

    PatternDataComponent& page() { return view->getDataComponent(); }

    /** Mouse events as the user makes them on the icon (relative to the component). */
    void pressOnIcon();
    void dragIcon();
    void releaseIcon();
    void rightClick (juce::Component& on);

    /** The device-side requests for the current pattern since the page's first preview came. */
    int patternRequestsSeen() const { return deviceLog.count ("pattern block, version") - patternRequestsBeforeUse; }
    /** Waits until the preview's fetch has come back, drawn or failed. */
    bool previewSettled (int timeoutMs = 60000);
    /** A left click on the preview, away from its refresh mark. */
    void clickPreview();

    /** The text of the open message box, or empty when none is open (the first one is closed). */
    juce::String takeAlertText();
    /** Waits for a message box and answers its text ("no box" after the limit). */
    juce::String waitForAlert (int timeoutMs = 30000);

    /** Waits until the request layer has reported 'event' (as RecordingListener writes it) and the
        page has handled the same report on the message thread. */
    bool pageHasSeen (const juce::String& event, int count = 1, int timeoutMs = 60000);

    /** quillby-cli with the arguments; the exit code, or -1 when it could not run. */
    int runCli (const juce::StringArray& arguments);
    /** The file quillby-cli renders from the device's current pattern for that many bars. */
    juce::File renderedByCli (int bars);

    ScopedTimings<PageTimingValues> pageTimings { testPageTimings() }; // the engine's: SimFixture
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<PatternView> view;
    HidSequenceManager* manager = nullptr;
    /** Registered before the page, so it hears each report after the page has posted its own. */
    EventLog requests;
    RecordingListener requestRecorder { requests };

    /** What the page handed to the operating system's drag. */
    juce::StringArray draggedFiles;
    int externalDrags = 0;
    std::function<void()> dragFinished;

private:
    int patternRequestsBeforeUse = 0;
    juce::MouseEvent mouseEvent (juce::Component& on, juce::Point<float> position, juce::ModifierKeys mods) const;
};

/** File dialogs that answer with the file the test put in, and note where each started. */
class ChosenFileDialogs : public PatternFileDialogs
{
public:
    explicit ChosenFileDialogs (juce::File answer, juce::StringArray* startedIn = nullptr)
        : file (std::move (answer)), starts (startedIn)
    {
    }
    void chooseFileToSave (const juce::File& suggestion, Chosen chosen) override
    {
        note (suggestion.getParentDirectory());
        chosen (file);
    }
    void chooseMidiFileToSend (const juce::File& startFolder, Chosen chosen) override
    {
        note (startFolder);
        chosen (file);
    }

private:
    void note (const juce::File& folder)
    {
        if (starts != nullptr)
            starts->add (folder.getFullPathName());
    }

    juce::File file;
    juce::StringArray* starts;
};
} // namespace quillby::test

/*
 * Runs the pattern page against the in-process simulated device: openPage builds the transfer
 * engine and request layer, shows the page in a desktop window and waits for connection and
 * preview, while the mouse helpers feed it synthetic events. The device-store helpers open the
 * simulated device's state folder directly and must run before the device starts. Waits all go
 * through pumpUntil with a predicate and time limit, and message boxes are read and closed by
 * takeAlertText. Output is checked against quillby-cli run as a child process, and TearDown closes
 * leftover boxes before destroying the link and the singletons in a fixed order.
 */
#include "PatternPageFixture.h"

#include "DeviceStore.h"
#include "pages/FlashingMessage.h"
#include "pattern/midi/PatternDataManager.h"
#include "storage/StorageSingletons.h"

namespace quillby::test
{
namespace
{
    constexpr int kConnectMs = 30000;   // poll periods under the sanitizers

    juce::AlertWindow* findAlertWindow()
    {
        // Walks the top-level windows from the highest index down and returns the first that is an
        // AlertWindow, or null when none is open.
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                return alert;
        return nullptr;
    }
} // namespace

void PatternPageFixture::SetUp()
{
    SimFixture::SetUp();
}

void PatternPageFixture::TearDown()
{
    // Each call closes one box and returns empty only when none is left, since an empty text comes
    // back as "(empty box)"; so the loop closes every box.
    while (takeAlertText().isNotEmpty())
        ;
    // The application's order: the device link goes before the pages it calls.
    shutDownEngine();
    HidSequenceManager::deleteInstance();
    manager = nullptr;
    view = nullptr;
    window = nullptr;
    pattern::PatternDataManager::deleteInstance();
    StorageSingletons::deleteAll();
    FlashingMessage::deleteInstance();
    SimFixture::TearDown();
}

void PatternPageFixture::seedCurrentPattern (int track, int pattern)
{
    // A silent log; each helper opens the store, changes it and saves, and an ASSERT failure
    // returns from the helper without saving.
    sim::SimLog quiet ([] (const std::string&) {});
    sim::DeviceStore store (stateFolder, quiet);
    ASSERT_TRUE (store.open());
    auto settings = store.settings();
    settings.currentTrack = track;
    settings.currentPattern = pattern;
    ASSERT_TRUE (store.saveSettings (settings));
}

void PatternPageFixture::editPatternImage (const std::function<void (Bytes&)>& edit)
{
    sim::SimLog quiet ([] (const std::string&) {});
    sim::DeviceStore store (stateFolder, quiet);
    ASSERT_TRUE (store.open());
    // The image is edited as a copy and only reaches the store through setCurrentPattern.
    auto image = store.currentPattern();
    edit (image);
    ASSERT_TRUE (store.setCurrentPattern (image));
}

void PatternPageFixture::openPage()
{
    engine = HidDeviceManager::getInstance();
    manager = HidSequenceManager::getInstance();
    manager->setPatternConverter (pattern::PatternDataManager::getInstance());
    // The recorder joins the manager's listeners before the page is created, which pageHasSeen
    // depends on.
    manager->addListener (&requestRecorder);
    engine->setListener (manager);

    view = std::make_unique<PatternView>();
    view->setBounds (0, 0, 815, 348);
    window = std::make_unique<juce::Component> ("pattern page window");
    window->setSize (815, 348);
    window->addAndMakeVisible (*view);
    window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window->setVisible (true);
    view->onTransitioned (true);

    // Stands in for the operating system's drag: records the files, counts the drags and keeps the
    // finished callback so a test can end the drag itself.
    page().setExternalDrag ([this] (const juce::StringArray& files, juce::Component&, std::function<void()> finished) {
        draggedFiles = files;
        ++externalDrags;
        dragFinished = std::move (finished);
        return true;
    });

    // Without a started device openPage returns at once and the page stays disabled.
    if (device != nullptr)
    {
        ASSERT_TRUE (pumpUntil ([this] { return page().isEnabled(); }, kConnectMs));
        // The page fetches the pattern for its preview as it shows: counted before the test's own.
        ASSERT_TRUE (previewSettled());
        // Baseline for patternRequestsSeen, so the preview's own fetch is not counted against the
        // test.
        patternRequestsBeforeUse = deviceLog.count ("pattern block, version");
    }
}

bool PatternPageFixture::previewSettled (int timeoutMs)
{
    // Any other preview status, such as a fetch still on its way, keeps the wait going.
    return pumpUntil ([this] {
        const auto status = page().getPreviewState().getStatus();
        return status == PatternPreviewState::Status::shown || status == PatternPreviewState::Status::failed;
    }, timeoutMs);
}

void PatternPageFixture::clickPreview()
{
    auto& preview = page().getPreview();
    const auto at = preview.getRollBounds().getCentre();
    preview.mouseDown (mouseEvent (preview, at, juce::ModifierKeys::leftButtonModifier));
    preview.mouseUp (mouseEvent (preview, at, juce::ModifierKeys()));
}

// Gives an empty list when the file cannot be read or has other than one track; updateMatchedPairs
// links each note-on to its note-off, an unmatched note ends at -1, and notes are ordered by start
// then note number.
std::vector<pattern::PreviewNote> notesOfMidiFile (const juce::File& file)
{
    juce::MidiFile midi;
    juce::FileInputStream in (file);
    if (! in.openedOk() || ! midi.readFrom (in) || midi.getNumTracks() != 1)
        return {};
    auto track = *midi.getTrack (0);
    track.updateMatchedPairs();
    std::vector<pattern::PreviewNote> notes;
    for (const auto* e : track)
        if (e->message.isNoteOn())
            notes.push_back ({ (int) e->message.getTimeStamp(),
                               e->noteOffObject != nullptr ? (int) e->noteOffObject->message.getTimeStamp() : -1,
                               e->message.getNoteNumber(), e->message.getVelocity() });
    std::stable_sort (notes.begin(), notes.end(), [] (const auto& a, const auto& b) {
        return a.start != b.start ? a.start < b.start : a.note < b.note;
    });
    return notes;
}

juce::MouseEvent PatternPageFixture::mouseEvent (juce::Component& on, juce::Point<float> position, juce::ModifierKeys mods) const
{
    const auto now = juce::Time::getCurrentTime();
    // Builds a single-click event whose mouse-down position and time equal the event's own.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &on, &on, now, position, now, 1, false);
}

void PatternPageFixture::pressOnIcon()
{
    const auto at = page().getMidiIconBounds().getCentre().toFloat();
    page().mouseDown (mouseEvent (page(), at, juce::ModifierKeys::leftButtonModifier));
}

void PatternPageFixture::dragIcon()
{
    // 30 pixels right of and 20 above the icon's centre.
    const auto at = page().getMidiIconBounds().getCentre().toFloat() + juce::Point<float> (30.0f, -20.0f);
    page().mouseDrag (mouseEvent (page(), at, juce::ModifierKeys::leftButtonModifier));
}

void PatternPageFixture::releaseIcon()
{
    const auto at = page().getMidiIconBounds().getCentre().toFloat();
    page().mouseUp (mouseEvent (page(), at, juce::ModifierKeys()));
}

void PatternPageFixture::rightClick (juce::Component& on)
{
    const auto at = on.getLocalBounds().getCentre().toFloat();
    on.mouseDown (mouseEvent (on, at, juce::ModifierKeys::rightButtonModifier));
}

juce::String PatternPageFixture::takeAlertText()
{
    auto* alert = findAlertWindow();
    if (alert == nullptr)
        return {};
    // The box's text as it gives it to screen readers ("<title>. <text>").
    const auto text = alert->getDescription().substring (alert->getName().length() + 2);
    // The box leaves modal state before it is deleted; the function then owns nothing.
    alert->exitModalState (0);
    delete alert;
    return text.isEmpty() ? juce::String ("(empty box)") : text;
}

juce::String PatternPageFixture::waitForAlert (int timeoutMs)
{
    // "no box" only when the time runs out before any box appears.
    if (! pumpUntil ([] { return findAlertWindow() != nullptr; }, timeoutMs))
        return "no box";
    return takeAlertText();
}

bool PatternPageFixture::pageHasSeen (const juce::String& event, int count, int timeoutMs)
{
    if (! pumpUntil ([&] { return requests.count (event) >= count; }, timeoutMs))
        return false;
    // The page posted its part before the log heard of it: a message posted now runs after it.
    auto marker = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([marker] { *marker = true; });
    return pumpUntil ([marker] { return marker->load(); }, timeoutMs);
}

int PatternPageFixture::runCli (const juce::StringArray& arguments)
{
    juce::ChildProcess cli;
    juce::StringArray command { QUILLBY_CLI_EXECUTABLE };
    command.addArray (arguments);
    // -1 only when the process cannot start; a nonzero exit code is also recorded as a test
    // failure, with the tool's output.
    if (! cli.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;
    const auto output = cli.readAllProcessOutput();
    cli.waitForProcessToFinish (60000);
    const auto code = (int) cli.getExitCode();
    EXPECT_EQ (code, 0) << output;
    return code;
}

juce::File PatternPageFixture::renderedByCli (int bars)
{
    // Writes the device's current pattern image to a file named after the bar count and has
    // quillby-cli render it; the MIDI path comes back even when the tool failed.
    const auto image = device->snapshot().currentPattern;
    const auto block = folder / ("device-pattern-" + juce::String (bars) + ".bin");
    block.replaceWithData (image.data(), image.size());
    const auto midi = folder / ("rendered-" + juce::String (bars) + ".mid");
    runCli ({ "render", block.getFullPathName(), "--bars", juce::String (bars), "-o", midi.getFullPathName() });
    return midi;
}
} // namespace quillby::test

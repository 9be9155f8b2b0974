/*
 * Drives the real main window and request layer against a simulated device on a local socket, with
 * the socket, device state and data directory all kept inside the fixture's temp folder. SetUp
 * only prepares paths and the environment; a test seeds the device store, calls startDevice, then
 * openWindow, then showPage, in that order, before selecting rows, clicking buttons and answering
 * alert windows. Every wait pumps the message loop until a condition holds or a time limit passes.
 * The device's log lines are collected in deviceLog, and the request counters read them back.
 * TearDown takes the application down before the simulated device.
 */
#include "TransferPageFixture.h"

#include "DemoContent.h"
#include "infra/Environment.h"
#include "app/AppLifecycle.h"
#include "devicelink/requests/HidSequenceManager.h"
#include "storage/DirectorySettingManager.h"
#include "pages/lists/PcChordsetListModel.h"
#include "pages/lists/PcProjectListModel.h"
#include "pages/lists/PelkoChordsetListModel.h"
#include "pages/lists/PelkoProjectListModel.h"
#include "storage/StorageSingletons.h"

#include <cstdlib>
#include <cstdint>

namespace quillby::test
{
void TransferPageFixture::SetUp()
{
    socketPath = (folder / "device.sock").getFullPathName().toStdString();
    stateFolder = folder / "device-state";
    dataDirectory = folder / "data";
    // A failed ASSERT here ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE (dataDirectory.createDirectory());
    infra::setEnvironmentVariable ("QUILLBY_VIRTUAL_DEVICE", socketPath.c_str());
    // The data directory is set before any window exists, so the computer-side lists start from
    // this empty folder.
    DirectorySettingManager::getInstance()->setDataDirectory (dataDirectory.getFullPathName());
}

void TransferPageFixture::TearDown()
{
    closeAlertWindows();
    // The application's shut-down order, then what the framework would delete.
    app::stopDeviceLink();
    // Progress windows end once the request layer is gone; let them delete themselves.
    pumpUntil ([] { return progressWindow() == nullptr; }, 5000);
    // The window goes before the storage singletons, and the simulated device goes only after the
    // application side is gone.
    window = nullptr;
    StorageSingletons::deleteAll();
    device = nullptr;
    infra::unsetEnvironmentVariable ("QUILLBY_VIRTUAL_DEVICE");
    // This second pass catches any box raised while things shut down.
    closeAlertWindows();
}

void TransferPageFixture::seedProject (int number, const std::string& name, int patterns)
{
    // The store is opened straight on stateFolder, so seeding must come before startDevice; each
    // call opens its own store and drops it on return.
    sim::SimLog quiet ([] (const std::string&) {});
    sim::DeviceStore store (stateFolder, quiet);
    ASSERT_TRUE (store.open());
    // The third argument follows the slot number, so different slots get different values (slot 1
    // gets 8).
    ASSERT_TRUE (store.putProject (number, sim::makeDemoProject (name, patterns, number + 7)));
}

void TransferPageFixture::seedChordset (int number, const std::string& name)
{
    sim::SimLog quiet ([] (const std::string&) {});
    sim::DeviceStore store (stateFolder, quiet);
    ASSERT_TRUE (store.open());
    ASSERT_TRUE (store.putChordset (number, sim::makeDemoChordset (name, number + 7)));
}

juce::File TransferPageFixture::writeItemFile (Kind kind, const juce::String& fileName, const std::string& name, int patterns,
                                              const juce::File& where)
{
    // A project file is its header followed by each pattern in order; a chord-set file is its
    // single block.
    juce::MemoryBlock bytes;
    if (kind == Kind::project)
    {
        const auto project = sim::makeDemoProject (name, patterns, 3);
        bytes.append (project.header.data(), project.header.size());
        for (const auto& p : project.patterns)
            bytes.append (p.data(), p.size());
    }
    else
    {
        const auto chordset = sim::makeDemoChordset (name, 3);
        bytes.append (chordset.block.data(), chordset.block.size());
    }
    // The folder parameter defaults to an empty juce::File, which selects the data directory.
    // EXPECT rather than ASSERT, so the file is still returned when the write fails.
    const auto file = (where == juce::File() ? dataDirectory : where).getChildFile (fileName);
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

void TransferPageFixture::startDevice (const sim::FaultSettings& faults)
{
    sim::SimDevice::Options options;
    options.socketPath = socketPath;
    options.stateFolder = stateFolder;
    options.faults = faults;
    // Every device log line lands in deviceLog, which deviceRequests later counts.
    options.logSink = [this] (const std::string& line) { deviceLog.add (line); };
    device = std::make_unique<sim::SimDevice> (options);
    ASSERT_TRUE (device->start());
}

void TransferPageFixture::openWindow()
{
    // Services are started before the window is built.
    app::startServices();
    window = std::make_unique<MainWindow> ("Quillby Manager");
    // The cast yields null if the content is some other component, and the ASSERT then stops the
    // test.
    content = dynamic_cast<MainContentComponent*> (window->getContentComponent());
    ASSERT_NE (content, nullptr);
    // The connection wait only happens when startDevice ran first; without a device the window
    // opens unconnected.
    if (device != nullptr)
    {
        ASSERT_TRUE (pumpUntil ([this] { return isConnected(); }, kConnectMs));
        ASSERT_TRUE (waitForLink());
    }
}

bool TransferPageFixture::waitForLink()
{
    // The lamp lights once the application's connection is made, which can be before the
    // device has taken that connection from its queue (on a busy machine, a good while
    // before): until then the device's side still counts itself unplugged.
    return pumpUntil ([this] { return isConnected() && device->isConnected(); }, kConnectMs);
}

TransferPage& TransferPageFixture::page (Kind kind)
{
    // View 0 is the project page and view 1 the chord-set page; the cast is not checked before it
    // is dereferenced.
    return *dynamic_cast<TransferPage*> (content->getView (kind == Kind::project ? 0 : 1));
}

TransferPage& TransferPageFixture::showPage (Kind kind)
{
    auto& shown = page (kind);
    // When the page is already shown, no tab is clicked.
    if (! shown.isCurrentView())
    {
        // Through the tab, as a user would.
        for (auto* child : content->getTransitionCtrlBar()->getChildren())
            if (auto* tab = dynamic_cast<juce::Button*> (child); tab != nullptr && tab->getButtonText() == (kind == Kind::project ? "PROJECT" : "CHORDSET"))
                click (*tab);
        EXPECT_TRUE (pumpUntil ([&shown] { return shown.isCurrentView(); }, 10000));

    }
    // The list wait is skipped when no device runs or the lamp is off, so a disconnected page is
    // returned at once.
    if (device != nullptr && isConnected())
    {
        EXPECT_TRUE (waitForLink());
        EXPECT_TRUE (waitForDeviceList (kind));
    }
    return shown;
}

namespace
{
// Reads the list model singleton's rows rather than the table, and returns the index of the first
// exact name match, or -1.
template <typename Model>
int rowNamed (const juce::String& name)
{
    const auto rows = Model::getInstance()->getRows();
    for (size_t i = 0; i < rows->size(); ++i)
        if ((*rows)[i].name == name)
            return static_cast<int> (i);
    return -1;
}
} // namespace

int TransferPageFixture::deviceRowNamed (Kind kind, const juce::String& name)
{
    // The Pelko models back the device lists and the Pc models back the computer lists.
    return kind == Kind::project ? rowNamed<PelkoProjectListModel> (name) : rowNamed<PelkoChordsetListModel> (name);
}

int TransferPageFixture::computerRowNamed (Kind kind, const juce::String& name)
{
    return kind == Kind::project ? rowNamed<PcProjectListModel> (name) : rowNamed<PcChordsetListModel> (name);
}

int TransferPageFixture::deviceRowCount (Kind kind)
{
    return page (kind).getDeviceList().getTable().getNumRows();
}

int TransferPageFixture::computerRowCount (Kind kind)
{
    return page (kind).getComputerList().getTable().getNumRows();
}

bool TransferPageFixture::waitForDeviceList (Kind kind)
{
    // The list counts as ready when the table's row count matches what the device holds and the
    // list is enabled; a device holding 3 projects needs 3 project rows.
    const auto listed = [this, kind] {
        const auto held = device->snapshot();
        const auto expected = static_cast<int> (kind == Kind::project ? held.projects.size() : held.chordsets.size());
        return deviceRowCount (kind) == expected && page (kind).getDeviceList().isEnabled();
    };
    if (! pumpUntil (listed, kConnectMs))
        return false;
    // The rows appear on the request thread a moment before the page hears that they
    // changed and refreshes the list, which clears a selection made in between. So: a
    // question asked after the rows matched, its request ended, and its answer, posted to
    // the message thread, handled.
    const int infoType = kind == Kind::project ? 0x00 : 0x50;
    const int asked = deviceRequests (infoType);
    // Next, the requestor's current data type must read 0xFF, the posted messages must be handled,
    // and the row check must pass once more.
    return pumpUntil ([&] { return deviceRequests (infoType) > asked; }, kConnectMs)
        && pumpUntil ([] { return HidSequenceManager::getInstance()->getRequestor().getCurrentDataType() == 0xFF; }, kConnectMs)
        && pumpPostedMessages() && listed();
}

void TransferPageFixture::selectDeviceRow (Kind kind, const juce::String& name)
{
    const int row = deviceRowNamed (kind, name);
    // The name is streamed into the failure message; the index comes from the model.
    ASSERT_GE (row, 0) << name;
    page (kind).getDeviceList().getTable().selectRow (row);
}

void TransferPageFixture::selectComputerRow (Kind kind, const juce::String& name)
{
    // The computer list can fill later than the page appears, so this waits up to 10 s for the
    // name, then looks it up again.
    ASSERT_TRUE (pumpUntil ([&] { return computerRowNamed (kind, name) >= 0; }, 10000)) << name;
    page (kind).getComputerList().getTable().selectRow (computerRowNamed (kind, name));
}

void TransferPageFixture::click (juce::Button& button)
{
    button.triggerClick();
    // The click arrives as a posted command message, as a mouse click's does.
    ASSERT_TRUE (pumpPostedMessages());
}

juce::AlertWindow* TransferPageFixture::frontAlert()
{
    // Walks the top-level windows from the highest index down and returns the first visible alert
    // that is not a progress window.
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (alert->isVisible() && ! isProgressWindow (alert))
                return alert;
    return nullptr;
}

juce::AlertWindow* TransferPageFixture::waitForAlert (const juce::String& title, int timeoutMs)
{
    juce::AlertWindow* found = nullptr;
    pumpUntil ([&] {
        // Reset on each poll so a match seen earlier is not returned. The loop keeps going, so the
        // lowest-index match wins; the result is null on timeout.
        found = nullptr;
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (alert->isVisible() && ! isProgressWindow (alert) && alert->getName() == title)
                    found = alert;
        return found != nullptr;
    }, timeoutMs);
    return found;
}

juce::String TransferPageFixture::alertText (juce::AlertWindow* alert)
{
    // The box's text as it gives it to screen readers: "<title>. <text>".
    return alert->getDescription().substring (alert->getName().length() + 2);
}

bool TransferPageFixture::deviceHoldsName (const sim::SimDevice::Snapshot& held, Kind kind, const std::string& name)
{
    if (kind == Kind::project)
        return std::any_of (held.projects.begin(), held.projects.end(), [&] (const auto& p) { return p.second.name() == name; });
    return std::any_of (held.chordsets.begin(), held.chordsets.end(), [&] (const auto& c) { return c.second.name() == name; });
}

void TransferPageFixture::pressAlertButton (juce::AlertWindow* alert, const juce::String& buttonText)
{
    ASSERT_NE (alert, nullptr);
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == buttonText)
        {
            click (*button);
            return;
        }
    // Reached only when no child button carries the text.
    FAIL() << "no button " << buttonText;
}

void TransferPageFixture::renameThrough (juce::Button& renameButton, Kind kind, const juce::String& newName)
{
    click (renameButton);
    auto* dialog = waitForAlert (kind == Kind::project ? "Rename Project" : "Rename Chordset");
    ASSERT_NE (dialog, nullptr);
    // The rename dialog's editor is looked up by the name "text".
    auto* editor = dialog->getTextEditor ("text");
    ASSERT_NE (editor, nullptr);
    // Selecting all first makes the typed text replace the old name rather than add to it.
    editor->selectAll();
    editor->insertTextAtCaret (newName); // as typing does: the counter follows
    pressAlertButton (dialog, "OK");
}

void TransferPageFixture::closeAlertWindows()
{
    // The alerts are collected before any is closed, because deleting a window while walking the
    // top-level list would shift the indexes still to be visited.
    juce::Array<juce::AlertWindow*> open;
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (alert->isVisible() && ! isProgressWindow (alert))
                open.add (alert);
    for (auto* alert : open)
    {
        // Each alert leaves its modal state with result 0 before it is hidden.
        alert->exitModalState (0);
        alert->setVisible (false);
        // Warning boxes belong to nobody; the pages' dialogs stay theirs.
        if (alert->getNumButtons() == 1)
            delete alert;
    }
}

bool TransferPageFixture::isProgressWindow (juce::AlertWindow* alert)
{
    // An alert counts as a progress window if any direct child is a ProgressBar.
    for (auto* child : alert->getChildren())
        if (dynamic_cast<juce::ProgressBar*> (child) != nullptr)
            return true;
    return false;
}

juce::AlertWindow* TransferPageFixture::progressWindow()
{
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (alert->isVisible() && isProgressWindow (alert))
                return alert;
    return nullptr;
}
#if JUCE_LINUX
namespace
{
constexpr int kXdndSourceMs = 90000; // longer than the source's own limit on each step

/** Runs the drag source with these arguments, pumping the message loop until it ends. */
::testing::AssertionResult runXdndSource (juce::StringArray arguments)
{
    // QUILLBY_XDND_DROP is put in front of the arguments as the program to run.
    arguments.insert (0, QUILLBY_XDND_DROP);
    juce::ChildProcess source;
    // Both output streams are captured so they can be checked once the source ends.
    if (! source.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return ::testing::AssertionFailure() << "cannot start " << arguments.joinIntoString (" ");
    // This process's message loop is the drop target: it has to run while the source waits.
    if (! pumpUntil ([&source] { return ! source.isRunning(); }, kXdndSourceMs))
    {
        // On timeout the source is killed so it does not outlive the test.
        source.kill();
        return ::testing::AssertionFailure() << "the drag source did not end: " << arguments.joinIntoString (" ");
    }
    // It says nothing when all went well (a crash leaves words from the sanitizers).
    const auto said = source.readAllProcessOutput().trim();
    const auto code = source.getExitCode();
    if (code != 0 || said.isNotEmpty())
        return ::testing::AssertionFailure() << "drag source exit code " << code << ": " << said;
    return ::testing::AssertionSuccess();
}

juce::StringArray windowAndPoint (juce::Component& over)
{
    auto* peer = over.getPeer();
    // A component without a peer has no native window; the empty array tells callers it is not on
    // screen.
    if (peer == nullptr)
        return {};
    // The source speaks the X server's (physical) root coordinates.
    const auto centre = juce::Desktop::getInstance().getDisplays().logicalToPhysical (over.getScreenBounds().getCentre());
    // The native handle is printed as a decimal integer, followed by the centre's x and y, which
    // gives the source three arguments.
    return { juce::String (static_cast<juce::uint64> (reinterpret_cast<std::uintptr_t> (peer->getNativeHandle()))),
             juce::String (centre.x), juce::String (centre.y) };
}
} // namespace

::testing::AssertionResult TransferPageFixture::dropFilesThroughX (juce::Component& over, const juce::StringArray& paths)
{
    auto arguments = windowAndPoint (over);
    if (arguments.isEmpty())
        return ::testing::AssertionFailure() << "the component is not on screen";
    // The file paths follow the window and the point.
    arguments.addArray (paths);
    return runXdndSource (arguments);
}

::testing::AssertionResult TransferPageFixture::hoverFilesThroughX (juce::Component& over, const juce::StringArray& paths)
{
    auto arguments = windowAndPoint (over);
    if (arguments.isEmpty())
        return ::testing::AssertionFailure() << "the component is not on screen";
    // The "--hover" flag goes before the window handle.
    arguments.insert (0, "--hover");
    arguments.addArray (paths);
    return runXdndSource (arguments);
}

::testing::AssertionResult TransferPageFixture::leaveThroughX (juce::Component& over)
{
    const auto arguments = windowAndPoint (over);
    if (arguments.isEmpty())
        return ::testing::AssertionFailure() << "the component is not on screen";
    // Leaving needs only the window handle, which is arguments[0].
    return runXdndSource ({ "--leave", arguments[0] });
}
#endif

int TransferPageFixture::deviceRequests (int dataType) const
{
    // Counts log lines containing "<- ", the type in hex and a space; the trailing space keeps a
    // type from also matching a longer one that starts with the same digits.
    return deviceLog.count ("<- " + sim::SimLog::hex (static_cast<unsigned> (dataType)) + " ");
}

int TransferPageFixture::editRequests() const
{
    int n = 0;
    // Sums the counts of these ten request types.
    for (int type : { 0x01, 0x02, 0x03, 0x04, 0x05, 0x51, 0x52, 0x53, 0x54, 0x55 })
        n += deviceRequests (type);
    return n;
}
} // namespace quillby::test

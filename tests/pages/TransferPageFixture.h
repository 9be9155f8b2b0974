#pragma once
// The main window with the real request layer, against the simulated device on its
// socket, with a data directory of its own; and the moves of a user on the project and
// chord-set pages: select a row, click a button, type into the rename dialog, answer a
// box. Everything waits on conditions, never on fixed sleeps.
#include <gtest/gtest.h>

#include "SimDevice.h"
#include "TestSupport.h"
#include "TestTimings.h"
#include "app/MainContentComponent.h"
#include "app/MainWindow.h"
#include "pages/ChordsetView.h"
#include "pages/ProjectView.h"

#include <memory>
#include <string>

namespace quillby::test
{
/** Which of the two transfer pages a table row is about. */
enum class Kind { project, chordset };

class TransferPageFixture : public ::testing::Test
{
protected:
    /** Generous limits: the sanitizer builds are slow. */
    static constexpr int kConnectMs = 20000;
    static constexpr int kTransferMs = 60000;

    void SetUp() override;
    void TearDown() override;

    /** Puts items into the device's store; call before startDevice. */
    void seedProject (int number, const std::string& name, int patterns);
    void seedChordset (int number, const std::string& name);
    /** A file of the device's own layout in the data directory (or another folder). */
    juce::File writeItemFile (Kind kind, const juce::String& fileName, const std::string& name, int patterns = 1,
                              const juce::File& folder = {});

    void startDevice (const sim::FaultSettings& faults = {});
    /** Opens the main window (services first) and waits for the lamp when a device runs. */
    void openWindow();
    /** Shows the page of the kind and waits until the device list shows the device's items. */
    TransferPage& showPage (Kind kind);
    TransferPage& page (Kind kind);

    bool isConnected() const { return content->getConnectionText() == "Connected"; }
    /** Waits until the window shows "Connected" and the device has accepted the connection. */
    bool waitForLink();
    /** Device list rows as the list shows them, by name; -1 when missing. */
    int deviceRowNamed (Kind kind, const juce::String& name);
    int computerRowNamed (Kind kind, const juce::String& name);
    int deviceRowCount (Kind kind);
    int computerRowCount (Kind kind);
    /** Waits until the list shows the number of rows the device holds. */
    bool waitForDeviceList (Kind kind);

    void selectDeviceRow (Kind kind, const juce::String& name);
    void selectComputerRow (Kind kind, const juce::String& name);
    /** A click on the button, delivered as the framework delivers a user's click; returns
        once the click has been handled. */
    void click (juce::Button& button);

    /** The alert window in front, if any (warning box, confirmation, rename dialog; not a progress window). */
    static juce::AlertWindow* frontAlert();
    /** Waits for an alert window whose title is 'title'. */
    juce::AlertWindow* waitForAlert (const juce::String& title, int timeoutMs = 10000);
    static juce::String alertText (juce::AlertWindow* alert);
    /** Clicks the alert's button with this text. */
    void pressAlertButton (juce::AlertWindow* alert, const juce::String& buttonText);
    /** Opens the rename dialog of a list's button, types the name and presses OK. */
    void renameThrough (juce::Button& renameButton, Kind kind, const juce::String& newName);
    static void closeAlertWindows();
    /** The progress window in front, if any. */
    static juce::AlertWindow* progressWindow();
    static bool isProgressWindow (juce::AlertWindow* alert);

    /** Whether the device holds an item of the kind with this name. */
    static bool deviceHoldsName (const sim::SimDevice::Snapshot& held, Kind kind, const std::string& name);

#if JUCE_LINUX
    /** Drags the files from outside the application onto the middle of the component and
        drops them there, through the X server's drag and drop (XDND), as a file manager
        does: a separate program is the drag's source, and JUCE's own drop code in this
        process answers it while the message loop is pumped. Succeeds once the source has
        seen the drag to its end; the page gets the drop a moment later, through a posted
        message, so wait for what it does. */
    ::testing::AssertionResult dropFilesThroughX (juce::Component& over, const juce::StringArray& paths);
    /** The same drag stopped over the component, before any drop: the page shows its hover. */
    ::testing::AssertionResult hoverFilesThroughX (juce::Component& over, const juce::StringArray& paths);
    /** The hovering drag leaves the window. Nothing answers that in XDND: returns once it
        is sent, so wait for the page to show it. */
    ::testing::AssertionResult leaveThroughX (juce::Component& over);
#endif

    /** Requests of one data type that reached the device. */
    int deviceRequests (int dataType) const;
    /** Requests that change the device or move an item, of either kind. */
    int editRequests() const;

    static juce::String itemWord (Kind kind) { return kind == Kind::project ? "project" : "chord set"; }
    static juce::String extension (Kind kind) { return kind == Kind::project ? ".prj" : ".chs"; }

    TestPace testPace;
    TempFolder folder;
    std::string socketPath;
    juce::File stateFolder;
    juce::File dataDirectory;
    LineLog deviceLog;
    std::unique_ptr<sim::SimDevice> device;
    std::unique_ptr<MainWindow> window;
    MainContentComponent* content = nullptr;
};
} // namespace quillby::test

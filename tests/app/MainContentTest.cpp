// The main window with the real device link, against the simulated device on its socket.
#include <gtest/gtest.h>
#include "infra/Environment.h"

#include "TestSupport.h"
#include "TestTimings.h"
#include "SimDevice.h"
#include "app/AppLifecycle.h"
#include "app/MainContentComponent.h"
#include "app/MainWindow.h"
#include "devicelink/requests/HidSequenceManager.h"
#include "pages/FlashingMessage.h"
#include "pages/lists/ListModelSingletons.h"

#include <cstdlib>
#include <thread>

using quillby::test::pumpUntil;
using quillby::test::TempFolder;

namespace
{
constexpr int kConnectMs = 15000; // a few poll periods, generous under the sanitizers

class MainContentTest : public ::testing::Test
{
protected:
    MainContentTest()
    {
        socketPath = (folder / "device.sock").getFullPathName().toStdString();
        infra::setEnvironmentVariable ("QUILLBY_VIRTUAL_DEVICE", socketPath.c_str());
        app::startServices();
        window = std::make_unique<MainWindow> ("Quillby Manager");
        content = dynamic_cast<MainContentComponent*> (window->getContentComponent());
    }

    ~MainContentTest() override
    {
        // The application's shut-down order, then what the framework would delete.
        stopDeviceLink();
        window = nullptr;
        ListModelSingletons::deleteAll();
        device = nullptr;
        infra::unsetEnvironmentVariable ("QUILLBY_VIRTUAL_DEVICE");
        closeAlertWindows();
    }

    void startDevice (const quillby::sim::FaultSettings& faults = {})
    {
        quillby::sim::SimDevice::Options options;
        options.socketPath = socketPath;
        options.stateFolder = folder / "device-state";
        options.faults = faults;
        options.logSink = [] (const std::string&) {};
        device = std::make_unique<quillby::sim::SimDevice> (options);
        ASSERT_TRUE (device->start());
    }

    static juce::AlertWindow* findAlertWindow()
    {
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                return alert;
        return nullptr;
    }

    /** The box that says this, among the open ones (a progress window may be open too). */
    static juce::AlertWindow* findAlertWindowSaying (const juce::String& text)
    {
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (alertText (alert) == text)
                    return alert;
        return nullptr;
    }

    // The box's text, as it gives it to screen readers ("<title>. <text>").
    static juce::String alertText (juce::AlertWindow* alert)
    {
        return alert->getDescription().substring (alert->getName().length() + 2);
    }

    static void closeAlertWindows()
    {
        while (auto* alert = findAlertWindow())
        {
            alert->exitModalState (0);
            delete alert;
        }
    }

    void stopDeviceLink()
    {
        if (! linkStopped)
            app::stopDeviceLink();
        linkStopped = true;
    }

    /** A project file of block 0 only, as the export query reads it. */
    juce::File writeProjectFile() const
    {
        const auto project = folder / "song.prj";
        juce::MemoryBlock block (4096, true);
        static_cast<unsigned char*> (block.getData())[0] = 0x83;
        static_cast<unsigned char*> (block.getData())[1] = 0x49;
        project.replaceWithData (block.getData(), block.getSize());
        return project;
    }

    bool connected() const { return content->getConnectionText() == "Connected"; }

    quillby::test::TestPace testPace; // before the window: its pages read the timings
    TempFolder folder;
    std::string socketPath;
    std::unique_ptr<quillby::sim::SimDevice> device;
    std::unique_ptr<MainWindow> window;
    MainContentComponent* content = nullptr;
    bool linkStopped = false;
};
} // namespace

TEST_F (MainContentTest, LayoutOfBarPagesAndLamp)
{
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 835, 410));
    EXPECT_EQ (content->getTransitionCtrlBar()->getBounds(), juce::Rectangle<int> (10, 10, 400, 32));
    EXPECT_EQ (content->getCurrentView()->getBounds(), juce::Rectangle<int> (10, 42, 815, 348));
    EXPECT_EQ (content->getIndicator()->getBounds(), juce::Rectangle<int> (835 - 105, 21, 10, 10));
    EXPECT_EQ (content->getCurrentViewId().toString(), "ProjectView");

    const juce::StringArray ids { "ProjectView", "ChordsetView", "PatternView", "SettingView" };
    ASSERT_EQ (content->getNumViews(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (content->getView (i)->getViewId().toString(), ids[i]);
}

TEST_F (MainContentTest, LampFollowsTheDeviceComingAndGoing)
{
    EXPECT_EQ (content->getConnectionText(), "Not Connected");
    EXPECT_FALSE (content->getIndicator()->isOn);

    FlashingMessage::getInstance()->setMessage ("stale");
    startDevice();
    ASSERT_TRUE (pumpUntil ([this] { return connected(); }, kConnectMs));
    EXPECT_TRUE (content->getIndicator()->isOn);
    EXPECT_TRUE (FlashingMessage::getInstance()->getMessage().isEmpty());

    device->stop();
    EXPECT_TRUE (pumpUntil ([this] { return ! connected(); }, kConnectMs));
    EXPECT_FALSE (content->getIndicator()->isOn);

    // A device that comes back is seen again.
    device->start();
    EXPECT_TRUE (pumpUntil ([this] { return connected(); }, kConnectMs));
}

TEST (MainContentErrors, DisplayByDataType)
{
    using Kind = failuretext::Shown;
    struct Case { std::uint8_t dataType; int result; Kind kind; const char* title; const char* text; };
    const Case cases[] = {
        { 0x00, 9, Kind::statusLine, "", "Get Project Info | Communication Error (0009)" },
        { 0x30, 11, Kind::statusLine, "", "Get Pattern Info | Communication Error (0011)" },
        { 0x01, 5, Kind::warningBox, "Delete Project", "Communication Error (0005)" },
        { 0x02, 6, Kind::warningBox, "Rename Project", "Communication Error (0006)" },
        { 0x03, 7, Kind::warningBox, "", "Communication Error (0007)" },
        { 0x04, 3, Kind::warningBox, "", "Communication Error (0003)" },
        { 0x05, 5, Kind::warningBox, "", "Communication Error (0005)" },
        { 0x31, 2, Kind::warningBox, "", "Communication Error (0002)" },
        { 0x32, 4, Kind::warningBox, "", "Communication Error (0004)" },
        { 0x33, 10, Kind::warningBox, "", "Communication Error (0010)" },
        { 0x80, 8, Kind::warningBox, "", "Communication Error (0008)" },
        { 0x50, 9, Kind::nothing, "", "" },
        { 0x55, 5, Kind::nothing, "", "" },
        { 0x81, 5, Kind::nothing, "", "" },
    };
    for (auto& c : cases)
    {
        const auto d = MainContentComponent::errorDisplayFor (c.dataType, c.result);
        EXPECT_EQ (d.shown, c.kind) << int (c.dataType);
        EXPECT_EQ (d.title, c.title) << int (c.dataType);
        EXPECT_EQ (d.window, c.text) << int (c.dataType);
    }
}

TEST_F (MainContentTest, ErrorsFromTheRequestThreadReachTheScreen)
{
    // Callbacks come from a worker thread and are carried over to the message thread.
    std::thread ([this] { content->receiveErrorOccurred (0x00, HidDeviceManager::kResultRecvRetryError); }).join();
    ASSERT_TRUE (pumpUntil ([] { return FlashingMessage::getInstance()->getMessage().isNotEmpty(); }));
    EXPECT_EQ (FlashingMessage::getInstance()->getMessage(), "Get Project Info | Communication Error (0009)");
    EXPECT_TRUE (FlashingMessage::getInstance()->isBlinking());

    std::thread ([this] { content->sendErrorOccurred (0x50, HidDeviceManager::kResultDeviceError); }).join();
    std::thread ([this] { content->sendErrorOccurred (0x05, HidDeviceManager::kResultDeviceError); }).join();
    ASSERT_TRUE (pumpUntil ([] { return findAlertWindow() != nullptr; }));
    auto* alert = findAlertWindow();
    EXPECT_EQ (alertText (alert), "Communication Error (0005)");
    EXPECT_EQ (alert->getName(), "");
    // The chord-set failure before it showed nothing: one box only, and the status line kept.
    EXPECT_EQ (FlashingMessage::getInstance()->getMessage(), "Get Project Info | Communication Error (0009)");
}

TEST_F (MainContentTest, FirmwareMessageOnlyFor2004)
{
    content->getVersionInfoResponsed (174);
    EXPECT_EQ (findAlertWindow(), nullptr);
    std::thread ([this] { content->getVersionInfoResponsed (2004); }).join();
    ASSERT_TRUE (pumpUntil ([] { return findAlertWindow() != nullptr; }));
    EXPECT_EQ (alertText (findAlertWindow()), "Please upgrade the firmware of Quillby.");
}

TEST_F (MainContentTest, TransferFailureDuringAnExportQueryOpensAWarningBox)
{
    startDevice();
    ASSERT_TRUE (pumpUntil ([this] { return connected(); }, kConnectMs));
    // Away from the project page, whose list poll would otherwise meet the damage first.
    ASSERT_TRUE (content->goToView (juce::Identifier ("SettingView")));
    auto& requests = *HidSequenceManager::getInstance();
    ASSERT_TRUE (pumpUntil ([&] { return requests.getRequestor().getCurrentDataType() == 0xFF; }, kConnectMs));
    device->faults().setCrcErrors (1); // the device's next answer arrives damaged

    requests.requestQueryExportableProject (writeProjectFile(), 1);
    EXPECT_TRUE (pumpUntil ([] { return findAlertWindowSaying ("Communication Error (0011)") != nullptr; }, 30000));
}

TEST_F (MainContentTest, ShutDownDuringATransferClosesItsProgressWindowFirst)
{
    quillby::sim::FaultSettings faults;
    faults.packetDelayMs = 200; // the transfer is still running when the program ends
    startDevice (faults);
    ASSERT_TRUE (pumpUntil ([this] { return connected(); }, kConnectMs));

    HidSequenceManager::getInstance()->requestQueryExportableProject (writeProjectFile(), 1);
    ASSERT_TRUE (pumpUntil ([] { return findAlertWindowSaying ("Transferring...") != nullptr; }, 30000));
    // The program ends here: the window's poll thread must be
    // gone before the request layer whose flags it reads (the sanitizers see it otherwise).
    stopDeviceLink();
    EXPECT_EQ (findAlertWindow(), nullptr);
}

TEST_F (MainContentTest, ShutDownWithADeviceConnected)
{
    startDevice();
    ASSERT_TRUE (pumpUntil ([this] { return connected(); }, kConnectMs));
    // The fixture's teardown runs the shut-down order with the link up.
}

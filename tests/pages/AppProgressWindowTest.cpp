// The transfer progress window: closes after the finished flag, forwards Cancel, deletes itself.
#include <gtest/gtest.h>

#include "PagesTestSupport.h"
#include "TestSupport.h"
#include "pages/AppProgressWindow.h"

#include <atomic>
#include <cmath>

using namespace quillby::test;

namespace
{
int modalCount()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

// The alert window of the progress window that is showing, found on the desktop.
juce::AlertWindow* findShownAlert()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    return dynamic_cast<juce::AlertWindow*> (modal);
}

juce::Array<juce::Button*> buttonsOf (juce::Component& window)
{
    juce::Array<juce::Button*> result;
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            result.add (button);
    return result;
}

class ProgressWindowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Every window must have closed (and deleted itself) by the end of a test.
        EXPECT_TRUE (pumpUntil ([] { return modalCount() == 0; }));
    }

    AppProgressWindow* launch (bool withCancel)
    {
        auto* window = new AppProgressWindow ("Delete Project", "Deleting...", withCancel, &progress, &finished,
                                              [this] { ++cancelRequests; });
        window->launch();
        return window;
    }

    std::atomic<double> progress { 0.0 };
    std::atomic<bool> finished { false };
    int cancelRequests = 0;
};
} // namespace

TEST_F (ProgressWindowTest, ShowsModallyUntilTheFlagIsSet)
{
    launch (false);
    ASSERT_EQ (modalCount(), 1);
    auto* alert = findShownAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Delete Project");
    EXPECT_TRUE (buttonsOf (*alert).isEmpty());

    progress = 0.5;
    finished = true;
    ASSERT_TRUE (pumpUntil ([] { return modalCount() == 0; }));
    // The window hands the flag back cleared for the next transfer.
    EXPECT_FALSE (finished.load());
    EXPECT_EQ (cancelRequests, 0);
}

TEST_F (ProgressWindowTest, TheBarFollowsTheTransfer)
{
    launch (true);
    auto* alert = findShownAlert();
    ASSERT_NE (alert, nullptr);
    juce::ProgressBar* bar = nullptr;
    for (auto* child : alert->getChildren())
        if (auto* b = dynamic_cast<juce::ProgressBar*> (child))
            bar = b;
    ASSERT_NE (bar, nullptr);

    // The window copies the value at least once a second; the bar reads it from there.
    progress = 0.42;
    auto* value = bar->getAccessibilityHandler() != nullptr ? bar->getAccessibilityHandler()->getValueInterface() : nullptr;
    ASSERT_NE (value, nullptr);
    EXPECT_TRUE (pumpUntil ([value] { return std::abs (value->getCurrentValue() - 0.42) < 1e-9; }, 10000));
    finished = true;
    ASSERT_TRUE (pumpUntil ([] { return modalCount() == 0; }));
}

TEST_F (ProgressWindowTest, TransferThatEndedBeforeTheThreadStartedStillCloses)
{
    finished = true;
    launch (false);
    ASSERT_TRUE (pumpUntil ([] { return modalCount() == 0; }));
    EXPECT_FALSE (finished.load());
}

TEST_F (ProgressWindowTest, CancelIsLoggedAndForwarded)
{
    LogCapture log;
    launch (true);
    auto* alert = findShownAlert();
    ASSERT_NE (alert, nullptr);
    const auto buttons = buttonsOf (*alert);
    ASSERT_EQ (buttons.size(), 1);
    EXPECT_EQ (buttons[0]->getButtonText(), "Cancel");

    buttons[0]->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return cancelRequests == 1; }));
    EXPECT_TRUE (pumpUntil ([] { return modalCount() == 0; }));
    EXPECT_TRUE (log.hasDebugLine ("Pressed Cancel Of ProgressWindow"));
    // The flag is the request layer's to set; a cancelled window leaves it alone.
    EXPECT_FALSE (finished.load());
}

TEST_F (ProgressWindowTest, EscapeDoesNotCancel)
{
    launch (true);
    auto* alert = findShownAlert();
    ASSERT_NE (alert, nullptr);
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    for (auto* button : buttonsOf (*alert))
        EXPECT_FALSE (button->isRegisteredForShortcut (escape));
    EXPECT_FALSE (static_cast<juce::Component*> (alert)->keyPressed (escape));
    EXPECT_EQ (modalCount(), 1);

    finished = true;
    ASSERT_TRUE (pumpUntil ([] { return modalCount() == 0; }));
    EXPECT_EQ (cancelRequests, 0);
}

TEST_F (ProgressWindowTest, FinishingNormallyDoesNotLogCancel)
{
    LogCapture log;
    launch (true);
    finished = true;
    ASSERT_TRUE (pumpUntil ([] { return modalCount() == 0; }));
    EXPECT_FALSE (log.hasDebugLine ("Pressed Cancel Of ProgressWindow"));
    EXPECT_EQ (cancelRequests, 0);
}

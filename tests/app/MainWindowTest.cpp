/*
 * Checks the main window as a user first sees it: named after the application, visible and using
 * the native title bar. Its content area is fixed at 835 by 410, it has minimise and close buttons
 * only, and it is centred on the primary display's usable area.
 */
#include <gtest/gtest.h>

#include "app/AppInfo.h"
#include "app/MainWindow.h"

TEST (MainWindow, IsAFixedSizeCentredWindowWithMinimiseAndCloseOnly)
{
    MainWindow window (app::kApplicationName);

    EXPECT_EQ (window.getName(), "Quillby Manager");
    EXPECT_TRUE (window.isVisible());
    EXPECT_FALSE (window.isResizable());
    EXPECT_TRUE (window.isUsingNativeTitleBar());

    auto* content = window.getContentComponent();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getWidth(), 835);
    EXPECT_EQ (content->getHeight(), 410);

    const auto flags = window.getDesktopWindowStyleFlags();
    EXPECT_NE (flags & juce::ComponentPeer::windowHasMinimiseButton, 0);
    EXPECT_NE (flags & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasMaximiseButton, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowIsResizable, 0);

    // userArea leaves out taskbars and panels, and the 2-pixel tolerance allows for rounding.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (window.getBounds().getCentreX(), area.getCentreX(), 2);
    EXPECT_NEAR (window.getBounds().getCentreY(), area.getCentreY(), 2);
}

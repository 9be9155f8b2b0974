// The ABOUT page as a user meets it: the version, and the Manual button that hands the
// manual installed beside the program to the desktop's viewer (here a stand-in xdg-open
// first on the PATH that writes down what it was asked to open).
#include <gtest/gtest.h>
#include "infra/Environment.h"

#include "TestSupport.h"
#include "pages/FlashingMessage.h"
#include "pages/SettingView.h"

#include <cstdlib>

using namespace quillby::test;

namespace
{
// A stand-in for the desktop's opener, first on the PATH while it lives.
class RecordingOpener
{
public:
    RecordingOpener() : previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        const auto script = folder / "xdg-open";
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record.getFullPathName() + "'\n", false, false, "\n");
        script.setExecutePermission (true);
        infra::setEnvironmentVariable ("PATH", (folder.get().getFullPathName() + ":" + previousPath).toRawUTF8());
    }
    ~RecordingOpener() { infra::setEnvironmentVariable ("PATH", previousPath.toRawUTF8()); }

    juce::StringArray requests() const { return juce::StringArray::fromLines (record.loadFileAsString().trimEnd()); }
    bool hasRequests() const { return record.existsAsFile() && record.getSize() > 0; }

private:
    TempFolder folder;
    juce::File record = folder / "opened.txt";
    juce::String previousPath;
};

// Presses and releases the left mouse button over the component, through its window.
void clickWithMouse (juce::Component& c)
{
    auto* peer = c.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = peer->globalToLocal (c.localPointToGlobal (c.getLocalBounds().getCentre()).toFloat());
    const auto send = [&] (juce::ModifierKeys buttons) {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };
    send ({});
    send (juce::ModifierKeys::leftButtonModifier);
    send ({});
}

juce::Component* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

class SettingViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page.setSize (835, 410);
        page.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        page.setVisible (true);
        manual.getParentDirectory().createDirectory();
    }
    void TearDown() override
    {
        // The stand-in manual lives beside the test program, where the page looks for it.
        manual.getParentDirectory().getParentDirectory().deleteRecursively();
        FlashingMessage::deleteInstance();
    }

    SettingView page;
    juce::File manual = SettingView::findManual (juce::File::getSpecialLocation (juce::File::currentExecutableFile), false);
};
} // namespace

TEST_F (SettingViewTest, ManualButtonOpensTheInstalledManualAndNothingWithoutIt)
{
    RecordingOpener opener;
    auto* button = childNamed (page, "Manual");
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (40, 40, 65, 30));

    manual.deleteFile();
    clickWithMouse (*button);
    EXPECT_TRUE (button->isEnabled()) << "a missing manual leaves the button as it was";

    ASSERT_TRUE (manual.replaceWithText ("%PDF-1.4 stand-in"));
    clickWithMouse (*button);
    ASSERT_TRUE (waitUntil ([&] { return opener.hasRequests(); }));
    // Only the second click asked; the first one, without a manual, started nothing.
    EXPECT_EQ (opener.requests(), juce::StringArray (manual.getFullPathName()));
    EXPECT_TRUE (manual.getFullPathName().endsWith ("/Manual/English/Quillby Manager User's Manual_EN.pdf"));
}

TEST_F (SettingViewTest, ShowingThePageTakesTheKeysAndClearsTheStatusText)
{
    FlashingMessage::getInstance()->setMessage ("Communication Error (0176)");
    page.onTransitioned (true);
    EXPECT_TRUE (FlashingMessage::getInstance()->getMessage().isEmpty());
    EXPECT_TRUE (page.hasKeyboardFocus (false));
    EXPECT_TRUE (page.keyPressed (juce::KeyPress ('a')));
}

TEST_F (SettingViewTest, ShowsTheVersionBesideASquareManualButton)
{
    const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
    const juce::Colour background (0xFFC8C8C8);
    const auto hasDarkPixels = [&] (juce::Rectangle<int> area) {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.3f)
                    return true;
        return false;
    };
    EXPECT_TRUE (hasDarkPixels ({ 49, 80, 90, 50 })) << "\"Version\"";
    EXPECT_TRUE (hasDarkPixels ({ 145, 80, 200, 50 })) << "the version number";
    EXPECT_FALSE (hasDarkPixels ({ 350, 80, 200, 50 })) << "nothing after it";
    // Square corners: the outline reaches the very corner pixels of the button.
    for (const auto corner : { juce::Point<int> (40, 40), juce::Point<int> (104, 40), juce::Point<int> (40, 69), juce::Point<int> (104, 69) })
        EXPECT_NE (image.getPixelAt (corner.x, corner.y), background) << corner.toString();
}

TEST (SettingViewManual, LiesInTheManualFolderBesideTheProgram)
{
    struct Case
    {
        const char* label;
        const char* executable;
        bool debuggerAttached;
        const char* expected;
    };
    const Case cases[] = {
        { "installed", "/usr/lib/quillby-manager/Quillby Manager", false,
          "/usr/lib/quillby-manager/Manual/English/Quillby Manager User's Manual_EN.pdf" },
        { "under a debugger: five folders above the program's", "/a/b/c/d/e/f/bin/Quillby Manager", true,
          "/a/b/Manual/English/Quillby Manager User's Manual_EN.pdf" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (SettingView::findManual (juce::File (c.executable), c.debuggerAttached).getFullPathName(), juce::String (c.expected));
    }
}

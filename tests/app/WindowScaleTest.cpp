// The main window at the scales the ABOUT page offers, against the simulated device: the
// choice is kept and applied, Automatic follows the desktop's Xft.dpi, the pages keep
// their places and stay sharp at 200 %, and every text fits the room it is given in the
// font really in use. Runs on an X server of its own, large enough for the window at 200 %,
// whose resources the tests may change.
#include <gtest/gtest.h>
#include "infra/Environment.h"

#include "SimDevice.h"
#include "TestSupport.h"
#include "TestTimings.h"
#include "app/AppLifecycle.h"
#include "app/MainContentComponent.h"
#include "app/MainWindow.h"
#include "pages/AppImageButton.h"
#include "pages/SettingView.h"
#include "pages/WindowScale.h"
#include "pages/lists/ListModelSingletons.h"
#include "pattern/page/PatternDataComponent.h"
#include "storage/AppPreferences.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

using quillby::test::pumpUntil;
using quillby::test::TempFolder;

namespace
{
constexpr int kConnectMs = 15000; // a few poll periods, generous under the sanitizers

// Sets the root window's X resources, as a desktop's settings daemon does; empty removes them.
void setXResources (const std::string& text)
{
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto root = DefaultRootWindow (display);
    if (text.empty())
        XDeleteProperty (display, root, XA_RESOURCE_MANAGER);
    else
        XChangeProperty (display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (text.data()), static_cast<int> (text.size()));
    XSync (display, False);
    XCloseDisplay (display);
}

// The window's size in the X server's pixels.
juce::Point<int> nativeSize (juce::Component& window)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr || window.getPeer() == nullptr)
        return {};
    ::Window root {};
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    XGetGeometry (display, (::Window) window.getPeer()->getNativeHandle(), &root, &x, &y, &w, &h, &border, &depth);
    XCloseDisplay (display);
    return { static_cast<int> (w), static_cast<int> (h) };
}

// How hard the edges of a picture are: the sum of squared steps between neighbouring
// pixels. A sharp picture drawn at twice the size has twice as many rows of the same
// steps, so about twice the sum; one scaled up from its small pixels spreads each step over
// two pixels and stays near the small one's sum.
double edgeEnergy (const juce::Image& image)
{
    double sum = 0.0;
    const auto step = [] (juce::Colour a, juce::Colour b) {
        const auto d = [] (int p, int q) { return static_cast<double> (p - q) / 255.0; };
        return d (a.getRed(), b.getRed()) * d (a.getRed(), b.getRed()) + d (a.getGreen(), b.getGreen()) * d (a.getGreen(), b.getGreen())
               + d (a.getBlue(), b.getBlue()) * d (a.getBlue(), b.getBlue());
    };
    for (int y = 0; y + 1 < image.getHeight(); ++y)
        for (int x = 0; x + 1 < image.getWidth(); ++x)
        {
            const auto here = image.getPixelAt (x, y);
            sum += step (here, image.getPixelAt (x + 1, y)) + step (here, image.getPixelAt (x, y + 1));
        }
    return sum;
}

template <typename Wanted>
Wanted* findShowing (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (! child->isShowing())
            continue;
        if (auto* found = dynamic_cast<Wanted*> (child))
            return found;
        if (auto* found = findShowing<Wanted> (*child))
            return found;
    }
    return nullptr;
}

/** Where a text does not fit: "<component>: '<text>' needs <w>, has <room>". */
void collectTextsThatDoNotFit (juce::Component& root, juce::StringArray& problems)
{
    const auto check = [&problems] (const juce::Component& c, const juce::String& text, const juce::Font& font, float room) {
        const auto needed = font.getStringWidthFloat (text);
        if (text.isNotEmpty() && needed > room)
            problems.add (c.getName() + " (" + juce::String (typeid (c).name()) + "): '" + text + "' needs "
                          + juce::String (needed, 1) + ", has " + juce::String (room, 1) + " in " + font.getTypefaceName());
    };

    for (auto* c : root.getChildren())
    {
        if (! c->isShowing())
            continue;
        auto& lf = c->getLookAndFeel();
        if (auto* button = dynamic_cast<juce::TextButton*> (c))
        {
            // The text area of the framework's text button, which the pages' look-and-feels keep.
            const auto font = lf.getTextButtonFont (*button, button->getHeight());
            const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
            const int cornerSize = std::min (button->getWidth(), button->getHeight()) / 2;
            const int left = std::min (fontHeight, 2 + cornerSize / (button->isConnectedOnLeft() ? 4 : 2));
            const int right = std::min (fontHeight, 2 + cornerSize / (button->isConnectedOnRight() ? 4 : 2));
            check (*c, button->getButtonText(), font, static_cast<float> (button->getWidth() - left - right));
        }
        else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (c))
        {
            const float fontSize = std::min (15.0f, static_cast<float> (toggle->getHeight()) * 0.75f);
            const float tick = fontSize * 1.1f;
            check (*c, toggle->getButtonText(), juce::Font (fontSize),
                   static_cast<float> (toggle->getWidth() - juce::roundToInt (tick) - 5 - 2));
        }
        else if (auto* label = dynamic_cast<juce::Label*> (c); label != nullptr && ! label->isBeingEdited())
        {
            const auto font = lf.getLabelFont (*label);
            const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds());
            const int lines = std::max (1, static_cast<int> (static_cast<float> (area.getHeight()) / font.getHeight()));
            if (auto* box = dynamic_cast<juce::ComboBox*> (label->getParentComponent()))
            {
                for (int i = 0; i < box->getNumItems(); ++i)
                    check (*box, box->getItemText (i), font, static_cast<float> (area.getWidth()));
            }
            else
            {
                check (*c, label->getText(), font, static_cast<float> (area.getWidth() * lines));
            }
        }
        collectTextsThatDoNotFit (*c, problems);
    }
}

class WindowScaleTest : public ::testing::Test
{
protected:
    WindowScaleTest()
    {
        AppPreferences::useLocation (folder / "preferences.json");
        socketPath = (folder / "device.sock").getFullPathName().toStdString();
        infra::setEnvironmentVariable ("QUILLBY_VIRTUAL_DEVICE", socketPath.c_str());
        app::startServices();
    }

    ~WindowScaleTest() override
    {
        app::stopDeviceLink();
        window = nullptr;
        ListModelSingletons::deleteAll();
        device = nullptr;
        infra::unsetEnvironmentVariable ("QUILLBY_VIRTUAL_DEVICE");
        setXResources ({});
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        AppPreferences::useLocation ({});
    }

    void openWindow()
    {
        window = std::make_unique<MainWindow> ("Quillby Manager");
        content = dynamic_cast<MainContentComponent*> (window->getContentComponent());
        ASSERT_NE (content, nullptr);
    }

    void closeWindow()
    {
        window = nullptr;
        content = nullptr;
    }

    void plugDevice()
    {
        quillby::sim::SimDevice::Options options;
        options.socketPath = socketPath;
        options.stateFolder = folder / "device-state";
        options.logSink = [] (const std::string&) {};
        device = std::make_unique<quillby::sim::SimDevice> (options);
        ASSERT_TRUE (device->start());
        ASSERT_TRUE (pumpUntil ([this] { return content->getConnectionText() == "Connected"; }, kConnectMs));
    }

    void unplugDevice()
    {
        device = nullptr;
        ASSERT_TRUE (pumpUntil ([this] { return content->getConnectionText() == "Not Connected"; }, kConnectMs));
    }

    void showPage (int index)
    {
        ASSERT_TRUE (content->goToView (content->getView (index), false));
        pumpUntil ([] { return false; }, 50); // lets the page's first paint and polls happen
    }

    SettingView& settingPage()
    {
        showPage (SettingView::kTabIndex);
        return *dynamic_cast<SettingView*> (content->getCurrentView());
    }

    /** The part of the content a component covers, drawn at scale. */
    juce::Image snapshotOf (juce::Component& c, float scale)
    {
        return content->createComponentSnapshot (content->getLocalArea (&c, c.getLocalBounds()), true, scale);
    }

    quillby::test::TestPace testPace; // before the window: its pages read the timings
    TempFolder folder;
    std::string socketPath;
    std::unique_ptr<quillby::sim::SimDevice> device;
    std::unique_ptr<MainWindow> window;
    MainContentComponent* content = nullptr;
};
} // namespace

TEST_F (WindowScaleTest, ChoiceIsKeptAndAppliedAtTheNextStart)
{
    const auto backups = folder / "backups";
    AppPreferences::setBackupFolder (backups);
    openWindow();
    auto& box = settingPage().getScaleBox();
    EXPECT_EQ (box.getSelectedId(), SettingView::kAutomaticScaleId);
    juce::StringArray offered;
    for (int i = 0; i < box.getNumItems(); ++i)
        offered.add (box.getItemText (i));
    EXPECT_EQ (offered.joinIntoString ("|"), "Automatic|100%|125%|150%|200%");

    box.setSelectedId (150, juce::sendNotificationSync);
    EXPECT_EQ (AppPreferences::windowScalePercent(), 150);
    EXPECT_EQ (AppPreferences::backupFolder(), backups); // one file for all the choices
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.5f);
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 835, 410));
    ASSERT_TRUE (pumpUntil ([this] { return std::abs (nativeSize (*window).x - 1253) <= 1; }, kConnectMs)) << nativeSize (*window).toString();

    // The next start opens at the kept scale, with the box showing it.
    closeWindow();
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    openWindow();
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.5f);
    EXPECT_EQ (settingPage().getScaleBox().getSelectedId(), 150);
    ASSERT_TRUE (pumpUntil ([this] { return std::abs (nativeSize (*window).x - 1253) <= 1; }, kConnectMs)) << nativeSize (*window).toString();

    settingPage().getScaleBox().setSelectedId (SettingView::kAutomaticScaleId, juce::sendNotificationSync);
    EXPECT_EQ (AppPreferences::windowScalePercent(), windowscale::kAutomatic);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 835, 410));
    ASSERT_TRUE (pumpUntil ([this] { return nativeSize (*window).x == 835; }, kConnectMs)) << nativeSize (*window).toString();
}

TEST_F (WindowScaleTest, AutomaticFollowsTheDesktopsDpiAndAFixedChoiceDoesNot)
{
    struct Row
    {
        const char* resources;
        int choice;
        float expected;
    };
    const Row rows[] = {
        { "", windowscale::kAutomatic, 1.0f },
        { "Xft.antialias:\t1\nXft.dpi:\t96\n", windowscale::kAutomatic, 1.0f },
        { "Xft.dpi:\t120\n", windowscale::kAutomatic, 1.25f },
        { "Xft.dpi:\t144\nXft.hinting:\t1\n", windowscale::kAutomatic, 1.5f },
        { "*dpi:\t192\n", windowscale::kAutomatic, 2.0f },
        { "Xft.dpi:\t72\n", windowscale::kAutomatic, 1.0f }, // never below the pages' own size
        { "Xft.dpi:\t192\n", 125, 1.25f },
        { "", 200, 2.0f },
        { "Xft.dpi:\t144\n", 175, 1.5f }, // not offered: Automatic
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.resources).trim() + " / " + juce::String (row.choice));
        setXResources (row.resources);
        AppPreferences::setWindowScalePercent (row.choice);
        openWindow();
        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), row.expected);
        EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 835, 410));
        closeWindow();
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    }
}

TEST_F (WindowScaleTest, PagesKeepTheirPlacesAndStaySharpAtTwiceTheSize)
{
    AppPreferences::setWindowScalePercent (200);
    openWindow();
    ASSERT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 2.0f);
    ASSERT_TRUE (pumpUntil ([this] { return nativeSize (*window).x == 1670; }, kConnectMs)) << nativeSize (*window).toString();
    plugDevice();

    const juce::Colour pageFill (0xFFC8C8C8), frame (0xFF007DE1), dark (0xFF191919);
    for (int page = 0; page < 4; ++page)
    {
        SCOPED_TRACE (page);
        showPage (page);
        const auto small = content->createComponentSnapshot (content->getLocalBounds(), true, 1.0f);
        const auto large = content->createComponentSnapshot (content->getLocalBounds(), true, 2.0f);
        ASSERT_EQ (large.getWidth(), 1670);
        ASSERT_EQ (large.getHeight(), 820);
        // The page's one-pixel frame is two whole pixels wide, with nothing blurred beside it.
        for (const auto& [x, y] : { std::pair { 10, 200 }, { 824, 200 }, { 600, 389 } })
        {
            EXPECT_EQ (small.getPixelAt (x, y), frame) << x << "," << y;
            for (int dx = 0; dx < 2; ++dx)
                for (int dy = 0; dy < 2; ++dy)
                    EXPECT_EQ (large.getPixelAt (2 * x + dx, 2 * y + dy), frame) << x << "," << y;
        }
        EXPECT_EQ (large.getPixelAt (9 * 2 + 1, 400), dark);
        EXPECT_EQ (large.getPixelAt (11 * 2, 400), pageFill);
        // Texts and lines drawn for the larger size: about twice the edges of the small picture.
        EXPECT_GT (edgeEnergy (large), 1.7 * edgeEnergy (small));
    }

    // The pictures: the folder button of the PROJECT page, the PATTERN page's MIDI file icon
    // and drop area.
    showPage (0);
    auto* folderButton = findShowing<AppImageButton> (*content);
    ASSERT_NE (folderButton, nullptr);
    showPage (2);
    auto* patternData = findShowing<PatternDataComponent> (*content);
    ASSERT_NE (patternData, nullptr);
    ASSERT_TRUE (pumpUntil ([patternData] { return patternData->isEnabled(); }, kConnectMs));

    struct Picture
    {
        const char* name;
        std::function<juce::Image (float)> draw;
    };
    const Picture pictures[] = {
        { "folder button", [&] (float scale) { showPage (0); return snapshotOf (*folderButton, scale); } },
        { "MIDI file icon", [&] (float scale) {
             showPage (2);
             return content->createComponentSnapshot (content->getLocalArea (patternData, patternData->getMidiIconBounds()), true, scale);
         } },
        { "drop area", [&] (float scale) {
             showPage (2);
             return content->createComponentSnapshot (content->getLocalArea (patternData, patternData->getDropPictureBounds()), true, scale);
         } },
    };
    for (const auto& picture : pictures)
    {
        SCOPED_TRACE (picture.name);
        const auto small = picture.draw (1.0f);
        const auto large = picture.draw (2.0f);
        EXPECT_GT (edgeEnergy (large), 1.6 * edgeEnergy (small));
    }
}

TEST_F (WindowScaleTest, EveryTextFitsItsRoomOnEveryPageConnectedAndUnplugged)
{
    openWindow();
    for (const int percent : { 100, 200 })
    {
        windowscale::apply (percent, window.get());
        ASSERT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 835, 410));
        for (const bool connected : { false, true })
        {
            if (connected)
                plugDevice();
            else if (device != nullptr)
                unplugDevice();

            for (int page = 0; page < content->getNumViews(); ++page)
            {
                SCOPED_TRACE (juce::String (percent) + "% " + (connected ? "connected" : "unplugged") + ", page " + juce::String (page));
                showPage (page);
                juce::StringArray problems;
                collectTextsThatDoNotFit (*content, problems);
                EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("\n");
            }

            // The lamp's words, painted in the rectangle the pages give them.
            const auto font = MainContentComponent::connectionTextFont (content->getConnectionText());
            EXPECT_LE (font.getStringWidthFloat (content->getConnectionText()), MainContentComponent::connectionTextArea (835).getWidth());
        }
        if (device != nullptr)
            unplugDevice();
    }
}

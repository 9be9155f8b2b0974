// The small shared widgets: lamp, arrow button, image button, warning box, application look.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "pages/AppArrowButton.h"
#include "pages/AppImageButton.h"
#include "pages/AppLookAndFeel.h"
#include "pages/Led.h"
#include "pages/ShowWarning.h"

using namespace quillby::test;

namespace
{
// Renders the component at scale 1, clipped to its own bounds, so pixel positions match component
// coordinates.
juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}
} // namespace

TEST (LedTest, LitAndDarkUseTheirColours)
{
    Led led ("activeIndicator");
    led.setSize (10, 10);
    EXPECT_EQ (led.getName(), "activeIndicator");
    EXPECT_FALSE (led.isOn);

    // Near the centre of the 10x10 lamp, inside the sphere.
    const auto dark = snapshot (led).getPixelAt (5, 6);
    led.isOn = true;
    const auto lit = snapshot (led).getPixelAt (5, 6);

    // The sphere is shaded, so compare the hue family and brightness rather than exact values.
    EXPECT_GT (lit.getRed(), dark.getRed() + 60);
    EXPECT_GT (lit.getRed(), lit.getGreen() + 100);
    EXPECT_GT (dark.getRed(), dark.getGreen());
    EXPECT_GT (dark.getAlpha(), 200);
    // Outside the sphere nothing is drawn.
    EXPECT_EQ (snapshot (led).getPixelAt (0, 0).getAlpha(), 0);
}

TEST (ArrowButtonTest, RotationSetsTheDirection)
{
    struct Case
    {
        float turns;
        juce::Point<float> tip, tail;
    };
    const Case cases[] = {
        { 0.0f, { 0.95f, 0.5f }, { 0.05f, 0.5f } },  // right
        { 0.5f, { 0.05f, 0.5f }, { 0.95f, 0.5f } },  // left
        { 0.25f, { 0.5f, 0.95f }, { 0.5f, 0.05f } }, // down
    };
    for (const auto& tc : cases)
    {
        // The arrow path is in unit coordinates; turns rotates it, so 0.25 makes a right-pointing
        // arrow point down.
        AppArrowButton button ("import_button", tc.turns, juce::Colour (0xFF323232));
        const auto& path = button.getArrowPath();
        EXPECT_TRUE (path.contains (tc.tip)) << tc.turns;
        EXPECT_TRUE (path.contains (tc.tail)) << tc.turns;
        // Beside the shaft, away from the head, is empty.
        const auto besideShaft = tc.tail + (juce::Point<float> (0.5f, 0.5f) - tc.tail).rotatedAboutOrigin (1.5707963f) * 0.8f;
        EXPECT_FALSE (path.contains (besideShaft)) << tc.turns;
    }
}

TEST (ArrowButtonTest, ColourFollowsTheState)
{
    const juce::Colour colour (0xFF323232);
    AppArrowButton button ("export_button", 0.5f, colour);
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    EXPECT_EQ (button.getArrowColour (false), colour);
    // With true the colour drops to alpha 0xCC (204); once the button is disabled it drops to 0x4C
    // (76).
    EXPECT_EQ (button.getArrowColour (true), colour.withAlpha ((juce::uint8) 0xCC));
    button.setEnabled (false);
    EXPECT_EQ (button.getArrowColour (true), colour.withAlpha ((juce::uint8) 0x4C));

    // Painted: the arrow in the colour, no background.
    button.setEnabled (true);
    button.setSize (43, 43);
    const auto image = snapshot (button);
    // In a 43x43 button the left-pointing head reaches x = 4 at mid-height in the full colour,
    // while the corners stay transparent.
    EXPECT_EQ (image.getPixelAt (4, 20), colour);      // head, left side
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0); // corner
    EXPECT_EQ (image.getPixelAt (41, 41).getAlpha(), 0);
}

TEST (ImageButtonTest, ShowsTheResourcePictureInEveryState)
{
    // Loads the named picture from resources and uses the same image for the normal, over and down
    // states.
    AppImageButton button ("folder_select_button", "folder_button.png");
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    ASSERT_TRUE (button.getNormalImage().isValid());
    EXPECT_EQ (button.getNormalImage(), button.getOverImage());
    EXPECT_EQ (button.getNormalImage(), button.getDownImage());

    button.setSize (24, 24);
    const auto image = snapshot (button);
    EXPECT_GT (image.getPixelAt (12, 15).getAlpha(), 200);
}

TEST (ImageButtonTest, MissingPictureLeavesTheButtonBlank)
{
    // An unknown picture gives an invalid image, and painting leaves every one of the 576 pixels
    // transparent.
    AppImageButton button ("none", "no_such_picture.png");
    EXPECT_FALSE (button.getNormalImage().isValid());
    button.setSize (24, 24);
    const auto image = snapshot (button);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST (ShowWarningTest, OpensABoxWithOneOkButtonAndReturnsAtOnce)
{
    // showWarning returns before the box appears, so the test pumps messages until a modal
    // AlertWindow shows up.
    showWarning ({ juce::MessageBoxIconType::WarningIcon, "Delete Project", "Communication Error (0176)" });

    juce::AlertWindow* box = nullptr;
    ASSERT_TRUE (pumpUntil ([&] {
        box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        return box != nullptr;
    }));
    EXPECT_EQ (box->getName(), "Delete Project");

    juce::Array<juce::Button*> buttons;
    for (auto* child : box->getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child))
            buttons.add (b);
    ASSERT_EQ (buttons.size(), 1);
    EXPECT_EQ (buttons[0]->getButtonText(), "OK");

    // The box closes asynchronously after the click, so the loop is pumped until no component is
    // modal.
    buttons[0]->triggerClick();
    EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

namespace
{
// Draws 16 px black text on a white 200x40 image and counts pixels darker than half brightness; a
// count above zero shows glyphs were drawn. The inner block ends the Graphics before the pixels
// are read.
int inkOfText (const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.setFont (16.0f);
        g.drawText (text, 0, 0, 200, 40, juce::Justification::centred);
    }
    int ink = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
    return ink;
}
} // namespace

TEST (AppLookAndFeelTest, TextStaysVisibleWhenTheChosenTypefaceIsNotInstalled)
{
    AppLookAndFeel lf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lf);
    // Names a typeface that is not installed; text must still leave more than 50 dark pixels, so a
    // fallback font is used.
    lf.setDefaultSansSerifTypefaceName ("No Such Typeface UI");
    EXPECT_GT (inkOfText ("PROJECT"), 50);

    // Restores the stock sans-serif name and the default look, so later tests do not draw with
    // this local object once it is destroyed.
    lf.setDefaultSansSerifTypefaceName (juce::Font::getDefaultSansSerifFontName());
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (AppLookAndFeelTest, InstalledAsTheDefaultForEveryComponent)
{
    juce::Label label;
    // Installs a heap look and returns it. The label was created earlier and follows the new
    // default, showing that it has no look of its own. The default is cleared before the delete so
    // it never points at freed memory.
    auto& lf = AppLookAndFeel::installAsDefault();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &lf);
    EXPECT_EQ (&label.getLookAndFeel(), &lf);
    EXPECT_GT (inkOfText ("ABOUT"), 50);

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    delete &lf;
}

TEST (AppLookAndFeelTest, PopupMenusUseAFifteenPixelPlainFont)
{
    AppLookAndFeel lf;
    const auto font = lf.getPopupMenuFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
    EXPECT_FALSE (font.isBold());
}


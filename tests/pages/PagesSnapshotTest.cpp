// The four pages behind their tabs, rendered as the window shows them.
// Set QUILLBY_SNAPSHOT_DIR to keep the rendered pictures as PNG files.
#include <gtest/gtest.h>

#include "PagesTestSupport.h"
#include "TestSupport.h"

#include <cstdlib>

using namespace quillby::test;

namespace
{
// Stands in for the main content's dark ground around the pages.
class DarkHolder : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF191919)); }
};

void keepSnapshot (const juce::Image& image, const juce::String& name)
{
    const char* dir = std::getenv ("QUILLBY_SNAPSHOT_DIR");
    if (dir == nullptr || *dir == 0)
        return;
    const auto file = juce::File (dir).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (out.openedOk())
        png.writeImageToStream (image, out);
}
} // namespace

TEST (PagesSnapshotTest, EachPageOpensUnderItsOwnTab)
{
    DarkHolder holder;
    auto dispatcher = makeTabbedDispatcher();
    addApplicationPages (*dispatcher);
    holder.setSize (835, 410);
    holder.addAndMakeVisible (*dispatcher);
    holder.setOpaque (true);

    const juce::Colour pageFill (0xFFC8C8C8), frame (0xFF007DE1), otherTab (0xFF4B4B4B), dark (0xFF191919);
    const char* const names[] = { "project", "chordset", "pattern", "about" };

    for (int current = 0; current < 4; ++current)
    {
        if (current > 0)
        {
            ASSERT_TRUE (tabBarOf (*dispatcher).keyPressed (
                juce::KeyPress (juce::KeyPress::pageDownKey, juce::ModifierKeys::ctrlModifier, 0)));
        }

        const auto image = holder.createComponentSnapshot (holder.getLocalBounds(), true, 1.0f);
        keepSnapshot (image, juce::String ("pages_") + names[current]);

        for (int tab = 0; tab < 4; ++tab)
        {
            const int tabLeft = 10 + tab * 100;
            const int x = tabLeft + 50;
            // Inside the tab, near its bottom edge, beside the text.
            EXPECT_EQ (image.getPixelAt (tabLeft + 5, 38), tab == current ? pageFill : otherTab) << current << tab;
            // The page's top line: open under the current tab, blue frame under the others.
            EXPECT_EQ (image.getPixelAt (x, 42), tab == current ? pageFill : frame) << current << tab;
        }
        // The frame goes all the way round the 815 x 348 page.
        EXPECT_EQ (image.getPixelAt (10, 200), frame);
        EXPECT_EQ (image.getPixelAt (824, 200), frame);
        EXPECT_EQ (image.getPixelAt (600, 389), frame);
        EXPECT_EQ (image.getPixelAt (600, 42), frame);
        EXPECT_EQ (image.getPixelAt (400, 60), pageFill); // inside the frame, above any content
        // Margins and the space right of the tabs stay dark.
        EXPECT_EQ (image.getPixelAt (5, 200), dark);
        EXPECT_EQ (image.getPixelAt (600, 20), dark);
        EXPECT_EQ (image.getPixelAt (400, 400), dark);
    }
}

/*
 * Supplies the window's content: a plain component of the application's content size, filled with
 * one dark colour.
 */
#include "MainContent.h"

#include "AppInfo.h"

namespace
{
class EmptyContent : public juce::Component
{
public:
    EmptyContent() { setSize (app::kContentWidth, app::kContentHeight); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff191919)); }
};
} // namespace

void installApplicationLookAndFeel()
{
}

juce::Component* createMainContent()
{
    return new EmptyContent();
}

/*
 * Installs one heap-made look-and-feel as the framework default and changes how text and progress
 * bars are drawn. Popup menus get a fixed font height. Text-button fonts pass through
 * fontToFitButton. A typeface that comes back null or nameless falls back to the platform default.
 * Progress bars show a filled share, or moving stripes when progress is outside 0 to 1, with
 * optional centred text.
 */
#include "AppLookAndFeel.h"

#include "ButtonTextDrawing.h"

AppLookAndFeel& AppLookAndFeel::installAsDefault()
{
    auto* lookAndFeel = new AppLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel);

    auto& desktop = juce::Desktop::getInstance();
    // Each component on the desktop is told, counting down from the last, so it picks up the new
    // default; null entries are skipped.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* component = desktop.getComponent (i))
            component->sendLookAndFeelChange();

    lookAndFeel->setDefaultSansSerifTypefaceName (kTypefaceName);
    return *lookAndFeel;
}

juce::Font AppLookAndFeel::getPopupMenuFont()
{
    return juce::Font (kPopupMenuFontHeight);
}

juce::Typeface::Ptr AppLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Some platforms hand back an empty face for a typeface that is not installed, which
    // would leave every text of the program blank; the platform's substitute is used then.
    auto typeface = juce::LookAndFeel_V3::getTypefaceForFont (font);
    if (typeface == nullptr || typeface->getName().isEmpty())
        typeface = juce::Font::getDefaultTypefaceForFont (font);
    return typeface;
}

void AppLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                      double progress, const juce::String& textToShow)
{
    g.fillAll (bar.findColour (juce::ProgressBar::backgroundColourId));

    if (progress >= 0.0 && progress <= 1.0)
    {
        g.setColour (bar.findColour (juce::ProgressBar::foregroundColourId));
        // For example, progress 0.25 on a bar 200 px wide fills 50 px.
        g.fillRect (0, 0, juce::roundToInt (width * progress), height);
    }
    else
    {
        // Unknown progress: diagonal stripes drifting with the clock.
        const juce::Colour stripeColour (kIndeterminateStripeColour);
        g.setColour (stripeColour.withAlpha (0.5f));
        g.fillRect (0, 0, width, height);

        const float h = static_cast<float> (height);
        const float stripeWidth = h;
        const float period = stripeWidth * 2.0f;
        // Stripes move one pixel every 15 ms and wrap after one period. For example, a 20 px bar
        // has 20 px stripes repeating every 40 px.
        const float shift = static_cast<float> (juce::Time::getMillisecondCounter() / 15 % static_cast<juce::uint32> (period));

        juce::Path stripes;
        // Each stripe is a parallelogram leaning left by the bar's height. Starting a period plus
        // one height left of zero keeps the left edge covered at every shift.
        for (float x = shift - period - h; x < static_cast<float> (width) + period; x += period)
            stripes.addQuadrilateral (x, 0.0f, x + stripeWidth, 0.0f, x + stripeWidth - h, h, x - h, h);

        g.setColour (stripeColour);
        // Keeps stripes that extend past the bar out of the drawing.
        g.reduceClipRegion (0, 0, width, height);
        g.fillPath (stripes);
    }

    if (textToShow.isNotEmpty())
    {
        g.setColour (juce::Colours::black);
        // The text height is 60% of the bar's height.
        g.setFont (static_cast<float> (height) * 0.6f);
        g.drawText (textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}

juce::Font AppLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return fontToFitButton (button, juce::LookAndFeel_V3::getTextButtonFont (button, buttonHeight));
}

#pragma once
// The application-wide look-and-feel: the framework's version-3 look with the popup-menu font
// and the progress-bar drawing changed, and a fallback for a chosen typeface that is missing. The main window makes it the default; the framework
// deletes it at shut-down. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class AppLookAndFeel : public juce::LookAndFeel_V3,
                       public juce::DeletedAtShutdown
{
public:
    static constexpr float kPopupMenuFontHeight = 15.0f;
    static constexpr juce::uint32 kIndeterminateStripeColour = 0xFF3264FF;

    static constexpr const char* kTypefaceName = "Meiryo UI";

    AppLookAndFeel() = default;

    /** Creates the application look-and-feel, makes it the framework's default, tells every
        component on the desktop and sets its sans-serif typeface to kTypefaceName. The
        framework deletes it at shut-down. */
    static AppLookAndFeel& installAsDefault();

    /** The version-3 font, smaller where the text would not fit the button. */
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;

    /** The default sans-serif typeface chosen with setDefaultSansSerifTypefaceName, or the
        platform's own sans-serif face where that typeface is not installed. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                          double progress, const juce::String& textToShow) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppLookAndFeel)
};

#pragma once
// Fills the main window: the four pages behind the tab bar, the connection lamp with
// "Connected" / "Not Connected", the blinking status line and the warning boxes for
// failed transfers. Request-layer callbacks arrive on its task thread and are carried
// over to the message thread before they touch anything here.
#include <juce_gui_basics/juce_gui_basics.h>

#include "pages/transfer/FailureTexts.h"

#include <memory>

#include "devicelink/requests/HidSequenceManagerListener.h"
#include "infra/MessageThreadTaskBox.h"
#include "pages/ComponentCallTask.h"
#include "pages/Led.h"
#include "pages/ViewDispatcher.h"

class MainContentComponent : public ViewDispatcher,
                             public juce::ActionListener,
                             public HidSequenceManagerListener,
                             public infra::MessageThreadTaskBox
{
public:
    static constexpr int kWidth = 835;
    static constexpr int kHeight = 410;

    MainContentComponent();
    ~MainContentComponent() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    void actionListenerCallback (const juce::String& message) override;

    void connectionChanged() override;
    void sendErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result) override;
    void receiveErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result) override;
    void getVersionInfoResponsed (int code) override;

    const Led* getIndicator() const noexcept { return indicator.get(); }
    /** The lamp's words as painted now. */
    juce::String getConnectionText() const;
    /** Where the lamp's words go in a content of this width. */
    static juce::Rectangle<int> connectionTextArea (int width) { return { width - 90, 16, 80, 20 }; }
    /** The font the lamp's words are painted in: 13 high, or smaller where the typeface in
        use would not fit them into their area. */
    static juce::Font connectionTextFont (const juce::String& text);

    /** How the main window shows a link error, by the failed request's data type: the
        project and pattern requests' (the chord-set page shows its own). */
    static failuretext::Text errorDisplayFor (std::uint8_t dataType, int result);

private:
    void showError (std::uint8_t dataType, int result);

    std::unique_ptr<Led> indicator;
    const ComponentCallTask<MainContentComponent>::Target callTarget { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};

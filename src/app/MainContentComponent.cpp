/*
 * Fills the main window by building the view dispatcher with a tab bar and four pages, then adding
 * the connection lamp and registering with the flashing message and the request layer. The request
 * layer's callbacks (connection change, send and receive errors, version reply) first check
 * isOwnThread. When called from another thread, they post a task through callTarget that calls the
 * same method again, so the real work always runs on the component's own thread. Errors are passed
 * to errorDisplayFor, which chooses the status line, a warning box or nothing. Each
 * flashing-message action triggers a repaint, and paint draws the lamp's words and the current
 * message text.
 */
#include "MainContentComponent.h"

#include "devicelink/requests/HidSequenceManager.h"
#include "pages/ChordsetView.h"
#include "pages/FlashingMessage.h"
#include "pages/ProjectView.h"
#include "pages/SettingView.h"
#include "pages/ShowWarning.h"
#include "pages/TabBar.h"
#include "pattern/page/PatternView.h"

namespace
{
using CallTask = ComponentCallTask<MainContentComponent>;
constexpr float kConnectionTextHeight = 13.0f;
constexpr float kSmallerStep = 0.25f;
} // namespace

MainContentComponent::MainContentComponent()
    : ViewDispatcher (juce::Identifier ("MainContentComponent"), Options { false, 33, 500 })
{
    setTransitionCtrlBar (new TabBar());
    ViewDispatcher::resized();

    addView (new ProjectView(), "PROJECT", true);
    addView (new ChordsetView(), "CHORDSET", false);
    addView (new PatternView(), "PATTERN", false);
    addView (new SettingView(), "ABOUT", false);

    indicator = std::make_unique<Led> ("activeIndicator");
    indicator->isOn = false;
    addAndMakeVisible (indicator.get());

    FlashingMessage::getInstance()->addActionListener (this);
    HidSequenceManager::getInstance()->addListener (this);

    setSize (kWidth, kHeight);
}

MainContentComponent::~MainContentComponent()
{
    // The lamp is released before the flashing message; paint and resized both check it for null.
    indicator = nullptr;
    FlashingMessage::deleteInstance();
}

void MainContentComponent::resized()
{
    ViewDispatcher::resized();
    // Resizing can happen while the views are added, before the constructor has made the lamp, so
    // it may be missing here.
    if (indicator != nullptr)
        indicator->setBounds (getWidth() - 105, 21, 10, 10);
}

juce::String MainContentComponent::getConnectionText() const
{
    return indicator != nullptr && indicator->isOn ? "Connected" : "Not Connected";
}

juce::Font MainContentComponent::connectionTextFont (const juce::String& text)
{
    // The typeface the look-and-feel asks for is not on every platform, and the one that
    // stands in for it may be wider: the words get smaller rather than cut short.
    juce::Font font (kConnectionTextHeight);
    // The room is always 80 pixels, whatever the content width. If the text measures 86 at height
    // 13, the loop tries 12.75, 12.5 and so on until it fits, and never goes below 0.25.
    const auto room = static_cast<float> (connectionTextArea (kWidth).getWidth());
    while (font.getStringWidthFloat (text) > room && font.getHeight() > kSmallerStep)
        font.setHeight (font.getHeight() - kSmallerStep);
    return font;
}

void MainContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF191919));

    const int w = getWidth(), h = getHeight();
    if (indicator != nullptr)
    {
        const auto text = getConnectionText();
        g.setFont (connectionTextFont (text));
        // White when connected, grey when not.
        g.setColour (indicator->isOn ? juce::Colour (0xFFFFFFFF) : juce::Colour (0xFF969696));
        g.drawText (text, connectionTextArea (w), juce::Justification::centredLeft, true);
    }

    g.setFont (13.0f);
    g.setColour (juce::Colour (0xFFFFFFFF));
    // The status line sits at the bottom right, 490 wide and 10 from the edge: for 835 x 410 it
    // spans x 335 to 825 and y 390 to 410.
    g.drawText (FlashingMessage::getInstance()->getVisibleText(), juce::Rectangle<int> (w - 500, h - 20, 490, 20),
                juce::Justification::centredRight, true);
}

void MainContentComponent::actionListenerCallback (const juce::String&)
{
    repaint();
}

void MainContentComponent::connectionChanged()
{
    if (! isOwnThread())
    {
        // Off its own thread, the call is posted and runs again from the top on the right thread.
        // It returns at once without touching the lamp.
        postTask (new CallTask (callTarget, [] (MainContentComponent& c) { c.connectionChanged(); }));
        return;
    }

    // The state is read from the request layer when the task runs, not taken from the callback,
    // and the status line is cleared.
    indicator->isOn = HidSequenceManager::getInstance()->isConnected();
    indicator->repaint();
    FlashingMessage::getInstance()->setMessage ({});
    repaint();
}

void MainContentComponent::sendErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result)
{
    // Send and receive errors take the same path; the result is passed on as a plain int.
    showError (dataType, static_cast<int> (result));
}

void MainContentComponent::receiveErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result)
{
    showError (dataType, static_cast<int> (result));
}

failuretext::Text MainContentComponent::errorDisplayFor (std::uint8_t dataType, int result)
{
    TransferItem item;
    const auto request = failuretext::requestOf (dataType, item);
    if (request == failuretext::Request::other || item == TransferItem::chordset)
        return {}; // chord-set pages report their own failures
    return failuretext::forLinkError (dataType, result);
}

void MainContentComponent::showError (std::uint8_t dataType, int result)
{
    if (! isOwnThread())
    {
        postTask (new CallTask (callTarget, [dataType, result] (MainContentComponent& c) { c.showError (dataType, result); }));
        return;
    }

    const auto display = errorDisplayFor (dataType, result);
    // Every kind of display is handled; with nothing, the error is dropped silently.
    switch (display.shown)
    {
        case failuretext::Shown::statusLine:
            FlashingMessage::getInstance()->setMessage (display.window);
            break;
        case failuretext::Shown::warningBox:
            showWarning ({ juce::MessageBoxIconType::WarningIcon, display.title, display.window });
            break;
        case failuretext::Shown::nothing:
            break;
    }
}

void MainContentComponent::getVersionInfoResponsed (int code)
{
    if (! isOwnThread())
    {
        postTask (new CallTask (callTarget, [code] (MainContentComponent& c) { c.getVersionInfoResponsed (code); }));
        return;
    }

    // Only reply code 2004 brings up the warning; any other code is ignored.
    if (code == 2004)
        showWarning ({ juce::MessageBoxIconType::WarningIcon, {}, "Please upgrade the firmware of Quillby." });
}

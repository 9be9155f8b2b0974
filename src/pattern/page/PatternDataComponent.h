#pragma once
// The content of the pattern page: the device's current track and pattern with a preview
// of that pattern (PatternPreviewComponent, where a picture of the device used to be), the
// MIDI file icon that is dragged out to get the current pattern as a MIDI file (device to
// computer), and the drop area that sends a dropped MIDI file to the device as its
// pattern. A context menu does both without drag and drop. Owned by PatternView.
// The preview has a fetch of its own (requestPatternPreview), which is quiet: whatever
// becomes of it shows in the preview, never in a message box, and it gives way to a drag.
// Threads: message thread, except the request-layer callbacks, which arrive on the request
// layer's task thread and are posted to the message thread before they touch anything.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "PatternFileDialogs.h"
#include "PatternPreviewComponent.h"
#include "PatternPreviewState.h"
#include "PatternPreviewWindow.h"
#include "devicelink/requests/HidSequenceManagerListener.h"
#include "infra/MessageThreadTaskBox.h"
#include "pages/ComponentCallTask.h"
#include "pages/ResourceImage.h"

class PatternDataComponent : public juce::Component,
                             public HidSequenceManagerListener,
                             public infra::MessageThreadTaskBox,
                             private juce::ActionListener
{
public:
    class ConvertingBar;
    class FileDropArea;

    static constexpr const char* kMenuSaveText = "Save Current Pattern as MIDI File...";
    static constexpr const char* kMenuSendText = "Send MIDI File to Quillby...";
    enum MenuItem
    {
        kMenuSave = 1,
        kMenuSend = 2
    };

    /** Hands files to the operating system's drag and drop; true when a drag started.
        'finished' runs once the drag has ended. */
    using ExternalDrag = std::function<bool (const juce::StringArray& files, juce::Component& source, std::function<void()> finished)>;

    PatternDataComponent();
    ~PatternDataComponent() override;

    /** Forgets the shown numbers, enables the component exactly while a device is connected
        and, without a device, hides the moving bar, drops a pending save and says so in
        the preview; with one, fetches the preview when the page shows. */
    void refresh();
    /** Asks the device for its pattern for the preview, over the export length. */
    void fetchPreview();
    /** Opens (or brings to the front) the larger preview window. */
    void openPreviewWindow();
    /** The device-to-file request was dropped before it went out: a save waiting for it is over. */
    void conversionAbandoned();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // HidSequenceManagerListener (any thread).
    void connectionChanged() override;
    void getPatternInfoResponsed (int code) override;
    void importPatternDataResponsed (juce::File midiFile, int code) override;
    void patternPreviewResponsed (int code, HidDeviceManager::eResult link) override;
    void queryExportPatternResponsed (int code) override;
    void exportPatternDataResponsed (int code) override;
    void readSmfErrorOccurred() override;
    void sendErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result) override;
    void receiveErrorOccurred (std::uint8_t dataType, HidDeviceManager::eResult result) override;

    /** The context menu; each item carries its action. */
    juce::PopupMenu makeContextMenu();
    /** Asks where to save, then converts the device's pattern with the export length into that file. */
    void saveCurrentPatternAsMidiFile();
    /** Asks for a MIDI file, then sends it as a dropped file is sent. */
    void sendMidiFileToDevice();

    void setFileDialogs (std::unique_ptr<PatternFileDialogs> dialogs);
    void setExternalDrag (ExternalDrag drag);

    juce::ComboBox& getExportLengthBox() noexcept { return exportLengthBox; }
    juce::ComboBox& getImportLengthBox() noexcept { return importLengthBox; }
    ConvertingBar& getConvertingBar() noexcept { return *convertingBar; }
    FileDropArea& getFileDropArea() noexcept { return *fileDropArea; }
    PatternPreviewState& getPreviewState() noexcept { return previewState; }
    PatternPreviewComponent& getPreview() noexcept { return *preview; }
    /** The larger preview, once opened. */
    PatternPreviewWindow* getPreviewWindow() noexcept { return previewWindow.get(); }
    /** Where the MIDI file icon is drawn: the place a drag starts from. */
    juce::Rectangle<int> getMidiIconBounds() const;
    /** Where the drop area's picture is drawn. */
    juce::Rectangle<int> getDropPictureBounds() const;
    /** The converted file waiting for the drag, or none. */
    const juce::File& getReadyFile() const noexcept { return readyFile; }
    bool isArmed() const noexcept { return armed; }
    /** The two numbers as painted ("--" while unknown). */
    juce::String getTrackText() const;
    juce::String getPatternText() const;

    static constexpr int kIconOffsetX = 70;   ///< from the middle, leftwards
    static constexpr int kIconOffsetBottom = 115;
    /** The preview's place: where the page showed a picture of the device. */
    static constexpr int kPreviewX = 40;
    static constexpr int kPreviewY = 40;
    static constexpr int kPreviewWidth = 180;
    static constexpr int kPreviewHeight = 110;

private:
    void actionListenerCallback (const juce::String& droppedPath) override;

    /** Runs f on the message thread: now when called there, otherwise posted. */
    void onMessageThread (std::function<void (PatternDataComponent&)> f);

    void startDeviceToFileConversion();
    /** The pattern numbers changed, or a preview fetch went missing: fetch again. */
    void followPatternInfo();
    /** Whether a fetch of the pattern (the preview's or a drag's) is waiting or running. */
    static bool patternFetchOnItsWay();
    void finishSave (const juce::File& converted, int code);
    void releaseGesture();
    void showConvertingBar (bool shouldShow);
    static int selectedBars (const juce::ComboBox& box);

    ResourcePicture midiIcon, dropAreaPicture;
    juce::ComboBox exportLengthBox, importLengthBox;
    std::unique_ptr<ConvertingBar> convertingBar;
    std::unique_ptr<FileDropArea> fileDropArea;

    juce::File readyFile;       ///< the last converted file, for the drag
    bool armed = true;          ///< the next drag may start a conversion
    bool pressedOnIcon = false; ///< the button went down on the MIDI file icon
    juce::File saveTarget;      ///< where a conversion asked for from the menu goes
    juce::File sentFile;        ///< the MIDI file last dropped or chosen, for the preview's caption
    int shownTrack = -1, shownPattern = -1;   ///< the numbers the preview was last fetched under

    PatternPreviewState previewState;
    std::unique_ptr<PatternPreviewComponent> preview;
    std::unique_ptr<PatternPreviewWindow> previewWindow;

    std::unique_ptr<PatternFileDialogs> fileDialogs;
    ExternalDrag externalDrag;
    const ComponentCallTask<PatternDataComponent>::Target callTarget { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternDataComponent)
};

/** A bar of diagonal stripes drifting with the clock, shown while the device's pattern is
    converted. Message thread only. */
class PatternDataComponent::ConvertingBar : public juce::Component, private juce::Timer
{
public:
    static constexpr juce::uint32 kColour = 0xFF3264FF;
    /** The stripes move one pixel this often. */
    static constexpr int kPixelPeriodMs = 15;

    ConvertingBar();
    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;

private:
    void timerCallback() override;
};

/** The right half of the page: takes a ".mid" file dropped on it and broadcasts its path
    (an action message) to the component. Message thread only. */
class PatternDataComponent::FileDropArea : public juce::Component,
                                           public juce::FileDragAndDropTarget,
                                           public juce::ActionBroadcaster
{
public:
    FileDropArea();

    /** Only while it and its parent are enabled, for a ".mid" first file that does not lie
        in a folder of the application's temporary folder (where converted files are made). */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The file as if dropped: false when it would have been refused. */
    bool offerFile (const juce::File& file);
};

// The pattern page's preview against the simulated device: it fills in when the page
// shows and with each drag, says when there is no device, shows a sent file with what did
// not fit, opens larger on a click, and its own fetch fails quietly: in the preview, with
// no message box and no report to anyone else.
#include "PatternPageFixture.h"

#include "SmfBuilder.h"
#include "pattern/midi/PatternDataManager.h"

namespace quillby::test
{
namespace
{
    using pattern::test::SmfBuilder;
    using pattern::test::TrackBytes;
    using Status = PatternPreviewState::Status;

    constexpr int kConversionMs = 60000;
} // namespace

using PatternPreviewPageTest = PatternPageFixture;

TEST_F (PatternPreviewPageTest, ShowsTheDevicesPatternAsADragWritesIt)
{
    startDevice();
    openPage();   // the page fetched its preview as it showed
    auto& state = page().getPreviewState();
    ASSERT_EQ (state.getStatus(), Status::shown);
    // Where the picture of the device was.
    EXPECT_EQ (page().getPreview().getBounds(), juce::Rectangle<int> (40, 40, 180, 110));
    ASSERT_NE (state.getPreview(), nullptr);
    EXPECT_EQ (state.getPreview()->bars, 8);
    EXPECT_EQ (state.getCaption(), "Quillby's pattern, 8 bars");
    EXPECT_FALSE (state.getPreview()->notes.empty());
    EXPECT_EQ (state.getPreview()->notes, notesOfMidiFile (renderedByCli (8)));
    EXPECT_EQ (requests.count ("importPattern(174)"), 0) << "the preview's fetch is not a file's";

    // A drag's fetch is the preview's too, over the drag's length.
    page().getExportLengthBox().setSelectedId (2);   // "2 bar"
    pressOnIcon();
    dragIcon();
    ASSERT_TRUE (pumpUntil ([this] { return page().getReadyFile().existsAsFile(); }, kConversionMs));
    const auto dragged = page().getReadyFile();
    ASSERT_TRUE (pageHasSeen ("patternPreview(174)", 2));
    EXPECT_EQ (patternRequestsSeen(), 1);
    ASSERT_EQ (state.getStatus(), Status::shown);
    EXPECT_EQ (state.getPreview()->bars, 2);
    EXPECT_EQ (state.getPreview()->notes, notesOfMidiFile (dragged));
    dragIcon();
    releaseIcon();
    EXPECT_EQ (externalDrags, 1);

    // Without the device the preview says so.
    device->stop();
    ASSERT_TRUE (pumpUntil ([&] { return state.getStatus() == Status::noDevice; }, 30000));
    EXPECT_EQ (state.getPreview(), nullptr);
    EXPECT_EQ (state.getMessage(), "No Quillby connected");
    EXPECT_FALSE (page().getPreview().isEnabled());
    EXPECT_EQ (takeAlertText(), "");
}

TEST_F (PatternPreviewPageTest, ASentFileShowsAsSentWithWhatDidNotFitUntilTheRefreshMark)
{
    startDevice();
    openPage();
    // A chord of seven on the first step and a note in bar 3, sent as one bar.
    auto track = TrackBytes();
    for (int n = 0; n < 7; ++n)
        track.on (0, 60 + n);
    for (int n = 0; n < 7; ++n)
        track.off (n == 0 ? 240 : 0, 60 + n);
    const auto midi = SmfBuilder().track (track.on (3600, 40).off (120, 40).endOfTrack()).write (folder / "chords.mid");
    page().getImportLengthBox().setSelectedId (1);   // "1 bar"
    ASSERT_TRUE (page().getFileDropArea().offerFile (midi));
    ASSERT_TRUE (pageHasSeen ("exportPattern(174)"));

    auto& state = page().getPreviewState();
    ASSERT_EQ (state.getStatus(), Status::shown);
    EXPECT_EQ (state.getCaption(), "Sent chords.mid, 1 bar");
    EXPECT_EQ (state.getSummaryLine(), "6 notes quantised into 1 bar. Did not fit: 1 note beyond the length, "
                                       "1 note beyond the six slots of a step.");
    // The steps as sent: six notes on the first step, two steps long.
    std::vector<pattern::PreviewNote> sent;
    for (int n = 0; n < 6; ++n)
        sent.push_back ({ 0, 240, 60 + n, 100 });
    EXPECT_EQ (state.getPreview()->notes, sent);
    EXPECT_EQ (page().getPreview().getRollBounds().getBottom() < (float) page().getPreview().getHeight() - 20.0f, true)
        << "the summary has its line under the roll";

    // An edit changes neither number: the refresh mark fetches what the device now plays.
    page().getPreview().getRefreshMark().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return state.getStatus() == Status::fetching; }, 5000));
    ASSERT_TRUE (previewSettled());
    ASSERT_EQ (state.getStatus(), Status::shown);
    EXPECT_EQ (state.getCaption(), "Quillby's pattern, 8 bars");
    EXPECT_EQ (state.getSummaryLine(), "");
    EXPECT_EQ (state.getPreview()->notes, notesOfMidiFile (renderedByCli (8)));
    EXPECT_EQ (patternRequestsSeen(), 1);
    EXPECT_EQ (takeAlertText(), "");
}

TEST_F (PatternPreviewPageTest, AFailedFetchSaysSoInThePreviewAndNowhereElse)
{
    // No information questions: the fault meets the preview's fetch and nothing else.
    auto quiet = testPageTimings();
    quiet.infoPollMs = 3600000;
    ScopedTimings<PageTimingValues> noPoll { quiet };

    struct Row
    {
        const char* what;
        std::function<void (sim::FaultInjector&)> fault;
        const char* event;
        const char* text;
    };
    const Row rows[] = {
        { "device pattern older", [] (sim::FaultInjector& f) { f.setPatternVersion (sim::kOldPatternVersion); }, "patternPreview(2006)",
          "The pattern data of Quillby is old. Please upgrade the firmware of Quillby." },
        { "device pattern newer", [] (sim::FaultInjector& f) { f.setPatternVersion (sim::kNewPatternVersion); }, "patternPreview(2007)",
          "The pattern data of Quillby Manager is old. Please upgrade Quillby Manager." },
        { "short pattern block", [] (sim::FaultInjector& f) { f.setMalformedAnswer (0x31, sim::AnswerLength::oneShort); },
          "patternPreview(175)", "Communication Error (0175)" },
        { "damaged answer", [] (sim::FaultInjector& f) { f.setCrcErrors (1); }, "patternPreview(176,link 11)", "Communication Error (0011)" },
    };
    startDevice();
    openPage();
    auto& state = page().getPreviewState();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        row.fault (device->faults());
        page().getPreview().getRefreshMark().triggerClick();
        ASSERT_TRUE (pageHasSeen (row.event));
        EXPECT_EQ (state.getStatus(), Status::failed);
        EXPECT_EQ (state.getMessage(), row.text);
        EXPECT_EQ (state.getPreview(), nullptr);
        EXPECT_EQ (takeAlertText(), "");
        device->faults().apply ({});
    }
    // No one else heard of it: no file's report, no link error.
    const auto all = requests.all().joinIntoString (" ");
    EXPECT_FALSE (all.contains ("importPattern(")) << all;
    EXPECT_FALSE (all.contains ("Error(")) << all;

    // The next fetch draws again, and a drag behaves as before.
    const int drawn = requests.count ("patternPreview(174)");
    page().getPreview().getRefreshMark().triggerClick();
    ASSERT_TRUE (pageHasSeen ("patternPreview(174)", drawn + 1));
    EXPECT_EQ (state.getStatus(), Status::shown);
    pressOnIcon();
    dragIcon();
    ASSERT_TRUE (pumpUntil ([this] { return page().getReadyFile().existsAsFile(); }, kConversionMs));
    releaseIcon();
}

TEST_F (PatternPreviewPageTest, NewPatternNumbersFetchThePreviewAgain)
{
    startDevice();
    openPage();
    ASSERT_TRUE (pageHasSeen ("patternInfo(174)"));   // the numbers the preview was fetched under
    // The once-a-second answer reports other numbers, as after a pattern change on the device.
    auto* data = pattern::PatternDataManager::getInstance();
    data->setPatternInfo ((data->getTrackNumber() + 1) % 8, data->getPatternNumber());
    page().getPatternInfoResponsed (174);
    ASSERT_TRUE (pumpUntil ([this] { return patternRequestsSeen() >= 1; }, kConversionMs));
    EXPECT_TRUE (previewSettled());
    EXPECT_EQ (page().getPreviewState().getStatus(), Status::shown);
}

TEST_F (PatternPreviewPageTest, AClickOpensALargerPreviewThatCanBeResized)
{
    startDevice();
    openPage();
    EXPECT_EQ (page().getPreviewWindow(), nullptr);
    clickPreview();
    auto* larger = page().getPreviewWindow();
    ASSERT_NE (larger, nullptr);
    EXPECT_TRUE (larger->isVisible());
    EXPECT_TRUE (larger->isResizable());

    // The same notes, on a roll that grows with the window.
    const auto small = larger->getPreview().getRollBounds();
    larger->setSize (1200, 700);
    const auto large = larger->getPreview().getRollBounds();
    EXPECT_GT (large.getWidth(), small.getWidth());
    EXPECT_GT (large.getHeight(), small.getHeight());
    EXPECT_GT (large.getWidth(), 1000.0f);

    // Its refresh mark fetches as the page's does; closing only hides it.
    larger->getPreview().getRefreshMark().triggerClick();
    ASSERT_TRUE (pageHasSeen ("patternPreview(174)", 2));
    larger->closeButtonPressed();
    EXPECT_FALSE (larger->isVisible());
    clickPreview();
    EXPECT_EQ (page().getPreviewWindow(), larger);
    EXPECT_TRUE (larger->isVisible());

    // The page keeps its size and the larger's page its layout.
    EXPECT_EQ (page().getMidiIconBounds().getPosition(), juce::Point<int> (page().getWidth() / 2 - 70, page().getHeight() - 115));
}
} // namespace quillby::test

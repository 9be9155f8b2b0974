// The device's current pattern through the whole stack: received and written as a MIDI
// file, and a MIDI file quantised and sent back; the version and conversion failures.
#include "CatalogueSimFixture.h"

#include "pattern/midi/PatternDataManager.h"

namespace quillby::test
{
using PatternExchangeTest = CatalogueSimFixture;

// Takes the device's current pattern through the request manager in both directions. The pattern
// info request sets the track number, and the import renders the pattern into a MIDI file that the
// recorder exposes. Querying an exportable pattern with that file quantises it and sends it back
// to the device. Each request reports its status through the listener log. Faults injected for
// version and block length, an unreadable file and a refused request each give their own code, and
// none of them leaves a MIDI file recorded.
TEST_F (PatternExchangeTest, PatternGoesToAMidiFileAndBack)
{
    startDevice();
    connectRequestLayer();
    auto* data = pattern::PatternDataManager::getInstance();

    EXPECT_EQ (run ([&] { manager->requestGetPatternInfo(); }, "patternInfo("), "patternInfo(174)");
    EXPECT_EQ (data->getTrackNumber(), device->snapshot().settings.currentTrack);

    // An export length of 2 is set before the import that writes the MIDI file.
    data->setExportLength (2);
    // The file's render is the page's preview as well: reported after the file.
    EXPECT_EQ (run ([&] { manager->requestImportPatternData(); }, "patternPreview("), "importPattern(174) patternPreview(174)");
    const auto midi = recorder.midiFile();
    ASSERT_TRUE (midi.existsAsFile());
    EXPECT_GT (midi.getSize(), 30);

    // An import length of 2 is what the device log reports as "2 bars" when the file is sent back.
    data->setImportLength (2);
    const auto before = device->snapshot().currentPattern;
    EXPECT_EQ (run ([&] { manager->requestQueryExportablePattern (midi); }, "exportPattern("), "exportPattern(174)");
    EXPECT_EQ (deviceLog.count ("taken as the current pattern, 2 bars"), 1);
    // The pattern sent back replaces the current pattern without changing its size.
    EXPECT_EQ (device->snapshot().currentPattern.size(), before.size());
}

TEST_F (PatternExchangeTest, VersionsSizesAndUnreadableFilesGiveTheirCodes)
{
    startDevice();
    connectRequestLayer();
    const auto bad = folder / "not-midi.mid";
    ASSERT_TRUE (bad.replaceWithText ("this is no MIDI file"));

    struct Case
    {
        const char* what;
        std::function<void (sim::FaultInjector&)> fault;
        std::function<void()> request;
        const char* prefix;
        const char* expected;
    };
    const Case cases[] = {
        { "old device pattern", [] (sim::FaultInjector& f) { f.setPatternVersion (sim::kOldPatternVersion); },
          [&] { manager->requestImportPatternData(); }, "patternPreview(", "importPattern(2006) patternPreview(2006)" },
        { "new device pattern", [] (sim::FaultInjector& f) { f.setPatternVersion (sim::kNewPatternVersion); },
          [&] { manager->requestImportPatternData(); }, "patternPreview(", "importPattern(2007) patternPreview(2007)" },
        { "short pattern block", [] (sim::FaultInjector& f) { f.setMalformedAnswer (0x31, sim::AnswerLength::oneShort); },
          [&] { manager->requestImportPatternData(); }, "patternPreview(", "importPattern(175) patternPreview(175)" },
        { "query, old device", [] (sim::FaultInjector& f) { f.setPatternVersion (sim::kOldPatternVersion); },
          [&] { manager->requestQueryExportablePattern (bad); }, "queryExportPattern(", "queryExportPattern(2006)" },
        { "query, new device", [] (sim::FaultInjector& f) { f.setPatternVersion (sim::kNewPatternVersion); },
          [&] { manager->requestQueryExportablePattern (bad); }, "queryExportPattern(", "queryExportPattern(2007)" },
        { "file that is no MIDI file", [] (sim::FaultInjector&) {},
          [&] { manager->requestQueryExportablePattern (bad); }, "readSmfError", "readSmfError" },
        { "refused pattern", [] (sim::FaultInjector& f) { f.setRefusedRequests (1); },
          [&] { manager->requestQueryExportablePattern (bad); }, "queryExportPattern(", "queryExportPattern(176)" },
    };
    for (const auto& c : cases)
    {
        c.fault (device->faults());
        EXPECT_EQ (run (c.request, c.prefix), c.expected) << c.what;
        // Applying an empty fault set clears the version, length and refusal settings, so each
        // case starts from a clean device.
        device->faults().apply ({});
    }
    // No case recorded a MIDI file, not even the short block that reported 175.
    EXPECT_EQ (recorder.midiFile(), juce::File()) << "no file with 175";
}
} // namespace quillby::test

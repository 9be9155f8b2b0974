// The pattern page as a user works it, against the simulated device: the numbers of the
// device's current pattern, the MIDI file dragged out of the icon, a MIDI file dropped on
// the drop area or chosen from the context menu, and what goes wrong on the way.
#include "PatternPageFixture.h"

#include "SmfBuilder.h"
#include "pattern/midi/PatternDataManager.h"
#include "pattern/model/PatternTransferBlock.h"
#include "infra/UserFolders.h"
#include "pattern/page/LastUsedFolder.h"
#include "storage/AppPreferences.h"
#include "storage/AppFolders.h"

namespace quillby::test
{
namespace
{
    using pattern::test::SmfBuilder;
    using pattern::test::TrackBytes;

    constexpr int kConversionMs = 60000;

    juce::File writeMidiFile (const juce::File& file)
    {
        return SmfBuilder()
            .track (TrackBytes().tempo (0).on (0, 60, 90).off (240, 60).on (1680, 72, 40).off (30, 72).on (2000, 64, 100).off (480, 64).endOfTrack())
            .write (file);
    }

    /** The device's pattern image holds what the computer sent, except the two bytes the
        device keeps its own (voice mode and tempo). */
    ::testing::AssertionResult deviceHoldsBlock (const Bytes& image, const juce::File& blockFile)
    {
        juce::MemoryBlock block;
        if (! blockFile.loadFileAsData (block) || block.getSize() != 4096)
            return ::testing::AssertionFailure() << "no block from quillby-cli";
        const auto* sent = static_cast<const std::uint8_t*> (block.getData());
        using namespace pattern::blockLayout;
        for (std::size_t i = 0; i < image.size(); ++i)
            if ((i < voiceMode || i >= arpOn) && image[i] != sent[i])
                return ::testing::AssertionFailure() << "byte " << i << " differs";
        return ::testing::AssertionSuccess();
    }
} // namespace

using PatternPageTest = PatternPageFixture;

TEST_F (PatternPageTest, ShowsTheDevicesCurrentTrackAndPatternAfterTheFirstReply)
{
    seedCurrentPattern (3, 7);
    openPage();   // no device yet
    EXPECT_FALSE (page().isEnabled());
    EXPECT_EQ (page().getTrackText(), "--");
    EXPECT_EQ (page().getPatternText(), "--");

    startDevice();
    ASSERT_TRUE (pumpUntil ([this] { return page().isEnabled(); }, 30000));
    ASSERT_TRUE (pumpUntil ([this] { return page().getTrackText() == "03"; }, 30000));
    EXPECT_EQ (page().getPatternText(), "07");

    // Without the device the numbers are unknown again; they come back with it.
    device->stop();
    ASSERT_TRUE (pumpUntil ([this] { return ! page().isEnabled(); }, 30000));
    EXPECT_EQ (page().getTrackText(), "--");
    EXPECT_EQ (page().getPatternText(), "--");
    startDevice();
    EXPECT_TRUE (pumpUntil ([this] { return page().getTrackText() == "03" && page().getPatternText() == "07"; }, 30000));
}

TEST_F (PatternPageTest, DraggingTheIconGivesTheFileOfTheChosenLength)
{
    startDevice();
    openPage();
    struct Row { int itemId; int bars; };
    for (const auto row : { Row { 2, 2 }, Row { 5, 16 } })
    {
        SCOPED_TRACE (row.bars);
        page().getExportLengthBox().setSelectedId (row.itemId);
        const int before = patternRequestsSeen();

        pressOnIcon();
        dragIcon();
        EXPECT_TRUE (page().getConvertingBar().isVisible());
        ASSERT_TRUE (pumpUntil ([this] { return page().getReadyFile().existsAsFile(); }, kConversionMs));
        EXPECT_EQ (patternRequestsSeen(), before + 1);
        const auto file = page().getReadyFile();
        EXPECT_TRUE (file.getFileName().startsWith ("TRK")) << file.getFileName();

        dragIcon();   // the next movement hands the file over
        EXPECT_EQ (draggedFiles, juce::StringArray (file.getFullPathName()));
        EXPECT_FALSE (page().getConvertingBar().isVisible());
        EXPECT_TRUE (file.hasIdenticalContentTo (renderedByCli (row.bars)));

        releaseIcon();
        EXPECT_TRUE (page().isArmed());
    }
    EXPECT_EQ (takeAlertText(), "");
}

TEST_F (PatternPageTest, ASecondDragConvertsAgainOnlyAfterARelease)
{
    startDevice();
    openPage();
    pressOnIcon();
    dragIcon();
    ASSERT_TRUE (pumpUntil ([this] { return page().getReadyFile().existsAsFile(); }, kConversionMs));
    dragIcon();
    ASSERT_EQ (externalDrags, 1);

    // Still held: further movements neither convert again nor drag the file twice.
    for (int i = 0; i < 3; ++i)
        dragIcon();
    EXPECT_EQ (externalDrags, 1);
    EXPECT_FALSE (page().getConvertingBar().isVisible());
    EXPECT_EQ (patternRequestsSeen(), 1);

    // The operating system reports the end of its drag: that is the release.
    ASSERT_TRUE (dragFinished != nullptr);
    dragFinished();
    EXPECT_TRUE (page().isArmed());

    pressOnIcon();
    dragIcon();
    EXPECT_TRUE (pumpUntil ([this] { return patternRequestsSeen() == 2 && page().getReadyFile().existsAsFile(); }, kConversionMs));

    // Released before the file is ready: the late file is not offered to the next drag.
    releaseIcon();
    pressOnIcon();
    dragIcon();
    releaseIcon();
    ASSERT_TRUE (pageHasSeen ("importPattern(174)", 3));
    EXPECT_EQ (page().getReadyFile(), juce::File());
    EXPECT_EQ (externalDrags, 1);
}

TEST_F (PatternPageTest, PressesBesideTheIconDoNothing)
{
    startDevice();
    openPage();
    const auto beside = page().getMidiIconBounds().getBottomRight().toFloat() + juce::Point<float> (20.0f, 5.0f);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), beside, juce::ModifierKeys::leftButtonModifier,
                              juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &page(), &page(), now, beside, now, 1, false);
    page().mouseDown (e);
    page().mouseDrag (e);
    EXPECT_FALSE (page().getConvertingBar().isVisible());
    EXPECT_TRUE (page().isArmed());
}

TEST_F (PatternPageTest, FailedConversionsShowTheirBoxes)
{
    struct Row
    {
        const char* what;
        std::function<void (sim::FaultInjector&)> fault;
        const char* text;
    };
    const Row rows[] = {
        { "device pattern older", [] (sim::FaultInjector& f) { f.setPatternVersion (sim::kOldPatternVersion); },
          "The pattern data of Quillby is old. Please upgrade the firmware of Quillby." },
        { "device pattern newer", [] (sim::FaultInjector& f) { f.setPatternVersion (sim::kNewPatternVersion); },
          "The pattern data of Quillby Manager is old. Please upgrade Quillby Manager." },
        { "short pattern block", [] (sim::FaultInjector& f) { f.setMalformedAnswer (0x31, sim::AnswerLength::oneShort); },
          "Communication Error (0175)" },
    };
    startDevice();
    openPage();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        row.fault (device->faults());
        pressOnIcon();
        dragIcon();
        EXPECT_EQ (waitForAlert(), row.text);
        // The bar stays until the release, and nothing is offered to drag.
        EXPECT_TRUE (page().getConvertingBar().isVisible());
        dragIcon();
        EXPECT_EQ (externalDrags, 0);
        releaseIcon();
        EXPECT_FALSE (page().getConvertingBar().isVisible());
        device->faults().apply ({});
    }
}

TEST_F (PatternPageTest, APatternThatPlaysNothingIsAFailedConversion)
{
    // Every step off: the recording stays empty.
    editPatternImage ([] (Bytes& image) {
        using namespace pattern::blockLayout;
        for (std::size_t s = 0; s < (std::size_t) pattern::kStepsPerPattern; ++s)
            image[firstStep + s * stepStride + stepFlags] &= 0xFE;
    });
    startDevice();
    openPage();
    pressOnIcon();
    dragIcon();
    EXPECT_EQ (waitForAlert(), "Failed to convert pattern into MIDI file (2003)");
    releaseIcon();
}

TEST_F (PatternPageTest, ADroppedMidiFileReachesTheDeviceAsQuantiseMakesIt)
{
    startDevice();
    openPage();
    const auto midi = writeMidiFile (folder / "song.mid");
    page().getImportLengthBox().setSelectedId (2);   // "2 bar"

    auto& dropArea = page().getFileDropArea();
    const juce::StringArray files (midi.getFullPathName());
    ASSERT_TRUE (dropArea.isInterestedInFileDrag (files));
    dropArea.filesDropped (files, 10, 10);
    ASSERT_TRUE (pumpUntil ([this] { return deviceLog.count ("taken as the current pattern, 2 bars") == 1; }, kConversionMs));
    EXPECT_EQ (pattern::PatternDataManager::getInstance()->getImportLength(), 2);

    const auto block = folder / "quantised.bin";
    ASSERT_EQ (runCli ({ "quantise", midi.getFullPathName(), "--bars", "2", "-o", block.getFullPathName() }), 0);
    EXPECT_TRUE (deviceHoldsBlock (device->snapshot().currentPattern, block));
    // The device's state folder keeps it.
    juce::MemoryBlock stored;
    ASSERT_TRUE (stateFolder.getChildFile ("pattern.bin").loadFileAsData (stored));
    const auto* storedBytes = static_cast<const std::uint8_t*> (stored.getData());
    EXPECT_TRUE (deviceHoldsBlock (Bytes (storedBytes, storedBytes + stored.getSize()), block));
    EXPECT_EQ (takeAlertText(), "");
}

TEST_F (PatternPageTest, DropsThePageRefuses)
{
    startDevice();
    openPage();
    const auto wav = folder / "take.wav";
    wav.replaceWithText ("RIFF");
    const auto ownFile = writeMidiFile (AppFolders::temporaryFolder().getChildFile ("0123456789ab").getChildFile ("TRK01_PTN01.mid"));
    const auto deeper = writeMidiFile (AppFolders::temporaryFolder().getChildFile ("a").getChildFile ("b").getChildFile ("deep.mid"));
    const auto upper = writeMidiFile (folder / "UPPER.MID");

    auto& dropArea = page().getFileDropArea();
    EXPECT_FALSE (dropArea.isInterestedInFileDrag (juce::StringArray (wav.getFullPathName())));
    EXPECT_FALSE (dropArea.isInterestedInFileDrag (juce::StringArray (ownFile.getFullPathName())));
    EXPECT_TRUE (dropArea.isInterestedInFileDrag (juce::StringArray (deeper.getFullPathName())));
    EXPECT_TRUE (dropArea.isInterestedInFileDrag (juce::StringArray (upper.getFullPathName())));
    EXPECT_FALSE (dropArea.isInterestedInFileDrag ({}));

    // A ".mid" file that is no MIDI file: refused by the reader, nothing is sent.
    const auto fake = folder / "passwd.mid";
    fake.replaceWithText ("root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n");
    ASSERT_TRUE (dropArea.offerFile (fake));
    EXPECT_EQ (waitForAlert(), "Failed to convert MIDI file into pattern.");
    EXPECT_EQ (deviceLog.count ("taken as the current pattern"), 0);

    // Without a device the page is disabled and takes nothing.
    device->stop();
    ASSERT_TRUE (pumpUntil ([this] { return ! page().isEnabled(); }, 30000));
    EXPECT_FALSE (dropArea.isInterestedInFileDrag (juce::StringArray (upper.getFullPathName())));
    EXPECT_EQ (page().getTrackText(), "--");
    pressOnIcon();
    dragIcon();
    EXPECT_FALSE (page().getConvertingBar().isVisible());
    releaseIcon();
}

TEST_F (PatternPageTest, ContextMenuSavesThePatternAndSendsAFile)
{
    startDevice();
    openPage();

    // A right click opens the menu, on the icon's side and on the drop area alike.
    rightClick (page());
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    rightClick (page().getFileDropArea());
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    auto menu = page().makeContextMenu();
    std::map<juce::String, std::function<void()>> actions;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        EXPECT_TRUE (it.getItem().isEnabled);
        actions[it.getItem().text] = it.getItem().action;
    }
    ASSERT_EQ (actions.size(), 2u);
    ASSERT_TRUE (actions.count ("Save Current Pattern as MIDI File...") == 1);
    ASSERT_TRUE (actions.count ("Send MIDI File to Quillby...") == 1);

    // Save: the name chosen without an extension gets ".mid"; the file is the one a drag gives.
    page().getExportLengthBox().setSelectedId (3);   // "4 bar"
    page().setFileDialogs (std::make_unique<ChosenFileDialogs> (folder / "saved"));
    actions["Save Current Pattern as MIDI File..."]();
    EXPECT_TRUE (page().getConvertingBar().isVisible());
    const auto saved = folder / "saved.mid";
    ASSERT_TRUE (pumpUntil ([&] { return saved.existsAsFile() && ! page().getConvertingBar().isVisible(); }, kConversionMs));
    EXPECT_TRUE (saved.hasIdenticalContentTo (renderedByCli (4)));
    EXPECT_EQ (externalDrags, 0);

    // Send: the same road as a drop.
    const auto midi = writeMidiFile (folder / "chosen.mid");
    page().getImportLengthBox().setSelectedId (1);   // "1 bar"
    page().setFileDialogs (std::make_unique<ChosenFileDialogs> (midi));
    actions["Send MIDI File to Quillby..."]();
    ASSERT_TRUE (pumpUntil ([this] { return deviceLog.count ("taken as the current pattern, 1 bars") == 1; }, kConversionMs));
    const auto block = folder / "chosen.bin";
    ASSERT_EQ (runCli ({ "quantise", midi.getFullPathName(), "--bars", "1", "-o", block.getFullPathName() }), 0);
    EXPECT_TRUE (deviceHoldsBlock (device->snapshot().currentPattern, block));

    // A chosen file the drop area would refuse is refused here too.
    const auto wav = folder / "take.wav";
    wav.replaceWithText ("RIFF");
    page().setFileDialogs (std::make_unique<ChosenFileDialogs> (wav));
    actions["Send MIDI File to Quillby..."]();
    EXPECT_EQ (deviceLog.count ("taken as the current pattern"), 1);
    EXPECT_EQ (takeAlertText(), "");
}

TEST_F (PatternPageTest, TheMenusDialogsStartInTheFolderUsedLast)
{
    startDevice();
    openPage();
    const auto home = infra::userProfileFolder();
    ASSERT_TRUE (home.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory))) << "the tests' own home";
    const auto music = infra::userMusicFolder();
    music.deleteRecursively();
    AppPreferences::location().deleteFile();
    auto menu = page().makeContextMenu();
    std::map<juce::String, std::function<void()>> actions;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        actions[it.getItem().text] = it.getItem().action;

    juce::StringArray starts;
    const auto chooseIn = [&] (const juce::File& answer, const char* item) {
        page().setFileDialogs (std::make_unique<ChosenFileDialogs> (answer, &starts));
        actions[item]();
        // A save runs a conversion: the next dialog waits until it is done.
        ASSERT_TRUE (pumpUntil ([this] { return ! page().getConvertingBar().isVisible(); }, kConversionMs));
    };
    const char* const save = "Save Current Pattern as MIDI File...";
    const char* const send = "Send MIDI File to Quillby...";

    chooseIn ({}, send);   // nothing remembered, no Music folder: home
    ASSERT_TRUE (music.createDirectory());
    chooseIn ({}, save);   // a cancelled dialog remembers nothing: Music now that it exists
    const auto songs = folder / "songs";
    ASSERT_TRUE (songs.createDirectory());
    chooseIn (songs.getChildFile ("saved.mid"), save);
    chooseIn ({}, send);   // where the last file was saved
    const auto takes = folder / "takes";
    ASSERT_TRUE (takes.createDirectory());
    const auto take = writeMidiFile (takes.getChildFile ("take.mid"));
    chooseIn (take, send);
    chooseIn ({}, save);   // where the last file was sent from
    ASSERT_TRUE (takes.deleteRecursively());
    chooseIn ({}, send);   // the remembered folder is gone: Music again
    juce::StringArray expected;
    for (const auto& f : { home, music, music, songs, songs, takes, music })
        expected.add (f.getFullPathName());
    EXPECT_EQ (starts.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    EXPECT_TRUE (songs.getChildFile ("saved.mid").existsAsFile());
    EXPECT_EQ (takeAlertText(), "");
}

TEST_F (PatternPageTest, DisconnectDuringAConversionHidesTheBarAndTheNextDragWorks)
{
    startDevice();
    openPage();
    // Slow packets keep the 3100-byte answer on its way long enough to pull the plug.
    device->faults().setPacketDelayMs (300);
    pressOnIcon();
    dragIcon();
    ASSERT_TRUE (page().getConvertingBar().isVisible());
    ASSERT_TRUE (pumpUntil ([this] { return deviceLog.count ("0x31") > 0 || patternRequestsSeen() > 0; }, kConversionMs));
    device->stop();
    ASSERT_TRUE (pumpUntil ([this] { return ! page().isEnabled(); }, 30000));
    EXPECT_FALSE (page().getConvertingBar().isVisible());
    releaseIcon();
    EXPECT_EQ (page().getReadyFile(), juce::File());
    EXPECT_EQ (requests.count ("importPattern(174)"), 0) << "the plug was pulled before the answer was through";

    startDevice();
    ASSERT_TRUE (pumpUntil ([this] { return page().isEnabled(); }, 30000));
    pressOnIcon();
    dragIcon();
    ASSERT_TRUE (pumpUntil ([this] { return page().getReadyFile().existsAsFile(); }, kConversionMs));
    dragIcon();
    EXPECT_EQ (externalDrags, 1);
    releaseIcon();
}
} // namespace quillby::test

#pragma once
// The page behind the "CHORDSET" tab: the user chord sets on the device and the ".chs"
// files of the data directory (TransferPage with the chord set's words, limits and
// requests). Message thread only, except the listener callbacks (any thread; carried over).
#include "TransferPage.h"
#include "protocol/ItemNameRules.h"

class ChordsetView : public TransferPage
{
public:
    static constexpr const char* kViewId = "ChordsetView";
    static constexpr const char* kTabName = "CHORDSET";
    static constexpr int kTabIndex = 1;
    static constexpr int kMaxNameLength = itemname::kMaxChordsetNameLength;
    static constexpr int kMaxDeviceId = kMaxChordsetId;

    ChordsetView();
    ~ChordsetView() override;

    void getChordsetInfoResponsed (int code, bool changed) override { infoResponsed (code, changed); }
    void deleteChordsetResponsed (int code) override { deleteResponsed (code); }
    void renameChordsetResponsed (int code) override { renameResponsed (code); }
    void importChordsetDataResponsed (int code) override { importResponsed (code); }
    void queryExportChordsetResponsed (int code) override { queryExportResponsed (code); }
    void exportChordsetDataResponsed (int code) override { exportResponsed (code); }
    void readChordsetFileErrorOccurred() override { readFileErrorOccurred(); }
    void deleteChordsetRequestStarted() override { deleteStarted(); }
    void renameChordsetRequestStarted() override { renameStarted(); }
    void importChordsetDataRequestStarted() override { importStarted(); }
    void exportChordsetDataRequestStarted() override { exportStarted(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordsetView)
};

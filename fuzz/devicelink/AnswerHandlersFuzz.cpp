// The request layer reads every block the device answers with, by its data type. The
// device's bytes are outside input: whatever they hold, the answer handlers must neither
// crash nor read outside the block, and the layer must stay usable for the next answer.
//
// Input: records of one selector byte, two length bytes and that many answer bytes. The
// selector picks the data type; its top bit first makes that data type the current
// request, as if the computer had asked for it (for imports, through the import request). Every record passes the same way as a
// received block does: onHidRecvCompleted, then the handler on the layer's task thread.
#include "common/FuzzSupport.h"
#include "devicelink/engine/FunctionTask.h"
#include "devicelink/requests/HidSequenceManager.h"
#include "devicelink/requests/RequestCodes.h"
#include "pattern/midi/PatternDataManager.h"

#include <cstdlib>

namespace
{
constexpr std::uint8_t kDataTypes[] = {
    datatype::kGetProjectInfo,   datatype::kDeleteProject,       datatype::kRenameProject,
    datatype::kImportProjectData, datatype::kQueryExportProject, datatype::kExportProjectData,
    datatype::kGetPatternInfo,   datatype::kImportPatternData,   datatype::kQueryExportPattern,
    datatype::kExportPatternData, datatype::kGetChordsetInfo,    datatype::kDeleteChordset,
    datatype::kRenameChordset,   datatype::kImportChordsetData,  datatype::kQueryExportChordset,
    datatype::kExportChordsetData, datatype::kGetVersionInfo,    datatype::kNone,
};
constexpr std::uint8_t kMakeCurrent = 0x80;
constexpr int kMaxRecords = 8;

/** Registered so that every report reaches a listener, as in the application. */
class Listener : public HidSequenceManagerListener
{
};

struct Harness
{
    Listener listener;
    HidSequenceManager* layer = nullptr;

    Harness()
    {
        // The import handlers write into the data directory: keep it in the scratch folder.
        const auto home = fuzzsupport::scratchFolder ("answer_handlers");
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        fuzzsupport::quietLogs ("answer_handlers");
        fuzzsupport::initialiseMessageThread();
        layer = HidSequenceManager::getInstance();
        // The pattern answers run the real conversions, as in the application.
        layer->setPatternConverter (pattern::PatternDataManager::getInstance());
        layer->addListener (&listener);
    }

    /** Returns once everything posted to the layer's task thread so far has run. */
    void waitForTaskThread() const
    {
        juce::WaitableEvent done;
        layer->postTask (new FunctionTask ([&done] { done.signal(); }));
        if (! done.wait (60000))
            std::abort();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Never destroyed: the engine's threads may still call the listener while the process exits.
    static Harness& harness = *new Harness();
    auto& layer = *harness.layer;

    // Each input starts from a fresh line: whatever the previous one left running ends.
    juce::StringArray none;
    layer.onHidDisconnected (none);
    layer.onHidConnected (none);

    int records = 0;
    for (std::size_t at = 0; at + 3 <= size && records < kMaxRecords; ++records)
    {
        const auto selector = data[at];
        const auto dataType = kDataTypes[(selector & 0x7F) % std::size (kDataTypes)];
        const std::size_t length = std::min<std::size_t> (static_cast<std::size_t> (data[at + 1] | (data[at + 2] << 8)),
                                                          size - at - 3);
        const juce::MemoryBlock answer (data + at + 3, length);
        at += 3 + length;

        if ((selector & kMakeCurrent) != 0)
        {
            // An import answer meets the state its request set up.
            if (dataType == datatype::kImportProjectData)
                layer.requestImportProjectData (1);
            else if (dataType == datatype::kImportChordsetData)
                layer.requestImportChordsetData (1);
            layer.getRequestor().setCurrentDataType (dataType);
        }
        layer.onHidRecvCompleted (HidDeviceManager::kResultSuccess, dataType, answer);
        harness.waitForTaskThread();
    }
    // Timers and broadcasts the handlers started are delivered here, as the message
    // thread would.
    fuzzsupport::pumpMessages (1);
    return 0;
}

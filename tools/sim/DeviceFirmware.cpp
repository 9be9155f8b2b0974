/*
 * Answers each block the computer sends as the simulated device would. handleBlock first asks
 * continues whether the block belongs to the exchange held in pending. If it does, the block goes
 * to the matching continue method; otherwise the old exchange is dropped, and startRequest checks
 * the payload length, lets the fault injector force a busy or refused answer, and then dispatches.
 * Multi-block exchanges keep their progress in pending and finish through endExchange, which
 * resets it. Edits and exports change the store only when they finish, so an exchange that is
 * dropped leaves the store as it was.
 */
#include "DeviceFirmware.h"

#include "pattern/model/PatternTransferBlock.h"
#include "protocol/DataTypes.h"
#include "protocol/DeviceList.h"
#include "protocol/ItemBlock.h"

namespace quillby::sim
{
namespace
{
    // Values of the one-byte status answer. Edits end with kDone; exports end with kContinue,
    // whether they were stored or aborted.
    enum Status : std::uint8_t
    {
        kRefused = 0,
        kContinue = 1,
        kBusy = 2,
        kDone = 3
    };

    // Byte 1 of the computer's reply during an import: go on asks for the next block, stop ends
    // the exchange.
    enum Verdict : std::uint8_t
    {
        kVerdictGoOn = 1,
        kVerdictStop = 2
    };

    // The single byte that closes an export: the end marker stores what arrived, the abort marker
    // discards it.
    enum Marker : std::uint8_t
    {
        kEndMarker = 0x00,
        kAbortMarker = 0x01
    };

    constexpr std::size_t kRenamePayload = 35;
    // Marks a type whose payload length is not checked.
    constexpr int kAnyLength = -1;

    /** The payload length a request must have. */
    int expectedLength (std::uint8_t type)
    {
        // startRequest checks these lengths before any handler runs, so the handlers can read
        // bytes[0] and bytes[1] without further bounds checks.
        switch (type)
        {
            case datatype::kGetProjectInfo:
            case datatype::kGetChordsetInfo:
            case datatype::kGetPatternInfo:
            case datatype::kImportPatternData: return 0;
            case datatype::kDeleteProject:
            case datatype::kDeleteChordset:
            case datatype::kImportProjectData:
            case datatype::kImportChordsetData:
            case datatype::kQueryExportProject:
            case datatype::kQueryExportChordset: return 2;
            case datatype::kRenameProject:
            case datatype::kRenameChordset: return (int) kRenamePayload;
            case datatype::kExportProjectData:
            case datatype::kExportChordsetData:
            case datatype::kExportPatternData: return (int) DeviceStore::kBlockSize;
            case datatype::kQueryExportPattern: return 1;
            case datatype::kGetVersionInfo: return kAnyLength;
            default: return kAnyLength;
        }
    }

    // startEdit passes only delete and rename types here. Types below 0x10 are taken as project
    // requests, all others as chord-set requests.
    bool isProjectType (std::uint8_t type)
    {
        return type < 0x10;
    }

    std::string percentText (int percent)
    {
        return "working " + std::to_string (percent) + "%";
    }

    std::string bytesText (const Bytes& bytes)
    {
        std::string text;
        // At most four bytes are shown; a 3100-byte block logs its first four followed by " ...".
        const std::size_t shown = std::min<std::size_t> (bytes.size(), 4);
        for (std::size_t i = 0; i < shown; ++i)
            text += (i == 0 ? "" : " ") + SimLog::hex (bytes[i]);
        if (bytes.size() > shown)
            text += " ...";
        return text;
    }
} // namespace

// Holds references, so the store, fault injector and log must outlive the firmware.
DeviceFirmware::DeviceFirmware (DeviceStore& s, FaultInjector& f, SimLog& l) : store (s), faults (f), log (l) {}

const char* DeviceFirmware::requestName (std::uint8_t type)
{
    // startRequest treats "unknown" as the mark of an unsupported type, so a new data type needs a
    // case here as well as in startRequest's switch.
    switch (type)
    {
        case datatype::kGetProjectInfo: return "project info";
        case datatype::kDeleteProject: return "delete project";
        case datatype::kRenameProject: return "rename project";
        case datatype::kImportProjectData: return "import project";
        case datatype::kQueryExportProject: return "project export query";
        case datatype::kExportProjectData: return "export project";
        case datatype::kGetPatternInfo: return "pattern info";
        case datatype::kImportPatternData: return "import pattern";
        case datatype::kQueryExportPattern: return "pattern export query";
        case datatype::kExportPatternData: return "export pattern";
        case datatype::kGetChordsetInfo: return "chord-set info";
        case datatype::kDeleteChordset: return "delete chord set";
        case datatype::kRenameChordset: return "rename chord set";
        case datatype::kImportChordsetData: return "import chord set";
        case datatype::kQueryExportChordset: return "chord-set export query";
        case datatype::kExportChordsetData: return "export chord set";
        case datatype::kGetVersionInfo: return "version info";
        default: return "unknown";
    }
}

std::optional<Answer> DeviceFirmware::handleBlock (std::uint8_t type, const Bytes& bytes)
{
    // Only a block that continues the running exchange goes on with it; continues also requires
    // the same data type.
    if (pending.kind != Exchange::none && continues (type, bytes))
    {
        log.format ("<- %s %s, continued (%s: %s)", SimLog::hex (type).c_str(), requestName (type),
                    SimLog::byteCount (bytes.size()).c_str(), bytesText (bytes).c_str());
        return continueExchange (type, bytes);
    }
    if (pending.kind != Exchange::none)
        forgetExchange ("a new request arrived");
    log.format ("<- %s %s (%s%s%s)", SimLog::hex (type).c_str(), requestName (type), SimLog::byteCount (bytes.size()).c_str(),
                bytes.empty() ? "" : ": ", bytesText (bytes).c_str());
    return startRequest (type, bytes);
}

void DeviceFirmware::forgetExchange (const std::string& why)
{
    // Does nothing, and logs nothing, when no exchange is running.
    if (pending.kind == Exchange::none)
        return;
    log.format ("unfinished %s dropped: %s", requestName (pending.dataType), why.c_str());
    // Resetting to a default Pending clears the kind, the step count and the collected blocks
    // together.
    pending = Pending {};
}

bool DeviceFirmware::continues (std::uint8_t type, const Bytes& bytes) const
{
    if (type != pending.dataType)
        return false;
    switch (pending.kind)
    {
        // An edit goes on only while the computer answers with the single byte kContinue.
        case Exchange::edit: return bytes.size() == 1 && bytes[0] == kContinue;
        // During a project export, a single byte is an end or abort marker, checked later. A full
        // block continues the export only if it is not a new block 0, which would start another
        // export.
        case Exchange::projectExport: return bytes.size() == 1 || (bytes.size() == DeviceStore::kBlockSize && ! DeviceStore::isFirstBlock (bytes));
        // A chord-set export has only block 0, so only the closing marker continues it; any full
        // block starts a new export.
        case Exchange::chordsetExport: return bytes.size() == 1;
        case Exchange::projectImport:
        // An import verdict carries the item number and a nonzero verdict. A request starting a
        // new import has the same two-byte shape but 0 in byte 1.
        case Exchange::chordsetImport: return bytes.size() == 2 && bytes[1] != 0; // a new request has 0 there
        case Exchange::none: break;
    }
    return false;
}

std::optional<Answer> DeviceFirmware::continueExchange (std::uint8_t type, const Bytes& bytes)
{
    switch (pending.kind)
    {
        case Exchange::edit: return continueEdit();
        case Exchange::projectExport: return continueProjectExport (bytes);
        case Exchange::chordsetExport: return continueChordsetExport (bytes);
        case Exchange::projectImport:
        case Exchange::chordsetImport: return continueImport (bytes);
        case Exchange::none: break;
    }
    // Reached only when the kind is none, which handleBlock already rules out.
    return status (type, kRefused, "refused: nothing to continue");
}

std::optional<Answer> DeviceFirmware::startRequest (std::uint8_t type, const Bytes& bytes)
{
    // Unknown types get no answer at all, not a refusal.
    if (std::string (requestName (type)) == "unknown")
    {
        log.format ("unknown data type %s: not answered", SimLog::hex (type).c_str());
        return std::nullopt;
    }
    const int expected = expectedLength (type);
    // For example, a delete with 3 payload bytes is refused with "expected 2". A wrong length is
    // refused before the fault injector is asked.
    if (expected != kAnyLength && (int) bytes.size() != expected)
        return status (type, kRefused, "refused: payload of " + std::to_string (bytes.size()) + " bytes, expected " + std::to_string (expected));
    // Busy is checked before refusal, so when both faults apply to a type, this request gets the
    // busy answer.
    if (faults.takeBusy (type))
        return status (type, kBusy, "busy (fault)");
    if (faults.takeRefusal (type))
        return status (type, kRefused, "refused (fault)");

    switch (type)
    {
        case datatype::kGetProjectInfo: return projectList();
        case datatype::kGetChordsetInfo: return chordsetList();
        case datatype::kDeleteProject:
        case datatype::kRenameProject:
        case datatype::kDeleteChordset:
        case datatype::kRenameChordset: return startEdit (type, bytes);
        case datatype::kQueryExportProject: return queryProjectExport (bytes);
        case datatype::kQueryExportChordset: return queryChordsetExport();
        case datatype::kExportProjectData: return startProjectExport (bytes);
        case datatype::kExportChordsetData: return startChordsetExport (bytes);
        case datatype::kImportProjectData:
        case datatype::kImportChordsetData: return startImport (type, bytes);
        case datatype::kGetPatternInfo: return patternInfo();
        case datatype::kImportPatternData: return patternImport();
        case datatype::kQueryExportPattern: return patternQuery();
        case datatype::kExportPatternData: return patternExport (bytes);
        case datatype::kGetVersionInfo: return versionInfo();
        default: break;
    }
    return std::nullopt;
}

Answer DeviceFirmware::status (std::uint8_t type, std::uint8_t value, std::string description) const
{
    // Every status answer carries a single byte.
    return Answer { type, Bytes { value }, "status " + std::to_string (value) + ", " + description };
}

Answer DeviceFirmware::endExchange (std::uint8_t value, std::string description)
{
    // The type is read before the reset, which sets it back to 0.
    const auto type = pending.dataType;
    pending = Pending {};
    return status (type, value, std::move (description));
}

Answer DeviceFirmware::projectList() const
{
    const auto& projects = store.projects();
    std::vector<devicelist::Entry> entries;
    for (const auto& [number, project] : projects)
        entries.push_back ({ number, (int) project.patterns.size(), juce::String (project.name()) });
    devicelist::Trailer trailer;
    // The trailer tells the computer how much room is left and which project is current.
    trailer.remainingItems = store.remainingProjectCapacity();
    trailer.remainingPatternBlocks = store.remainingPatternCapacity();
    trailer.currentProject = store.settings().currentProject;
    return Answer { datatype::kGetProjectInfo, devicelist::writeAnswer (devicelist::kProjectLayout, entries, trailer),
                    std::to_string (projects.size()) + " projects" };
}

Answer DeviceFirmware::chordsetList() const
{
    const auto& chordsets = store.chordsets();
    std::vector<devicelist::Entry> entries;
    for (const auto& [number, chordset] : chordsets)
        entries.push_back ({ number, 0, juce::String (chordset.name()) });
    devicelist::Trailer trailer;
    trailer.remainingItems = store.remainingChordsetCapacity();
    return Answer { datatype::kGetChordsetInfo, devicelist::writeAnswer (devicelist::kChordsetLayout, entries, trailer),
                    std::to_string (chordsets.size()) + " chord sets" };
}

Answer DeviceFirmware::startEdit (std::uint8_t type, const Bytes& bytes)
{
    const bool project = isProjectType (type);
    // The item number is byte 1 for both delete (2 bytes) and rename (35 bytes); byte 0 is not
    // read.
    const int number = bytes[1];
    const bool exists = project ? store.projects().count (number) != 0 : store.chordsets().count (number) != 0;
    if (! exists)
        return status (type, kRefused, std::string ("refused: no ") + (project ? "project " : "chord set ") + std::to_string (number));

    Pending edit;
    edit.kind = Exchange::edit;
    edit.dataType = type;
    edit.number = number;
    if (type == datatype::kRenameProject || type == datatype::kRenameChordset)
    {
        const auto* field = bytes.data() + 2;
        // The name ends at the first zero byte within the name field and is cut to
        // kProjectNameChars, for chord sets as well as projects.
        const auto* end = std::find (field, field + itemblock::kNameFieldSize, 0);
        edit.newName.assign (field, std::min (end, field + DeviceStore::kProjectNameChars));
        if (edit.newName.empty())
            return status (type, kRefused, "refused: empty name");
        // Only printable ASCII, 0x20 to 0x7E, is accepted; any other character refuses the whole
        // rename.
        for (const auto c : edit.newName)
            if ((unsigned char) c < 0x20 || (unsigned char) c > 0x7E)
                return status (type, kRefused, "refused: the name has a character the device cannot show");
    }
    pending = std::move (edit);
    // The first progress answer comes straight back to the request.
    return continueEdit();
}

Answer DeviceFirmware::continueEdit()
{
    // With kWorkSteps at 3, the answers give 33%, 66% and 100% (the step times 100, divided by 3
    // and rounded down). The fourth call, made on the computer's third kContinue, performs the
    // change.
    if (pending.step < kWorkSteps)
    {
        ++pending.step;
        const int percent = pending.step * 100 / kWorkSteps;
        return Answer { pending.dataType, Bytes { kContinue, (std::uint8_t) percent }, "status 1, " + percentText (percent) };
    }

    const auto type = pending.dataType;
    const auto number = pending.number;
    bool ok = false;
    std::string done;
    // Only the four edit types reach this point; any other type leaves ok false and is refused.
    switch (type)
    {
        case datatype::kDeleteProject: ok = store.deleteProject (number); done = "project " + std::to_string (number) + " deleted"; break;
        case datatype::kDeleteChordset: ok = store.deleteChordset (number); done = "chord set " + std::to_string (number) + " deleted"; break;
        case datatype::kRenameProject:
            ok = store.renameProject (number, pending.newName);
            done = "project " + std::to_string (number) + " renamed \"" + pending.newName + "\"";
            break;
        case datatype::kRenameChordset:
            ok = store.renameChordset (number, pending.newName);
            done = "chord set " + std::to_string (number) + " renamed \"" + pending.newName + "\"";
            break;
        default: break;
    }
    // A failed store change still ends the exchange, so the computer has to start over.
    if (! ok)
        return endExchange (kRefused, "refused: the change could not be stored");
    return endExchange (kDone, "done, " + done);
}

Answer DeviceFirmware::queryProjectExport (const Bytes& bytes)
{
    // The count is two bytes, high byte first: 0x01 0x02 is 258, which is over 255 and therefore
    // always gets no room.
    const int blocks = (bytes[0] << 8) | bytes[1];
    // The noRoom fault wins over any real room.
    if (faults.noRoom())
        return status (datatype::kQueryExportProject, 0, "no room (fault)");
    const bool room = store.remainingProjectCapacity() > 0 && blocks <= store.remainingPatternCapacity() && blocks <= 255;
    // The answer is 1 or 0, not one of the Status values.
    return status (datatype::kQueryExportProject, room ? 1 : 0,
                   (room ? "room for " : "no room for ") + std::to_string (blocks) + " pattern blocks");
}

Answer DeviceFirmware::queryChordsetExport()
{
    if (faults.noRoom())
        return status (datatype::kQueryExportChordset, 0, "no room (fault)");
    const bool room = store.remainingChordsetCapacity() > 0;
    return status (datatype::kQueryExportChordset, room ? 1 : 0, room ? "room for a chord set" : "no room for a chord set");
}

Answer DeviceFirmware::startProjectExport (const Bytes& bytes)
{
    // Block 0 must carry the first-block signature; otherwise no exchange starts.
    if (! DeviceStore::isFirstBlock (bytes))
        return status (datatype::kExportProjectData, kRefused, "refused: block 0 is not signed 0x83 0x49");
    const int count = DeviceStore::announcedPatternCount (bytes);
    // Room is checked again here, so an export that skipped the query is still refused when the
    // store is full.
    if (store.remainingProjectCapacity() <= 0 || count > store.remainingPatternCapacity())
        return status (datatype::kExportProjectData, kRefused, "refused: no room for " + std::to_string (count) + " pattern blocks");
    pending = Pending {};
    pending.kind = Exchange::projectExport;
    pending.dataType = datatype::kExportProjectData;
    // For the rest of this exchange, number holds the expected pattern-block count.
    pending.number = count;
    pending.project.header = bytes;
    return status (datatype::kExportProjectData, kContinue, "block 0 taken, " + std::to_string (count) + " pattern blocks to come");
}

Answer DeviceFirmware::continueProjectExport (const Bytes& bytes)
{
    const int expected = pending.number;
    const int received = (int) pending.project.patterns.size();
    if (bytes.size() == 1)
    {
        // An abort ends the exchange with kContinue and drops whatever arrived.
        if (bytes[0] == kAbortMarker)
            return endExchange (kContinue, "export aborted by the computer, nothing stored");
        if (bytes[0] != kEndMarker)
            return endExchange (kRefused, "refused: unknown end marker " + SimLog::hex (bytes[0]));
        // The end marker stores the project only if exactly the announced number of pattern blocks
        // arrived.
        if (received != expected)
            return endExchange (kRefused, "refused: " + std::to_string (received) + " of " + std::to_string (expected) + " pattern blocks arrived");
        // addProject picks the number; an empty result means the project could not be stored.
        const auto number = store.addProject (std::move (pending.project));
        if (! number)
            return endExchange (kRefused, "refused: the project could not be stored");
        return endExchange (kContinue, "stored as project " + std::to_string (*number));
    }
    if (! DeviceStore::isPatternBlock (bytes))
        return endExchange (kRefused, "refused: not a pattern block");
    // With 2 announced, for example, the first two pattern blocks are taken as 1 of 2 and 2 of 2,
    // and a third ends the exchange with a refusal.
    if (received >= expected)
        return endExchange (kRefused, "refused: more pattern blocks than block 0 announced");
    pending.project.patterns.push_back (bytes);
    return status (datatype::kExportProjectData, kContinue, "pattern block " + std::to_string (received + 1) + " of " + std::to_string (expected) + " taken");
}

Answer DeviceFirmware::startChordsetExport (const Bytes& bytes)
{
    if (! DeviceStore::isFirstBlock (bytes))
        return status (datatype::kExportChordsetData, kRefused, "refused: block 0 is not signed 0x83 0x49");
    if (store.remainingChordsetCapacity() <= 0)
        return status (datatype::kExportChordsetData, kRefused, "refused: no room for a chord set");
    pending = Pending {};
    pending.kind = Exchange::chordsetExport;
    pending.dataType = datatype::kExportChordsetData;
    pending.chordset.block = bytes;
    return status (datatype::kExportChordsetData, kContinue, "block 0 taken");
}

Answer DeviceFirmware::continueChordsetExport (const Bytes& bytes)
{
    // continues has already ensured a single byte, so bytes[0] is the whole payload.
    if (bytes[0] == kAbortMarker)
        return endExchange (kContinue, "export aborted by the computer, nothing stored");
    if (bytes[0] != kEndMarker)
        return endExchange (kRefused, "refused: unknown end marker " + SimLog::hex (bytes[0]));
    // A chord set is one block, so the end marker may follow block 0 directly.
    const auto number = store.addChordset (std::move (pending.chordset));
    if (! number)
        return endExchange (kRefused, "refused: the chord set could not be stored");
    return endExchange (kContinue, "stored as chord set " + std::to_string (*number));
}

Answer DeviceFirmware::startImport (std::uint8_t type, const Bytes& bytes)
{
    const bool project = type == datatype::kImportProjectData;
    // The payload is the item number followed by a zero byte; only byte 0 is read.
    const int number = bytes[0];
    Pending import;
    import.kind = project ? Exchange::projectImport : Exchange::chordsetImport;
    import.dataType = type;
    import.number = number;
    if (project)
    {
        const auto found = store.projects().find (number);
        if (found == store.projects().end())
            return status (type, kRefused, "refused: no project " + std::to_string (number));
        import.outgoing.push_back (found->second.header);
        // The outgoing list is block 0 followed by the pattern blocks in stored order.
        for (const auto& p : found->second.patterns)
            import.outgoing.push_back (p);
    }
    else
    {
        const auto found = store.chordsets().find (number);
        if (found == store.chordsets().end())
            return status (type, kRefused, "refused: no chord set " + std::to_string (number));
        import.outgoing.push_back (found->second.block);
    }
    pending = std::move (import);
    // Block 0 goes out with this answer, so the next go-on verdict asks for block 1.
    pending.nextBlock = 1;
    return Answer { type, pending.outgoing[0], "block 0 of " + std::to_string (pending.outgoing.size()) };
}

Answer DeviceFirmware::continueImport (const Bytes& bytes)
{
    // A verdict for a different item ends the exchange.
    if (bytes[0] != pending.number)
        return endExchange (kRefused, "refused: verdict for item " + std::to_string (bytes[0]) + " while sending " + std::to_string (pending.number));
    // After a stop, nextBlock - 1 is the last block that was sent.
    if (bytes[1] == kVerdictStop)
        return endExchange (kContinue, "stopped by the computer after block " + std::to_string (pending.nextBlock - 1));
    if (bytes[1] != kVerdictGoOn)
        return endExchange (kRefused, "refused: unknown verdict " + SimLog::hex (bytes[1]));
    // For example, a project with 2 pattern blocks has 3 outgoing blocks. Block 0 answers the
    // request, the first two go-on verdicts get blocks 1 and 2, and the third go-on verdict gets
    // status 1.
    if (pending.nextBlock >= pending.outgoing.size())
        return endExchange (kContinue, "all " + std::to_string (pending.outgoing.size()) + " blocks sent");
    const auto index = pending.nextBlock++;
    return Answer { pending.dataType, pending.outgoing[index],
                    "block " + std::to_string (index) + " of " + std::to_string (pending.outgoing.size()) };
}

Answer DeviceFirmware::patternInfo() const
{
    const auto& s = store.settings();
    // Two bytes, track and then pattern, each cut to eight bits.
    return Answer { datatype::kGetPatternInfo, Bytes { (std::uint8_t) s.currentTrack, (std::uint8_t) s.currentPattern },
                    "track " + std::to_string (s.currentTrack) + ", pattern " + std::to_string (s.currentPattern) };
}

Answer DeviceFirmware::patternImport() const
{
    // auto makes a copy, so the version written below never reaches the store.
    auto image = store.currentPattern();
    const auto version = faults.patternVersion();
    // The version goes low byte first, so 0x0102 becomes 0x02, 0x01. It comes from the fault
    // injector, which lets the device report an older or newer pattern format.
    image[0] = (std::uint8_t) (version & 0xFF);
    image[1] = (std::uint8_t) (version >> 8);
    return Answer { datatype::kImportPatternData, std::move (image),
                    "pattern block, version " + SimLog::hex (version) + ", " + std::to_string (store.currentPattern()[pattern::blockLayout::length]) + " bars" };
}

Answer DeviceFirmware::patternQuery() const
{
    const auto version = faults.patternVersion();
    // Status 2 means older and 3 means newer; 1 means the versions match.
    if (version < kCurrentPatternVersion)
        return status (datatype::kQueryExportPattern, 2, "the device's patterns are older (fault)");
    if (version > kCurrentPatternVersion)
        return status (datatype::kQueryExportPattern, 3, "the device's patterns are newer (fault)");
    return status (datatype::kQueryExportPattern, 1, "ready for a pattern");
}

Answer DeviceFirmware::patternExport (const Bytes& bytes)
{
    // The version is read low byte first, the same order in which patternImport writes it.
    const int version = bytes[0] | (bytes[1] << 8);
    if (version != kCurrentPatternVersion)
        return status (datatype::kExportPatternData, kRefused, "refused: pattern version " + SimLog::hex ((unsigned) version));
    const int length = bytes[pattern::blockLayout::length];
    // The length must be 1 to kBarsPerPattern bars; the demo pattern has 2.
    if (length < 1 || length > pattern::kBarsPerPattern)
        return status (datatype::kExportPatternData, kRefused, "refused: pattern length " + std::to_string (length));

    // The computer leaves the voice mode and tempo bytes zero: the device keeps its own.
    auto image = store.currentPattern();
    // Everything before voiceMode, and everything from arpOn to the end of the image, comes from
    // the computer. The bytes from voiceMode up to arpOn keep the stored values.
    std::copy (bytes.begin(), bytes.begin() + pattern::blockLayout::voiceMode, image.begin());
    std::copy (bytes.begin() + pattern::blockLayout::arpOn, bytes.begin() + (long) DeviceStore::kPatternImageSize,
               image.begin() + pattern::blockLayout::arpOn);
    // Only the merged image is written, and only after both checks have passed.
    if (! store.setCurrentPattern (image))
        return status (datatype::kExportPatternData, kRefused, "refused: the pattern could not be stored");
    return status (datatype::kExportPatternData, kContinue, "taken as the current pattern, " + std::to_string (length) + " bars");
}

Answer DeviceFirmware::versionInfo() const
{
    // The answer holds the three bytes of kFirmwareVersion; the log text is fixed and does not
    // read them.
    return Answer { datatype::kGetVersionInfo, Bytes (std::begin (kFirmwareVersion), std::end (kFirmwareVersion)), "firmware 1.0.0" };
}
} // namespace quillby::sim

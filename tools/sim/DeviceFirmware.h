#pragma once
// The device's side of every request: reads a block from the computer, changes the
// store where the request says so, and gives the answer block (or none). It follows
// one exchange at a time (a delete or rename in steps, an export or import of several
// blocks); a block that does not continue the running exchange starts a new one and
// the unfinished exchange is dropped without a trace in the store.
//
// Threads: not synchronised; SimDevice calls it on the peer's thread under its lock.
#include <optional>
#include <string>

#include "DeviceStore.h"
#include "FaultInjector.h"
#include "SimLog.h"

namespace quillby::sim
{
struct Answer
{
    std::uint8_t dataType = 0;
    Bytes bytes;
    std::string description; ///< for the log
};

class DeviceFirmware
{
public:
    /** A delete or rename answers "still working" this many times before it is done. */
    static constexpr int kWorkSteps = 3;
    static constexpr std::uint8_t kFirmwareVersion[3] = { 1, 0, 0 };

    DeviceFirmware (DeviceStore& store, FaultInjector& faults, SimLog& log);

    /** Logs the request and answers it; none for data types the device does not know. */
    std::optional<Answer> handleBlock (std::uint8_t dataType, const Bytes& bytes);

    /** Drops the running exchange (disconnection, an answer that did not arrive). */
    void forgetExchange (const std::string& why);

    /** The name the log uses for a data type ("unknown" for others). */
    static const char* requestName (std::uint8_t dataType);

private:
    enum class Exchange
    {
        none,
        edit,
        projectExport,
        chordsetExport,
        projectImport,
        chordsetImport
    };

    struct Pending
    {
        Exchange kind = Exchange::none;
        std::uint8_t dataType = 0;
        int number = 0;
        int step = 0;
        std::string newName;         // rename only
        ProjectRecord project;       // project export: what arrived so far
        ChordsetRecord chordset;     // chord-set export
        std::vector<Bytes> outgoing; // imports: the blocks to send
        std::size_t nextBlock = 0;
    };

    bool continues (std::uint8_t dataType, const Bytes& bytes) const;
    std::optional<Answer> continueExchange (std::uint8_t dataType, const Bytes& bytes);
    std::optional<Answer> startRequest (std::uint8_t dataType, const Bytes& bytes);

    Answer projectList() const;
    Answer chordsetList() const;
    Answer startEdit (std::uint8_t dataType, const Bytes& bytes);
    Answer continueEdit();
    Answer queryProjectExport (const Bytes& bytes);
    Answer queryChordsetExport();
    Answer startProjectExport (const Bytes& bytes);
    Answer continueProjectExport (const Bytes& bytes);
    Answer startChordsetExport (const Bytes& bytes);
    Answer continueChordsetExport (const Bytes& bytes);
    Answer startImport (std::uint8_t dataType, const Bytes& bytes);
    Answer continueImport (const Bytes& bytes);
    Answer patternInfo() const;
    Answer patternImport() const;
    Answer patternQuery() const;
    Answer patternExport (const Bytes& bytes);
    Answer versionInfo() const;

    Answer status (std::uint8_t dataType, std::uint8_t value, std::string description) const;
    Answer endExchange (std::uint8_t value, std::string description);

    DeviceStore& store;
    FaultInjector& faults;
    SimLog& log;
    Pending pending;
};
} // namespace quillby::sim

#pragma once
// "HidSequenceRequestor": holds the one waiting request (the reservation) and sends it
// to the transfer engine once no request is current, at a 50 ms pace, broadcasting
// "SendRequest" to its action listener (the request layer, on the message thread).
// The reservation and the current data type are shared between the request layer's
// task thread, this thread and the pages; every access takes the requestor's lock.
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

class HidSequenceRequestor : public juce::Thread, public juce::ActionBroadcaster
{
public:
    /** How a block reaches the device; by default the transfer engine's send. */
    using Sender = std::function<bool (std::uint8_t dataType, const juce::MemoryBlock& bytes)>;
    /** Told on this thread that a request has become current, before its block is sent. */
    using BecameCurrent = std::function<void (std::uint8_t dataType)>;

    static constexpr int kPaceMs = 50;
    /** How long a follow-up block refused by the engine is tried again, and how often. */
    static constexpr int kRefusedRetryMs = 2000;
    static constexpr int kRefusedRetryStepMs = 5;
    static constexpr const char* kSendRequestMessage = "SendRequest";

    explicit HidSequenceRequestor (Sender sender = {}, BecameCurrent becameCurrent = {});
    /** Asks the thread to exit, waits 3000 ms, then stops it with 1000 ms. */
    ~HidSequenceRequestor() override;

    /** Reserves the request unless a waiting one has the same or a higher priority. The tag
        (requesttag, RequestCodes.h) goes with it and is the current tag while it is current. */
    void setReservation (std::uint8_t dataType, const juce::MemoryBlock& data, int newPriority, int tag = 0);
    /** Forgets the waiting request (data type 0xFF, no data, priority 0). */
    void clearReservation();

    /** Forgets the waiting request when 'matches' accepts its data type, in one step with
        the check, so the thread cannot send it meanwhile; answers the data type withdrawn,
        or 0xFF when nothing was. */
    std::uint8_t withdrawReservation (const std::function<bool (std::uint8_t)>& matches);

    std::uint8_t getReservedDataType() const;
    juce::MemoryBlock getReservedData() const;
    int getReservedPriority() const;

    std::uint8_t getCurrentDataType() const;
    /** The tag of the request that is current; 0 when none is, or it had no tag. */
    int getCurrentTag() const;
    /** Sets the current data type (with no tag). */
    void setCurrentDataType (std::uint8_t dataType);
    /** Ends the current request (0xFF) and wakes the thread so the next one goes out at once. */
    void endCurrent();

    /** A follow-up block within the current request: waits until 50 ms have passed since
        the previous block went to the engine, then hands it over, trying again for up to
        kRefusedRetryMs while the engine refuses it. False when it never took the block.
        May block; request layer's task thread. */
    bool sendDirect (std::uint8_t dataType, const juce::MemoryBlock& bytes);

    /** How a follow-up block fared: taken, refused by an engine with a device, or refused
        because the engine has none (the device went away, and the disconnection, already
        on its way, ends the request). */
    enum class HandOver
    {
        taken,
        refused,
        noDevice
    };
    /** sendDirect, saying why a block was not taken. Request layer's task thread. */
    HandOver sendFollowUp (std::uint8_t dataType, const juce::MemoryBlock& bytes);

    /** "[%H:%M:%S.mmm] ", the prefix of the request layer's debugger lines. */
    static juce::String timePrefix();

private:
    using Clock = std::chrono::steady_clock;

    void run() override;
    /** Sleeps until the pace allows the next block, hands it to the sender (handOver) and
        starts the next pause once the hand-over has returned. */
    HandOver sendPaced (std::uint8_t dataType, const juce::MemoryBlock& bytes);
    /** Gives the block to the sender, again while it refuses, for up to kRefusedRetryMs. */
    HandOver handOver (std::uint8_t dataType, const juce::MemoryBlock& bytes);

    /** Whether a refused block is worth handing over again (the engine has a device). */
    std::function<bool()> refusalMayPass;
    Sender sender;
    BecameCurrent becameCurrent;
    juce::CriticalSection lock;
    std::uint8_t reservedDataType = 0xFF;
    juce::MemoryBlock reservedData;
    int reservedPriority = 0;
    int reservedTag = 0;
    std::uint8_t currentDataType = 0xFF;
    int currentTag = 0;
    Clock::time_point lastSend {}; ///< guarded by paceLock
    std::mutex paceLock;
};

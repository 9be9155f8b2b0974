#pragma once
// "HidDevSndThrd": sends one handed-over block to the device at a time (start packet,
// acknowledged data packets, verdict) and reports the result to the engine's listener
// on this thread. HidDeviceManager::send hands blocks over under the engine's lock.
#include "HidTransferThread.h"

class HidDeviceSendThread : public HidTransferThread
{
public:
    enum eStatus
    {
        kDoNothing,
        kPreStartDataSending,
        kStartDataSending,
        kDataSending
    };

    explicit HidDeviceSendThread (HidDeviceManager& owner);
    ~HidDeviceSendThread() override;

    eStatus getStatus() const noexcept { return static_cast<eStatus> (statusValue()); }
    /** "kDataSending" and so on, for the busy messages. */
    static juce::String statusName (eStatus s);

    /** Under the engine's lock, only while the status is kDoNothing. */
    void handOver (std::uint8_t type, const juce::MemoryBlock& bytes);

    /** Under the engine's lock: the answer that ends the running transfer has arrived,
        so the device may already start its own transfer. */
    bool hasFinalAnswer() const noexcept { return finalAnswer.load(); }
    /** Routing, under the engine's lock: stores an answer packet for this thread. */
    void storeAnswer (const std::uint8_t* packet);

private:
    bool beginTransfer() override;
    int transfer() override;
    void reportEnd (HidDeviceManager::IHidDeviceManagerListener& listener, HidDeviceManager::eResult result,
                 const juce::MemoryBlock& received) override;

    std::atomic<bool> lastPacketWritten { false };
    std::atomic<bool> finalAnswer { false };
};

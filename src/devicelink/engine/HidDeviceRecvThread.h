#pragma once
// "HidDevRcvThrd": receives one block from the device at a time. Woken by the routing
// (reader thread) with the device's start packet; acknowledges every data packet,
// checks the CRC, and reports to the engine's listener on this thread.
#include "HidTransferThread.h"

class HidDeviceRecvThread : public HidTransferThread
{
public:
    enum eStatus
    {
        kDoNothing,
        kStartDataRecving,
        kDataRecving
    };

    explicit HidDeviceRecvThread (HidDeviceManager& owner);
    ~HidDeviceRecvThread() override;

    eStatus getStatus() const noexcept { return static_cast<eStatus> (statusValue()); }
    static juce::String statusName (eStatus s);

private:
    bool beginTransfer() override;
    int transfer() override;
    void reportEnd (HidDeviceManager::IHidDeviceManagerListener& listener, HidDeviceManager::eResult result,
                 const juce::MemoryBlock& received) override;
    bool answer (std::uint8_t cmd, std::uint8_t type, std::uint16_t block);

    hidpacket::Packet start {}; ///< this thread: the start packet of the running transfer
};

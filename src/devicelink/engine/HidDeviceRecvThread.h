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

    eStatus getStatus() const noexcept { return status.load(); }
    static juce::String statusName (eStatus s);

private:
    bool isBusy() const noexcept override { return status.load() != kDoNothing; }
    void becomeIdle();
    void run() override;
    int transfer (const hidpacket::Packet& start); // an eResult, kTransferExiting or kTransferAbandoned
    bool answer (std::uint8_t cmd, std::uint8_t type, std::uint16_t block);

    std::atomic<eStatus> status { kDoNothing };
};

#pragma once
// The transfer engine: owns the connection to the one device it talks to, turns the
// device's 1024-byte packets into whole blocks of bytes in either direction, and
// reports connection changes and transfer results to a single listener.
//
// Threads:
//  - message thread: getInstance/deleteInstance, setListener, stop, the 1000 ms poll;
//  - "HidDeviceManager" task thread: opening and closing the device and the listener's
//    onHidConnected (engine lock held) and onHidDisconnected;
//  - "HidDevSndThrd" / "HidDevRcvThrd": one transfer each way at a time; they call
//    onHidSendCompleted, onHidRecvStarted and onHidRecvCompleted without the lock;
//  - the device's reader thread: onHidInputData routes packets under the lock.
// send() and the progress getters may be called from any thread. When the device goes
// away, a transfer still running ends with it and reports nothing: onHidDisconnected
// stands for it.
#include <juce_events/juce_events.h>

#include <memory>

#include "devicelink/hid/HidInput.h"
#include "devicelink/hid/HidInputCallback.h"
#include "infra/TaskDrivenThread.h"

class HidDeviceSendThread;
class HidDeviceRecvThread;

class HidDeviceManager : public corio::HidInputCallback, public infra::TaskDrivenThread, public juce::Timer
{
public:
    enum eResult
    {
        kResultSuccess = 0,
        kResultCancel = 1,
        kResultSendStartError = 2,
        kResultStartAckError = 3,
        kResultSendDataError = 4,
        kResultDeviceError = 5,
        kResultSendRetryError = 6,
        kResultRecvStartError = 7,
        kResultStartAckSendError = 8,
        kResultRecvRetryError = 9,
        kResultRecvDataError = 10,
        kResultRecvCrcError = 11
    };

    /** The debugger text written when a transfer ends with this result (empty for a cancel). */
    static juce::String finalTraceText (eResult result, bool toDevice);

    /** What a transfer result means, in words a user can read ("the device went away ..."). */
    static juce::String describeResult (eResult result);
    /** How a failed transfer ended: the device went away (a report could not be written),
        fell silent (no packet within the tries), or the packets themselves were wrong. */
    enum class FailureKind
    {
        none,
        deviceGone,
        deviceSilent,
        badPacket
    };
    static FailureKind failureKindOf (eResult result);

    class IHidDeviceManagerListener
    {
    public:
        virtual ~IHidDeviceManagerListener() = default;
        virtual void onHidConnected (juce::StringArray& /*connectedIds*/) {}
        virtual void onHidDisconnected (juce::StringArray& /*goneIds*/) {}
        virtual void onHidSendCompleted (eResult /*result*/) {}
        virtual void onHidRecvStarted() {}
        virtual void onHidRecvCompleted (eResult /*result*/, std::uint8_t /*dataType*/, const juce::MemoryBlock& /*bytes*/) {}
    };

    JUCE_DECLARE_SINGLETON (HidDeviceManager, false)

    HidDeviceManager();
    ~HidDeviceManager() override;

    /** Stores the listener and starts polling for the device every 1000 ms. */
    void setListener (IHidDeviceManagerListener* listener);
    /** Stops polling and forgets the listener. */
    void stop();

    /** Hands a block to the send thread; false (with a debugger message) when there is no
        listener, no device, or a transfer is running in either direction. */
    bool send (std::uint8_t dataType, const juce::MemoryBlock& bytes);
    /** True while a device is open and a listener set: a refused send may then be taken
        a moment later. Any thread. */
    bool hasOpenDevice() const;

    /** Ends the transfers running in either direction at once, without a report, as when
        the device goes away; for a caller that gave up waiting for a device that stopped
        answering. Waits (up to 3 s) until both are idle and answers whether they are.
        Any thread that holds no engine lock; may block. */
    bool abandonTransfers();

    double getSendProgress() const;
    double getRecvProgress() const;

    /** True while neither transfer thread works nor has a packet waiting for it, so that
        tests and the fuzz harness can tell when a packet sequence has been dealt with. */
    bool isIdleForTesting() const;

    // For the transfer threads.
    const juce::CriticalSection& getLock() const noexcept { return lock; }
    IHidDeviceManagerListener* getListener() const;
    /** One whole report to the device, under the lock; false without a device. */
    bool writeReport (const std::uint8_t* report, std::size_t count);

private:
    void connectedHidDevice (const juce::String& deviceId);
    void disconnectedHidDevice (const juce::String& deviceId);
    void timerCallback() override;
    void onHidInputData (corio::HidInput* source, const std::uint8_t* bytes, std::size_t count) override;

    juce::CriticalSection lock;
    std::unique_ptr<corio::HidInput> m_pHidInput;
    juce::StringArray connectedIds;
    std::unique_ptr<HidDeviceSendThread> sendThread;
    std::unique_ptr<HidDeviceRecvThread> recvThread;
    IHidDeviceManagerListener* m_pListener = nullptr;

    JUCE_DECLARE_NON_COPYABLE (HidDeviceManager)
};

/*
 * Runs the engine's connection side and routes packets. A poll on the message thread lists device
 * ids every pollIntervalMs and hands connect or disconnect work to the engine's own task thread,
 * which opens or closes the single input and tells the listener. Packets from the device's reader
 * thread are checked under the engine lock and routed by command: start and data packets go to the
 * receive thread, acknowledgements and verdicts to the send thread. send() hands a block to the
 * send thread only when a listener and a device exist and both threads are idle. The static
 * helpers turn a transfer result into trace text, user text and a failure kind.
 */
#include "HidDeviceManager.h"

#include "EngineTimings.h"
#include "FunctionTask.h"
#include "HidDeviceRecvThread.h"
#include "HidDeviceSendThread.h"
#include "devicelink/hid/HidManager.h"
#include "infra/Log.h"
#include "infra/ThreadChecks.h"
#include "protocol/HidPacket.h"

using namespace hidpacket;

JUCE_IMPLEMENT_SINGLETON (HidDeviceManager)

namespace
{
    // How long each transfer thread is given, on its own, to become idle when abandonTransfers
    // ends its transfer.
    constexpr int kAbandonWaitMs = 3000;
} // namespace

// Cancel yields an empty string, as does any value outside the enum after the switch. Receive-side
// failures name the packet step (0xA0, 0xA8, 0xA1) at which they stopped.
juce::String HidDeviceManager::finalTraceText (eResult result, bool toDevice)
{
    switch (result)
    {
        case kResultSuccess: return toDevice ? "TRACE SEND : Final Success" : "TRACE RECV : Final Success";
        case kResultCancel: return {};
        case kResultSendStartError: return "TRACE SEND : 0xA0 Send Error";
        case kResultStartAckError: return "TRACE SEND : 0xA8 Recv Error";
        case kResultSendDataError:
        case kResultDeviceError:
        case kResultSendRetryError: return "TRACE SEND : Final Error";
        case kResultRecvStartError: return "TRACE RECV : 0xA0 Recv Error";
        case kResultStartAckSendError: return "TRACE RECV : 0xA8 Send Error";
        case kResultRecvRetryError: return "TRACE RECV : 0xA1 Recv Retry Error";
        case kResultRecvDataError: return "TRACE RECV : 0xA1 Recv Data Error";
        case kResultRecvCrcError: return "TRACE RECV : 0xA1 Recv Crc Error";
    }
    return {};
}

// Unlike finalTraceText, a value outside the enum still yields text carrying its number: a result
// of 42 reads "the transfer ended with the unknown result 42".
juce::String HidDeviceManager::describeResult (eResult result)
{
    switch (result)
    {
        case kResultSuccess: return "the transfer succeeded";
        case kResultCancel: return "the transfer was cancelled";
        case kResultSendStartError: return "the device went away: the start of a block could not be written to it";
        case kResultStartAckError: return "the device did not acknowledge the start of a block";
        case kResultSendDataError: return "the device went away: a part of a block could not be written to it";
        case kResultDeviceError: return "the device received a damaged packet and refused the block";
        case kResultSendRetryError: return "the device stopped answering in the middle of a block";
        case kResultRecvStartError: return "the device's answer did not start as an answer does (wrong size or layout)";
        case kResultStartAckSendError: return "the device went away: its answer could not be acknowledged";
        case kResultRecvRetryError: return "the device stopped sending in the middle of its answer";
        case kResultRecvDataError: return "the device went away: a part of its answer could not be acknowledged";
        case kResultRecvCrcError: return "the device's answer arrived damaged (its checksum did not match)";
    }
    return "the transfer ended with the unknown result " + juce::String ((int) result);
}

// Sorts results by cause: failed writes mean deviceGone, answers that never came mean
// deviceSilent, and refused or malformed packets mean badPacket. A value outside the enum falls
// through to badPacket.
HidDeviceManager::FailureKind HidDeviceManager::failureKindOf (eResult result)
{
    switch (result)
    {
        case kResultSuccess:
        case kResultCancel: return FailureKind::none;
        case kResultSendStartError:
        case kResultSendDataError:
        case kResultStartAckSendError:
        case kResultRecvDataError: return FailureKind::deviceGone;
        case kResultStartAckError:
        case kResultSendRetryError:
        case kResultRecvRetryError: return FailureKind::deviceSilent;
        case kResultDeviceError:
        case kResultRecvStartError:
        case kResultRecvCrcError: return FailureKind::badPacket;
    }
    return FailureKind::badPacket;
}

HidDeviceManager::HidDeviceManager() : infra::TaskDrivenThread ("HidDeviceManager")
{
    stopTimeoutMs = 10000;
    startTaskThread (0);
    // The transfer threads are made after the task thread, but no connect task can reach it until
    // setListener starts the poll, so both threads exist before any packet is routed.
    sendThread = std::make_unique<HidDeviceSendThread> (*this);
    recvThread = std::make_unique<HidDeviceRecvThread> (*this);
}

HidDeviceManager::~HidDeviceManager()
{
    // The poll stops first and the task thread next, so no connect or disconnect task can run
    // while the input and the threads are torn down.
    stopTimer();
    if (! stopThread (10000))
        QVT_FAIL();

    // The input goes before the transfer threads: once it is deleted its reader can no
    // longer route packets into them. It is deleted outside the lock because that waits
    // for the reader thread, which takes the lock to route.
    std::unique_ptr<corio::HidInput> input;
    {
        const juce::ScopedLock sl (lock);
        input = std::move (m_pHidInput);
        connectedIds.clear();
    }
    input.reset();

    // The device manager is deleted only once this engine's input is gone. The transfer threads
    // follow, each shut down by its own destructor, and the singleton pointer is cleared last.
    corio::HidManager::deleteInstance();
    recvThread.reset();
    sendThread.reset();
    clearSingletonInstance();
}

void HidDeviceManager::setListener (IHidDeviceManagerListener* listener)
{
    // A null listener is refused with a debugger message and polling does not start. Otherwise
    // each call restarts the poll timer with the current pollIntervalMs, which tests may have
    // shortened through EngineTimings::use().
    QVT_ASSERT_MESSAGE_THREAD
    if (listener == nullptr)
    {
        infra::debugText ("listener == nullptr");
        return;
    }
    {
        const juce::ScopedLock sl (lock);
        m_pListener = listener;
    }
    startTimer (EngineTimings::current().pollIntervalMs);
}

void HidDeviceManager::stop()
{
    // Once the listener is cleared, send() refuses, hasOpenDevice() answers false, and transfer
    // threads that fetch getListener() find nobody to report to. The open input itself is left as
    // it is.
    QVT_ASSERT_MESSAGE_THREAD
    stopTimer();
    const juce::ScopedLock sl (lock);
    m_pListener = nullptr;
}

HidDeviceManager::IHidDeviceManagerListener* HidDeviceManager::getListener() const
{
    const juce::ScopedLock sl (lock);
    return m_pListener;
}

// No lock: the send thread's own progress is read as it stands, from 0.0 to 1.0.
double HidDeviceManager::getSendProgress() const
{
    return sendThread->getProgress();
}

// No lock, as for the send side.
double HidDeviceManager::getRecvProgress() const
{
    return recvThread->getProgress();
}

bool HidDeviceManager::isIdleForTesting() const
{
    // Read under the lock, so a packet being routed at this moment has been stored before the
    // statuses and the receive thread's waiting packet are read.
    const juce::ScopedLock sl (lock);
    return sendThread->getStatus() == HidDeviceSendThread::kDoNothing
           && recvThread->getStatus() == HidDeviceRecvThread::kDoNothing && ! recvThread->hasUnreadPacket();
}

bool HidDeviceManager::writeReport (const std::uint8_t* report, std::size_t count)
{
    // The lock keeps a disconnect or the destructor from moving the input out while a report is
    // written to it.
    const juce::ScopedLock sl (lock);
    return m_pHidInput != nullptr && m_pHidInput->write (report, count);
}

bool HidDeviceManager::send (std::uint8_t dataType, const juce::MemoryBlock& bytes)
{
    // The checks run in this order, so the first missing piece is the one named in the debugger
    // message, e.g. "Send Status(kDataSending(3)) != kDoNothing" while a block is still going out.
    const juce::ScopedLock sl (lock);
    if (m_pListener == nullptr)
    {
        infra::debugText ("m_pListener == nullptr");
        return false;
    }
    if (m_pHidInput == nullptr)
    {
        infra::debugText ("m_pHidInput == nullptr");
        return false;
    }
    const auto sendStatus = sendThread->getStatus();
    if (sendStatus != HidDeviceSendThread::kDoNothing)
    {
        infra::debugText ("Send Status(" + HidDeviceSendThread::statusName (sendStatus)
                          + juce::String::formatted ("(%d)", static_cast<int> (sendStatus)) + ")" + " != kDoNothing");
        return false;
    }
    // A running receive also refuses the send, so no block is handed over while the device's own
    // block is coming in.
    const auto recvStatus = recvThread->getStatus();
    if (recvStatus != HidDeviceRecvThread::kDoNothing)
    {
        infra::debugText ("Recv Status(" + HidDeviceRecvThread::statusName (recvStatus)
                          + juce::String::formatted ("(%d)", static_cast<int> (recvStatus)) + ")" + " != kDoNothing");
        return false;
    }
    // The handover happens under the same lock as routing, so the next packet to arrive already
    // sees the send thread's new status.
    sendThread->handOver (dataType, bytes);
    return true;
}

bool HidDeviceManager::hasOpenDevice() const
{
    const juce::ScopedLock sl (lock);
    return m_pListener != nullptr && m_pHidInput != nullptr;
}

void HidDeviceManager::timerCallback()
{
    // Traced cases: with no device known and ids {"A","B"}, "A" is connected and "B" is ignored;
    // with "A" known and missing from ids, "A" is disconnected; with "A" known and still listed,
    // nothing happens. Empty ids are dropped first, so a blank entry never counts as a device.
    QVT_ASSERT_MESSAGE_THREAD
    auto ids = corio::HidManager::getInstance()->getDeviceIds();
    ids.removeEmptyStrings();

    int connectedCount = 0;
    juce::String firstConnected;
    {
        const juce::ScopedLock sl (lock);
        // Copied under the lock and acted on outside it. connectedIds[0] of an empty array is an
        // empty string, which the branches below never use.
        connectedCount = connectedIds.size();
        firstConnected = connectedIds[0];
    }

    if (connectedCount == 0 && ! ids.isEmpty())
        connectedHidDevice (ids[0]);
    else if (connectedCount == 1 && ! ids.contains (firstConnected))
        disconnectedHidDevice (firstConnected);
    else if (connectedCount > 1)
        infra::debugFormatted ("%s - not implemented!", "HidDeviceManager::timerCallback");
}

void HidDeviceManager::connectedHidDevice (const juce::String& deviceId)
{
    // Called by the poll on the message thread, it reposts itself as a task carrying a copy of the
    // id, so opening always happens on the engine's task thread.
    if (! isOwnThread())
    {
        postTask (new FunctionTask ([this, deviceId] { connectedHidDevice (deviceId); }));
        return;
    }

    {
        const juce::ScopedLock sl (lock);
        // Returns when a device is already connected, e.g. when two polls queued connects before
        // the first ran.
        if (! connectedIds.isEmpty())
            return;
    }
    // Only this thread connects, so the input can be made outside the lock: attaching it
    // takes the device's lock, which the device's reader holds while it waits for ours.
    // The device may have gone between the poll and this task: then nothing is opened
    // and the next poll starts over.
    auto input = corio::HidManager::getInstance()->openInput (deviceId, this);
    if (input == nullptr)
        return;

    // The id and the input are stored and opened under one lock, so routing never sees an input
    // without its id. The listener's onHidConnected runs with the lock still held.
    const juce::ScopedLock sl (lock);
    connectedIds.add (deviceId);
    m_pHidInput = std::move (input);
    m_pHidInput->open();
    if (m_pListener != nullptr)
        m_pListener->onHidConnected (connectedIds);
}

void HidDeviceManager::disconnectedHidDevice (const juce::String& deviceId)
{
    // Reposted onto the task thread in the same way as a connect.
    if (! isOwnThread())
    {
        postTask (new FunctionTask ([this, deviceId] { disconnectedHidDevice (deviceId); }));
        return;
    }

    std::unique_ptr<corio::HidInput> input;
    IHidDeviceManagerListener* listener = nullptr;
    {
        const juce::ScopedLock sl (lock);
        // Anything other than exactly one connected id means an earlier task already closed the
        // device, and this one does nothing.
        if (connectedIds.size() != 1)
            return;
        connectedIds.clear();
        // Once the input is taken out, writeReport fails and onHidInputData drops the old input's
        // packets as not current.
        input = std::move (m_pHidInput);
        listener = m_pListener;
    }
    // Closing waits for the device's reader thread, which takes the lock to route.
    if (input != nullptr)
        input->close();
    input.reset();

    // A transfer the device can no longer answer ends now rather than after its tries
    // run out: its late report would otherwise end whatever request is current by then,
    // and the engine would refuse to send to the next device meanwhile.
    if (! abandonTransfers())
        infra::debugText ("transfer still running after the device went away");

    // The listener copied under the lock is told outside it, after both transfer threads were
    // asked to end, with a one-element array holding the gone id.
    if (listener != nullptr)
    {
        juce::StringArray gone (deviceId);
        listener->onHidDisconnected (gone);
    }
}

bool HidDeviceManager::abandonTransfers()
{
    // Both threads are asked, each waiting up to kAbandonWaitMs, even when the first does not
    // become idle. The answer is true only when both are idle.
    const bool sendIdle = sendThread->abandonTransfer (kAbandonWaitMs);
    const bool recvIdle = recvThread->abandonTransfer (kAbandonWaitMs);
    return sendIdle && recvIdle;
}

void HidDeviceManager::onHidInputData (corio::HidInput* source, const std::uint8_t* bytes, std::size_t count)
{
    const juce::ScopedLock sl (lock);
    // Packets from an input that is no longer current, such as one being closed, are dropped, as
    // are null reads. Only reads of exactly kReadLength bytes are routed.
    if (source == nullptr || source != m_pHidInput.get())
    {
        infra::debugText ("source != m_pHidInput");
        return;
    }
    if (bytes == nullptr)
    {
        infra::debugText ("data == nullptr");
        return;
    }
    if (count != kReadLength)
    {
        infra::debugFormatted ("kReadLength(%d) != length(%d)", static_cast<int> (kReadLength), static_cast<int> (count));
        return;
    }

    // Start and data packets begin or continue the device's own block and go to the receive
    // thread. Acknowledgements and verdicts answer a sent block and go to the send thread. Any
    // other command is dropped with a debugger message.
    const auto cmd = command (bytes);
    switch (cmd)
    {
        case kPacketStart:
        case kPacketData:
        {
            const auto sendStatus = static_cast<int> (sendThread->getStatus());
            // A send whose verdict has arrived no longer owns the line: the device may
            // start its answer before the send thread has reported.
            if (sendStatus != HidDeviceSendThread::kDoNothing && ! sendThread->hasFinalAnswer())
            {
                infra::debugFormatted ("Send Thread State Err(Cmd:0x%02x / SendThreadStatus:%d)", cmd, sendStatus);
                return;
            }
            infra::debugFormatted ("Send Thread State(Cmd:0x%02x / SendThreadStatus:%d)", cmd, sendStatus);
            recvThread->storePacket (bytes);
            return;
        }
        case kPacketStartAck:
        case kPacketDataAck:
        case kPacketComplete:
        case kPacketError:
        {
            const auto recvStatus = static_cast<int> (recvThread->getStatus());
            // Answers are refused while the receive thread works, since send() hands over no block
            // during a receive.
            if (recvStatus != HidDeviceRecvThread::kDoNothing)
            {
                infra::debugFormatted ("Send Thread State Err(Cmd:0x%02x / RecvThreadStatus:%d)", cmd, recvStatus);
                return;
            }
            infra::debugFormatted ("Send Thread State(Cmd:0x%02x / RecvThreadStatus:%d)", cmd, recvStatus);
            sendThread->storeAnswer (bytes);
            return;
        }
        default:
            infra::debugFormatted ("CmdErr(0x%02X))", cmd);
            return;
    }
}

// Deleting and renaming a project or chord set on the device (data types 0x01, 0x02,
// 0x51, 0x52). The device may answer "still working" (status 1, with a percent byte
// or not) any number of times; each is acknowledged with 0x01 until a final status.
#include "HidSequenceManager.h"

#include "RequestCodes.h"

namespace
{
    constexpr std::size_t kRenamePayloadBytes = 35;
    constexpr std::size_t kNameTextBytes = 32;

    enum DeviceStatus : std::uint8_t
    {
        kStatusRefused = 0,
        kStatusContinue = 1,
        kStatusBusy = 2,
        kStatusDone = 3
    };

    /** 0x00, the number, the name's bytes (at most 32) and a zero byte; the rest zero. */
    juce::MemoryBlock renamePayload (std::uint8_t number, const juce::String& name)
    {
        juce::MemoryBlock payload (kRenamePayloadBytes, true);
        auto* bytes = static_cast<std::uint8_t*> (payload.getData());
        bytes[0] = 0x00;
        bytes[1] = number;
        const auto* text = name.toRawUTF8();
        const auto length = std::min (std::strlen (text), kNameTextBytes);
        std::memcpy (bytes + 2, text, length);
        return payload;
    }

    void reportEdit (std::uint8_t dataType, HidSequenceManagerListener& l, int code)
    {
        switch (dataType)
        {
            case datatype::kDeleteProject: l.deleteProjectResponsed (code); break;
            case datatype::kRenameProject: l.renameProjectResponsed (code); break;
            case datatype::kDeleteChordset: l.deleteChordsetResponsed (code); break;
            case datatype::kRenameChordset: l.renameChordsetResponsed (code); break;
            default: break;
        }
    }
} // namespace

void HidSequenceManager::requestDeleteProject (std::uint8_t number)
{
    requestDelete (datatype::kDeleteProject, number);
}

void HidSequenceManager::requestRenameProject (std::uint8_t number, const juce::String& name)
{
    requestRename (datatype::kRenameProject, number, name);
}

void HidSequenceManager::requestDeleteChordset (std::uint8_t number)
{
    requestDelete (datatype::kDeleteChordset, number);
}

void HidSequenceManager::requestRenameChordset (std::uint8_t number, const juce::String& name)
{
    requestRename (datatype::kRenameChordset, number, name);
}

void HidSequenceManager::requestDelete (std::uint8_t dataType, std::uint8_t number)
{
    if (postedElsewhere ([this, dataType, number] { requestDelete (dataType, number); }))
        return;
    const std::uint8_t payload[] = { 0x00, number };
    requestor->setReservation (dataType, juce::MemoryBlock (payload, sizeof (payload)), requestpriority::kEdit);
}

void HidSequenceManager::requestRename (std::uint8_t dataType, std::uint8_t number, const juce::String& name)
{
    if (postedElsewhere ([this, dataType, number, name] { requestRename (dataType, number, name); }))
        return;
    requestor->setReservation (dataType, renamePayload (number, name), requestpriority::kEdit);
}

void HidSequenceManager::onItemEditAnswer (std::uint8_t dataType, const juce::MemoryBlock& bytes)
{
    const auto finish = [this, dataType] (int code)
    {
        finished = true;
        endRequest();
        callListeners ([dataType, code] (HidSequenceManagerListener& l) { reportEdit (dataType, l, code); });
    };

    const auto size = bytes.getSize();
    if (size != 1 && size != 2)
    {
        finish (resultcode::kWrongSize);
        return;
    }

    const auto* answer = static_cast<const std::uint8_t*> (bytes.getData());
    switch (answer[0])
    {
        case kStatusContinue:
        {
            if (size == 2)
                setProgressForward (answer[1] / 100.0);
            const std::uint8_t goOn = 0x01;
            // Never taken, the acknowledgement would leave both sides waiting for each other:
            // the edit fails. Refused because the device has gone, it is left to the
            // disconnection, already on its way, which ends it and says why.
            if (requestor->sendFollowUp (dataType, juce::MemoryBlock (&goOn, 1)) == HidSequenceRequestor::HandOver::refused)
                finish (resultcode::kFailure);
            return;
        }
        case kStatusDone: finish (resultcode::kSuccess); return;
        case kStatusRefused: finish (resultcode::kRefused); return;
        case kStatusBusy: finish (resultcode::kBusy); return;
        default: finish (resultcode::kFailure); return;
    }
}

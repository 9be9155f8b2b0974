#pragma once
// Receives everything the request layer reports. Callbacks whose names end in
// RequestStarted, and getVersionInfoResponsed, arrive on the message thread; all
// others on the "HidSequenceManager" task thread. Receivers hand them on to their own
// thread. Every callback has an empty default. Listeners are never removed: keep a
// registered listener alive until the request layer is deleted.
#include <juce_core/juce_core.h>

#include <cstdint>

#include "devicelink/engine/HidDeviceManager.h"
#include "infra/ExistenceConfirmable.h"

class HidSequenceManagerListener : public virtual infra::ExistenceConfirmable
{
public:
    ~HidSequenceManagerListener() override = default;

    virtual void connectionChanged() {}
    virtual void sendErrorOccurred (std::uint8_t /*dataType*/, HidDeviceManager::eResult /*result*/) {}
    virtual void receiveErrorOccurred (std::uint8_t /*dataType*/, HidDeviceManager::eResult /*result*/) {}
    virtual void getProjectInfoResponsed (int /*code*/, bool /*changed*/) {}
    virtual void deleteProjectResponsed (int /*code*/) {}
    virtual void renameProjectResponsed (int /*code*/) {}
    virtual void importProjectDataResponsed (int /*code*/) {}
    virtual void queryExportProjectResponsed (int /*code*/) {}
    virtual void exportProjectDataResponsed (int /*code*/) {}
    virtual void getChordsetInfoResponsed (int /*code*/, bool /*changed*/) {}
    virtual void deleteChordsetResponsed (int /*code*/) {}
    virtual void renameChordsetResponsed (int /*code*/) {}
    virtual void importChordsetDataResponsed (int /*code*/) {}
    virtual void queryExportChordsetResponsed (int /*code*/) {}
    virtual void exportChordsetDataResponsed (int /*code*/) {}
    virtual void getPatternInfoResponsed (int /*code*/) {}
    virtual void importPatternDataResponsed (juce::File /*midiFile*/, int /*code*/) {}
    /** The device's pattern was fetched for the preview (requestPatternPreview), or for a
        MIDI file (after importPatternDataResponsed): the pattern converter holds the new
        preview when code is 174. link is kResultSuccess when the answer arrived; otherwise
        the preview's own fetch failed on the way (code is then 176) and nothing else
        reports it. */
    virtual void patternPreviewResponsed (int /*code*/, HidDeviceManager::eResult /*link*/) {}
    virtual void queryExportPatternResponsed (int /*code*/) {}
    virtual void exportPatternDataResponsed (int /*code*/) {}
    /** The development project fetch (data type 0x80); nothing sends it. */
    virtual void getDevelopmentProjectDataResponsed (int /*code*/) {}
    virtual void getVersionInfoResponsed (int /*code*/) {}
    virtual void readProjectFileErrorOccurred() {}
    virtual void readSmfErrorOccurred() {}
    virtual void deleteProjectRequestStarted() {}
    virtual void renameProjectRequestStarted() {}
    virtual void importProjectDataRequestStarted() {}
    virtual void exportProjectDataRequestStarted() {}
    virtual void readChordsetFileErrorOccurred() {}
    virtual void deleteChordsetRequestStarted() {}
    virtual void renameChordsetRequestStarted() {}
    virtual void importChordsetDataRequestStarted() {}
    virtual void exportChordsetDataRequestStarted() {}
    /** A cancel stopped the project or chord-set import or export of this data type (0x03,
        0x05, 0x53 or 0x55) before anything was stored, whatever phase it was in; it is the
        transfer's last report, in place of its Responsed callback. A cancel that came too
        late to stop the transfer changes nothing: the Responsed callback tells the outcome. */
    virtual void transferCancelled (std::uint8_t /*dataType*/) {}
};

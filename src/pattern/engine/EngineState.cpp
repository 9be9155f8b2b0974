/*
 * Defines the one engine state and decides by mute and solo whether a track is heard.
 */
#include "pattern/engine/EngineState.h"

#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelFields.h"

namespace pattern
{
EngineState theEngineState;


bool trackSounds (int track) noexcept
{
    if (! isValidTrack (track))
        return track == kMetronomeTrack;
    const auto wordA = deviceModel().tracks[track].header.wordA;
    if (wordA::solo.read (wordA) != 0)
        return true;
    // A soloed track always sounds; mute counts only when no track is soloed.
    return engineState().soloMask == 0 && wordA::mute.read (wordA) == 0;
}
} // namespace pattern

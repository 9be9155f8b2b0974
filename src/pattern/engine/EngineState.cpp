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
    return engineState().soloMask == 0 && wordA::mute.read (wordA) == 0;
}

bool arpeggiatorActive (int track) noexcept
{
    return currentPatternOf (track).arpOn != 0 || (engineState().arpOverride & trackBit (track)) != 0;
}

bool noteEchoActive (int track) noexcept
{
    return currentPatternOf (track).echoOn != 0 || (engineState().echoOverride & trackBit (track)) != 0;
}

bool expressionEnvelopeActive (int track) noexcept
{
    return currentPatternOf (track).envelopeOn != 0 || (engineState().envelopeOverride & trackBit (track)) != 0;
}

bool anyPatternEffectActive (int track) noexcept
{
    return arpeggiatorActive (track) || noteEchoActive (track) || expressionEnvelopeActive (track);
}
} // namespace pattern

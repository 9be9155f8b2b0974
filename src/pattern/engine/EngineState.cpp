#include "pattern/engine/EngineState.h"

#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelFields.h"

namespace pattern
{
EngineState& engineState() noexcept
{
    static EngineState state;
    return state;
}

int currentPatternIndex (int track) noexcept
{
    if (! isValidTrack (track))
        return 0;
    const int index = deviceModel().tracks[track].header.currentPattern;
    return isValidPattern (index) ? index : 0;
}

const PatternRecord& currentPatternOf (int track) noexcept
{
    return deviceModel().tracks[isValidTrack (track) ? track : 0].patterns[currentPatternIndex (track)];
}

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
} // namespace pattern

#pragma once
// One row of a chord-set list, on the computer or on the device.
#include <juce_core/juce_core.h>

struct ChordsetRow
{
    /** Computer: position of the file among the paths that built the list. Device: the chord set's ID. */
    int index = 0;
    juce::String name;
    /** "%Y/%m/%d %H:%M:%S" on the computer; empty on the device. */
    juce::String creationTime;
    /** The file the row was read from (computer side only). */
    juce::File file;
};

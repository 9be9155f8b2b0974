#pragma once
// The look-and-feels of the four item lists. Each page owns the two for its lists and sets
// them on the list components; they draw with the plain version-3 look, and are their own
// classes so that a list's look can change without touching the others. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class PelkoProjectListLookAndFeel : public juce::LookAndFeel_V3 {};
class PcProjectListLookAndFeel : public juce::LookAndFeel_V3 {};
class PelkoChordsetListLookAndFeel : public juce::LookAndFeel_V3 {};
class PcChordsetListLookAndFeel : public juce::LookAndFeel_V3 {};

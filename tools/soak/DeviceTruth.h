#pragma once
// What the simulated device really holds, read from its state folder while it is idle:
// the soak run's measure for every operation. Owns nothing; any thread.
#include <juce_core/juce_core.h>

#include <map>

namespace quillby::soak
{
enum class Kind
{
    project,
    chordset
};

struct DeviceItem
{
    juce::String name;
    juce::MemoryBlock bytes;
};

struct DeviceTruth
{
    std::map<int, DeviceItem> projects, chordsets;
    int currentProject = 0;
    int patternCapacity = 0;
    juce::MemoryBlock pattern;

    const std::map<int, DeviceItem>& items (Kind kind) const { return kind == Kind::project ? projects : chordsets; }
    /** The item of the kind with this name; null when there is none. */
    const DeviceItem* findByName (Kind kind, const juce::String& name) const;
    /** Pattern blocks the projects hold together. */
    int patternBlocksInUse() const;

    static DeviceTruth read (const juce::File& stateFolder);
    static constexpr int kMaxProjects = 64;
    /** The size of the pattern block the device holds as its current pattern. */
    static constexpr int kPatternBlockSize = 3100;
    static constexpr int kMaxChordsets = 100;
    static int maxItems (Kind kind) { return kind == Kind::project ? kMaxProjects : kMaxChordsets; }
    static int maxNameLength (Kind kind) { return kind == Kind::project ? 12 : 15; }
    static juce::String nameIn (Kind kind, const juce::MemoryBlock& bytes);
};
} // namespace quillby::soak

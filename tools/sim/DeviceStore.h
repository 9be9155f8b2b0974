#pragma once
// The simulated device's memory: its projects, chord sets, settings and current
// pattern, kept in a folder so that they survive restarts. Items are stored in the
// computer's own layouts ("project-NN.prj", "chordset-NN.chs"); the current pattern as
// its 3100-byte transfer image ("pattern.bin"); the settings as "key=value" lines
// ("device.cfg", written last when a folder is first filled, so its absence means
// "never used"). Every change is written atomically before it counts; a change whose
// write fails leaves memory and folder as they were.
//
// Threads: not synchronised; SimDevice serialises all use.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "SimLog.h"
#include "protocol/DeviceList.h"
#include "protocol/ItemBlock.h"
#include "protocol/ItemNameRules.h"

namespace quillby::sim
{
using Bytes = std::vector<std::uint8_t>;

struct ProjectRecord
{
    Bytes header;                ///< block 0
    std::vector<Bytes> patterns; ///< the "se" blocks
    std::string name() const;
    /** The project as a file holds it: block 0, then the pattern blocks. */
    Bytes wholeFile() const;
};

struct ChordsetRecord
{
    Bytes block;
    std::string name() const;
};

struct DeviceSettings
{
    int currentProject = 0;
    int currentTrack = 0;
    int currentPattern = 0;
    int patternCapacity = 1024; ///< pattern blocks the device holds across all projects
};

class DeviceStore
{
public:
    static constexpr int kMaxProjects = devicelist::kMaxProjects;
    static constexpr int kMaxChordsets = devicelist::kMaxChordsets;
    static constexpr std::size_t kBlockSize = itemblock::kSize;
    static constexpr std::size_t kPatternImageSize = patternblock::kReceivedSize;
    static constexpr std::size_t kProjectNameChars = itemblock::kNameFieldSize - 1; ///< the name field keeps its terminator
    static constexpr std::size_t kChordsetNameChars = itemname::kMaxChordsetNameLength; ///< what the chord-set list carries

    DeviceStore (juce::File folder, SimLog& log);

    /** Creates the folder, drops leftovers of interrupted writes, then loads it, or seeds
        the demo content when the folder was never used. False when the folder cannot be
        made or seeding cannot be written. */
    bool open();

    const juce::File& getFolder() const noexcept { return folder; }
    const std::map<int, ProjectRecord>& projects() const noexcept { return projectMap; }
    const std::map<int, ChordsetRecord>& chordsets() const noexcept { return chordsetMap; }
    const DeviceSettings& settings() const noexcept { return deviceSettings; }
    const Bytes& currentPattern() const noexcept { return pattern; }

    int remainingProjectCapacity() const noexcept;
    int remainingPatternCapacity() const noexcept;
    int remainingChordsetCapacity() const noexcept;

    /** Stores a project under the lowest free number; none when full or not written. */
    std::optional<int> addProject (ProjectRecord project);
    bool putProject (int number, ProjectRecord project);
    bool deleteProject (int number);
    bool renameProject (int number, const std::string& name);

    std::optional<int> addChordset (ChordsetRecord chordset);
    bool putChordset (int number, ChordsetRecord chordset);
    bool deleteChordset (int number);
    bool renameChordset (int number, const std::string& name);

    bool setCurrentPattern (const Bytes& image);
    bool saveSettings (const DeviceSettings& settings);

    /** A block 0 of either kind: kBlockSize bytes signed 0x83 0x49. */
    static bool isFirstBlock (const Bytes& block);
    /** A pattern block of a project: kBlockSize bytes starting with "se". */
    static bool isPatternBlock (const Bytes& block);
    /** The further-block count a block 0 announces. */
    static int announcedPatternCount (const Bytes& header);
    /** Writes a name into a block's 33-byte name field: its bytes, then zeros. */
    static void writeName (Bytes& block, const std::string& name);

    juce::File projectFile (int number) const;
    juce::File chordsetFile (int number) const;
    juce::File patternFile() const;
    juce::File settingsFile() const;

private:
    void load();
    void loadProject (const juce::File& file, int number);
    void loadChordset (const juce::File& file, int number);
    void loadPattern();
    void loadSettings();
    bool writeProject (int number, const ProjectRecord& project) const;

    juce::File folder;
    SimLog& log;
    std::map<int, ProjectRecord> projectMap;
    std::map<int, ChordsetRecord> chordsetMap;
    DeviceSettings deviceSettings;
    Bytes pattern;
};
} // namespace quillby::sim

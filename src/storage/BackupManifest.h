#pragma once
// The list of what a backup folder holds, kept beside the item files as manifest.json:
// when it was made, whether it ran to its end, and for each item file its kind, device
// slot, name, pattern count, size and checksum. A backup from before the manifest is read
// from its .prj and .chs files instead. GUI-free; any thread (one folder per caller).
#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

struct BackupManifestEntry
{
    enum class Kind
    {
        project,
        chordset
    };

    Kind kind = Kind::project;
    int slot = -1;          ///< the item's ID on the device; -1 when not known
    juce::String name;
    int patternCount = -1;  ///< projects only; -1 for a chord set or when not known
    juce::int64 size = 0;   ///< bytes
    juce::String checksum;  ///< BackupManifest::checksumOf the file's bytes
    juce::String fileName;  ///< inside the backup folder

    bool operator== (const BackupManifestEntry& other) const;
};

class BackupManifest
{
public:
    static constexpr int kFormatVersion = 1;
    static constexpr const char* kFileName = "manifest.json";
    /** The checksum in the manifest: FNV-1a, 64 bits, as 16 lowercase hex digits. */
    static constexpr const char* kChecksumName = "FNV-1a 64";

    juce::Time created = juce::Time::getCurrentTime();
    bool complete = false;
    /** False for a backup from before the manifest, read from its files ("no manifest"). */
    bool hasManifest = true;
    std::vector<BackupManifestEntry> entries;

    static juce::String checksumOf (const juce::MemoryBlock& bytes);
    /** The checksum of the file's bytes; an empty text when it cannot be read. */
    static juce::String checksumOfFile (const juce::File& file);

    /** The entry of an item file: name, pattern count, size and checksum read from the
        file itself. An empty optional when the file cannot be read. */
    static std::optional<BackupManifestEntry> entryForFile (const juce::File& file, BackupManifestEntry::Kind kind, int slot);

    /** Writes manifest.json into the folder through a temporary file that then replaces
        it, so a reader finds the old manifest or the new one, never half of one. */
    bool write (const juce::File& folder) const;

    struct ReadResult; ///< below: it holds a BackupManifest
    /** Reads the folder's manifest.json; an error for a missing or damaged one. */
    static ReadResult read (const juce::File& folder);

    /** The entries of a backup without a manifest, from its .prj and .chs files in the
        order of their names: slots unknown, hasManifest false, complete false. A file
        whose first block cannot be read is listed with its size and checksum only, and
        one that cannot be read at all with its name only (size -1). */
    static BackupManifest fromFiles (const juce::File& folder);

    /** The manifest when the folder has one, otherwise fromFiles. A damaged manifest is
        an error, not a reason to guess. */
    static ReadResult readOrDerive (const juce::File& folder);

    /** Empty when the entry's file is in the folder with the listed size and checksum;
        otherwise what differs, in words. */
    static juce::String problemWithFile (const juce::File& folder, const BackupManifestEntry& entry);

    /** One line per entry whose file is missing or differs ("NAME.prj: ..."). */
    juce::StringArray verify (const juce::File& folder) const;
};

struct BackupManifest::ReadResult
{
    std::optional<BackupManifest> manifest;
    juce::String error; ///< why there is none, in words
};

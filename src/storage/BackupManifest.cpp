/*
 * Records, writes, reads and checks the manifest a backup folder carries: one entry per item file,
 * with its kind, slot, name, pattern count, size and a 64-bit FNV-1a checksum. A folder without a
 * manifest gets one derived from its .prj and .chs files. verify compares every entry with the
 * file on disk and returns one line per file that differs.
 */
#include "BackupManifest.h"

#include <algorithm>

#include "ItemFileFormat.h"
#include "protocol/ItemBlock.h"

namespace
{
using Kind = BackupManifestEntry::Kind;

const char* kindText (Kind kind) { return kind == Kind::project ? "project" : "chord set"; }

// Only these two exact strings are accepted. Any other text, including other letter case, gives no
// kind.
std::optional<Kind> kindFromText (const juce::String& text)
{
    if (text == "project")
        return Kind::project;
    if (text == "chord set")
        return Kind::chordset;
    return std::nullopt;
}

juce::var toVar (const BackupManifestEntry& e)
{
    auto* item = new juce::DynamicObject();
    item->setProperty ("kind", kindText (e.kind));
    item->setProperty ("slot", e.slot);
    item->setProperty ("name", e.name);
    // Chord-set entries leave the key out, and reading them back gives -1.
    if (e.kind == Kind::project)
        item->setProperty ("patternCount", e.patternCount);
    item->setProperty ("size", e.size);
    item->setProperty ("checksum", e.checksum);
    item->setProperty ("file", e.fileName);
    return juce::var (item);
}

bool isChecksum (const juce::String& text)
{
    // Exactly sixteen lowercase hex digits, the form checksumOf produces.
    return text.length() == 16 && text.containsOnly ("0123456789abcdef");
}

/** The entry, or an empty optional with 'error' set. */
std::optional<BackupManifestEntry> entryFromVar (const juce::var& item, juce::String& error)
{
    const auto kind = kindFromText (item["kind"].toString());
    const auto fileName = item["file"].toString();
    const auto& size = item["size"];
    // The checks run in order and only the first failure is reported. A file name with a slash, or
    // one that is "." or "..", is refused, so it cannot point outside the folder.
    if (! item.isObject() || ! kind)
        error = "an item has no kind (\"project\" or \"chord set\")";
    else if (fileName.isEmpty() || fileName.containsAnyOf ("/\\") || fileName == "." || fileName == "..")
        error = "an item has no file name, or one with a path in it";
    else if (! (size.isInt() || size.isInt64()) || static_cast<juce::int64> (size) < 0)
        error = fileName + " has no size";
    else if (! isChecksum (item["checksum"].toString()))
        error = fileName + " has no checksum";
    else if (! item["slot"].isInt() || ! item["name"].isString())
        error = fileName + " has no slot or no name";
    if (error.isNotEmpty())
        return std::nullopt;

    BackupManifestEntry e;
    e.kind = *kind;
    e.slot = item["slot"];
    e.name = item["name"].toString();
    e.patternCount = item.hasProperty ("patternCount") ? static_cast<int> (item["patternCount"]) : -1;
    e.size = static_cast<juce::int64> (size);
    e.checksum = item["checksum"].toString();
    e.fileName = fileName;
    return e;
}
} // namespace

bool BackupManifestEntry::operator== (const BackupManifestEntry& other) const
{
    return kind == other.kind && slot == other.slot && name == other.name && patternCount == other.patternCount
           && size == other.size && checksum == other.checksum && fileName == other.fileName;
}

juce::String BackupManifest::checksumOf (const juce::MemoryBlock& bytes)
{
    // 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the prime.
    // Empty data gives the starting value itself.
    std::uint64_t hash = 14695981039346656037ull;
    const auto* data = static_cast<const std::uint8_t*> (bytes.getData());
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
    // The hex text has no leading zeros, so padding to 16 digits lets isChecksum accept every
    // hash.
    return juce::String::toHexString (static_cast<juce::int64> (hash)).paddedLeft ('0', 16);
}

juce::String BackupManifest::checksumOfFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A missing or unreadable file gives an empty string, which no stored checksum equals, so it
    // shows up as a mismatch.
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return {};
    return checksumOf (bytes);
}

std::optional<BackupManifestEntry> BackupManifest::entryForFile (const juce::File& file, Kind kind, int slot)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return std::nullopt;
    BackupManifestEntry e;
    e.kind = kind;
    e.slot = slot;
    e.size = static_cast<juce::int64> (bytes.getSize());
    e.checksum = checksumOf (bytes);
    e.fileName = file.getFileName();
    // A file shorter than one item block gets no name and no pattern count, but still has its size
    // and checksum. Passing kSize means furtherBlockCount never returns -1 here.
    if (bytes.getSize() >= itemblock::kSize)
    {
        e.name = ItemFileFormat::readNameField (static_cast<const char*> (bytes.getData()) + ItemFileFormat::kNameOffset,
                                                ItemFileFormat::kNameFieldSize, ItemFileFormat::kNameFieldSize);
        if (kind == Kind::project)
            e.patternCount = itemblock::furtherBlockCount (bytes.getData(), itemblock::kSize);
    }
    return e;
}

bool BackupManifest::write (const juce::File& folder) const
{
    juce::Array<juce::var> items;
    for (const auto& e : entries)
        items.add (toVar (e));
    auto* root = new juce::DynamicObject();
    root->setProperty ("formatVersion", kFormatVersion);
    root->setProperty ("created", created.toISO8601 (true));
    root->setProperty ("complete", complete);
    root->setProperty ("checksumType", kChecksumName);
    root->setProperty ("items", items);
    const auto text = juce::JSON::toString (juce::var (root));

    juce::TemporaryFile temporary (folder.getChildFile (kFileName));
    // True only when the text reached the temporary file and that file replaced the manifest, so a
    // failed write never leaves half a manifest.
    return temporary.getFile().replaceWithText (text) && temporary.overwriteTargetFileWithTemporary();
}

BackupManifest::ReadResult BackupManifest::read (const juce::File& folder)
{
    const auto file = folder.getChildFile (kFileName);
    // A missing manifest is reported without the "damaged" prefix that the other failures carry.
    if (! file.existsAsFile())
        return { std::nullopt, "the backup has no " + juce::String (kFileName) };
    const auto damaged = [] (const juce::String& why) {
        return ReadResult { std::nullopt, juce::String (kFileName) + " is damaged: " + why };
    };
    const auto text = file.loadFileAsString();
    if (text.trim().isEmpty())
        return damaged ("it is empty");
    juce::var root;
    if (const auto parsed = juce::JSON::parse (text, root); parsed.failed())
        return damaged ("it is not JSON (" + parsed.getErrorMessage() + ")");
    if (! root.isObject() || ! root["formatVersion"].isInt())
        return damaged ("it has no format version");
    // A newer format version gets its own message, kept apart from damage. Older or equal versions
    // go on to be read.
    if (static_cast<int> (root["formatVersion"]) > kFormatVersion)
        return { std::nullopt, juce::String (kFileName) + " was written by a newer version (format "
                                   + root["formatVersion"].toString() + ")" };
    if (! root["complete"].isBool() || ! root["items"].isArray())
        return damaged ("it has no \"complete\" or no item list");
    if (root["checksumType"].toString() != kChecksumName)
        return damaged ("its checksums are not " + juce::String (kChecksumName));

    BackupManifest manifest;
    manifest.complete = root["complete"];
    manifest.created = juce::Time::fromISO8601 (root["created"].toString());
    // One bad item rejects the whole manifest rather than being skipped.
    for (const auto& item : *root["items"].getArray())
    {
        juce::String error;
        const auto entry = entryFromVar (item, error);
        if (! entry)
            return damaged (error);
        manifest.entries.push_back (*entry);
    }
    return { manifest, {} };
}

BackupManifest BackupManifest::fromFiles (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.prj;*.chs");
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        // A natural sort puts "item2.prj" before "item10.prj".
        return a.getFileName().compareNatural (b.getFileName()) < 0;
    });
    BackupManifest manifest;
    // A derived manifest has no slots: every entry gets -1. Its created time is the folder's last
    // modification time.
    manifest.hasManifest = false;
    manifest.created = folder.getLastModificationTime();
    for (const auto& file : files)
    {
        const auto kind = file.hasFileExtension ("prj") ? Kind::project : Kind::chordset;
        auto entry = entryForFile (file, kind, -1);
        // An unreadable file still gets an entry, with size -1 and an empty checksum.
        if (! entry)
        {
            // Listed all the same: whoever sends it then says why it cannot be read.
            entry = BackupManifestEntry { kind, -1, {}, -1, -1, {}, file.getFileName() };
        }
        manifest.entries.push_back (*entry);
    }
    return manifest;
}

BackupManifest::ReadResult BackupManifest::readOrDerive (const juce::File& folder)
{
    // Only a missing manifest leads to a derived one. A manifest that exists but is damaged is
    // reported as such.
    if (! folder.getChildFile (kFileName).exists())
        return { fromFiles (folder), {} };
    return read (folder);
}

juce::String BackupManifest::problemWithFile (const juce::File& folder, const BackupManifestEntry& entry)
{
    const auto file = folder.getChildFile (entry.fileName);
    if (! file.existsAsFile())
        return "the file is missing";
    // The size check runs before the checksum, so a truncated file is reported by size without
    // being read.
    if (file.getSize() != entry.size)
        return "its size is " + juce::String (file.getSize()) + " bytes, the manifest says " + juce::String (entry.size);
    if (checksumOfFile (file) != entry.checksum)
        return "its bytes changed since the backup (the checksum does not match)";
    return {};
}

juce::StringArray BackupManifest::verify (const juce::File& folder) const
{
    juce::StringArray problems;
    for (const auto& e : entries)
        if (const auto problem = problemWithFile (folder, e); problem.isNotEmpty())
            problems.add (e.fileName + ": " + problem);
    return problems;
}

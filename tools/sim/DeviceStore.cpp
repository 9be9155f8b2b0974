/*
 * Keeps the simulated device's stored items in memory maps that mirror one folder, which holds one
 * file per project or chord set plus a pattern image and a settings file. open prepares the folder
 * and then either seeds it or calls load. load rebuilds both maps from the file names and
 * contents, dropping any file that does not parse, and then reads the pattern and the settings.
 * Each method that changes an item or the pattern writes its file through AtomicFile first and
 * changes memory only once that write succeeds. Capacity queries are computed from the maps and
 * the pattern-capacity setting.
 */
#include "DeviceStore.h"

#include "AtomicFile.h"
#include "DemoContent.h"

namespace quillby::sim
{
namespace
{
    // The path builders and load's name parser both use these prefixes, so written files are found
    // again.
    const juce::String kProjectPrefix ("project-");
    const juce::String kChordsetPrefix ("chordset-");

    // Reads at most maxChars characters of the name field; a block too short to hold the whole
    // field yields an empty name instead of reading past its end.
    std::string nameOf (const Bytes& block, std::size_t maxChars)
    {
        if (block.size() < itemblock::kNameOffset + itemblock::kNameFieldSize)
            return {};
        return itemblock::readNameField (block.data() + itemblock::kNameOffset, itemblock::kNameFieldSize, (int) maxChars)
            .toStdString();
    }

    /** The number in "project-07.prj"; none for anything else. */
    std::optional<int> itemNumber (const juce::File& file, const juce::String& prefix, const juce::String& extension, int limit)
    {
        const auto name = file.getFileName();
        if (! name.startsWith (prefix) || ! name.endsWith (extension))
            return std::nullopt;
        // The text between prefix and extension: for "project-07.prj" that is substring (8, 10),
        // which is "07" and gives 7.
        const auto digits = name.substring (prefix.length(), name.length() - extension.length());
        // Only plain decimal digits, one to three of them, count; signs, spaces or other text mean
        // the file is not an item, so load skips it.
        if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits.length() > 3)
            return std::nullopt;
        const int number = digits.getIntValue();
        // Numbers at or above the limit are rejected, so the maps only hold numbers that
        // putProject and putChordset also accept.
        if (number < 0 || number >= limit)
            return std::nullopt;
        return number;
    }

    // Copies the whole file into bytes; when JUCE cannot read it, this returns false and bytes is
    // left untouched.
    bool readWholeFile (const juce::File& file, Bytes& bytes)
    {
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data))
            return false;
        const auto* begin = static_cast<const std::uint8_t*> (data.getData());
        bytes.assign (begin, begin + data.getSize());
        return true;
    }
} // namespace

// Project names come from the header block and chord-set names from the single block, each cut to
// its own character limit.
std::string ProjectRecord::name() const
{
    return nameOf (header, DeviceStore::kProjectNameChars);
}

std::string ChordsetRecord::name() const
{
    return nameOf (block, DeviceStore::kChordsetNameChars);
}

DeviceStore::DeviceStore (juce::File f, SimLog& l) : folder (std::move (f)), log (l) {}

// Both block checks demand exactly kBlockSize bytes before the signature test, so a short or long
// buffer never reaches itemblock.
bool DeviceStore::isFirstBlock (const Bytes& block)
{
    return block.size() == kBlockSize && itemblock::isFirstBlock (block.data(), block.size());
}

bool DeviceStore::isPatternBlock (const Bytes& block)
{
    return block.size() == kBlockSize && itemblock::isPatternBlock (block.data(), block.size());
}

int DeviceStore::announcedPatternCount (const Bytes& header)
{
    // A negative count from itemblock is reported as 0, so callers can compare it directly with a
    // number of pattern blocks.
    return std::max (0, itemblock::furtherBlockCount (header.data(), header.size()));
}

void DeviceStore::writeName (Bytes& block, const std::string& name)
{
    // A block too short for the name field is left unchanged, and no error is reported.
    if (block.size() < itemblock::kNameOffset + itemblock::kNameFieldSize)
        return;
    itemblock::writeNameField (block.data() + itemblock::kNameOffset, itemblock::kNameFieldSize, juce::String (name));
}

juce::File DeviceStore::projectFile (int number) const
{
    // paddedLeft pads to at least two digits and never cuts: 3 gives "project-03.prj".
    return folder.getChildFile (kProjectPrefix + juce::String (number).paddedLeft ('0', 2) + ".prj");
}

juce::File DeviceStore::chordsetFile (int number) const
{
    return folder.getChildFile (kChordsetPrefix + juce::String (number).paddedLeft ('0', 2) + ".chs");
}

juce::File DeviceStore::patternFile() const
{
    return folder.getChildFile ("pattern.bin");
}

juce::File DeviceStore::settingsFile() const
{
    return folder.getChildFile ("device.cfg");
}

bool DeviceStore::open()
{
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
    {
        log.line ("cannot create the state folder " + folder.getFullPathName().toStdString());
        return false;
    }
    // Temporary files left by interrupted atomic writes are deleted before anything is read, so
    // only completed files remain when load runs.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (AtomicFile::isTemporary (entry.getFile()))
        {
            log.line ("removing the leftover of an interrupted write: " + entry.getFile().getFileName().toStdString());
            entry.getFile().deleteFile();
        }

    // The settings file doubles as the marker of a used folder; without it the folder is seeded
    // and load is not called.
    if (! settingsFile().existsAsFile())
    {
        log.line ("state folder never used: seeding the demo content");
        if (! seedDemoContent (*this))
        {
            log.line ("cannot write the demo content into " + folder.getFullPathName().toStdString());
            return false;
        }
        return true;
    }
    load();
    return true;
}

void DeviceStore::load()
{
    // Clearing first makes load a full rebuild: an item whose file has vanished or is now
    // malformed disappears from memory.
    projectMap.clear();
    chordsetMap.clear();
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto& file = entry.getFile();
        // A file matching neither naming pattern, such as pattern.bin or device.cfg, is skipped
        // here and read by its own loader below.
        if (auto n = itemNumber (file, kProjectPrefix, ".prj", kMaxProjects))
            loadProject (file, *n);
        else if (auto c = itemNumber (file, kChordsetPrefix, ".chs", kMaxChordsets))
            loadChordset (file, *c);
    }
    loadPattern();
    loadSettings();
}

void DeviceStore::loadProject (const juce::File& file, int number)
{
    Bytes bytes;
    const bool read = readWholeFile (file, bytes);
    const auto size = bytes.size();
    // The file must be one or more whole blocks: a file of 3 blocks becomes the header plus two
    // pattern blocks, and any remainder rejects the file.
    if (! read || size < kBlockSize || size % kBlockSize != 0)
    {
        log.line ("ignoring " + file.getFileName().toStdString() + ": not whole 4096-byte blocks");
        return;
    }
    ProjectRecord project;
    project.header.assign (bytes.begin(), bytes.begin() + kBlockSize);
    // Each block after the first is copied into its own pattern entry, in file order, so wholeFile
    // rebuilds the same bytes.
    for (std::size_t at = kBlockSize; at < size; at += kBlockSize)
        project.patterns.emplace_back (bytes.begin() + (long) at, bytes.begin() + (long) (at + kBlockSize));

    // The header must be a first block that announces exactly as many further blocks as the file
    // holds, and every following block must be a pattern block; one failure drops the whole
    // project.
    bool wellFormed = isFirstBlock (project.header) && announcedPatternCount (project.header) == (int) project.patterns.size();
    for (const auto& p : project.patterns)
        wellFormed = wellFormed && isPatternBlock (p);
    if (! wellFormed)
    {
        log.line ("ignoring " + file.getFileName().toStdString() + ": not a well-formed project");
        return;
    }
    projectMap[number] = std::move (project);
}

void DeviceStore::loadChordset (const juce::File& file, int number)
{
    ChordsetRecord chordset;
    // A chord set is exactly one first block; a longer, shorter or unsigned file is ignored.
    if (! readWholeFile (file, chordset.block) || ! isFirstBlock (chordset.block))
    {
        log.line ("ignoring " + file.getFileName().toStdString() + ": not a well-formed chord set");
        return;
    }
    chordsetMap[number] = std::move (chordset);
}

void DeviceStore::loadPattern()
{
    Bytes bytes;
    // Only an image of exactly kPatternImageSize bytes is accepted; otherwise the demo pattern is
    // used in memory and the file is not rewritten.
    if (readWholeFile (patternFile(), bytes) && bytes.size() == kPatternImageSize)
    {
        pattern = std::move (bytes);
        return;
    }
    log.line ("pattern.bin missing or damaged: the current pattern is the demo pattern again");
    pattern = demoPatternImage();
}

void DeviceStore::loadSettings()
{
    juce::StringArray lines;
    settingsFile().readLines (lines);
    // Starts from the defaults, so any key the file lacks keeps its default, and an unreadable
    // file yields all defaults.
    DeviceSettings s;
    for (const auto& l : lines)
    {
        const auto key = l.upToFirstOccurrenceOf ("=", false, false).trim();
        // getIntValue turns non-numeric text into 0, and each value is then clamped to its range,
        // so "current-track=12" becomes 7.
        const auto value = l.fromFirstOccurrenceOf ("=", false, false).trim().getIntValue();
        if (key == "current-project")
            s.currentProject = juce::jlimit (0, kMaxProjects - 1, value);
        else if (key == "current-track")
            s.currentTrack = juce::jlimit (0, 7, value);
        else if (key == "current-pattern")
            s.currentPattern = juce::jlimit (0, 15, value);
        else if (key == "pattern-capacity")
            s.patternCapacity = juce::jlimit (0, 65535, value);
    }
    deviceSettings = s;
}

bool DeviceStore::saveSettings (const DeviceSettings& s)
{
    // Writes every key in the form loadSettings parses, so a save followed by a load gives back
    // the same values once they are clamped.
    const std::string text = "current-project=" + std::to_string (s.currentProject) + "\n"
                             + "current-track=" + std::to_string (s.currentTrack) + "\n"
                             + "current-pattern=" + std::to_string (s.currentPattern) + "\n"
                             + "pattern-capacity=" + std::to_string (s.patternCapacity) + "\n";
    if (! AtomicFile::write (settingsFile(), Bytes (text.begin(), text.end())))
        return false;
    deviceSettings = s;
    return true;
}

int DeviceStore::remainingProjectCapacity() const noexcept
{
    // Every path into projectMap rejects numbers at or above kMaxProjects, so the map never
    // exceeds that size and this is never negative.
    return kMaxProjects - (int) projectMap.size();
}

int DeviceStore::remainingPatternCapacity() const noexcept
{
    int used = 0;
    for (const auto& [n, p] : projectMap)
        used += (int) p.patterns.size();
    // Pattern blocks of all projects share one capacity: with the default 1024 and projects of 3
    // and 5 pattern blocks, 1016 remain; a capacity set below the blocks in use reports 0.
    return std::max (0, deviceSettings.patternCapacity - used);
}

int DeviceStore::remainingChordsetCapacity() const noexcept
{
    return kMaxChordsets - (int) chordsetMap.size();
}

Bytes ProjectRecord::wholeFile() const
{
    Bytes bytes (header);
    for (const auto& p : patterns)
        bytes.insert (bytes.end(), p.begin(), p.end());
    return bytes;
}

bool DeviceStore::writeProject (int number, const ProjectRecord& project) const
{
    return AtomicFile::write (projectFile (number), project.wholeFile());
}

std::optional<int> DeviceStore::addProject (ProjectRecord project)
{
    // Takes the lowest unused number; if writing there fails, it returns none instead of trying
    // the next free number.
    for (int n = 0; n < kMaxProjects; ++n)
        if (projectMap.count (n) == 0)
            return putProject (n, std::move (project)) ? std::optional<int> (n) : std::nullopt;
    return std::nullopt;
}

bool DeviceStore::putProject (int number, ProjectRecord project)
{
    // Replaces any project already under this number; an out-of-range number or a failed write
    // leaves the map unchanged.
    if (number < 0 || number >= kMaxProjects || ! writeProject (number, project))
        return false;
    projectMap[number] = std::move (project);
    return true;
}

bool DeviceStore::deleteProject (int number)
{
    if (projectMap.count (number) == 0)
        return false;
    // The file goes before the entry, so a failed delete leaves the project both on disk and in
    // memory.
    if (! projectFile (number).deleteFile())
        return false;
    projectMap.erase (number);
    if (deviceSettings.currentProject == number)
    {
        auto s = deviceSettings;
        // A deleted current project is replaced by the lowest remaining number, or by 0 when no
        // project remains.
        s.currentProject = projectMap.empty() ? 0 : projectMap.begin()->first;
        saveSettings (s); // the projects are what matters; a stale number is harmless
    }
    return true;
}

bool DeviceStore::renameProject (int number, const std::string& name)
{
    const auto found = projectMap.find (number);
    if (found == projectMap.end())
        return false;
    // The rename is made on a copy, so a failed write leaves the stored project with its old name.
    auto renamed = found->second;
    writeName (renamed.header, name);
    if (! writeProject (number, renamed))
        return false;
    found->second = std::move (renamed);
    return true;
}

std::optional<int> DeviceStore::addChordset (ChordsetRecord chordset)
{
    for (int n = 0; n < kMaxChordsets; ++n)
        if (chordsetMap.count (n) == 0)
            return putChordset (n, std::move (chordset)) ? std::optional<int> (n) : std::nullopt;
    return std::nullopt;
}

bool DeviceStore::putChordset (int number, ChordsetRecord chordset)
{
    if (number < 0 || number >= kMaxChordsets || ! AtomicFile::write (chordsetFile (number), chordset.block))
        return false;
    chordsetMap[number] = std::move (chordset);
    return true;
}

bool DeviceStore::deleteChordset (int number)
{
    if (chordsetMap.count (number) == 0 || ! chordsetFile (number).deleteFile())
        return false;
    chordsetMap.erase (number);
    return true;
}

bool DeviceStore::renameChordset (int number, const std::string& name)
{
    const auto found = chordsetMap.find (number);
    if (found == chordsetMap.end())
        return false;
    auto renamed = found->second;
    writeName (renamed.block, name);
    if (! AtomicFile::write (chordsetFile (number), renamed.block))
        return false;
    found->second = std::move (renamed);
    return true;
}

bool DeviceStore::setCurrentPattern (const Bytes& image)
{
    if (image.size() != kPatternImageSize || ! AtomicFile::write (patternFile(), image))
        return false;
    // The size is checked before writing, so an image of any other length never reaches the file
    // or memory.
    pattern = image;
    return true;
}
} // namespace quillby::sim

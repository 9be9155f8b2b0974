/*
 * Builds the soak run's randomly chosen steps: each is a quillby-cli command line with the exit
 * code it should end with, a judge that compares the device's state before and after (and the
 * computer's folders) into none, done or broken, and a clean-up run once the step has been judged.
 * chooseStep weighs the step kinds by how full the device is and by what the pool folder holds.
 * Imports refill the pool of exportable files under fresh names, and a pattern get keeps one MIDI
 * file for later sends. The SoakFolders counters are shared by all steps, so every name and output
 * path differs within a run.
 */
#include "SoakStep.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>
#include <numeric>
#include <optional>

#include "ExitCodes.h"
#include "storage/BackupManifest.h"
#include "storage/DeviceChordsetRows.h"
#include "storage/DeviceProjectRows.h"
#include "storage/ItemFileFormat.h"

namespace quillby::soak
{
namespace
{
    using namespace cli;

    // The pool of exportable files is refilled from imports up to this many per kind.
    constexpr int kPoolSize = 12;

    // Both ends are included: between (random, 0, 9) has ten outcomes, so a test for 0 holds about
    // one time in ten.
    int between (std::mt19937_64& random, int low, int high)
    {
        return std::uniform_int_distribution<int> (low, high) (random);
    }

    // Any kind but project gets the chord set extension and pattern.
    const char* extensionOf (Kind kind) { return kind == Kind::project ? ".prj" : ".chs"; }
    const char* patternOf (Kind kind) { return kind == Kind::project ? "*.prj" : "*.chs"; }

    /** The item bytes with the name field blanked, to compare everything but the name. */
    juce::MemoryBlock withoutName (const juce::MemoryBlock& bytes)
    {
        // The copy is what gets blanked, so the item's own bytes stay as they are; a block shorter
        // than kBlockSize is returned unchanged, and a name difference in it still counts.
        auto copy = bytes;
        if (copy.getSize() >= (size_t) ItemFileFormat::kBlockSize)
            std::memset (static_cast<char*> (copy.getData()) + ItemFileFormat::kNameOffset, 0, (size_t) ItemFileFormat::kNameFieldSize);
        return copy;
    }

    // Items are compared by slot number and raw bytes only, so a changed name counts as a change
    // as far as it is held in the bytes.
    bool sameItems (const std::map<int, DeviceItem>& a, const std::map<int, DeviceItem>& b)
    {
        if (a.size() != b.size())
            return false;
        for (const auto& [n, item] : a)
        {
            const auto other = b.find (n);
            if (other == b.end() || other->second.bytes != item.bytes)
                return false;
        }
        return true;
    }

    /** Empty when the device holds what it held before, apart from 'except' of 'kind'. */
    std::string deviceChangesBesides (const DeviceTruth& before, const DeviceTruth& after, std::optional<Kind> kind, int except)
    {
        // Both kinds are always checked; only the slot 'except' of 'kind' is dropped from both
        // sides. For example, deleting project 4 may remove project 4, but every other project and
        // every chord set must be byte-identical.
        for (const auto k : { Kind::project, Kind::chordset })
        {
            // Local maps, so erasing from them leaves the two truths as they were.
            auto a = before.items (k), b = after.items (k);
            if (kind && *kind == k)
                a.erase (except), b.erase (except);
            if (! sameItems (a, b))
                return std::string ("the device's ") + wordOf (k) + "s changed";
        }
        return {};
    }

    // Not recursive; a pattern such as "*.prj;*.chs" matches either extension.
    juce::Array<juce::File> filesIn (const juce::File& folder, const juce::String& pattern)
    {
        return folder.findChildFiles (juce::File::findFiles, false, pattern);
    }

    /** The rows the client built from its last list answer equal what the device holds. */
    std::string listMismatch (Kind kind, const DeviceTruth& device)
    {
        // The rows held by the client's singletons are compared by slot and name only, not by
        // content.
        std::map<int, juce::String> listed;
        if (kind == Kind::project)
            for (const auto& row : *DeviceProjectRows::getInstance()->getRows())
                listed[row.index] = row.name;
        else
            for (const auto& row : *DeviceChordsetRows::getInstance()->getRows())
                listed[row.index] = row.name;
        std::map<int, juce::String> held;
        for (const auto& [n, item] : device.items (kind))
            held[n] = item.name;
        if (listed == held)
            return {};
        // On a mismatch, both maps are printed in full so the log shows which slot differs.
        juce::String text = "the client's list of " + juce::String (wordOf (kind)) + "s (";
        for (const auto& [n, name] : listed)
            text << n << ":" << name << " ";
        text << ") is not the device's (";
        for (const auto& [n, name] : held)
            text << n << ":" << name << " ";
        return (text + ")").toStdString();
    }

    // The slot is drawn from the whole range, so it can still land on a used slot; callers work
    // out the expected exit from the device, not from this choice.
    int pickExisting (std::mt19937_64& random, const DeviceTruth& device, Kind kind)
    {
        const auto& items = device.items (kind);
        // Now and then an ID the device does not use, which must be answered as such.
        if (items.empty() || between (random, 0, 9) == 0)
            return between (random, 0, DeviceTruth::maxItems (kind) - 1);
        // Each used slot is equally likely: the iterator is advanced a random number of places
        // into the ordered map.
        auto it = items.begin();
        std::advance (it, between (random, 0, (int) items.size() - 1));
        return it->first;
    }

    Step importStep (std::mt19937_64& random, const DeviceTruth& device, SoakFolders& folders, Kind kind)
    {
        const int number = pickExisting (random, device, kind);
        Step s;
        s.label = std::string ("import ") + wordOf (kind) + " " + std::to_string (number);
        s.command = { "import", kind == Kind::project ? "project" : "chordset", std::to_string (number), "--to",
                      folders.imports.getFullPathName().toStdString() };
        // An unused slot must be refused with kExitNoSuchItem; a used one must import.
        s.expectedExit = device.items (kind).count (number) != 0 ? kExitOk : kExitNoSuchItem;
        // The listing is taken when the step is built, so only files that appear during the step
        // count as created.
        const auto before = filesIn (folders.imports, patternOf (kind));
        // A cancelled or failed import may leave no file (none), but never a partial one: exactly
        // one new file equal to the device's item, or broken.
        s.effect = [=] (const DeviceTruth& was, const DeviceTruth& is, int, std::string& why) {
            if (why = deviceChangesBesides (was, is, std::nullopt, -1); ! why.empty())
                return Effect::broken;
            juce::Array<juce::File> created;
            for (const auto& f : filesIn (folders.imports, "*"))
                if (! before.contains (f))
                    created.add (f);
            if (created.isEmpty())
                return Effect::none;
            const auto item = was.items (kind).find (number);
            juce::MemoryBlock bytes;
            if (created.size() != 1 || item == was.items (kind).end() || ! created[0].loadFileAsData (bytes) || bytes != item->second.bytes)
            {
                why = "the import left " + std::to_string (created.size()) + " new file(s), not one equal to the device's item ("
                      + created[0].getFullPathName().toStdString() + ", " + std::to_string (bytes.getSize()) + " bytes)";
                return Effect::broken;
            }
            return Effect::done;
        };
        // Every file in the imports folder is deleted here, so the folder starts empty for the
        // next import; new ones are first moved into the pool while it has fewer than kPoolSize
        // files of this kind.
        s.afterwards = [=, &folders] (int) {
            for (const auto& f : filesIn (folders.imports, "*"))
            {
                if (! before.contains (f) && filesIn (folders.pool, patternOf (kind)).size() < kPoolSize)
                {
                    // Under a name the device has not seen, so that its export can succeed.
                    const auto target = folders.pool.getChildFile (f.getFileNameWithoutExtension() + extensionOf (kind));
                    if (f.moveFileTo (target))
                        ItemFileFormat::writeNameField (target, folders.freshName ("SK", DeviceTruth::maxNameLength (kind)));
                }
                f.deleteFile();
            }
        };
        return s;
    }

    Step exportStep (std::mt19937_64& random, const DeviceTruth& device, SoakFolders& folders, const juce::File& file, Kind kind)
    {
        juce::MemoryBlock bytes;
        // The bytes and name are read when the step is built, which is the content the judge later
        // expects to find unchanged.
        file.loadFileAsData (bytes);
        const auto name = DeviceTruth::nameIn (kind, bytes);
        Step s;
        s.label = std::string ("export ") + wordOf (kind) + " " + file.getFileName().toStdString() + " (\"" + name.toStdString() + "\")";
        s.command = { "export", kind == Kind::project ? "project" : "chordset", file.getFullPathName().toStdString() };
        s.changesDevice = true;
        // The file's size in whole blocks less one; a file of five kBlockSize blocks counts four
        // against the pattern capacity, which only projects use.
        const int blocks = (int) (bytes.getSize() / (size_t) ItemFileFormat::kBlockSize) - 1;
        const bool full = (int) device.items (kind).size() >= DeviceTruth::maxItems (kind)
                          || (kind == Kind::project && device.patternBlocksInUse() + blocks > device.patternCapacity);
        // A name clash wins over a full device: both together still expect kExitNameRefused.
        s.expectedExit = device.findByName (kind, name) != nullptr ? kExitNameRefused : full ? kExitNoRoom : kExitOk;
        // A transfer cut short may add nothing, but the file must stay as read, and at most one
        // new item may appear, equal to the file byte for byte, with nothing else on the device
        // changed.
        s.effect = [=] (const DeviceTruth& was, const DeviceTruth& is, int, std::string& why) {
            juce::MemoryBlock now;
            if (! file.loadFileAsData (now) || now != bytes)
            {
                why = "the exported file " + file.getFullPathName().toStdString() + " changed";
                return Effect::broken;
            }
            std::vector<int> added;
            for (const auto& [n, item] : is.items (kind))
                if (was.items (kind).count (n) == 0)
                    added.push_back (n);
            if (added.empty())
                return (why = deviceChangesBesides (was, is, std::nullopt, -1)).empty() ? Effect::none : Effect::broken;
            if (added.size() != 1 || is.items (kind).at (added[0]).bytes != bytes)
            {
                why = "the device gained " + std::to_string (added.size()) + " item(s), not one equal to the exported file";
                return Effect::broken;
            }
            return (why = deviceChangesBesides (was, is, kind, added[0])).empty() ? Effect::done : Effect::broken;
        };
        // Whatever happened, the file gets a name the device has not seen: most exports
        // are meant to arrive, and a name the device already holds is tried on purpose
        // only now and then.
        const bool freshNameAfterwards = between (random, 0, 4) != 0;
        s.afterwards = [=, &folders] (int) {
            if (freshNameAfterwards)
                ItemFileFormat::writeNameField (file, folders.freshName ("SK", DeviceTruth::maxNameLength (kind)));
        };
        return s;
    }

    /** Rename or delete: the item changes as asked, or not at all. */
    Step editStep (std::mt19937_64& random, const DeviceTruth& device, SoakFolders& folders, Kind kind, bool rename)
    {
        const int number = pickExisting (random, device, kind);
        const bool exists = device.items (kind).count (number) != 0;
        // Drawn for deletes too, so the name counter advances either way.
        const auto newName = folders.freshName ("RN", DeviceTruth::maxNameLength (kind));
        Step s;
        s.label = std::string (rename ? "rename " : "delete ") + wordOf (kind) + " " + std::to_string (number)
                  + (rename ? " to \"" + newName.toStdString() + "\"" : std::string());
        s.command = { rename ? "rename" : "delete", kind == Kind::project ? "project" : "chordset", std::to_string (number) };
        if (rename)
            s.command.push_back (newName.toStdString());
        s.changesDevice = true;
        // Renaming or deleting the project the device has open is expected to be refused with
        // kExitNameRefused.
        s.expectedExit = ! exists ? kExitNoSuchItem : (kind == Kind::project && number == device.currentProject) ? kExitNameRefused : kExitOk;
        s.effect = [=] (const DeviceTruth& was, const DeviceTruth& is, int, std::string& why) {
            if (why = deviceChangesBesides (was, is, kind, number); ! why.empty())
                return Effect::broken;
            const auto old = was.items (kind).find (number);
            const auto now = is.items (kind).find (number);
            const bool hadIt = old != was.items (kind).end(), hasIt = now != is.items (kind).end();
            // Presence unchanged and bytes identical, or absent both times: the step did nothing,
            // which a fault or cancel allows.
            if (hadIt == hasIt && (! hadIt || old->second.bytes == now->second.bytes))
                return Effect::none;
            if (! rename && hadIt && ! hasIt)
                return Effect::done;
            // A rename is whole only when the new name is in place and every byte outside the name
            // field is unchanged.
            if (rename && hadIt && hasIt && now->second.name == newName && withoutName (now->second.bytes) == withoutName (old->second.bytes))
                return Effect::done;
            why = std::string ("the ") + wordOf (kind) + " " + std::to_string (number) + " changed in a way nobody asked for";
            return Effect::broken;
        };
        return s;
    }

    Step patternGetStep (SoakFolders& folders)
    {
        // nextOutput numbers the file, so no two gets in a run write to the same path.
        const auto output = folders.patterns.getChildFile ("get-" + juce::String (folders.nextOutput++) + ".mid");
        Step s;
        s.label = "pattern get";
        s.command = { "pattern", "get", "--bars", "2", "-o", output.getFullPathName().toStdString() };
        s.effect = [=] (const DeviceTruth& was, const DeviceTruth& is, int, std::string& why) {
            // The pattern itself is compared as well, and any difference replaces the text with
            // one fixed message.
            if (why = deviceChangesBesides (was, is, std::nullopt, -1); ! why.empty() || was.pattern != is.pattern)
            {
                why = "the device changed on a pattern get";
                return Effect::broken;
            }
            // No output file counts as nothing done, as after a fault or cancel.
            if (! output.existsAsFile())
                return Effect::none;
            juce::FileInputStream in (output);
            juce::MidiFile midi;
            if (! in.openedOk() || ! midi.readFrom (in) || midi.getNumTracks() < 1)
            {
                why = "the MIDI file " + output.getFullPathName().toStdString() + " cannot be read back";
                return Effect::broken;
            }
            return Effect::done;
        };
        // Only the first readable get is kept as pool/pattern.mid, the file pattern sends use;
        // each numbered output is deleted.
        s.afterwards = [=] (int) {
            const auto kept = folders.pool.getChildFile ("pattern.mid");
            if (output.existsAsFile() && ! kept.existsAsFile())
                output.copyFileTo (kept);
            output.deleteFile();
        };
        return s;
    }

    Step patternSendStep (const juce::File& midi)
    {
        Step s;
        s.label = "pattern send";
        s.command = { "pattern", "send", midi.getFullPathName().toStdString(), "--bars", "2" };
        s.changesDevice = true;
        s.effect = [] (const DeviceTruth& was, const DeviceTruth& is, int exitCode, std::string& why) {
            if (why = deviceChangesBesides (was, is, std::nullopt, -1); ! why.empty())
                return Effect::broken;
            // After any send, finished or not, the device must hold a pattern of exactly one
            // kPatternBlockSize block.
            if (is.pattern.getSize() != (size_t) DeviceTruth::kPatternBlockSize)
            {
                why = "the device's pattern is " + std::to_string (is.pattern.getSize()) + " bytes";
                return Effect::broken;
            }
            // Sending what the device already holds changes nothing, and is still a success.
            return exitCode == kExitOk || was.pattern != is.pattern ? Effect::done : Effect::none;
        };
        return s;
    }

    /** The backup folder's manifest lists exactly its item files, each as it is, and is
        complete when they are all of the device's items. A backup that stopped before
        its first file may have none. */
    std::string manifestMismatch (const juce::File& folder, size_t files, size_t items)
    {
        // With no readable manifest, the folder is acceptable only while it holds no item files.
        const auto read = BackupManifest::read (folder);
        if (! read.manifest)
            return files == 0 ? std::string() : "the backup in " + folder.getFullPathName().toStdString() + ": " + read.error.toStdString();
        if (const auto problems = read.manifest->verify (folder); ! problems.isEmpty())
            return "the backup's manifest does not match its files: " + problems.joinIntoString ("; ").toStdString();
        // Entries are counted against the item files found, so a file missing from the manifest,
        // or an extra entry, is caught.
        if (read.manifest->entries.size() != files)
            return "the backup's manifest lists " + std::to_string (read.manifest->entries.size()) + " items for " + std::to_string (files) + " files";
        // A manifest marked complete must cover every item: for example, 5 files when the device
        // held 3 projects and 3 chord sets is a mismatch.
        if (read.manifest->complete && files != items)
            return "the backup's manifest says complete with " + std::to_string (files) + " of " + std::to_string (items) + " items";
        return {};
    }

    Step backupStep (SoakFolders& folders)
    {
        // Each backup gets its own numbered folder, so leftovers of an earlier one never mix in.
        const auto folder = folders.backups.getChildFile ("backup-" + juce::String (folders.nextOutput++));
        Step s;
        s.label = "backup";
        s.command = { "backup", folder.getFullPathName().toStdString() };
        s.keepsPartialWork = true;
        s.effect = [=] (const DeviceTruth& was, const DeviceTruth& is, int, std::string& why) {
            if (why = deviceChangesBesides (was, is, std::nullopt, -1); ! why.empty())
                return Effect::broken;
            size_t whole = 0;
            const auto files = filesIn (folder, "*.prj;*.chs");
            // Items are counted from the state before the step, as a backup never changes the
            // device.
            if (why = manifestMismatch (folder, static_cast<size_t> (files.size()), was.projects.size() + was.chordsets.size()); ! why.empty())
                return Effect::broken;
            for (const auto& f : files)
            {
                juce::MemoryBlock bytes;
                f.loadFileAsData (bytes);
                const auto kind = f.hasFileExtension (".prj") ? Kind::project : Kind::chordset;
                // Each file is matched to the earlier item of the same name and must equal it byte
                // for byte.
                const auto* item = was.findByName (kind, DeviceTruth::nameIn (kind, bytes));
                if (item == nullptr || item->bytes != bytes)
                {
                    why = "the backup file " + f.getFullPathName().toStdString() + " is not a whole item of the device";
                    return Effect::broken;
                }
                ++whole;
            }
            // Fewer whole files than items is a partial backup, which keepsPartialWork allows and
            // which counts as none, not broken.
            return whole == was.projects.size() + was.chordsets.size() ? Effect::done : Effect::none;
        };
        // Deleted once judged, so the backups folder does not grow over the run.
        s.afterwards = [=] (int) { folder.deleteRecursively(); };
        return s;
    }
} // namespace

const char* wordOf (Kind kind)
{
    // With a space, the plural in labels and messages reads "chord sets".
    return kind == Kind::project ? "project" : "chord set";
}

void SoakFolders::create() const
{
    for (const auto& f : { imports, pool, patterns, backups })
        f.createDirectory();
}

juce::String SoakFolders::freshName (const char* prefix, int maxLength)
{
    // The counter is appended and then cut to maxLength: prefix "RN" with nextName 7 gives "RN7",
    // and the next call starts from 8.
    return (juce::String (prefix) + juce::String (nextName++)).substring (0, maxLength);
}

Step listStep (Kind kind)
{
    Step s;
    s.label = std::string ("list ") + wordOf (kind) + "s";
    s.command = { "list", kind == Kind::project ? "projects" : "chordsets" };
    // The device is checked after every list, but the rows are checked only when the list exited
    // with kExitOk, as a failed list need not have updated them.
    s.effect = [kind] (const DeviceTruth& was, const DeviceTruth& is, int exitCode, std::string& why) {
        if (why = deviceChangesBesides (was, is, std::nullopt, -1); ! why.empty())
            return Effect::broken;
        if (exitCode != kExitOk)
            return Effect::none;
        why = listMismatch (kind, is);
        return why.empty() ? Effect::done : Effect::broken;
    };
    return s;
}

Step chooseStep (std::mt19937_64& random, const DeviceTruth& device, SoakFolders& folders)
{
    const auto kind = between (random, 0, 1) == 0 ? Kind::project : Kind::chordset;
    const auto pool = filesIn (folders.pool, patternOf (kind));
    const auto midi = folders.pool.getChildFile ("pattern.mid");
    // Keep the device between nearly empty and nearly full, so that exports and deletes
    // both keep meeting items, and now and then a full device.
    const int count = (int) device.items (kind).size();
    const int room = DeviceTruth::maxItems (kind) - count;
    // When fewer than a third of the slots are free, exports drop to weight 6 and deletes rise to
    // 22, pulling the device back from full; with fewer than three items, deletes are not drawn at
    // all.
    const int exportWeight = pool.isEmpty() ? 0 : room < DeviceTruth::maxItems (kind) / 3 ? 6 : 22;
    const int deleteWeight = count < 3 ? 0 : room < DeviceTruth::maxItems (kind) / 3 ? 22 : 8;
    // The order matches the switch below. For example, weights {8,20,22,10,8,8,0,2} sum to 78, and
    // pick 30 goes 30-8=22, then 22-20=2, and 2<22 selects index 2, an export.
    const int weights[] = { 8, 20, exportWeight, 10, deleteWeight, 8, midi.existsAsFile() ? 8 : 0, 2 };
    int pick = between (random, 0, std::accumulate (std::begin (weights), std::end (weights), 0) - 1);
    int which = 0;
    while (pick >= weights[which])
        pick -= weights[which++];
    switch (which)
    {
        case 0: return listStep (kind);
        case 1: return importStep (random, device, folders, kind);
        // The pool is not empty here: an empty pool gives exports weight 0, so index 2 cannot be
        // drawn.
        case 2: return exportStep (random, device, folders, pool[between (random, 0, pool.size() - 1)], kind);
        case 3: return editStep (random, device, folders, kind, true);
        case 4: return editStep (random, device, folders, kind, false);
        case 5: return patternGetStep (folders);
        // pattern.mid exists here, because index 6 has weight 0 without it.
        case 6: return patternSendStep (midi);
        default: return backupStep (folders);
    }
}
} // namespace quillby::soak

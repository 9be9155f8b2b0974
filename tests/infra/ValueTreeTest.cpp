/*
 * Tests the value-tree file tools and the record binding built on them. A file can hold a bare
 * serialised tree or the same bytes behind an eight-byte header. Damaged or absent files give an
 * invalid tree, and some failures are logged. Saving writes a new file directly but replaces an
 * existing one through a hidden sibling, so a failed replace leaves the old file in place.
 * SampleRecord shows the binding: each member is registered as an IFunction object that reads,
 * writes, resets, copies and dumps it, and validate() decides whether a read is accepted.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestSupport.h"
#include "infra/ValueTreeConvertible.h"
#include "infra/ValueTreeTools.h"

using quillby::test::LogCapture;
using quillby::test::TempFolder;

namespace
{
// A record with one string member, bound the way real settings records bind theirs.
class SampleRecord : public infra::ValueTreeConvertible
{
public:
    // reset() gives path this value, and reading starts from it, so a tree without a usable "path"
    // leaves this default in place.
    static constexpr const char* kDefault = "/default/path";

    SampleRecord() : infra::ValueTreeConvertible (juce::Identifier ("SampleRecord"))
    {
        // One IFunction per member. It keeps a reference back to the record it was built for and
        // is handed to addMember as a raw pointer.
        struct Function : IFunction
        {
            explicit Function (SampleRecord& o) : owner (o) {}
            // When the property is not a string, fromVar logs a failed isString check. The
            // ReadingStartsFromDefaults test shows that path then keeps its default.
            void readMember (const juce::ValueTree& t) override { infra::VarUtility::fromVar (t.getProperty ("path"), owner.path); }
            void writeMember (juce::ValueTree& t) override { t.setProperty ("path", owner.path, nullptr); }
            void resetMember() override { owner.path = kDefault; }
            // The cast assumes copyFrom is given another SampleRecord.
            void copyMember (const ValueTreeConvertible& s) override { owner.path = static_cast<const SampleRecord&> (s).path; }
            void dumpMember (juce::OutputStream& out) override { out << "path = " << owner.path; }
            SampleRecord& owner;
        };
        addMember (new Function (*this));
        // Fills every registered member with its default, so a new record starts with path equal
        // to kDefault.
        reset (true);
    }

    // Returns the flag, so a test can make fromValueTree reject an otherwise good tree with
    // kInvalid.
    bool validate() override { return valid; }

    juce::String path;
    bool valid = true;
};

juce::ValueTree sampleTree()
{
    juce::ValueTree t ("SampleRecord");
    // A value that differs from kDefault, so a successful read can be seen.
    t.setProperty ("path", "C:/Users/someone/KAVRIN/Quillby", nullptr);
    return t;
}

// Deletes the file first so that nothing from the previous case survives, then writes exactly the
// given bytes.
void writeBytes (const juce::File& f, const juce::MemoryBlock& bytes)
{
    f.deleteFile();
    f.replaceWithData (bytes.getData(), bytes.getSize());
}

// The bare form: the tree's own stream serialisation, with no header in front.
juce::MemoryBlock serialised (const juce::ValueTree& t)
{
    juce::MemoryOutputStream out;
    t.writeToStream (out);
    return out.getMemoryBlock();
}
} // namespace

TEST (ValueTreeTools, BareAndHeaderedFilesReadTheSame)
{
    TempFolder tmp;
    const auto body = serialised (sampleTree());

    // Eight header bytes. The damaged cases show the reader taking four of them as a header and
    // four as a type word before the tree.
    juce::MemoryBlock headered ("vltrnon ", 8);
    headered.append (body.getData(), body.getSize());

    writeBytes (tmp / "bare.bin", body);
    writeBytes (tmp / "headered.bin", headered);

    // Both forms must decode to the same tree, and that tree must equal the one that was
    // serialised.
    const auto a = infra::ValueTreeTools::fileToValueTree (tmp / "bare.bin");
    const auto b = infra::ValueTreeTools::fileToValueTree (tmp / "headered.bin");
    ASSERT_TRUE (a.isValid());
    EXPECT_TRUE (a.isEquivalentTo (b));
    EXPECT_TRUE (a.isEquivalentTo (sampleTree()));
}

TEST (ValueTreeTools, DamagedFilesGiveAnInvalidTree)
{
    LogCapture capture;
    TempFolder tmp;
    const auto body = serialised (sampleTree());

    // Each case gives its bytes and, where the reader reports a failed check, the log line it
    // expects. A null entry only demands an invalid tree.
    struct Case { const char* name; juce::MemoryBlock bytes; const char* logged; };
    std::vector<Case> cases;
    cases.push_back ({ "short", juce::MemoryBlock ("abc", 3), "infra::ValueTreeTools::streamToValueTree - fin->read (header, 4)==4" });
    // The header is right but the type word is not. The reader rejects it with a log line ending
    // in a bare "1".
    cases.push_back ({ "wrong type word", juce::MemoryBlock ("vltrgzip", 8), "infra::ValueTreeTools::streamToValueTree - 1" });
    cases.push_back ({ "no type word", juce::MemoryBlock ("vltrno", 6), "infra::ValueTreeTools::streamToValueTree - fin->read (type, 4)==4" });
    // A property count far beyond the file's size must not be trusted.
    const unsigned char hugeCount[] = { 'T', 0, 0x04, 0xff, 0xff, 0xff, 0x7f };
    cases.push_back ({ "huge count", juce::MemoryBlock (hugeCount, sizeof (hugeCount)), nullptr });
    // An int property whose size byte says 1: the reader still takes four bytes, so the
    // structure check must follow the reader, not the size byte (found by fuzzing).
    const unsigned char intOverrun[] = { 'T', 0, 0x01, 0x01, 'p', 0, 0x01, 0x01, 0x01, 0, 0, 0, 0, 0x04, 0xff, 0xff, 0xff, 0x7f };
    cases.push_back ({ "int overrun", juce::MemoryBlock (intOverrun, sizeof (intOverrun)), nullptr });
    // Half of a good file: the reader has to notice that the tree stops early.
    cases.push_back ({ "truncated", juce::MemoryBlock (body.getData(), body.getSize() / 2), nullptr });
    cases.push_back ({ "empty", juce::MemoryBlock(), nullptr });

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = tmp / "damaged.bin";
        writeBytes (f, c.bytes);
        // Writing zero bytes with replaceWithData leaves no file, so the empty file is created
        // here. Without this the case would repeat the missing-file test.
        if (c.bytes.isEmpty())
            f.create();
        EXPECT_FALSE (infra::ValueTreeTools::fileToValueTree (f).isValid());
        if (c.logged != nullptr)
        {
            EXPECT_TRUE (capture.logged (c.logged)) << capture.fileText();
        }
    }
}

// A property repeated with an empty binary value: the framework compares the two empty
// blocks while reading (found by fuzzing; the sanitizer build stopped there).
TEST (ValueTreeTools, RepeatedEmptyBinaryPropertyReads)
{
    TempFolder tmp;
    const unsigned char bytes[] = { 'T', 0, 0x01, 0x02, 'p', 0, 0x01, 0x01, 0x08, 'p', 0, 0x01, 0x01, 0x08, 0x00 };
    writeBytes (tmp / "repeated.bin", juce::MemoryBlock (bytes, sizeof (bytes)));
    const auto tree = infra::ValueTreeTools::fileToValueTree (tmp / "repeated.bin");
    ASSERT_TRUE (tree.isValid());
    // The repeated name gives one property, not two, and its value is an empty block rather than
    // no block.
    EXPECT_EQ (tree.getNumProperties(), 1);
    ASSERT_NE (tree.getProperty ("p").getBinaryData(), nullptr);
    EXPECT_EQ (tree.getProperty ("p").getBinaryData()->getSize(), 0u);
}

TEST (ValueTreeTools, MissingFileGivesAnInvalidTreeWithoutALogLine)
{
    LogCapture capture;
    TempFolder tmp;
    EXPECT_FALSE (infra::ValueTreeTools::fileToValueTree (tmp / "absent.bin").isValid());
    EXPECT_FALSE (infra::ValueTreeTools::fileToValueTree (juce::File()).isValid());
    // A missing file and a default File both fail quietly: not even the log file is created.
    EXPECT_FALSE (capture.file().exists());
}

TEST (ValueTreeTools, SavingWritesNewFilesDirectlyAndReplacesThroughASibling)
{
    TempFolder tmp;
    // The "sub" folder does not exist yet, so saving has to create it.
    const auto target = tmp / "sub/DirectorySetting.bin";

    ASSERT_TRUE (infra::ValueTreeTools::valueTreeToFile (sampleTree(), target, false));
    EXPECT_TRUE (infra::ValueTreeTools::fileToValueTree (target).isEquivalentTo (sampleTree()));

    auto changed = sampleTree();
    changed.setProperty ("path", "/elsewhere", nullptr);
    // This save replaces an existing file, which goes through the sibling ".DirectorySetting.bin".
    // That sibling must be gone afterwards.
    ASSERT_TRUE (infra::ValueTreeTools::valueTreeToFile (changed, target, false));
    EXPECT_TRUE (infra::ValueTreeTools::fileToValueTree (target).isEquivalentTo (changed));
    EXPECT_FALSE (target.getSiblingFile (".DirectorySetting.bin").exists());

    // The bare form has no header; the headered form reads back the same.
    EXPECT_NE (target.loadFileAsString().substring (0, 4), "vltr");
    // The last argument picks the headered form. The saves above passed false and wrote the bare
    // form, which is why the file did not start with "vltr".
    ASSERT_TRUE (infra::ValueTreeTools::valueTreeToFile (changed, target, true));
    EXPECT_TRUE (infra::ValueTreeTools::fileToValueTree (target).isEquivalentTo (changed));
}

TEST (ValueTreeTools, AFailedReplaceLeavesTheOldFile)
{
    TempFolder tmp;
    const auto target = tmp / "DirectorySetting.bin";
    ASSERT_TRUE (infra::ValueTreeTools::valueTreeToFile (sampleTree(), target, false));

    // The temporary sibling cannot be created: a folder stands in its place.
    const auto sibling = tmp / ".DirectorySetting.bin";
    // Creating a child inside the sibling's path turns that path into a folder, so the temporary
    // sibling cannot be written.
    ASSERT_TRUE (sibling.getChildFile ("blocker").create().wasOk());

    auto changed = sampleTree();
    changed.setProperty ("path", "/elsewhere", nullptr);
    // The save reports failure, and the target still reads back as the first tree.
    EXPECT_FALSE (infra::ValueTreeTools::valueTreeToFile (changed, target, false));
    EXPECT_TRUE (infra::ValueTreeTools::fileToValueTree (target).isEquivalentTo (sampleTree()));
}

TEST (ValueTreeConvertible, ReadingStartsFromDefaults)
{
    LogCapture capture;
    SampleRecord record;
    infra::ReadOptions options { true, false, true, -1, -1 };

    record.path = "/in/memory";
    // Reading an empty tree still returns 0, and path goes from "/in/memory" back to the default
    // because reading starts from a reset.
    EXPECT_EQ (record.fromValueTree (juce::ValueTree ("SampleRecord"), options), 0);
    EXPECT_EQ (record.path, SampleRecord::kDefault);

    juce::ValueTree numeric ("SampleRecord");
    numeric.setProperty ("path", 12, nullptr);
    record.path = "/in/memory";
    // A number where a string belongs: the read still returns 0, the member keeps its default, and
    // fromVar logs the failed check.
    EXPECT_EQ (record.fromValueTree (numeric, options), 0);
    EXPECT_EQ (record.path, SampleRecord::kDefault);
    EXPECT_TRUE (capture.logged ("infra::VarUtility::fromVar - src.isString()")) << capture.fileText();

    EXPECT_EQ (record.fromValueTree (sampleTree(), options), 0);
    EXPECT_EQ (record.path, "C:/Users/someone/KAVRIN/Quillby");
}

TEST (ValueTreeConvertible, RoundTripCopyAndValidation)
{
    SampleRecord a;
    a.path = "/a";
    // The tree's type is the identifier given to the base constructor.
    const auto tree = a.toValueTree();
    EXPECT_EQ (tree.getType().toString(), "SampleRecord");

    SampleRecord b;
    infra::ReadOptions options;
    EXPECT_EQ (b.fromValueTree (tree, options), 0);
    EXPECT_EQ (b.path, "/a");

    SampleRecord c;
    // copyFrom runs each member's copyMember against the source record.
    c.copyFrom (a);
    EXPECT_EQ (c.path, "/a");

    juce::MemoryOutputStream dump;
    c.dump (dump);
    // dump writes each member's dumpMember output. With one member, that is exactly "path = /a".
    EXPECT_EQ (dump.toString(), "path = /a");

    SampleRecord invalid;
    invalid.valid = false;
    // A false validate() turns an otherwise successful read into kInvalid.
    EXPECT_EQ (invalid.fromValueTree (tree, options), infra::ValueTreeConvertible::kInvalid);
}

/*
 * Reads and writes serialised ValueTrees, optionally behind the 8-byte header "vltrnon ". readTree
 * caps the size, walks the whole serialisation with SerialisationCheck and only then calls the
 * framework reader. valueTreeToFile writes to a dot-prefixed sibling when the target exists, then
 * deletes the target and moves the sibling into place. Failures go to the log through QVT_ASSERT.
 */
#include "ValueTreeTools.h"

#include "FileTools.h"
#include "Log.h"

namespace infra
{
namespace
{
    // Settings files are small; anything larger than this is not ours.
    constexpr juce::int64 kMaxTreeBytes = 16 * 1024 * 1024;
    // Bounds the nesting of trees and array values together.
    constexpr int kMaxDepth = 64;

    // Walks the framework's serialisation without building anything, so that a damaged
    // file (counts beyond its size, endless nesting) is refused before the framework's
    // reader, which trusts the counts, sees it.
    class SerialisationCheck
    {
    public:
        SerialisationCheck (const juce::uint8* d, size_t n) : data (d), size (n) {}

        bool tree (int depth)
        {
            // A tree's type name must have at least one character.
            if (depth > kMaxDepth || ! string (true))
                return false;
            int numProps = 0;
            // Each entry needs at least one byte, so a count larger than the bytes left is refused
            // before looping.
            if (! compressedInt (numProps) || numProps < 0 || ! fits (numProps))
                return false;
            for (int i = 0; i < numProps; ++i)
                if (! string (true) || ! variant (depth + 1))
                    return false;
            int numChildren = 0;
            if (! compressedInt (numChildren) || numChildren < 0 || ! fits (numChildren))
                return false;
            for (int i = 0; i < numChildren; ++i)
                if (! tree (depth + 1))
                    return false;
            return true;
        }

    private:
        // pos never exceeds size, so the subtraction cannot wrap.
        bool fits (int count) const { return static_cast<size_t> (count) <= size - pos; }

        bool string (bool mustBeNonEmpty)
        {
            const auto start = pos;
            while (pos < size && data[pos] != 0)
                ++pos;
            if (pos >= size)
                return false;
            ++pos;
            // The difference includes the terminator, so more than 1 means a character was read.
            return ! mustBeNonEmpty || pos - start > 1;
        }

        // The low 7 bits of the first byte give the count of following little-endian bytes, and
        // the high bit gives the sign. Example: 02 10 01 gives 272, and 81 05 gives -5.
        bool compressedInt (int& value)
        {
            if (pos >= size)
                return false;
            const auto sizeByte = data[pos++];
            const int numBytes = sizeByte & 0x7f;
            if (numBytes > 4 || ! fits (numBytes))
                return false;
            juce::uint32 v = 0;
            for (int i = 0; i < numBytes; ++i)
                v |= static_cast<juce::uint32> (data[pos++]) << (8 * i);
            // Magnitudes that do not fit a positive int are refused.
            if (v > 0x7fffffffu)
                return false;
            value = (sizeByte & 0x80) != 0 ? -static_cast<int> (v) : static_cast<int> (v);
            return true;
        }

        bool variant (int depth)
        {
            if (depth > kMaxDepth)
                return false;
            int numBytes = 0;
            if (! compressedInt (numBytes))
                return false;
            // A zero or negative size is a void value with nothing to consume.
            if (numBytes <= 0)
                return true;
            // The size includes the marker byte that follows.
            if (! fits (numBytes))
                return false;
            // Consume exactly what the framework's reader consumes for each kind.
            const auto marker = data[pos++];
            const auto fixed = [this] (size_t n) {
                if (n > size - pos)
                    return false;
                pos += n;
                return true;
            };
            switch (marker)
            {
                case 1: return fixed (4);       // int
                case 2: case 3: return true;    // booleans
                case 4: case 6: return fixed (8); // double, int64
                default: break;
            }
            if (marker == 7) // array: a count, then that many values
            {
                int numItems = 0;
                if (! compressedInt (numItems) || numItems < 0 || ! fits (numItems))
                    return false;
                for (int i = 0; i < numItems; ++i)
                    if (! variant (depth + 1))
                        return false;
                return true;
            }
            // Other kinds skip their remaining numBytes - 1 bytes, which the fits check above
            // already covered.
            pos += static_cast<size_t> (numBytes - 1);
            return true;
        }

        const juce::uint8* data;
        size_t size;
        size_t pos = 0;
    };

    // Reads the framework serialisation from the stream's current position.
    juce::ValueTree readTree (juce::InputStream& fin)
    {
        juce::MemoryBlock bytes;
        const auto remaining = fin.getNumBytesRemaining();
        // Larger streams are refused. An unknown length (negative) reads at most the cap.
        if (remaining > kMaxTreeBytes)
            return {};
        fin.readIntoMemoryBlock (bytes, remaining >= 0 ? static_cast<juce::pointer_sized_int> (remaining) : kMaxTreeBytes);
        SerialisationCheck check (static_cast<const juce::uint8*> (bytes.getData()), bytes.getSize());
        if (! check.tree (0))
            return {};
        return juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());
    }

    // The replace step checks its stream with the same words as its log line.
    struct OutFile
    {
        OutFile (const juce::File& f, size_t bufferSize) : stream (f, bufferSize) {}
        explicit operator bool() const { return stream.openedOk(); }
        // Returning itself lets "fout->setPosition" read like a pointer check inside one
        // QVT_ASSERT, whose logged text then names all three steps.
        OutFile* operator->() { return this; }
        bool setPosition (juce::int64 p) { return stream.setPosition (p); }
        bool truncate() { return stream.truncate().wasOk(); }
        juce::FileOutputStream stream;
    };
} // namespace

juce::ValueTree ValueTreeTools::streamToValueTree (juce::InputStream& stream)
{
    auto* fin = &stream;
    char header[4] = {};
    // A stream shorter than 4 bytes fails here and is logged.
    if (! QVT_ASSERT (fin->read (header, 4)==4))
        return {};

    if (std::memcmp (header, "vltr", 4) != 0)
    {
        // Without the header, the tree starts at offset 0, so the stream must be able to seek
        // back.
        fin->setPosition (0);
        return readTree (*fin);
    }

    char type[4] = {};
    if (! QVT_ASSERT (fin->read (type, 4)==4))
        return {};
    // Only the "non " type is accepted after "vltr".
    if (std::memcmp (type, "non ", 4) != 0)
    {
        QVT_FAIL();
        return {};
    }
    return readTree (*fin);
}

juce::ValueTree ValueTreeTools::fileToValueTree (const juce::File& file)
{
    // An empty path or an absent file gives an invalid tree without logging.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return {};

    auto fin = file.createInputStream();
    if (! QVT_ASSERT (fin))
        return {};
    return streamToValueTree (*fin);
}

bool ValueTreeTools::valueTreeToFile (const juce::ValueTree& tree, const juce::File& file, bool withHeader)
{
    const bool targetIsFile = file.getFullPathName().isNotEmpty() && file.existsAsFile();
    // Example: an existing "prefs.bin" is first written as ".prefs.bin" in the same folder, while
    // a new file is written directly.
    const auto dst_file = targetIsFile ? file.getSiblingFile ("." + file.getFileName()) : file;

    if (! QVT_ASSERT (FileTools::createAnyhow (dst_file, false)))
        return false;

    bool ok = false;
    {
        // The stream closes at the end of this block, before any delete or move.
        OutFile fout (dst_file, 32768);
        // Rewinding and truncating discard what is left of an earlier temporary file.
        if (! QVT_ASSERT (fout && fout->setPosition (0) && fout->truncate()))
            return false;

        auto& out = fout.stream;
        if (withHeader)
            out.write ("vltrnon ", 8);
        tree.writeToStream (out);
        out.flush();
        ok = out.getStatus().wasOk();
        if (! ok)
            debugText (out.getStatus().getErrorMessage());
    }

    if (! ok)
    {
        // A failed write removes the partial file. For a new file, that is the target itself.
        QVT_ASSERT (dst_file.deleteFile());
        return false;
    }

    if (dst_file == file)
        return true;

    // If the old target cannot be deleted, the temporary file is removed and the original is kept.
    if (file.deleteFile())
        return QVT_ASSERT (dst_file.moveFileTo (file));

    QVT_ASSERT (dst_file.deleteFile());
    return false;
}
} // namespace infra

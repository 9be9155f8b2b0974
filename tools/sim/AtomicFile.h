#pragma once
// Whole-file writes that never leave a half-written file under the real name: the
// bytes go to a hidden temporary sibling, are flushed to disk, and the temporary file
// is then renamed over the target. Any thread (one writer per file).
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quillby::sim
{
struct AtomicFile
{
    /** The temporary sibling a write goes through (".name.tmp"). */
    static juce::File temporaryFor (const juce::File& target);
    static bool isTemporary (const juce::File& file);

    /** False when anything failed; the target then still holds its old content. */
    static bool write (const juce::File& target, const std::vector<std::uint8_t>& bytes);
};
} // namespace quillby::sim

#pragma once
// File-system operations used wherever files are created or replaced.
#include <juce_core/juce_core.h>

namespace infra
{
struct FileTools
{
    /** Creates the folder and every missing ancestor; true when the folder exists afterwards.
        A bare filesystem root is refused. */
    static bool createParents (const juce::File& dir);

    /** Makes sure an empty file (a name with an extension) or a folder (a name without one)
        exists at the path, creating missing folders. An existing file is replaced by an empty one. */
    static bool createAnyhow (const juce::File& file, bool reserved = false);

    /** Moves the source file to the destination, creating the destination's folder and
        replacing an existing file there. */
    static bool moveAnyhow (const juce::File& dst, const juce::File& src);
};
} // namespace infra

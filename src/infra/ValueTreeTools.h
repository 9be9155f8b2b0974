#pragma once
// Reading and writing value trees as files. A file holds the framework's value-tree
// serialisation, optionally behind the eight-byte header "vltr" + "non ".
// Writing over an existing file goes through a "."-prefixed sibling so that a failed
// write never destroys the old file.
#include <juce_data_structures/juce_data_structures.h>

namespace infra
{
struct ValueTreeTools
{
    static juce::ValueTree streamToValueTree (juce::InputStream& stream);
    static juce::ValueTree fileToValueTree (const juce::File& file);
    /** withHeader false writes the bare serialisation; true puts "vltr" + "non " before it. */
    static bool valueTreeToFile (const juce::ValueTree& tree, const juce::File& file, bool withHeader);
};
} // namespace infra

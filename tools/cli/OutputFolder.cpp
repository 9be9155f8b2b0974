/*
 * Turns a folder's state into a one-line complaint, or empty text for an existing directory. A
 * file standing in the folder's place gets its own wording.
 */
#include "OutputFolder.h"

namespace quillby::cli
{
std::string complaintAboutFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toStdString();
    if (folder.isDirectory())
        return {};
    if (folder.exists())
        return path + " is not a folder";
    return "the folder " + path + " does not exist";
}

std::string complaintAboutParentOf (const juce::File& output)
{
    return complaintAboutFolder (output.getParentDirectory());
}
} // namespace quillby::cli

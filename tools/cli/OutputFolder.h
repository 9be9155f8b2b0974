#pragma once
// Where quillby-cli may write: the folder an output goes into must already exist. A typing
// slip in a path then ends in one clear line instead of a trail of stray folders; only
// "backup" makes its own target folder (inside an existing one). Main thread.
#include <juce_core/juce_core.h>

#include <string>

namespace quillby::cli
{
/** An empty text when 'folder' is an existing folder; otherwise the complaint about it. */
std::string complaintAboutFolder (const juce::File& folder);

/** The same for the folder that holds 'output' (a file, or the folder "backup" creates). */
std::string complaintAboutParentOf (const juce::File& output);
} // namespace quillby::cli

#pragma once
#include "LogCapture.h"
// Builders for item files and blocks, a log capture, and a fixture that gives each test
// fresh storage singletons and a data directory of its own.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <initializer_list>

#include "TestSupport.h"

namespace storagetest
{
using quillby::test::LogCapture;

/** A first block: signature, the name in the name field, the pattern count at 4,092.
    nameBytes is written as raw bytes (no terminator added beyond the field's zeros). */
juce::MemoryBlock makeHeaderBlock (const juce::String& nameBytes, int patternCount, size_t size = 4096);

/** A 4,096-byte pattern block: "se" and then the fill byte. */
juce::MemoryBlock makePatternBlock (juce::uint8 fill);

/** The blocks one after another. */
juce::MemoryBlock concat (std::initializer_list<juce::MemoryBlock> blocks);

void writeFile (const juce::File& file, const juce::MemoryBlock& bytes);
juce::MemoryBlock readFile (const juce::File& file);

/** Sends log lines to a file of its own while it lives. */
/** Deletes every storage singleton and the settings file, so that the next use starts clean. */
void deleteStorageSingletons();

/** Each test gets a sandbox folder with a data directory "data" inside it, set as the
    current data directory, and fresh singletons before and after. */
class StorageTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    juce::File dataDirectory() const { return sandbox / "data"; }
    /** Files directly inside the folder, by name. */
    static juce::StringArray fileNamesIn (const juce::File& folder);

    quillby::test::TempFolder sandbox;
};
} // namespace storagetest

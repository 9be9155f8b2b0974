#pragma once
// The two kinds of item that move between the device and the computer, and what sets them
// apart for the checks and texts: their words, name length, number range and data types.
// GUI-free; any thread.
#include <juce_core/juce_core.h>

#include <cstdint>

enum class TransferItem
{
    project,
    chordset
};

/** Device numbers run from 0 to these. */
constexpr int kMaxProjectId = 63;
constexpr int kMaxChordsetId = 99;

struct TransferItemRules
{
    TransferItem item;
    /** "project" / "chordSet" in the window's sentences; "Project" / "Chordset" in its titles. */
    const char* itemWord;
    const char* titleWord;
    /** "project" / "chord set" in the command line's sentences. */
    const char* commandLineWord;
    int maxNameLength;
    /** Device numbers run from 0 to this. */
    int maxDeviceId;
    /** The data type of the kind's info request; delete, rename, import, query and export follow it. */
    std::uint8_t infoDataType;
    /** The extension of the kind's files, with its dot. */
    const char* extension;

    static const TransferItemRules& of (TransferItem item) noexcept;
};

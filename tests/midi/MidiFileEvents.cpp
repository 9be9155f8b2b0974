/*
 * Turns a written MIDI file into comparable text lines in two ways: in-process with JUCE's
 * MidiFile, and through a python3 child process running mido. Both give the same header line, then
 * each track's non-meta events in order with absolute ticks, so a test can compare the two lists
 * for equality. readWithJuce returns an empty list on unreadable input, and readWithMido also
 * records a test failure.
 */
#include "MidiFileEvents.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace pattern::test
{
namespace
{
    // Writes the tick, then each byte in decimal after a single space, matching the script's join.
    // For example, tick 96 with bytes 0x90 0x3C 0x64 gives "96 144 60 100".
    std::string eventLine (int tick, const juce::uint8* data, int size)
    {
        std::string line = std::to_string (tick);
        for (int i = 0; i < size; ++i)
            line += " " + std::to_string ((int) data[i]);
        return line;
    }

    // Adds up each message's delta time to get its absolute tick, skips meta messages and prints
    // the same header fields as readWithJuce.
    constexpr const char* kMidoScript = R"(import sys, mido
f = mido.MidiFile(sys.argv[1])
print('header', f.type, f.ticks_per_beat, len(f.tracks))
for track in f.tracks:
    t = 0
    for m in track:
        t += m.time
        if not m.is_meta:
            print(t, ' '.join(str(b) for b in m.bytes()))
)";
} // namespace

EventLines readWithJuce (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // 14 bytes is the size of the MThd header chunk (id, length, six data bytes), so byte 9 below
    // is always present.
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 14)
        return {};
    juce::MemoryInputStream in (bytes, false);
    juce::MidiFile midi;
    // With false, JUCE adds no note-offs, so only events stored in the file are listed. Timestamps
    // stay in ticks because nothing converts them to seconds.
    if (! midi.readFrom (in, false))
        return {};

    // Low byte of the big-endian format word at header offsets 8 and 9.
    const auto format = (int) static_cast<const juce::uint8*> (bytes.getData())[9];
    EventLines lines { "header " + std::to_string (format) + " " + std::to_string (midi.getTimeFormat()) + " "
                       + std::to_string (midi.getNumTracks()) };
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
            if (! holder->message.isMetaEvent())
                lines.push_back (eventLine (juce::roundToInt (holder->message.getTimeStamp()), holder->message.getRawData(),
                                            holder->message.getRawDataSize()));
    return lines;
}

EventLines readWithMido (const juce::File& file)
{
    juce::ChildProcess python;
    if (! python.start (juce::StringArray { "/usr/bin/python3", "-c", kMidoScript, file.getFullPathName() },
                        juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "python3 could not be started";
        return {};
    }
    const auto output = python.readAllProcessOutput();
    // Output is read in full before the wait. A non-zero exit, such as mido missing or failing to
    // parse, is reported along with that output.
    if (! python.waitForProcessToFinish (60000) || python.getExitCode() != 0)
    {
        ADD_FAILURE() << "mido could not read " << file.getFullPathName() << ": " << output;
        return {};
    }
    EventLines lines;
    // trimEnd drops the final newline, so no empty last line is added.
    for (const auto& line : juce::StringArray::fromLines (output.trimEnd()))
        lines.push_back (line.toStdString());
    return lines;
}
} // namespace pattern::test

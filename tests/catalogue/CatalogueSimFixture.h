#pragma once
// The request layer against the simulated device (in-process, or the quillby-sim
// program), with a data directory of its own and device content seeded before start.
#include "RecordingListener.h"
#include "SimFixture.h"

namespace quillby::test
{
class CatalogueSimFixture : public SimFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Writes a project (block 0 named 'name', 'patterns' "se" blocks) into the device's
        state folder before the device starts. */
    void seedProject (int number, const std::string& name, int patterns, int seed);

    /** The application's start-up order: engine, request layer as its listener. */
    void connectRequestLayer();

    /** Runs a request and waits until an event starting with 'prefix' arrives; answers
        every event since the request, joined by spaces ("no answer" after the limit). */
    juce::String run (const std::function<void()>& request, const juce::String& prefix, int timeoutMs = 60000);

    /** Imports device project 'number' under 'name'; the events as for run. */
    juce::String importProject (int number, const juce::String& name);

    /** A project file of block 0 and 'patterns' further blocks, the device's own layout. */
    juce::File writeProjectFile (const juce::String& fileName, const std::string& name, int patterns, int seed);

    juce::Array<juce::File> dataFiles (const juce::String& pattern = "*") const;

    juce::File dataDirectory;
    EventLog log;
    RecordingListener recorder { log };
    HidSequenceManager* manager = nullptr;
};
} // namespace quillby::test

#pragma once
// The quillby-sim program run as a child process for end-to-end tests, with its
// output collected on a thread of its own (so a chatty device never blocks on a full
// pipe). The test thread starts, queries and terminates it.
#include <juce_core/juce_core.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillby::test
{
class SimProcess
{
public:
    SimProcess (const std::string& socketPath, const juce::File& stateFolder, const std::vector<std::string>& extraArguments);
    ~SimProcess(); // kills it if it still runs

    /** Waits until the program says where it listens. */
    bool waitUntilListening();
    /** Sends the signal and waits for the end; the exit code, or -1 when it did not end. */
    int terminate (int signal);
    /** Lines of its output that contain the text. */
    int outputLineCount (const std::string& text) const;

private:
    juce::ChildProcess child;
    std::thread reader;
    mutable std::mutex lock;
    std::string output;
    int pid = 0;
};
} // namespace quillby::test

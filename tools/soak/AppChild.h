#pragma once
// The application as a child process of the window soak: started with its own home and
// folders and the simulator's socket, its standard output and error kept in a file that
// is searched for sanitizer reports, stopped with SIGTERM (SIGKILL when it does not end).
// The owner's thread only.
#include <map>
#include <string>
#include <vector>

#include "ResourceWatch.h"

namespace quillby::soak
{
/** Starts words[0] with the rest as its arguments and this environment (KEY=VALUE, ended
    by a null), its output and errors appended to outputFile and nothing on its input;
    its process id, or -1 when it could not be started. */
int spawnWithOutput (std::vector<std::string> words, const std::string& outputFile, char* const* environment);

class AppChild
{
public:
    AppChild (std::string executable, std::map<std::string, std::string> environment, std::string outputFile);
    ~AppChild();

    /** Starts the program; false when it could not be started. */
    bool start();
    /** True while the process runs; otherwise 'how' says how it ended. */
    bool isRunning (std::string& how);
    int processId() const { return pid; }
    /** Its memory, descriptors and threads now. */
    ResourceSample resources() const;
    /** The first sanitizer report line its output has (since the start); empty when none. */
    std::string sanitizerReport() const;
    /** The last lines of its output. */
    std::string recentOutput (int lines) const;
    void stop();

private:
    const std::string executable;
    const std::map<std::string, std::string> environment;
    const std::string outputFile;
    int pid = -1;
    std::string ended;
};
} // namespace quillby::soak

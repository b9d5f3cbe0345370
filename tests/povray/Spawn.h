// Child processes started from argument lists, never through a shell.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace povray_test {

struct Finished {
    int status = -1;  // exit code, or 128 + signal number
    std::string output;  // stdout, and stderr interleaved unless discarded
};

struct RunOptions {
    std::string directory;  // empty: ours
    std::vector<std::string> environment;  // empty: ours
    bool discardErrors = false;  // stderr to /dev/null
};

// Runs argv[0] (looked up on PATH) to the end and collects what it prints.
Finished Run(const std::vector<std::string>& argv, const RunOptions& options = {});

// Starts a long-running child that shares our stdout, stderr and environment.
pid_t Start(const std::vector<std::string>& argv);

// Ends a child from Start: SIGTERM, then reaps it. Returns its status as Run does.
int Stop(pid_t pid);

}  // namespace povray_test

// Starting a helper program with an argument vector (never through a shell) without waiting for it.
#pragma once

#include <string>
#include <vector>

namespace corvx {

class ProcessStart {
public:
    // Starts `program` (looked up on PATH) with `arguments` after the program name, through
    // posix_spawnp; a background thread reaps it so that no zombie is left. Returns false when the
    // program could not be started.
    static bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);
    // Like StartDetached, but waits and returns the exit status (-1 when it could not be started or did
    // not exit normally). For tests and tools.
    static int RunAndWait(const std::string& program, const std::vector<std::string>& arguments);
};

}  // namespace corvx

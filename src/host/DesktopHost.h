// The hand-over from the program entry to the windowed host, and the OpenGL probe run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/HostOptions.h"

namespace corvx {

// The windowed game: runs until the game ends and returns the process exit code (0 on a normal end).
// Failures it does not handle itself leave Run and end the process through the crash handlers.
class IDesktopHost {
public:
    virtual ~IDesktopHost() = default;
    virtual int Run(const std::vector<std::string>& args) = 0;
    // Releases the window and devices; safe to call again.
    virtual void Dispose() = 0;
};

class DesktopHost {
public:
    static constexpr int NotBuiltExitCode = 2;

    // The host for this build.
    static std::unique_ptr<IDesktopHost> Create(const HostOptions& options);
    // Starts SDL's video, creates and checks an OpenGL context in a hidden window and returns 0, or
    // writes the reason to standard error and returns 1. Never throws.
    static int ProbeOpenGl();
};

}  // namespace corvx

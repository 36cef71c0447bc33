// The hand-over from the program entry to the windowed host, and the OpenGL probe run.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostOptions.h"

namespace corvx {

struct DesktopHostServices;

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
    // The SDL host with the desktop's default services; its summary line goes to `out`.
    static std::unique_ptr<IDesktopHost> Create(const HostOptions& options, std::ostream& out);
    // The same with the services given (audio, video, input router, window service).
    static std::unique_ptr<IDesktopHost> Create(const HostOptions& options, std::ostream& out,
                                                DesktopHostServices services);
    // Starts SDL's video, creates and validates an OpenGL device in a hidden window and returns 0, or
    // writes the reason to standard error and returns 1. Never throws.
    static int ProbeOpenGl();
};

}  // namespace corvx

// The out-of-process OpenGL check: before the automatic choice on Linux creates an OpenGL device, the
// game starts itself with "--sdl-probe-gl", so that a driver that crashes takes down only the child.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "render/GraphicsBackendKind.h"

namespace corvx {

class RendererProbe {
public:
#if defined(__SANITIZE_ADDRESS__)
    // A sanitized build starts several times slower: on a busy machine its child needs more than the
    // player's fifteen seconds to answer, and the choice would fall back for the wrong reason.
    static constexpr std::chrono::milliseconds Timeout{60000};
#else
    static constexpr std::chrono::milliseconds Timeout{15000};
#endif
    static constexpr std::chrono::milliseconds KillWait{2000};

    // Only on "linux", in the automatic choice, for the OpenGL kind.
    static bool Required(const std::string& platform, std::optional<GraphicsBackendKind> explicitKind,
                         GraphicsBackendKind kind);
    // The line a passing probe child writes on its standard output, followed by the driver's GL_RENDERER.
    static constexpr const char* RendererTag = "GL_RENDERER=";

    // Runs the program's own executable with "--sdl-probe-gl"; raises std::runtime_error when it cannot
    // start, times out (it is killed) or exits with a code other than 0 (its standard error is quoted).
    // Answers the child's standard output.
    static std::string Check();
    // Runs `program` with `arguments` (no shell), draining its output while it runs; the same failures as
    // Check. For Check and tests.
    static std::string Run(const std::string& program, const std::vector<std::string>& arguments,
                           std::chrono::milliseconds timeout);
    // The GL_RENDERER named on the RendererTag line of a child's standard output; empty without one.
    static std::string ReportedRenderer(const std::string& output);

    // Run in two steps, so that the child can start at once and its answer be awaited on another thread:
    // a started child is its process and the reading ends of its standard output and error.
    struct Child {
        int Pid = -1;
        int Reads[2] = {-1, -1};
    };
    // Starts the child; raises "Could not start the OpenGL validation process." when it cannot.
    static Child Start(const std::string& program, const std::vector<std::string>& arguments);
    // Check's child, started.
    static Child StartCheck();
    // Waits for a started child with Run's drains, time-out, kill and failures; closes its pipes. Once per
    // child. Answers its standard output (the first 64 KiB).
    static std::string Await(Child& child, std::chrono::milliseconds timeout);
};

}  // namespace corvx

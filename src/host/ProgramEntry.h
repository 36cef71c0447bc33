// The program's run modes: OpenGL probe, headless run, playtest, windowed run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace corvx {

class ProgramEntry {
public:
    // Exit code returned when a failure escapes the windowed host (after the crash handling).
    static constexpr int UnhandledFailureExitCode = 70;

    // Takes the arguments without the program name; writes the headless and handshake lines to `out`
    // and command-line refusals to `err`.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace corvx

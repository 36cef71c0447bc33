// The console's line colouring: only the level tag is coloured, and only on a terminal without NO_COLOR.
#pragma once

#include <string>
#include <string_view>

#include "core/Log.h"

namespace corvx {

class RedactingConsoleFormatter {
public:
    // Whether the stream this level goes to (standard error from error level on, else standard output)
    // should be coloured; NO_COLOR (non-empty) is read once, on first use.
    static bool ShouldColor(LogLevel level);
    // The same decision from explicit facts (tests).
    static bool ShouldColor(bool noColorSet, bool streamIsTerminal);
    // The line with its first "[Level]" tag wrapped in bold and the level's colour; unchanged without one.
    static std::string ColorLevel(std::string_view line, LogLevel level);
    // The whole console line: the composed, redacted line, coloured when ShouldColor says so.
    static std::string Format(LogLevel level, std::string_view category, std::string_view message,
                              std::string_view exception);
};

}  // namespace corvx

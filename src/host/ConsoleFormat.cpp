// ANSI colouring of the console's level tags.
#include "host/ConsoleFormat.h"

#include <unistd.h>

#include <cstdlib>

namespace corvx {

namespace {

// Builds console log lines and colours their level tag when the output allows it. Format composes
// the line, asks ShouldColor about the stream that level goes to, and hands the line to ColorLevel
// if the answer is yes.
constexpr std::string_view Bold = "\x1b[1m";
// Restores default foreground, default background and normal weight one by one, undoing what Bold
// and ColorOf set.
constexpr std::string_view Reset = "\x1b[39m\x1b[49m\x1b[22m";

std::string_view ColorOf(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
        case LogLevel::Debug:
            return "\x1b[37m";
        case LogLevel::Information:
            return "\x1b[32m";
        case LogLevel::Warning:
            return "\x1b[33m";
        case LogLevel::Error:
            return "\x1b[41m\x1b[30m";
        case LogLevel::Critical:
            return "\x1b[41m\x1b[37m";
        default:
            return "\x1b[39m";
    }
}

bool NoColorSet() {
    static const bool set = [] {
        const char* value = std::getenv("NO_COLOR");
        return value && *value;
    }();
    return set;
}

}  // namespace

bool RedactingConsoleFormatter::ShouldColor(bool noColorSet, bool streamIsTerminal) {
    return !noColorSet && streamIsTerminal;
}

bool RedactingConsoleFormatter::ShouldColor(LogLevel level) {
    // Relies on LogLevel values rising with severity. Each stream is tested separately, so
    // redirecting standard output to a file leaves errors on a terminal coloured.
    const int stream = level >= LogLevel::Error ? STDERR_FILENO : STDOUT_FILENO;
    return ShouldColor(NoColorSet(), isatty(stream) == 1);
}

std::string RedactingConsoleFormatter::ColorLevel(std::string_view line, LogLevel level) {
    // Must match the composed line's spelling of the tag exactly, or the line stays plain. The
    // same text repeated later in the message is not coloured.
    const std::string tag = "[" + std::string(LogLevelName(level)) + "]";
    const size_t at = line.find(tag);
    if (at == std::string_view::npos) return std::string(line);
    std::string out(line.substr(0, at));
    out.append(Bold).append(ColorOf(level)).append(tag).append(Reset);
    out.append(line.substr(at + tag.size()));
    return out;
}

std::string RedactingConsoleFormatter::Format(LogLevel level, std::string_view category,
                                              std::string_view message, std::string_view exception) {
    std::string line = LogEntryFormat::Compose(level, category, message, exception);
    return ShouldColor(level) ? ColorLevel(line, level) : line;
}

}  // namespace corvx

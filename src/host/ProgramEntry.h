// The program's run modes: OpenGL probe, headless run, playtest, windowed run.
#pragma once

#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Log.h"

namespace corvx {

class ProgramEntryLog {
public:
    // Also written plainly on standard error by ReportUnusableContent: the console does not repeat it.
    static constexpr LogEvent ContentUnusable{
        4150, "ContentUnusable", LogLevel::Error,
        "The game's content cannot be used: {Reason} Content folder: {Folder}", true};
};

class ProgramEntry {
public:
    // Exit code returned when a failure escapes the windowed host (after the crash handling).
    static constexpr int UnhandledFailureExitCode = 70;
    // Exit code of a windowed run whose content files cannot be used (a missing or broken pack list,
    // pack file or atlas): no crash, a message naming the file instead.
    static constexpr int UnusableContentExitCode = 66;

    // The message a player sees when the content cannot be used; `reason` names the file.
    static std::string UnusableContentMessage(const std::string& reason, const std::string& contentFolder);
    // Logs it, writes it to `err` and, when dialogs are enabled, shows it in a message box.
    static void ReportUnusableContent(const std::string& reason, std::ostream& err);
    // The reason, naming the file, when `failure` is one a content file caused (malformed, too large,
    // too deep, a picture or font that cannot be used); none for any other failure.
    static std::optional<std::string> ContentFailureReason(const std::exception_ptr& failure);

    // Takes the arguments without the program name; writes the headless and handshake lines to `out`
    // and command-line refusals to `err`. "--option=value" is read as "--option value" for every option
    // that takes a value.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace corvx

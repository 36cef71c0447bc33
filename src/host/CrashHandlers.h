// What happens when a failure escapes a windowed run: it is logged, the log files are completed and
// the player is told in a dialog that can open the logs folder.
#pragma once

#include <atomic>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/Log.h"

namespace corvx {

class LogFactory;

class CrashHandlersLog {
public:
    static constexpr LogEvent Unhandled{4141, "Unhandled", LogLevel::Critical,
                                        "Unhandled exception, terminating={Terminating}"};
    static constexpr LogEvent UnhandledPayload{4142, "UnhandledPayload", LogLevel::Critical,
                                               "Unhandled failure, terminating={Terminating}: {Payload}"};
    static constexpr LogEvent Unobserved{4143, "Unobserved", LogLevel::Error, "Unobserved task exception"};
    static constexpr LogEvent PreviousCrash{4144, "PreviousCrash", LogLevel::Error,
                                            "The previous run stopped: {Failure}; its log: {LogFile}"};
    static constexpr LogEvent CrashReportUnreadable{
        4145, "CrashReportUnreadable", LogLevel::Warning,
        "The crash report {ReportFile} cannot be read ({Reason}); it was removed"};
};

class CrashDialog {
public:
    // Set by the program entry in a windowed run: false with "--sdl-frames", so unattended runs never wait.
    static inline std::atomic<bool> Enabled{false};

    // Shows the dialog when enabled; opens the folder when the player asks for it.
    static void Show(const std::string& title, const std::string& message,
                     const std::optional<std::filesystem::path>& logsFolder);
    // The pressed button's id: 1 "Open log location" (offered only when the folder can be opened), 0 "OK".
    static int32_t Prompt(const std::string& title, const std::string& message, bool canOpenFolder);
    // Hands an existing folder to the desktop's file manager; anything else is ignored.
    static bool OpenFolder(const std::filesystem::path& path);
};

class CrashHandlers {
public:
    // Stores the run's factory and logs folder and makes OnUnhandled the terminate handler.
    static void Install(std::shared_ptr<LogFactory> factory, std::filesystem::path logsFolder);
    // Forgets both and restores the previous terminate handler (tests).
    static void Uninstall();

    // Logs the failure, stops logging, completes the log files and shows the dialog. Never throws; a
    // second call while one runs returns at once.
    static void OnUnhandled(std::exception_ptr failure, bool terminating);
    // A background failure nobody waited for: logged only.
    static void OnUnobserved(std::exception_ptr failure);
    // "The game stopped unexpectedly.\n\n<what>\n\nA log of this session has been saved. ..."; an
    // aggregate of failures is described by its first inner failure.
    static std::string Describe(std::exception_ptr failure);
    // The dialog's message for a failure already put in words.
    static std::string DescribeText(const std::string& what);
    // When a signal ended the previous run (its report at `reportFile`): logs it, removes the report and
    // shows the crash dialog about it. A file there that cannot be read as a report is removed with one
    // line saying why, and no dialog. True when there was one.
    static bool ReportPreviousCrash(const std::filesystem::path& reportFile);
};

}  // namespace corvx

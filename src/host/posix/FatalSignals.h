// A crash by signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) leaves a trace: one line in the run's log
// file and a crash report in the save folder, both written with async-signal-safe calls only, before the
// signal ends the process as it would have. The next start reads the report, logs it and tells the player.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace corvx {

class FatalSignals {
public:
    static constexpr const char* ReportFileName = "crash-report.txt";
    // The most of a report file that is read.
    static constexpr uintmax_t ReportLimit = 64 * 1024;

    // The report of a run that a signal ended.
    struct Report {
        int Signal = 0;
        std::string Name;  // "SIGSEGV"
        std::string Time;  // UTC, "2026-03-14T09:26:53Z"
        std::string LogFile;
        // Why the file could not be read as a report (a link, not a regular file, too large, naming no
        // signal); empty for a report that was read.
        std::string Unreadable;
    };

    // Installs the handlers for the rest of the process; a second call only changes the two paths. An
    // empty log file path writes the report alone.
    static void Install(const std::filesystem::path& logFile, const std::filesystem::path& reportFile);
    // Puts the default actions back (tests, and the terminate path, which has told the player already).
    static void Uninstall();
    static void Ignore(int signal);

    // "SIGSEGV", ..., or "signal" for one this class does not handle.
    static const char* SignalName(int signal);
    // The report left at `reportFile` by a crashed run, removed as it is read; none when there is none.
    // Only a regular file (not a link) of at most ReportLimit bytes is read; anything else at the name is
    // removed (a link itself, never what it points to) and answered with the reason in `Unreadable`.
    static std::optional<Report> TakeReport(const std::filesystem::path& reportFile);
    // "Fatal signal SIGSEGV (11) at <time>"
    static std::string Describe(const Report& report);
};

}  // namespace corvx

// Fatal signals in child processes: each one leaves its line in the log file and a crash report, and
// still ends the child by that signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "host/posix/FatalSignals.h"
#include "save/PreferencesFixture.h"

using namespace corvx;
using namespace corvx::testing;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `crash` in a child with the handlers installed; answers the child's wait status.
template <typename Crash>
int CrashChild(const fs::path& log, const fs::path& report, Crash crash) {
    const pid_t child = fork();
    if (child == 0) {
        FatalSignals::Install(log, report);
        crash();
        _exit(0);  // not reached when the crash happened
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

}  // namespace

TEST(FatalSignals, EachSignalLeavesALogLineAndAReportAndStillEndsTheProcess) {
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        const std::string name = FatalSignals::SignalName(signal);
        SCOPED_TRACE(name);
        TempFolder folder;
        const fs::path log = folder.Path() / "logs" / "corvx-run.log";
        const fs::path report = folder.Path() / FatalSignals::ReportFileName;
        fs::create_directories(log.parent_path());
        { std::ofstream(log) << "earlier line\n"; }

        const int status = CrashChild(log, report, [signal] { raise(signal); });
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);

        // The log keeps what it had and gains one line naming the signal.
        const std::string logged = ReadAll(log);
        EXPECT_EQ(logged.rfind("earlier line\n", 0), 0u) << logged;
        EXPECT_TRUE(std::regex_search(
            logged,
            std::regex(
                "\n\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z \\[Critical\\] Sdl\\.Host Fatal signal " +
                name + " \\(" + std::to_string(signal) + "\\); the game stopped\\.\n$")))
            << logged;

        const std::optional<FatalSignals::Report> read = FatalSignals::TakeReport(report);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Signal, signal);
        EXPECT_EQ(read->Name, name);
        EXPECT_TRUE(std::regex_match(read->Time, std::regex("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z")));
        EXPECT_EQ(read->LogFile, log.string());
        EXPECT_FALSE(fs::exists(report));
    }
}

TEST(FatalSignals, ARealInvalidAccessIsReportedFromItsOwnStack) {
    TempFolder folder;
    const fs::path report = folder.Path() / FatalSignals::ReportFileName;
    // Runs out of stack: the handler must still run, on the stack kept for it.
    const int status = CrashChild({}, report, [] {
        struct Deep {
            static int Recurse(int depth) {
                volatile char pad[1024];
                pad[0] = static_cast<char>(depth);
                if (depth < 0) return 0;
                return Recurse(depth + 1) + pad[0];
            }
        };
        Deep::Recurse(0);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const auto read = FatalSignals::TakeReport(report);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Name, "SIGSEGV");
    EXPECT_EQ(read->LogFile, "");
}

TEST(FatalSignals, WithoutAReportThereIsNothingToTell) {
    TempFolder folder;
    EXPECT_FALSE(FatalSignals::TakeReport(folder.Path() / FatalSignals::ReportFileName));
    EXPECT_EQ(FatalSignals::Describe({11, "SIGSEGV", "2026-03-14T09:26:53Z", "", ""}),
              "Fatal signal SIGSEGV (11) at 2026-03-14T09:26:53Z");
    EXPECT_EQ(FatalSignals::Describe({6, "SIGABRT", "", "", ""}), "Fatal signal SIGABRT (6)");
}

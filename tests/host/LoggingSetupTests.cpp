// Log file names, header, pruning, the switch to the process-id name, and the console's colours.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "host/ConsoleFormat.h"
#include "host/LoggingSetup.h"
#include "save/PreferencesFixture.h"

using namespace corvx;
using namespace corvx::testing;
namespace fs = std::filesystem;

namespace {

std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                int second) {
    // std::tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies at that date. With a
    // fixed value the hour could shift by one in some time zones, and the expected file names with
    // it.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

std::vector<std::string> Names(const fs::path& folder) {
    // Lists one level only, with folders and links among the names. Sorted because directory
    // iteration has no set order and the tests compare whole lists.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(LoggingSetup, NamesFilesByLocalStartTimeAndProcessId) {
    // Single digits throughout, so that the expected names also show the padding with zeros.
    const auto start = LocalTime(2026, 3, 4, 7, 8, 9);
    EXPECT_EQ(LoggingSetup::LogFileName(start), "corvx-20260304-070809.log");
    EXPECT_EQ(LoggingSetup::LogFileName(start, 4321), "corvx-20260304-070809-4321.log");
}

TEST(LoggingSetup, HeaderHasSixLinesDescribingTheMachine) {
    std::istringstream header(LoggingSetup::ComposeHeader());
    std::vector<std::string> lines;
    // getline drops the line ends, and a final newline adds no empty entry, so the count below is
    // of real lines.
    for (std::string line; std::getline(header, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Corvanta");
    EXPECT_EQ(lines[1], "Release version");
    EXPECT_EQ(lines[2], "Version: " + AppVersion::Current());
    EXPECT_THAT(lines[3], ::testing::MatchesRegex("OS: .+ \\(.+\\)"));
    EXPECT_THAT(lines[4], ::testing::MatchesRegex("CPU: .+ \\([0-9]+ cores\\)"));
    // The first digit may not be 0, so a memory size that could not be read and came out as zero
    // would fail here.
    EXPECT_THAT(lines[5], ::testing::MatchesRegex("RAM: [1-9][0-9]* MB"));
}

TEST(LoggingSetup, PruningKeepsTheNineNewestLogFilesOnly) {
    TempFolder folder;
    const auto now = fs::file_time_type::clock::now();
    std::vector<std::string> game;
    for (int i = 0; i < 11; ++i) {
        // The eleven names cover three shapes: plain, with a roll number for odd `i`, and with a
        // process id for the last. Time stamps in the names and write times rise together, so file
        // 0 is the oldest by either measure.
        const std::string stamp = "corvx-20200101-1200" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        game.push_back(stamp + (i == 10 ? "-77.log" : i % 2 ? ".1.log" : ".log"));
        WriteTextFile(folder.Path() / game.back(), "x");
        fs::last_write_time(folder.Path() / game.back(), now - std::chrono::hours(100 - i));  // 0: oldest
    }
    // Older than every game log once its time is set below, yet kept: age alone does not make a
    // file a candidate.
    WriteTextFile(folder.Path() / "other.log", "kept");
    // Carries a proper log name, so it would be at risk if pruning went down into subfolders.
    WriteTextFile(folder.Path() / "sub" / "corvx-20200101-000000.log", "kept");
    fs::last_write_time(folder.Path() / "other.log", now - std::chrono::hours(1000));
    LoggingSetup::PruneOldLogs(folder.Path());
    const auto names = Names(folder.Path());
    // Eleven logs with nine kept means exactly the two oldest, 0 and 1, must be gone.
    EXPECT_EQ(std::count(names.begin(), names.end(), game[0]), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), game[1]), 0);
    EXPECT_EQ(names.size(), 11u);  // nine logs, other.log, sub
    EXPECT_TRUE(fs::exists(folder.Path() / "sub" / "corvx-20200101-000000.log"));
    LoggingSetup::PruneOldLogs(folder.Path() / "missing");  // nothing to list: nothing happens
}

TEST(LoggingSetup, OnlyNamesTheGameGivesItsLogsArePruned) {
    // Accepted names have an eight-digit date, a six-digit time, then optionally a process id
    // after a dash and a roll number after a dot. The refused ones each break one part: a date one
    // digit short, an empty process id or roll number, a wrong separator, a capital letter or an
    // extra ending.
    const std::pair<const char*, bool> cases[] = {
        {"corvx-20260102-030405.log", true},
        {"corvx-20260102-030405-4242.log", true},
        {"corvx-20260102-030405.3.log", true},
        {"corvx-20260102-030405-4242.1.log", true},
        {"corvx-notes.log", false},
        {"corvx-.log", false},
        {"corvx-20260102-030405.log.bak", false},
        {"corvx-2026010-030405.log", false},
        {"corvx-20260102-030405-.log", false},
        {"corvx-20260102-030405..log", false},
        {"corvx-20260102_030405.log", false},
        {"Corvx-20260102-030405.log", false},
    };
    for (const auto& [name, game] : cases) EXPECT_EQ(LoggingSetup::IsGameLogFileName(name), game) << name;
}

// A "logs" link out of the save folder is never written through, and nothing there is pruned; inside a
// real logs folder a link, whatever its name, is neither followed nor removed.
TEST(LoggingSetup, LinksAreNeverFollowedOutOfTheSaveFolder) {
    TempFolder save, outside;
    const auto now = fs::file_time_type::clock::now();
    // Twelve files are more than the nine that pruning keeps, so pruning through the link would
    // show as missing names.
    for (int i = 0; i < 12; ++i) {
        const fs::path file = outside.Path() / ("corvx-20200101-1200" + std::string(i < 10 ? "0" : "") +
                                                std::to_string(i) + ".log");
        WriteTextFile(file, "someone else's");
        fs::last_write_time(file, now - std::chrono::hours(100 - i));
    }
    const auto before = Names(outside.Path());
    fs::create_directory_symlink(outside.Path(), save.Path() / "logs");
    const auto start = LocalTime(2026, 5, 6, 7, 8, 9);
    auto factory = LoggingSetup::Create(save.Path(), std::nullopt, start);
    // An empty path is how the factory reports that it logs to the console only.
    EXPECT_EQ(factory->CurrentLogPath(), fs::path());
    static constexpr LogEvent event{1, "Line", LogLevel::Information, "console only"};
    Log::Write(*factory->CreateLogger("Test"), event);
    // Disposed before the folder is compared, so that nothing still queued could arrive after the
    // check.
    factory->Dispose();
    // Equal lists rule out both a removed file and a new log created through the link.
    EXPECT_EQ(Names(outside.Path()), before);

    // Inside a real logs folder: the run's own name planted as a link, and an old link among the logs.
    fs::remove(save.Path() / "logs");
    const fs::path logs = save.Path() / "logs";
    fs::create_directories(logs);
    WriteTextFile(outside.Path() / "target.txt", "untouched");
    // This is exactly the name that `start` gives the run's log, so opening it without care would
    // write into target.txt.
    fs::create_symlink(outside.Path() / "target.txt", logs / "corvx-20260506-070809.log");
    // Named like a very old game log and pointing at a real file outside, which tempts pruning to
    // remove either the link or its target.
    fs::create_symlink(outside.Path() / "corvx-20200101-120000.log", logs / "corvx-19990101-000000.log");
    // Ten real logs, 50 to 41 hours old, one more than pruning keeps. The first, ending in 120010,
    // is the oldest and has to go, which proves that pruning did run in this folder.
    for (int i = 0; i < 10; ++i) {
        const fs::path file = logs / ("corvx-20210101-1200" + std::to_string(10 + i) + ".log");
        WriteTextFile(file, "old");
        fs::last_write_time(file, now - std::chrono::hours(50 - i));
    }
    auto second = LoggingSetup::Create(save.Path(), std::nullopt, start);
    // The planted link counts as a name that cannot be used, so the run moves to the name with the
    // process id.
    EXPECT_EQ(second->CurrentLogPath(),
              logs / ("corvx-20260506-070809-" + std::to_string(getpid()) + ".log"));
    second->Dispose();
    EXPECT_EQ(ReadTextFile(outside.Path() / "target.txt"), "untouched");
    EXPECT_TRUE(fs::is_symlink(logs / "corvx-19990101-000000.log"));
    EXPECT_TRUE(fs::is_symlink(logs / "corvx-20260506-070809.log"));
    // The one extra name is target.txt, written above; the linked log is still among the others.
    EXPECT_EQ(Names(outside.Path()).size(), before.size() + 1);
    EXPECT_FALSE(fs::exists(logs / "corvx-20210101-120010.log")) << "the game's own oldest file is pruned";
}

TEST(LoggingSetup, FileGetsHeaderThenRedactedLinesAndConsoleLevelFilters) {
    TempFolder folder;
    const auto start = LocalTime(2026, 1, 2, 3, 4, 5);
    // The level passed in is Warning, so Information is off for loggers made by this factory.
    auto factory = LoggingSetup::Create(folder.Path(), LogLevel::Warning, start);
    const fs::path path = folder.Path() / "logs" / "corvx-20260102-030405.log";
    EXPECT_EQ(factory->CurrentLogPath(), path);
    auto logger = factory->CreateLogger("Test.Category");
    EXPECT_FALSE(logger->IsEnabled(LogLevel::Information));
    static constexpr LogEvent kept{1, "Kept", LogLevel::Warning, "kept {Value}"};
    static constexpr LogEvent dropped{2, "Dropped", LogLevel::Information, "dropped"};
    Log::Write(*logger, kept, 42);
    Log::Write(*logger, dropped);
    // The file is read only after this, because lines pass through queues and may not have reached
    // it before.
    factory->Dispose();
    Log::Write(*logger, kept, 43);  // after disposal: nothing, and no crash
    const std::string text = ReadTextFile(path);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file begins with the header and one line end.
    EXPECT_EQ(text.rfind(LoggingSetup::ComposeHeader() + "\n", 0), 0u);
    EXPECT_NE(text.find("[Warning] Test.Category kept 42\n"), std::string::npos);
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_EQ(text.find("kept 43"), std::string::npos);
}

// A burst of lines far longer than the sinks' queues hold: the writer waits for room, so every line
// reaches the file, in the order written.
TEST(LoggingSetup, ABurstLongerThanTheQueueLosesNoLine) {
    TempFolder folder;
    auto factory = LoggingSetup::Create(folder.Path(), LogLevel::Warning, LocalTime(2026, 1, 2, 3, 4, 6));
    const fs::path path = factory->CurrentLogPath();
    auto logger = factory->CreateLogger("Test.Burst");
    static constexpr LogEvent line{1, "Line", LogLevel::Warning, "line {Value}"};
    constexpr int Count = 5000;
    for (int i = 0; i < Count; ++i) Log::Write(*logger, line, i);
    // Dispose has to write out what is still queued; the count at the end depends on it.
    factory->Dispose();
    std::istringstream text(ReadTextFile(path));
    int next = 0;
    for (std::string got; std::getline(text, got);) {
        // Header lines do not contain this text and are skipped. It is 16 characters long, so the
        // number starts at `at + 16`.
        const size_t at = got.find("Test.Burst line ");
        if (at == std::string::npos) continue;
        // Comparing with the running count catches a lost, repeated or swapped line at the first
        // place it happens. Lines missing from the end show only in the total after the loop.
        ASSERT_EQ(got.substr(at + 16), std::to_string(next)) << got;
        ++next;
    }
    EXPECT_EQ(next, Count);
}

TEST(LoggingSetup, AFileThatCannotBeOpenedSwitchesOnceToTheProcessIdName) {
    TempFolder folder;
    const auto start = LocalTime(2026, 5, 6, 7, 8, 9);
    // A folder where the run's file would go makes the sink's open fail.
    fs::create_directories(folder.Path() / "logs" / "corvx-20260506-070809.log");
    auto factory = LoggingSetup::Create(folder.Path(), std::nullopt, start);
    const fs::path other =
        folder.Path() / "logs" / ("corvx-20260506-070809-" + std::to_string(getpid()) + ".log");
    EXPECT_EQ(factory->CurrentLogPath(), other);
    static constexpr LogEvent event{1, "Line", LogLevel::Information, "into the second file"};
    Log::Write(*factory->CreateLogger("Test"), event);
    factory->Dispose();
    const std::string text = ReadTextFile(other);
    // The replacement file starts with its own header, just as the first choice would have.
    EXPECT_EQ(text.rfind(LoggingSetup::ComposeHeader() + "\n", 0), 0u);
    EXPECT_NE(text.find("into the second file"), std::string::npos);

    // Both names taken by folders: console only, without a file.
    fs::remove_all(folder.Path() / "logs");
    fs::create_directories(folder.Path() / "logs" / "corvx-20260506-070809.log");
    fs::create_directories(other);
    // The same `start` and the same process give the same two names, so both attempts meet a
    // folder.
    auto consoleOnly = LoggingSetup::Create(folder.Path(), std::nullopt, start);
    EXPECT_EQ(consoleOnly->CurrentLogPath(), fs::path());
    consoleOnly->Dispose();
}

TEST(LoggingSetup, ASaveFolderWithoutRoomForLogsLeavesTheConsole) {
    TempFolder folder;
    WriteTextFile(folder.Path() / "logs", "a file where the folder should be");
    auto factory = LoggingSetup::Create(folder.Path(), std::nullopt, std::chrono::system_clock::now());
    EXPECT_EQ(factory->CurrentLogPath(), fs::path());
    // Without a level passed in, Information is enabled, and losing the file does not change that.
    EXPECT_TRUE(factory->CreateLogger("Test")->IsEnabled(LogLevel::Information));
    factory->Dispose();
}

TEST(RedactingConsoleFormatter, ColoursOnlyTheLinesOwnLevelTag) {
    // The text holds a second tag, [Error], which has to stay plain: only the tag of the line's
    // own level is coloured.
    const std::string line = "2026-01-01T00:00:00.0000000+00:00 [Warning] Cat saw [Error] in text";
    EXPECT_EQ(RedactingConsoleFormatter::ColorLevel(line, LogLevel::Warning),
              "2026-01-01T00:00:00.0000000+00:00 \x1b[1m\x1b[33m[Warning]\x1b[39m\x1b[49m\x1b[22m Cat saw "
              "[Error] in text");
    // Critical sets a background as well as a foreground. The closing codes are the same for both
    // levels: default foreground, default background, normal weight.
    EXPECT_EQ(RedactingConsoleFormatter::ColorLevel("x [Critical] y", LogLevel::Critical),
              "x \x1b[1m\x1b[41m\x1b[37m[Critical]\x1b[39m\x1b[49m\x1b[22m y");
    // The tag is matched with its exact case, and a line without a match comes back unchanged.
    EXPECT_EQ(RedactingConsoleFormatter::ColorLevel("x [warning] y", LogLevel::Warning), "x [warning] y");
    // Colour needs the first argument false and the second true; a true first argument wins even
    // when the second would allow it.
    EXPECT_FALSE(RedactingConsoleFormatter::ShouldColor(true, true));
    EXPECT_FALSE(RedactingConsoleFormatter::ShouldColor(false, false));
    EXPECT_TRUE(RedactingConsoleFormatter::ShouldColor(false, true));
}

}  // namespace

namespace {

TEST(LoggingSetup, AFullFileRollsUnderItsStableNameAndTheRotationStaysAtFourFiles) {
    TempFolder folder;
    const auto start = LocalTime(2026, 7, 8, 9, 10, 11);
    auto factory = LoggingSetup::Create(folder.Path(), LogLevel::Information, start);
    auto logger = factory->CreateLogger("Roll");
    static constexpr LogEvent line{1, "Line", LogLevel::Information, "{Text}"};
    const std::string text(1000, 'r');
    // About five megabytes: enough to fill the base file and every numbered one more than once. The
    // console's copy is captured so that it does not flood the test output.
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 5000; ++i) Log::Write(*logger, line, text);
    // Comes before the captured output is fetched, so that console lines still queued are part of
    // it.
    factory->Dispose();
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("[Information] Roll rrr"), std::string::npos);
    const fs::path logs = folder.Path() / "logs";
    // The base name stays in use throughout, without a process id, and only the numbers 1 to 3
    // exist beside it. Numbered names sort first because a digit comes before the "l" of "log".
    EXPECT_EQ(Names(logs),
              (std::vector<std::string>{"corvx-20260708-091011.1.log", "corvx-20260708-091011.2.log",
                                        "corvx-20260708-091011.3.log", "corvx-20260708-091011.log"}));
    for (const auto& entry : fs::directory_iterator(logs))
        EXPECT_LE(fs::file_size(entry.path()), LoggingSetup::FileSizeLimit) << entry.path();
}

}  // namespace

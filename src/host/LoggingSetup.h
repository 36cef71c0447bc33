// The windowed run's logging: the --log-level option, a coloured console sink and a per-run log file
// in the save folder's "logs" folder, each written from its own queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"

namespace corvx {

struct LogLevelChoice {
    std::optional<LogLevel> Level;     // none: the default (information)
    std::optional<std::string> Error;  // the refusal of an unknown value
};

// The factory of a run; Dispose drains both queues and closes the file. Loggers handed out stay safe to
// use afterwards and write nothing.
class LogFactory : public ILoggerFactory {
public:
    struct Shared;
    explicit LogFactory(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    ~LogFactory() override;
    std::shared_ptr<ILogger> CreateLogger(const std::string& category) override;
    void Dispose();
    // The file the run is writing, or empty when it logs to the console only.
    std::filesystem::path CurrentLogPath() const;

private:
    std::shared_ptr<Shared> shared_;
};

class LoggingSetup {
public:
    // A factory writing every entry of `minimum` and above of the categories named (a name, or a name
    // followed by "." and more) as one composed line (the layout of the log file) to `stream`, from any
    // thread. A headless playtest gives its level's warnings to the tool that started it this way.
    static std::shared_ptr<ILoggerFactory> StreamFactory(std::ostream& stream, LogLevel minimum,
                                                         std::vector<std::string> categories);
    // The categories of a level's loading and play: what a headless playtest shows.
    static std::vector<std::string> LevelCategories() {
        return {"Game", "Content.Levels", "Content.Xml", "Content.Packs", "Playtest"};
    }

    static constexpr uintmax_t FileSizeLimit = 1048576;
    static constexpr int FilesInRotation = 4;
    static constexpr size_t OlderFilesKept = 9;

    // The value after "--log-level" in the list CommandLine::SplitJoinedValues answers (so
    // "--log-level=warn" too); none without one, an error naming the value for a word it does not know.
    static LogLevelChoice ParseLevel(const std::vector<std::string>& args);
    // Console sink always; the file sink when the logs folder can be made. Never throws for a folder or
    // file that cannot be written: the run then logs to the console only.
    static std::shared_ptr<LogFactory> Create(const std::filesystem::path& saveFolder,
                                              std::optional<LogLevel> level,
                                              std::chrono::system_clock::time_point start);
    // "corvx-yyyyMMdd-HHmmss.log" in local time, or "corvx-yyyyMMdd-HHmmss-<pid>.log".
    static std::string LogFileName(std::chrono::system_clock::time_point start,
                                   std::optional<int64_t> processId = std::nullopt);
    // The six header lines joined by line feeds, without a final one.
    static std::string ComposeHeader();
    // Appends the header and a line feed, creating the file; failures are ignored.
    static void WriteHeader(const std::filesystem::path& path);
    // Keeps the nine newest of the game's own log files directly in the folder (regular files named as
    // LogFileName names them, with a roll number or not); one that cannot be deleted is skipped. A folder
    // that cannot be listed, or that is a link, is left alone.
    static void PruneOldLogs(const std::filesystem::path& logsFolder);
    // False when the folder cannot be made, or a link stands in its place (never followed).
    static bool TryCreateLogDirectory(const std::filesystem::path& logsFolder);
    // "corvx-yyyyMMdd-HHmmss[-pid][.n].log".
    static bool IsGameLogFileName(std::string_view name);
};

}  // namespace corvx

// spdlog sinks behind the engine's logger factory, log file naming, header, rotation and pruning.
#include "host/LoggingSetup.h"

#include <fcntl.h>
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/details/thread_pool.h>
#include <spdlog/sinks/base_sink.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <shared_mutex>

#include "host/ConsoleFormat.h"
#include "host/posix/DeviceReport.h"
#include "render/NoFollowFile.h"

namespace corvx {

namespace fs = std::filesystem;

namespace {

spdlog::level::level_enum ToSpdlog(LogLevel level) {
    return static_cast<spdlog::level::level_enum>(static_cast<int>(level));
}

LogLevel FromSpdlog(spdlog::level::level_enum level) {
    return static_cast<LogLevel>(static_cast<int>(level));
}

// A log file for appending (or anew), never through a link: a link planted under the file's name would
// have the game write wherever it points.
std::FILE* OpenLogFile(const fs::path& path, bool truncate) {
    return NoFollowFile::OpenForWriting(path, truncate).File;
}

// A name the game gives its log files: "corvx-yyyyMMdd-HHmmss", then "-<pid>" and ".<n>" when present.
bool IsGameLogName(std::string_view name) {
    const auto digits = [&name](size_t count) {
        if (name.size() < count) return false;
        for (size_t i = 0; i < count; ++i)
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
        name.remove_prefix(count);
        return true;
    };
    const auto take = [&name](std::string_view text) {
        if (!name.starts_with(text)) return false;
        name.remove_prefix(text.size());
        return true;
    };
    const auto number = [&name] {
        size_t count = 0;
        while (count < name.size() && count < 10 && std::isdigit(static_cast<unsigned char>(name[count])))
            ++count;
        name.remove_prefix(count);
        return count > 0;
    };
    if (!take("corvx-") || !digits(8) || !take("-") || !digits(6)) return false;
    if (take("-") && !number()) return false;
    if (take(".log")) return name.empty();
    return take(".") && number() && take(".log") && name.empty();
}

// Entries arrive composed (and redacted); the console colours the level tag per stream.
class ConsoleSink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        const LogLevel level = FromSpdlog(msg.level);
        const std::string_view line(msg.payload.data(), msg.payload.size());
        std::string text = RedactingConsoleFormatter::ShouldColor(level)
                               ? RedactingConsoleFormatter::ColorLevel(line, level)
                               : std::string(line);
        text.push_back('\n');
        std::FILE* stream = level >= LogLevel::Error ? stderr : stdout;
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
    }
    void flush_() override {
        std::fflush(stdout);
        std::fflush(stderr);
    }
};

}  // namespace

// Appends to the log file and rolls it at the size limit under a stable base name ("x.log" moves to
// "x.1.log", "x.1.log" to "x.2.log", ...). When a file cannot be opened it asks once for another name.
// Outside the file's unnamed namespace: the factory's shared state holds one.
class FileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    using OpenErrorHandler = std::function<std::optional<fs::path>(const fs::path& failed)>;

    FileSink(fs::path path, OpenErrorHandler onOpenError)
        : path_(std::move(path)), onOpenError_(std::move(onOpenError)) {
        Open(false);
    }
    ~FileSink() override {
        if (file_) std::fclose(file_);
    }
    fs::path CurrentPath() {
        std::lock_guard guard(mutex_);
        return file_ ? path_ : fs::path();
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (!file_) return;
        const size_t length = msg.payload.size() + 1;
        if (written_ > 0 && written_ + length > LoggingSetup::FileSizeLimit) Roll();
        if (!file_) return;
        std::fwrite(msg.payload.data(), 1, msg.payload.size(), file_);
        std::fputc('\n', file_);
        // Each line reaches the file at once: a crash that ends the process must not lose the lines
        // that explain it.
        std::fflush(file_);
        written_ += length;
    }
    void flush_() override {
        if (file_) std::fflush(file_);
    }

private:
    static fs::path Numbered(const fs::path& base, int number) {
        fs::path numbered = base;
        numbered.replace_filename(base.stem().string() + "." + std::to_string(number) +
                                  base.extension().string());
        return numbered;
    }

    void Open(bool truncate) {
        file_ = OpenLogFile(path_, truncate);
        if (!file_) {
            std::optional<fs::path> other = onOpenError_ ? onOpenError_(path_) : std::nullopt;
            if (!other) return;
            path_ = *other;
            file_ = OpenLogFile(path_, false);
            if (!file_) return;
        }
        std::fseek(file_, 0, SEEK_END);
        const long size = std::ftell(file_);
        written_ = size > 0 ? static_cast<uintmax_t>(size) : 0;
    }

    void Roll() {
        std::fclose(file_);
        file_ = nullptr;
        std::error_code ignored;
        for (int number = LoggingSetup::FilesInRotation - 1; number > 1; --number)
            fs::rename(Numbered(path_, number - 1), Numbered(path_, number), ignored);
        fs::rename(path_, Numbered(path_, 1), ignored);
        Open(true);
    }

    fs::path path_;
    OpenErrorHandler onOpenError_;
    std::FILE* file_ = nullptr;
    uintmax_t written_ = 0;
};

namespace {

std::string LocalStamp(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace

// Everything the loggers and the file sink's callback share for the factory's lifetime.
struct LogFactory::Shared {
    std::shared_mutex lock;  // writers share it; Dispose takes it alone
    bool disposed = false;
    LogLevel minimum = LogLevel::Information;
    std::vector<std::shared_ptr<spdlog::details::thread_pool>> pools;
    std::vector<std::shared_ptr<spdlog::async_logger>> loggers;
    std::shared_ptr<FileSink> fileSink;
    std::atomic<int> switched{0};
};

namespace {

constexpr const char* ConsoleLoggerName = "console";

class SinkLogger final : public ILogger {
public:
    SinkLogger(std::shared_ptr<LogFactory::Shared> shared, std::string category)
        : shared_(std::move(shared)), category_(std::move(category)) {}

    bool IsEnabled(LogLevel level) const override {
        return level != LogLevel::None && level >= shared_->minimum;
    }

    void Write(LogLevel level, const LogEvent& event, const std::string& message,
               const std::string& exception) override {
        if (!IsEnabled(level)) return;
        const std::string line = LogEntryFormat::Compose(level, category_, message, exception);
        std::shared_lock guard(shared_->lock);
        if (shared_->disposed) return;
        for (const auto& logger : shared_->loggers) {
            if (event.shownPlainly && logger->name() == ConsoleLoggerName) continue;
            logger->log(ToSpdlog(level), spdlog::string_view_t(line));
        }
    }

private:
    std::shared_ptr<LogFactory::Shared> shared_;
    std::string category_;
};

// Entries a sink's queue holds before a writer waits for the sink to catch up (a full queue holds the
// writer back, it never drops a line). Every slot is built and its memory touched when the queue is made,
// before the first frame, some 350 bytes a slot: 8192 slots of both sinks cost about 25 ms of start-up,
// 1024 still some 200 page faults (4-6 ms); 256 cover the burst of a start, and a longer burst only waits
// for the writing thread, which keeps up with a line in microseconds.
constexpr size_t QueueSlots = 256;

std::shared_ptr<spdlog::async_logger> QueuedLogger(LogFactory::Shared& shared, const char* name,
                                                   spdlog::sink_ptr sink, LogLevel level) {
    auto pool = std::make_shared<spdlog::details::thread_pool>(QueueSlots, 1);
    auto logger = std::make_shared<spdlog::async_logger>(name, std::move(sink), pool,
                                                         spdlog::async_overflow_policy::block);
    logger->set_level(ToSpdlog(level));
    shared.pools.push_back(std::move(pool));
    return logger;
}

}  // namespace

LogFactory::~LogFactory() {
    Dispose();
}

std::shared_ptr<ILogger> LogFactory::CreateLogger(const std::string& category) {
    return std::make_shared<SinkLogger>(shared_, category);
}

void LogFactory::Dispose() {
    std::unique_lock guard(shared_->lock);
    if (shared_->disposed) return;
    shared_->disposed = true;
    // Dropping the loggers and then the pools drains each queue: a pool's threads finish every queued
    // entry before they stop.
    shared_->loggers.clear();
    shared_->pools.clear();
}

fs::path LogFactory::CurrentLogPath() const {
    return shared_->fileSink ? shared_->fileSink->CurrentPath() : fs::path();
}

namespace {

class StreamLogFactory final : public ILoggerFactory, public std::enable_shared_from_this<StreamLogFactory> {
public:
    StreamLogFactory(std::ostream& stream, LogLevel minimum, std::vector<std::string> categories)
        : stream_(stream), minimum_(minimum), categories_(std::move(categories)) {}

    std::shared_ptr<ILogger> CreateLogger(const std::string& category) override {
        const bool shown =
            std::any_of(categories_.begin(), categories_.end(), [&category](const std::string& c) {
                return category == c || (category.starts_with(c) && category[c.size()] == '.');
            });
        return std::make_shared<Logger>(shared_from_this(), category, shown ? minimum_ : LogLevel::None);
    }

private:
    class Logger final : public ILogger {
    public:
        Logger(std::shared_ptr<StreamLogFactory> factory, std::string category, LogLevel minimum)
            : factory_(std::move(factory)), category_(std::move(category)), minimum_(minimum) {}
        bool IsEnabled(LogLevel level) const override {
            return level != LogLevel::None && minimum_ != LogLevel::None && level >= minimum_;
        }
        void Write(LogLevel level, const LogEvent&, const std::string& message,
                   const std::string& exception) override {
            if (!IsEnabled(level)) return;
            const std::string line = LogEntryFormat::Compose(level, category_, message, exception) + "\n";
            std::lock_guard guard(factory_->lock_);
            factory_->stream_ << line << std::flush;
        }

    private:
        std::shared_ptr<StreamLogFactory> factory_;
        std::string category_;
        LogLevel minimum_;
    };

    std::ostream& stream_;
    LogLevel minimum_;
    std::vector<std::string> categories_;
    std::mutex lock_;
};

}  // namespace

std::shared_ptr<ILoggerFactory> LoggingSetup::StreamFactory(std::ostream& stream, LogLevel minimum,
                                                            std::vector<std::string> categories) {
    return std::make_shared<StreamLogFactory>(stream, minimum, std::move(categories));
}

LogLevelChoice LoggingSetup::ParseLevel(const std::vector<std::string>& args) {
    static const std::string option = "--log-level";
    std::optional<std::string> value;
    const auto found = std::find(args.begin(), args.end(), option);
    if (found != args.end() && found + 1 != args.end()) value = *(found + 1);
    LogLevelChoice choice;
    if (!value || value->empty()) return choice;
    std::string lower = *value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c < 128 ? std::tolower(c) : c); });
    static const std::pair<const char*, LogLevel> words[] = {{"trace", LogLevel::Trace},
                                                             {"debug", LogLevel::Debug},
                                                             {"info", LogLevel::Information},
                                                             {"warn", LogLevel::Warning},
                                                             {"error", LogLevel::Error}};
    for (const auto& [word, level] : words) {
        if (lower == word) {
            choice.Level = level;
            return choice;
        }
    }
    choice.Error = "Unknown " + option + " '" + *value + "'. Expected trace, debug, info, warn or error.";
    return choice;
}

std::string LoggingSetup::LogFileName(std::chrono::system_clock::time_point start,
                                      std::optional<int64_t> processId) {
    std::string name = "corvx-" + LocalStamp(start);
    if (processId) name += "-" + std::to_string(*processId);
    return name + ".log";
}

std::string LoggingSetup::ComposeHeader() {
    return "Corvanta\nRelease version\nVersion: " + AppVersion::Current() +
           "\nOS: " + DeviceReport::OperatingSystem() + "\nCPU: " + DeviceReport::Processor() +
           "\nRAM: " + DeviceReport::Memory();
}

void LoggingSetup::WriteHeader(const fs::path& path) {
    std::FILE* file = OpenLogFile(path, false);
    if (!file) return;
    const std::string header = ComposeHeader() + "\n";
    std::fwrite(header.data(), 1, header.size(), file);
    std::fclose(file);
}

bool LoggingSetup::TryCreateLogDirectory(const fs::path& logsFolder) {
    // A link in its place may lead anywhere outside the save folder: it is not followed, and the run
    // logs to the console only.
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(logsFolder, error))) return false;
    fs::create_directories(logsFolder, error);
    return !error && fs::is_directory(fs::symlink_status(logsFolder, error)) && !error;
}

bool LoggingSetup::IsGameLogFileName(std::string_view name) {
    return IsGameLogName(name);
}

void LoggingSetup::PruneOldLogs(const fs::path& logsFolder) {
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    std::error_code error;
    fs::directory_iterator entries(logsFolder, error);
    if (error) return;
    // Only the game's own files: a regular file (never a link, whatever it points at) under a name the
    // game gives its logs. Other "corvx-*.log" files are someone else's.
    if (fs::is_symlink(fs::symlink_status(logsFolder, error)) || error) return;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!IsGameLogName(name)) continue;
        std::error_code statError;
        if (!fs::is_regular_file(entry.symlink_status(statError)) || statError) continue;
        const fs::file_time_type written = entry.last_write_time(statError);
        if (!statError) files.emplace_back(written, entry.path());
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = OlderFilesKept; i < files.size(); ++i) {
        std::error_code ignored;
        fs::remove(files[i].second, ignored);
    }
}

std::shared_ptr<LogFactory> LoggingSetup::Create(const fs::path& saveFolder, std::optional<LogLevel> level,
                                                 std::chrono::system_clock::time_point start) {
    const LogLevel chosen = level.value_or(LogLevel::Information);
    auto shared = std::make_shared<LogFactory::Shared>();
    shared->minimum = chosen;
    shared->loggers.push_back(
        QueuedLogger(*shared, ConsoleLoggerName, std::make_shared<ConsoleSink>(), chosen));

    const fs::path logsFolder = saveFolder / "logs";
    if (TryCreateLogDirectory(logsFolder)) {
        PruneOldLogs(logsFolder);
        const fs::path logPath = logsFolder / LogFileName(start);
        WriteHeader(logPath);
        // Raw pointer: the sink belongs to the factory's state, which outlives every call of it.
        LogFactory::Shared* state = shared.get();
        auto sink = std::make_shared<FileSink>(logPath, [state, logsFolder, start](const fs::path&) {
            if (state->switched.exchange(1) != 0) return std::optional<fs::path>();
            const fs::path other = logsFolder / LogFileName(start, static_cast<int64_t>(getpid()));
            WriteHeader(other);
            return std::optional<fs::path>(other);
        });
        shared->fileSink = sink;
        shared->loggers.push_back(QueuedLogger(*shared, "file", std::move(sink), chosen));
    }
    return std::make_shared<LogFactory>(std::move(shared));
}

}  // namespace corvx

// Structured logging front end: per-category loggers from an installable factory, static log events
// with named placeholders, and the event formatting ("{ElapsedMs:F1}"). Sinks live in the host.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace corvx {

// Levels in ascending severity; None disables logging.
enum class LogLevel { Trace = 0, Debug = 1, Information = 2, Warning = 3, Error = 4, Critical = 5, None = 6 };

// "Trace", "Debug", "Information", "Warning", "Error", "Critical" (empty text for None).
std::string_view LogLevelName(LogLevel level);

// One log event, defined once as a static constant by the code that logs it.
struct LogEvent {
    int id;                 // any stable number; never shown in a line
    std::string_view name;  // the event's identity
    LogLevel level;
    std::string_view
        messageTemplate;  // named placeholders in braces, e.g. "Loaded '{Name}' in {ElapsedMs:F1} ms"
    // The run also writes the event as a plain line on standard error (a refusal in the player's words):
    // the console leaves it out, so that it is said once; the log file keeps it.
    bool shownPlainly = false;
};

// A placeholder value: kept as text, numbers written culture-independently.
class LogValue {
public:
    LogValue(std::string_view s) : text_(s) {}
    LogValue(const std::string& s) : text_(s) {}
    LogValue(const char* s) : text_(s ? s : "") {}
    LogValue(bool b) : text_(b ? "True" : "False") {}
    LogValue(int v) : text_(std::to_string(v)) {}
    LogValue(long v) : text_(std::to_string(v)) {}
    LogValue(long long v) : text_(std::to_string(v)) {}
    LogValue(unsigned v) : text_(std::to_string(v)) {}
    LogValue(unsigned long v) : text_(std::to_string(v)) {}
    LogValue(unsigned long long v) : text_(std::to_string(v)) {}
    LogValue(float v) : number_(v), isNumber_(true) {}
    LogValue(double v) : number_(v), isNumber_(true) {}

    // The text form; `format` is empty or a fixed-point format "F0", "F1", "F2", ...
    std::string Format(std::string_view format) const;

private:
    std::string text_;
    double number_ = 0;
    bool isNumber_ = false;
};

// Fills the placeholders of a template with the values in template order. A placeholder without a
// value stays as written; "{{" and "}}" stand for literal braces.
std::string FormatLogTemplate(std::string_view messageTemplate, const std::vector<LogValue>& values);

// Control characters (but line breaks and tabs) and bytes that are not well-formed UTF-8 as "\xNN",
// so that bytes read from a broken file cannot garble a log line or a terminal.
std::string EscapeForLog(std::string_view text);
// "std::system_error", "corvx::GameScene": the demangled name of a type.
std::string ReadableTypeName(const std::type_info& type);
// The same without its namespaces ("GameScene"); template names are kept whole.
std::string ShortTypeName(const std::type_info& type);

// Text form of an exception for a log line: its type and message, with nested exceptions.
std::string DescribeException(const std::exception& ex);

class ILogger {
public:
    virtual ~ILogger() = default;
    virtual bool IsEnabled(LogLevel level) const = 0;
    // `exception` is empty when the event carries none.
    virtual void Write(LogLevel level, const LogEvent& event, const std::string& message,
                       const std::string& exception) = 0;
};

class ILoggerFactory {
public:
    virtual ~ILoggerFactory() = default;
    virtual std::shared_ptr<ILogger> CreateLogger(const std::string& category) = 0;
};

class Log {
public:
    // The factory together with the loggers it created; replaced as a whole.
    struct State {
        std::shared_ptr<ILoggerFactory> Factory;
        std::shared_ptr<std::map<std::string, std::shared_ptr<ILogger>, std::less<>>> Loggers;
        std::shared_ptr<std::mutex> LoggersLock;

        bool operator==(const State&) const = default;
        std::string ToString() const;
    };

    // Installs a logger factory; nullptr installs the do-nothing factory. Loggers handed out before
    // stay valid for whoever holds them.
    static void Factory(std::shared_ptr<ILoggerFactory> factory);
    // The logger of a category (exact, case-sensitive name). Ask at every logging site.
    static std::shared_ptr<ILogger> For(std::string_view category);
    static std::shared_ptr<const State> NewState(std::shared_ptr<ILoggerFactory> factory);
    static std::shared_ptr<const State> Current();

    // Logs one event: formats the template only when the event's level is enabled.
    template <typename... Args>
    static void Write(ILogger& logger, const LogEvent& event, const Args&... args) {
        if (!logger.IsEnabled(event.level)) return;
        logger.Write(event.level, event, FormatLogTemplate(event.messageTemplate, {LogValue(args)...}), {});
    }
    // The same, answering the event's message whether or not its level is enabled: a refusal that is
    // shown elsewhere too (to the player) in the words of its log line.
    template <typename... Args>
    static std::string WriteAndTell(ILogger& logger, const LogEvent& event, const Args&... args) {
        std::string message = FormatLogTemplate(event.messageTemplate, {LogValue(args)...});
        if (logger.IsEnabled(event.level)) logger.Write(event.level, event, message, {});
        return message;
    }
    template <typename... Args>
    static void WriteException(ILogger& logger, const LogEvent& event, const std::exception& ex,
                               const Args&... args) {
        if (!logger.IsEnabled(event.level)) return;
        logger.Write(event.level, event, FormatLogTemplate(event.messageTemplate, {LogValue(args)...}),
                     DescribeException(ex));
    }
};

// The one layout of a log line, shared by the console and file sinks.
class LogEntryFormat {
public:
    // Local time (round-trip form with 7 fraction digits and offset), " [Level] ", category, " ",
    // message, then "\n" and the exception when there is one; user names redacted throughout.
    static std::string Compose(LogLevel level, std::string_view category, std::string_view message,
                               std::string_view exception);
    static std::string Redact(std::string_view text);
    // The names to redact, longest first (resolved once).
    static const std::vector<std::string>& UserNames();
    // Builds the list from a login name and a home folder (either may be empty); exposed for tests.
    static std::vector<std::string> BuildUserNames(std::string_view loginName, std::string_view homeFolder);
    static std::string RedactWith(std::string_view text, const std::vector<std::string>& names);
    // Current local time in the round-trip form, e.g. 2026-03-14T09:26:53.5897932+01:00.
    static std::string Timestamp();
};

class MemoryReport {
public:
    static std::string Describe();
    static int64_t WorkingSetMegabytes();
    static int64_t HeapMegabytes();
};

class AppVersion {
public:
    static const std::string& Current();
    static std::string Resolve();
    static std::string Abbreviate(std::string_view version);
    static bool IsHex(std::string_view text);
};

}  // namespace corvx

// The fatal-signal handlers and the crash report they leave.
#include "host/posix/FatalSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace corvx {

namespace {

// Leaves a trace when a fatal signal ends the process and reads it back afterwards. Install copies
// both paths into static buffers and registers the handler, which appends a line to the log,
// writes a small key=value report and raises the signal again. TakeReport later parses that report
// and deletes it, so the keys written in OnFatalSignal and those read there must match. All that
// runs inside the handler has to stay async-signal-safe: no allocation, no locks, no streams.
constexpr std::array<int, 5> Handled = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t PathCapacity = 4096;

// Copied at installation: a handler may not allocate or take locks.
char logPath[PathCapacity] = {};
char reportPath[PathCapacity] = {};
// A stack of its own, so that a stack overflow can still be reported.
alignas(16) char alternateStack[64 * 1024];
// Keeps Uninstall from resetting signal actions when Install has not run.
bool installed = false;

// A fixed-size text buffer filled with async-signal-safe steps only.
struct Line {
    // Not zero-terminated; length tells how much is filled. Text beyond 512 bytes is dropped.
    char text[512];
    size_t length = 0;
    void Add(const char* piece) {
        while (*piece && length < sizeof(text)) text[length++] = *piece++;
    }
    // Collects the digits from the last to the first, pads with zeros and copies them out
    // backwards: 7 with width 2 is held as "70" and written as "07".
    void AddNumber(long long value, int width = 0) {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        // Negated as unsigned, because the smallest long long has no positive counterpart.
        unsigned long long rest =
            negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0 && count < 24);
        while (count < width && count < 24) digits[count++] = '0';
        if (negative) Add("-");
        while (count > 0 && length < sizeof(text)) text[length++] = digits[--count];
    }
};

// UTC calendar date of a day count since 1970 (H. Hinnant's civil_from_days), free of library calls.
void AddUtcTime(Line& line, time_t seconds) {
    // A negative remainder would spoil the time of day.
    if (seconds < 0) seconds = 0;
    const long long rest = seconds % 86400;
    // Counts from 1 March of year 0, so a leap day is the last day of its year. Day 19782 gives z
    // = 739250, era 5, doe 8765, yoe 23, doy 365 and mp 11, which is 29 February 2024.
    const long long z = seconds / 86400 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    line.AddNumber(year, 4);
    line.Add("-");
    line.AddNumber(month, 2);
    line.Add("-");
    line.AddNumber(day, 2);
    line.Add("T");
    line.AddNumber(rest / 3600, 2);
    line.Add(":");
    line.AddNumber(rest / 60 % 60, 2);
    line.Add(":");
    line.AddNumber(rest % 60, 2);
    line.Add("Z");
}

// write may take only part of the text, hence the loop. On an error the rest is given up, as the
// handler has nowhere to report it.
void WriteAll(int fd, const Line& line) {
    size_t done = 0;
    while (done < line.length) {
        const ssize_t written = write(fd, line.text + done, line.length - done);
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

void OnFatalSignal(int signal) {
    const int savedErrno = errno;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // An empty path means there is no file to write: CopyPath leaves one for a path that is too
    // long.
    if (logPath[0] != '\0') {
        const int fd = open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            Line line;
            AddUtcTime(line, now.tv_sec);
            line.Add(" [Critical] Sdl.Host Fatal signal ");
            line.Add(FatalSignals::SignalName(signal));
            line.Add(" (");
            line.AddNumber(signal);
            line.Add("); the game stopped.\n");
            WriteAll(fd, line);
            close(fd);
        }
    }
    if (reportPath[0] != '\0') {
        // Truncates, unlike the log above, so the report describes the latest crash alone.
        const int fd = open(reportPath, O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            Line line;
            line.Add("signal=");
            line.AddNumber(signal);
            line.Add("\nname=");
            line.Add(FatalSignals::SignalName(signal));
            line.Add("\ntime=");
            AddUtcTime(line, now.tv_sec);
            line.Add("\n");
            WriteAll(fd, line);
            Line log;
            log.Add("log=");
            WriteAll(fd, log);
            // A Line of its own gives the path a whole buffer instead of what the other fields
            // leave.
            Line path;
            path.Add(logPath);
            path.Add("\n");
            WriteAll(fd, path);
            // Pushes the report to the disk before the process ends.
            fsync(fd);
            close(fd);
        }
    }
    errno = savedErrno;
    // The default action ends the process as the signal would have (a core dump where the system keeps
    // them); the handler was reset on entry and the signal is not blocked (SA_NODEFER).
    raise(signal);
}

void CopyPath(char* target, const std::filesystem::path& path) {
    const std::string text = path.string();
    // Strictly less, which leaves a byte for the closing zero.
    const size_t length = text.size() < PathCapacity ? text.size() : 0;  // a longer path is left out
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

}  // namespace

void FatalSignals::Install(const std::filesystem::path& logFile, const std::filesystem::path& reportFile) {
    // The paths are filled before any handler is registered, since a signal may arrive right after
    // sigaction.
    CopyPath(logPath, logFile);
    CopyPath(reportPath, reportFile);
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    // The alternate stack holds for the calling thread; other threads handle the signal on their
    // own stacks.
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action on entry, so a second fault inside the handler ends
    // the process instead of looping.
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    for (const int signal : Handled) sigaction(signal, &action, nullptr);
    installed = true;
}

void FatalSignals::Uninstall() {
    if (!installed) return;
    // The actions go back to default before the paths are cleared, so a handler started later
    // cannot find them half gone. The alternate stack stays registered, which is fine for a static
    // buffer.
    for (const int signal : Handled) Ignore(signal);
    logPath[0] = reportPath[0] = '\0';
    installed = false;
}

// Restores the default action; it does not make the process ignore the signal, which for the
// handled ones still ends it.
void FatalSignals::Ignore(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// Returns string literals, so the handler can call it without allocating.
const char* FatalSignals::SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

namespace {

// The report's text, read without following a link and without waiting on a FIFO; the reason when the
// file is not one the handler could have written.
std::string ReadReportText(const std::filesystem::path& reportFile, std::string& unreadable) {
    const int fd = ::open(reportFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        unreadable = errno == ELOOP ? "it is a link" : std::strerror(errno);
        return {};
    }
    std::string text;
    // Checks the opened descriptor rather than the path, so the file examined is the file read.
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        unreadable = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        unreadable = "it is not a regular file";
    } else if (static_cast<uintmax_t>(status.st_size) > FatalSignals::ReportLimit) {
        unreadable = "it is " + std::to_string(status.st_size) + " bytes, more than the " +
                     std::to_string(FatalSignals::ReportLimit) + " a report takes";
    } else {
        char buffer[4096];
        ssize_t got = 0;
        // The limit is tested again while reading because the file may grow after fstat; the text
        // overshoots it by one buffer at most.
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= FatalSignals::ReportLimit)
            text.append(buffer, static_cast<size_t>(got));
        if (got < 0) unreadable = std::strerror(errno);
        if (text.size() > FatalSignals::ReportLimit) unreadable = "it grew beyond a report's size";
    }
    ::close(fd);
    // Once there is a reason, text read so far is dropped and no half report is parsed.
    return unreadable.empty() ? text : std::string();
}

}  // namespace

std::optional<FatalSignals::Report> FatalSignals::TakeReport(const std::filesystem::path& reportFile) {
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link counts as present and is
    // reported and removed below.
    if (std::filesystem::symlink_status(reportFile, error).type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    Report report;
    std::istringstream in(ReadReportText(reportFile, report.Unreadable));
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first "=", so a log path may contain more of them. Lines without one are
        // skipped, and a repeated key keeps its last value.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "signal") {
            std::istringstream number(value);
            number >> report.Signal;
        } else if (key == "name") {
            report.Name = value;
        } else if (key == "time") {
            report.Time = value;
        } else if (key == "log") {
            report.LogFile = value;
        }
    }
    // An earlier reason is kept. A value that is not a number reads as 0 and ends up here.
    if (report.Unreadable.empty() && report.Signal <= 0) report.Unreadable = "it names no signal";
    // A link goes, not what it points to.
    std::filesystem::remove(reportFile, error);
    // Fills in the name when the report had none; a number outside the five handled signals gives
    // "signal".
    if (report.Name.empty()) report.Name = SignalName(report.Signal);
    return report;
}

// Gives, for example, "Fatal signal SIGSEGV (11) at 2024-02-29T12:34:56Z"; without a time the text
// ends at the bracket.
std::string FatalSignals::Describe(const Report& report) {
    std::string text = "Fatal signal " + report.Name + " (" + std::to_string(report.Signal) + ")";
    if (!report.Time.empty()) text += " at " + report.Time;
    return text;
}

}  // namespace corvx

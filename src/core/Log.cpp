// Logging front end: the log state, event formatting, the log line layout with redaction.
#include "core/Log.h"

#include "core/LogOnce.h"

#include <cxxabi.h>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <typeinfo>

namespace corvx {

namespace {

// Hands out loggers by category, turns events and exceptions into text, and lays out finished log
// lines with user names replaced. Log::For reads the current state, finds or creates the
// category's logger in it, and wraps that logger in a OnceLogger while a LogOnce record is open on
// the thread. The state is replaced whole through atomic operations, while its map of loggers is
// read and changed under the state's own mutex. Until a factory is installed, the null classes
// accept events and discard them.
class NullLogger final : public ILogger {
public:
    // Answering false for every level lets Log::Write return before it formats the template.
    bool IsEnabled(LogLevel) const override { return false; }
    void Write(LogLevel, const LogEvent&, const std::string&, const std::string&) override {}
};

class NullLoggerFactory final : public ILoggerFactory {
public:
    std::shared_ptr<ILogger> CreateLogger(const std::string&) override {
        // One instance serves every category, since a NullLogger holds no state.
        static const auto logger = std::make_shared<NullLogger>();
        return logger;
    }
};

std::shared_ptr<const Log::State>& StateSlot() {
    // Built on first use, so code that logs while static objects are still being constructed finds
    // a state. The slot is touched only through the atomic load and store functions; a plain read
    // would race with Log::Factory.
    static std::shared_ptr<const Log::State> state = Log::NewState(nullptr);
    return state;
}

char FoldCase(char c) {
    // std::tolower takes only unsigned char values and EOF, so a negative char must be converted
    // first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

size_t FindIgnoreCase(std::string_view text, std::string_view needle, size_t from) {
    // An empty needle must not match: RedactWith would find it at every position, insert a
    // replacement each time and never finish.
    if (needle.empty() || text.size() < needle.size()) return std::string_view::npos;
    for (size_t i = from; i + needle.size() <= text.size(); ++i)
        if (EqualsIgnoreCase(text.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
            return "Trace";
        case LogLevel::Debug:
            return "Debug";
        case LogLevel::Information:
            return "Information";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
        case LogLevel::Critical:
            return "Critical";
        case LogLevel::None:
            break;
    }
    // None and values outside the enumeration end here.
    return "";
}

std::string EscapeForLog(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char byte) {
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 15];
    };
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F)
                escape(byte);
            else
                out += static_cast<char>(byte);
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence is kept; any other byte is shown as \xNN.
        size_t length = byte >= 0xC2 && byte <= 0xDF   ? 2
                        : byte >= 0xE0 && byte <= 0xEF ? 3
                        : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                       : 0;
        // The length is checked before any following byte is read, so a sequence cut off by the
        // end of the text is never read past it. Lead bytes C0, C1 and F5 to FF have length 0 and
        // fail here too.
        bool valid = length != 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // The second byte decides the remaining cases: after E0 or F0 a low one means an overlong
        // form, after ED a high one means a surrogate, and after F4 a high one means a value above
        // U+10FFFF.
        if (valid && length == 3) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            valid = !(byte == 0xE0 && second < 0xA0) && !(byte == 0xED && second >= 0xA0);
        } else if (valid && length == 4) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            valid = !(byte == 0xF0 && second < 0x90) && !(byte == 0xF4 && second >= 0x90);
        }
        if (!valid) {
            // Only the lead byte is consumed, so decoding resumes at the very next one: the bytes
            // E2 28 come out as \xE2 followed by an opening parenthesis.
            escape(byte);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates the result with malloc, so it is copied into a string and released
    // with std::free, which accepts null. On failure the mangled name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

std::string ShortTypeName(const std::type_info& type) {
    std::string name = ReadableTypeName(type);
    // With template arguments the last "::" may lie inside the brackets: cutting
    // "std::vector<corvx::Foo>" there would leave "Foo>".
    if (name.find('<') == std::string::npos) {
        const size_t scope = name.rfind("::");
        if (scope != std::string::npos) name.erase(0, scope + 2);
    }
    return name;
}

std::string LogValue::Format(std::string_view format) const {
    if (!isNumber_) return EscapeForLog(text_);
    // -1 selects the shortest text that reads back as the same double; it stays in force for an
    // empty or unrecognised format.
    int decimals = -1;
    if (format.size() >= 2 && (format[0] == 'F' || format[0] == 'f')) {
        int d = 0;
        auto [p, ec] = std::from_chars(format.data() + 1, format.data() + format.size(), d);
        // The digits must fill the rest of the format and lie within 0 to 15. "F1" turns 12.345
        // into "12.3", while "F16", "F-1" and "F1x" are ignored.
        if (ec == std::errc() && p == format.data() + format.size() && d >= 0 && d <= 15) decimals = d;
    } else if (format == "F" || format == "f") {
        decimals = 2;
    }
    char buf[64];
    std::to_chars_result r;
    if (decimals >= 0)
        r = std::to_chars(buf, buf + sizeof buf, number_, std::chars_format::fixed, decimals);
    else
        r = std::to_chars(buf, buf + sizeof buf, number_);
    if (r.ec != std::errc()) return "NaN";
    return std::string(buf, r.ptr);
}

std::string FormatLogTemplate(std::string_view tpl, const std::vector<LogValue>& values) {
    std::string out;
    out.reserve(tpl.size() + 16 * values.size());
    // Values are matched by position; the name inside the braces is never looked up. With the
    // values "a" and 12.345, "Loaded '{Name}' in {ElapsedMs:F1} ms" gives "Loaded 'a' in 12.3 ms".
    // Surplus values are ignored.
    size_t next = 0;
    for (size_t i = 0; i < tpl.size(); ++i) {
        char c = tpl[i];
        // Doubled braces must be tested before placeholders, otherwise "{{" would open one.
        if (c == '{' && i + 1 < tpl.size() && tpl[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < tpl.size() && tpl[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = tpl.find('}', i + 1);
            // An opening brace that is never closed is copied with everything after it.
            if (close == std::string_view::npos) {
                out.append(tpl.substr(i));
                break;
            }
            std::string_view hole = tpl.substr(i + 1, close - i - 1);
            std::string_view format;
            if (size_t colon = hole.find(':'); colon != std::string_view::npos)
                format = hole.substr(colon + 1);
            if (next < values.size())
                out += values[next++].Format(format);
            else
                out.append(tpl.substr(i, close - i + 1));
            // Moves to the closing brace; the loop's own increment then steps past it.
            i = close;
            continue;
        }
        out += c;
    }
    return out;
}

std::string DescribeException(const std::exception& ex) {
    // typeid on a reference to a polymorphic class gives the type actually thrown, not
    // std::exception.
    std::string text = ReadableTypeName(typeid(ex));
    text += ": ";
    text += EscapeForLog(ex.what());
    try {
        // Does nothing when ex carries no nested exception. Otherwise the inner one is caught
        // below and described by recursion, each level on a line of its own; one not derived from
        // std::exception ends the chain.
        std::rethrow_if_nested(ex);
    } catch (const std::exception& inner) {
        text += "\n ---> " + DescribeException(inner);
    } catch (...) {
        text += "\n ---> (unknown exception)";
    }
    return text;
}

std::string Log::State::ToString() const {
    size_t count = 0;
    // A State that did not come from NewState can hold null pointers. The count needs the lock
    // because other threads may be adding loggers.
    if (Loggers && LoggersLock) {
        std::lock_guard lock(*LoggersLock);
        count = Loggers->size();
    }
    return "State { Factory = " + std::string(Factory ? ReadableTypeName(typeid(*Factory)) : "null") +
           ", Loggers = " + std::to_string(count) + " }";
}

std::shared_ptr<const Log::State> Log::NewState(std::shared_ptr<ILoggerFactory> factory) {
    auto state = std::make_shared<State>();
    state->Factory = factory ? std::move(factory) : std::make_shared<NullLoggerFactory>();
    // Each state starts with an empty map, so no logger of an earlier factory is served after a
    // replacement. Map and mutex sit behind shared pointers, which lets CategoryLogger fill and
    // lock them through a const State.
    state->Loggers = std::make_shared<std::map<std::string, std::shared_ptr<ILogger>, std::less<>>>();
    state->LoggersLock = std::make_shared<std::mutex>();
    return state;
}

void Log::Factory(std::shared_ptr<ILoggerFactory> factory) {
    // The release store pairs with the acquire load in Current, so a thread that sees the new
    // pointer also sees the finished state behind it.
    std::atomic_store_explicit(&StateSlot(), NewState(std::move(factory)), std::memory_order_release);
}

std::shared_ptr<const Log::State> Log::Current() {
    return std::atomic_load_explicit(&StateSlot(), std::memory_order_acquire);
}

namespace {

// While a level file's record is open on the thread (LogOnce), a warning or an error the record has seen
// is not written again.
class OnceLogger final : public ILogger {
public:
    explicit OnceLogger(std::shared_ptr<ILogger> inner) : inner(std::move(inner)) {}
    bool IsEnabled(LogLevel level) const override { return inner->IsEnabled(level); }
    void Write(LogLevel level, const LogEvent& event, const std::string& message,
               const std::string& exception) override {
        // The level is tested first, so lines below Warning are never entered in the record or
        // held back by it.
        if (level >= LogLevel::Warning && !LogOnce::Admit(event.name, message)) return;
        inner->Write(level, event, message, exception);
    }

private:
    std::shared_ptr<ILogger> inner;
};

std::shared_ptr<ILogger> CategoryLogger(std::string_view category) {
    // This local pointer keeps one state alive for the whole call, even if another thread installs
    // a factory meanwhile.
    auto state = Log::Current();
    {
        std::lock_guard lock(*state->LoggersLock);
        if (auto it = state->Loggers->find(category); it != state->Loggers->end()) return it->second;
    }
    // Called with the lock released: a factory that itself asks for a logger would otherwise
    // deadlock on the non-recursive mutex.
    auto created = state->Factory->CreateLogger(std::string(category));
    std::lock_guard lock(*state->LoggersLock);
    // Two threads may both have created a logger for the same category. emplace keeps the first,
    // and both callers get that one.
    auto [it, inserted] = state->Loggers->emplace(std::string(category), std::move(created));
    return it->second;
}

}  // namespace

std::shared_ptr<ILogger> Log::For(std::string_view category) {
    std::shared_ptr<ILogger> logger = CategoryLogger(category);
    // The wrapper is made for each request and is not stored in the shared map, because the open
    // record belongs to this thread alone. If it is kept after the scope closes, Admit lets
    // everything through.
    if (LogOnce::IsOpen()) return std::make_shared<OnceLogger>(std::move(logger));
    return logger;
}

std::string LogEntryFormat::Timestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Keeps the fraction of the second in units of 100 ns: 589793200 ns become 5897932, printed
    // below with leading zeros to seven digits.
    auto ticks = duration_cast<nanoseconds>(now.time_since_epoch()).count() % 1000000000LL / 100;
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    long offset = local.tm_gmtoff / 60;
    // The sign is taken off before hours and minutes are split: an offset of -210 minutes prints
    // as -03:30.
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s.%07lld%c%02ld:%02ld", date, static_cast<long long>(ticks), sign,
                  offset / 60, offset % 60);
    return buf;
}

std::string LogEntryFormat::Compose(LogLevel level, std::string_view category, std::string_view message,
                                    std::string_view exception) {
    std::string text = Timestamp();
    text += " [";
    text += LogLevelName(level);
    text += "] ";
    text += category;
    text += ' ';
    text += message;
    if (!exception.empty()) {
        text += '\n';
        text += exception;
    }
    // Redaction runs on the finished line, so the category and the exception text are covered as
    // well as the message.
    return Redact(text);
}

std::vector<std::string> LogEntryFormat::BuildUserNames(std::string_view loginName,
                                                        std::string_view homeFolder) {
    std::vector<std::string> names;
    auto add = [&](std::string_view candidate) {
        bool blank = std::all_of(candidate.begin(), candidate.end(),
                                 [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        // Names under three characters are dropped, as they would match inside ordinary words.
        if (candidate.empty() || blank || candidate.size() < 3) return;
        for (const auto& n : names)
            if (EqualsIgnoreCase(n, candidate)) return;
        names.emplace_back(candidate);
    };
    add(loginName);
    std::string_view home = homeFolder;
    while (!home.empty() && home.back() == '/') home.remove_suffix(1);
    if (!home.empty()) {
        size_t slash = home.rfind('/');
        add(slash == std::string_view::npos ? home : home.substr(slash + 1));
    }
    // add appends to names, which could invalidate iterators, so the loop walks a copy. A
    // nine-letter name such as "developer" also yields "develo~".
    const auto snapshot = names;
    for (const auto& n : snapshot)
        if (n.size() > 8) add(n.substr(0, 6) + "~");
    // Longer names go first: replacing "develop" before "developer" would leave a stray "er"
    // behind the replacement.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return names;
}

std::string LogEntryFormat::RedactWith(std::string_view text, const std::vector<std::string>& names) {
    static constexpr std::string_view kReplacement = "[redactedUsername]";
    std::string out(text);
    for (const auto& name : names) {
        size_t pos = 0;
        while ((pos = FindIgnoreCase(out, name, pos)) != std::string::npos) {
            out.replace(pos, name.size(), kReplacement);
            // Skips the inserted text; a name such as "user" occurs in it and would be replaced
            // without end.
            pos += kReplacement.size();
        }
    }
    return out;
}

std::string LogEntryFormat::Redact(std::string_view text) {
    return RedactWith(text, UserNames());
}

}  // namespace corvx

// Log state, event formatting, line layout, redaction, memory text and version text.
#include <gtest/gtest.h>

#include <system_error>

#include <regex>
#include <stdexcept>
#include <thread>

#include "core/Log.h"
#include "support/CapturingLog.h"

using namespace corvx;
using corvx::testing::ScopedLogCapture;

namespace {
// Placeholders are filled by position, and F1 asks for one decimal.
constexpr LogEvent kLoaded{1, "Loaded", LogLevel::Debug, "Loaded '{Name}' in {ElapsedMs:F1} ms"};
constexpr LogEvent kFailed{2, "Failed", LogLevel::Error, "Could not load XML content '{FileName}'"};
}  // namespace

// The order matters: the first logger is fetched while no factory is set, and it stays silent even
// after the capture starts. Fetching the same category again then gives a working logger, so the
// silent one must not be cached for good.
TEST(Log, LoggerBeforeFactoryDropsAndLaterLoggerWorks) {
    Log::Factory(nullptr);
    auto early = Log::For("Content.Resources");
    EXPECT_FALSE(early->IsEnabled(LogLevel::Critical));
    ScopedLogCapture capture;
    Log::Write(*early, kLoaded, "a", 1.0);
    EXPECT_TRUE(capture->Entries().empty());
    Log::Write(*Log::For("Content.Resources"), kLoaded, "obj_star_idle", 12.345);
    ASSERT_EQ(capture->Entries().size(), 1u);
    EXPECT_EQ(capture->Entries()[0].message, "Loaded 'obj_star_idle' in 12.3 ms");
    EXPECT_EQ(capture->Entries()[0].category, "Content.Resources");
    EXPECT_EQ(capture->Entries()[0].eventName, "Loaded");
}

// The same category is enabled inside the block and disabled after it, so a logger cached during
// the capture must not be handed out once the capture has ended.
TEST(Log, NullFactoryDisablesLaterLoggers) {
    {
        ScopedLogCapture capture;
        EXPECT_TRUE(Log::For("Preferences")->IsEnabled(LogLevel::Trace));
    }
    EXPECT_FALSE(Log::For("Preferences")->IsEnabled(LogLevel::Error));
}

TEST(Log, CategoriesAreCaseSensitiveAndCached) {
    ScopedLogCapture capture;
    auto a = Log::For("Sdl.Host");
    // Comparing shared pointers compares identity: both calls must return the very same logger,
    // not just an equal one.
    EXPECT_EQ(a, Log::For("Sdl.Host"));
    EXPECT_NE(a, Log::For("sdl.host"));
}

TEST(Log, ConcurrentForReturnsOneLogger) {
    ScopedLogCapture capture;
    std::vector<std::shared_ptr<ILogger>> got(8);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot of a vector sized beforehand, so the results need no
    // lock. They are read after the joins.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { got[i] = Log::For("RichPresence"); });
    for (auto& t : threads) t.join();
    for (auto& g : got) EXPECT_EQ(g, got[0]);
}

// The capture starts at Warning, so the Debug event is dropped and the Error event is the single
// entry.
TEST(Log, DisabledLevelIsNotFormatted) {
    ScopedLogCapture capture(LogLevel::Warning);
    Log::Write(*Log::For("X"), kLoaded, "skip", 1.0);
    Log::Write(*Log::For("X"), kFailed, "maps/0_1.xml");
    ASSERT_EQ(capture->Entries().size(), 1u);
    EXPECT_EQ(capture->Entries()[0].message, "Could not load XML content 'maps/0_1.xml'");
}

// The exception comes before the template values in the call, and its text lands in a field of its
// own in the entry.
TEST(Log, ExceptionIsCarried) {
    ScopedLogCapture capture;
    Log::WriteException(*Log::For("X"), kFailed, std::runtime_error("boom"), "a.xml");
    ASSERT_EQ(capture->Entries().size(), 1u);
    EXPECT_NE(capture->Entries()[0].exception.find("boom"), std::string::npos);
}

// Values are taken in order and the names in braces do not matter. Exact ties round to the even
// digit: 2.5 with F0 gives 2, and 0.125 with F2 gives 0.12. A placeholder without a value or
// without a closing brace stays as written.
TEST(LogTemplate, Placeholders) {
    struct Case {
        std::string_view tpl;
        std::vector<LogValue> values;
        std::string expected;
    };
    const Case cases[] = {
        {"{A} and {B}", {"x", 2}, "x and 2"},
        {"{ElapsedMs:F0}", {2.5}, "2"},
        {"{ElapsedMs:F2}", {0.125f}, "0.12"},
        {"{V}", {1.5}, "1.5"},
        {"{V}", {true}, "True"},
        {"{Missing} stays", {}, "{Missing} stays"},
        {"literal {{braces}}", {}, "literal {braces}"},
        {"unclosed {A", {"x"}, "unclosed {A"},
        {"{N}", {-7LL}, "-7"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatLogTemplate(c.tpl, c.values), c.expected) << c.tpl;
}

TEST(LogTemplate, BytesFromBrokenFilesAreEscapedAndUtf8IsKept) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Newline and tab pass through, while other control bytes and DEL become \xNN with capital
    // digits. In malformed UTF-8 each byte is escaped by itself, so a cut sequence of two bytes
    // gives two escapes. The NUL case passes its length, 8, because the literal would otherwise
    // end at the NUL.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"two\nlines\tand tab", "two\nlines\tand tab"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"bell\a esc\x1b[2J del\x7f", "bell\\x07 esc\\x1B[2J del\\x7F"},
        {"caf\xC3\xA9 \xE2\x98\x85 \xF0\x9F\x8D\xAC", "caf\xC3\xA9 \xE2\x98\x85 \xF0\x9F\x8D\xAC"},
        {"\xFF\xFE bad", "\\xFF\\xFE bad"},
        {"cut \xE2\x98", "cut \\xE2\\x98"},
        {"overlong \xC0\xAF surrogate \xED\xA0\x80", "overlong \\xC0\\xAF surrogate \\xED\\xA0\\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeForLog(c.text), c.expected);
        // The same text passed as a template value must come out escaped too, so callers need not
        // escape it first.
        EXPECT_EQ(FormatLogTemplate("{V}", {c.text}), c.expected);
    }
}

TEST(LogTemplate, ExceptionsNameTheirTypeReadably) {
    const std::string text =
        DescribeException(std::system_error(std::make_error_code(std::errc::io_error), "Cannot \x01read"));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The rest is left open because the library appends its own wording of the error code.
    EXPECT_EQ(text.rfind("std::system_error: Cannot \\x01read", 0), 0u) << text;
    EXPECT_EQ(ShortTypeName(typeid(LogValue)), "LogValue");
    EXPECT_EQ(ReadableTypeName(typeid(LogValue)), "corvx::LogValue");
}

TEST(LogEntryFormat, LineLayoutWithoutException) {
    std::string line =
        LogEntryFormat::Compose(LogLevel::Debug, "Content.Resources", "Loading resource 'x'.", "");
    // The fraction of a second has seven digits and the time carries a signed offset from UTC. The
    // end anchor also proves that an empty exception adds nothing.
    std::regex re(
        R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{7}[+-]\d{2}:\d{2} \[Debug\] Content\.Resources Loading resource 'x'\.$)");
    EXPECT_TRUE(std::regex_match(line, re)) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(LogEntryFormat, ExceptionOnSecondLine) {
    std::string line =
        LogEntryFormat::Compose(LogLevel::Error, "Sdl.Host", "failed", "std::runtime_error: boom");
    auto nl = line.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_EQ(line.substr(nl + 1), "std::runtime_error: boom");
    EXPECT_NE(line.find(" [Error] Sdl.Host failed"), std::string::npos);
}

// Names come from the user name and the last part of the home path. Two letters are too few to
// redact, and three are enough. Nine letters also give a short form of six letters and "~", which
// eight do not. Names differing only in case are kept once, and the longer name stands first.
TEST(LogEntryFormat, UserNameList) {
    EXPECT_TRUE(LogEntryFormat::BuildUserNames("ab", "/home/ab").empty());
    EXPECT_EQ(LogEntryFormat::BuildUserNames("abcdefgh", "/home/abcdefgh/"),
              (std::vector<std::string>{"abcdefgh"}));
    EXPECT_EQ(LogEntryFormat::BuildUserNames("abcdefghi", ""),
              (std::vector<std::string>{"abcdefghi", "abcdef~"}));
    EXPECT_EQ(LogEntryFormat::BuildUserNames("Alice", "/home/alice"), (std::vector<std::string>{"Alice"}));
    auto names = LogEntryFormat::BuildUserNames("bob", "/srv/users/roberta");
    EXPECT_EQ(names, (std::vector<std::string>{"roberta", "bob"}));
    EXPECT_TRUE(LogEntryFormat::BuildUserNames("   ", "").empty());
}

// The short form ends at the tilde, so "JONATH~1" loses its name but keeps the "1".
TEST(LogEntryFormat, RedactionIgnoresCaseAndShortForm) {
    auto names = LogEntryFormat::BuildUserNames("jonathanquinn", "/home/jonathanquinn");
    EXPECT_EQ(LogEntryFormat::RedactWith("C:\\Users\\JONATH~1\\x and JonathanQuinn", names),
              "C:\\Users\\[redactedUsername]1\\x and [redactedUsername]");
    EXPECT_EQ(LogEntryFormat::RedactWith("nothing here", names), "nothing here");
}

// A part after the plus sign is cut to seven characters only if it has 40 hex digits. The case
// ending in "g" has the right length but one wrong character, so it stays whole.
TEST(AppVersionTest, Abbreviate) {
    const std::string sha = "0123456789abcdef0123456789ABCDEF01234567";
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"2.4.0", "2.4.0"},
        {"2.4.0+" + sha, "2.4.0+0123456"},
        {"2.4.0+build.7", "2.4.0+build.7"},
        {"2.4.0+" + sha + "." + sha, "2.4.0+0123456.0123456"},
        {"2.4.0+0123456789abcdef0123456789abcdef0123456g", "2.4.0+0123456789abcdef0123456789abcdef0123456g"},
        {"1.0+", "1.0+"},
        {"1.0+a..b", "1.0+a..b"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppVersion::Abbreviate(c.in), c.out) << c.in;
    // Empty text counts as hex, so IsHex alone does not show that a part is a hash.
    EXPECT_TRUE(AppVersion::IsHex(""));
    EXPECT_FALSE(AppVersion::IsHex("12g"));
}

TEST(AppVersionTest, CurrentStartsWithProjectVersion) {
    // A prefix test for major version 0; the expectation has to change when that number does.
    EXPECT_EQ(AppVersion::Current().rfind("0.", 0), 0u) << AppVersion::Current();
}

TEST(MemoryReportTest, DescribeShape) {
    // The working set part may be absent from the text, yet the next check still wants a figure
    // above zero.
    std::regex re(R"(^managed \d+ MB(, working set \d+ MB)?$)");
    EXPECT_TRUE(std::regex_match(MemoryReport::Describe(), re)) << MemoryReport::Describe();
    EXPECT_GT(MemoryReport::WorkingSetMegabytes(), 0);
}

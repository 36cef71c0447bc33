// Number parsing of level values: strict syntax, exact range test, no dependence on the locale.
#include <gtest/gtest.h>

#include <climits>
#include <locale>

#include "core/ParsingHelpers.h"

using namespace corvx;

namespace {

struct IntCase {
    const char* text;
    int32_t expected;
};

struct FloatCase {
    const char* text;
    float expected;
};

// A numeric facet that swaps the usual roles of the two signs: the comma is the decimal point and
// the dot groups thousands. A parser that asked the global locale would read "1,5" as 1.5 and
// "1.000" as 1000, so each such reading differs from what IgnoresTheProcessLocale expects.
class CommaDecimalPoint : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one char of value 3, a group size of three digits, and not the digit
    // character '3'.
    std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST(ParsingHelpers, CoordinateIntTruncatesExactDecimals) {
    // The text is read as an exact decimal, tested against the int range and only then cut toward
    // zero, so "-3.7" gives -3 and "12.5E1" gives 125. In "0.00000000000000000001e21" the 1 stands
    // in the 20th decimal place, so the value is 10. A double would round
    // "2147483647.00000000000000000001" to INT_MAX and accept it; only an exact comparison sees
    // that it is too large.
    const IntCase cases[] = {
        {"12.9", 12},
        {"-3.7", -3},
        {" 7 ", 7},
        {"\t42\r\n", 42},
        {"1e3", 1000},
        {"12.5E1", 125},
        {"+5", 5},
        {"5.", 5},
        {"-0.9", 0},
        {".5", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"00000000000000000000000012", 12},
        {"0.00000000000000000001e21", 10},
        // Out of range before truncation, although the truncated value would fit.
        {"2147483647.5", 0},
        {"2147483647.00000000000000000001", 0},
        {"-2147483648.1", 0},
        {"2147483648", 0},
        {"1e10", 0},
        {"1e999999999999999999", 0},
        {"1e-999999999999999999", 0},
        // Not numbers in this syntax.
        {"1,000", 0},
        {"1 000", 0},
        {"abc", 0},
        {"", 0},
        {"   ", 0},
        {"0x10", 0},
        {"1e", 0},
        {"e5", 0},
        {".", 0},
        {"-", 0},
        {"$5", 0},
        {"Infinity", 0},
        {"NaN", 0},
        {"5-", 0},
        {"--5", 0},
        {"1.2.3", 0},
    };
    // 0 is the answer for rejected text as well as for a real zero such as "-0.9", so a caller
    // cannot tell the two apart.
    for (const auto& c : cases)
        EXPECT_EQ(ParsingHelpers::ParseCoordinateIntOrZero(c.text), c.expected) << c.text;
    EXPECT_EQ(ParsingHelpers::ParseCoordinateIntOrZero(static_cast<const char*>(nullptr)), 0);
}

TEST(ParsingHelpers, FloatReadsTheSameSyntax) {
    const FloatCase cases[] = {
        {"0.016", 0.016f},
        {"-2.5", -2.5f},
        {" 3 ", 3.0f},
        {"1e3", 1000.0f},
        {"+.5", 0.5f},
        {"1E-2", 0.01f},
        {"", 0.0f},
        {"1,5", 0.0f},
        {"inf", 0.0f},
        {"nan", 0.0f},
        {"0x1p3", 0.0f},
        {"1.5f", 0.0f},
        {"- 1", 0.0f},
        // Beyond the float range: 0 rather than an infinity that would end up in positions.
        {"1e50", 0.0f},
        {"-1e50", 0.0f},
    };
    // The comparison is exact: "0.016" must give the same float as the literal 0.016f, not merely
    // one close to it.
    for (const auto& c : cases) EXPECT_EQ(ParsingHelpers::ParseFloatOrZero(c.text), c.expected) << c.text;
    EXPECT_EQ(ParsingHelpers::ParseFloatOrZero(static_cast<const char*>(nullptr)), 0.0f);
}

TEST(ParsingHelpers, IgnoresTheProcessLocale) {
    // The locale takes ownership of the facet and deletes it with the last locale that uses it, so
    // there is no delete here. The call to global returns the locale it replaces, which is kept
    // for the end of the test.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimalPoint));
    EXPECT_EQ(ParsingHelpers::ParseFloatOrZero("1.5"), 1.5f);
    EXPECT_EQ(ParsingHelpers::ParseFloatOrZero("1,5"), 0.0f);
    EXPECT_EQ(ParsingHelpers::ParseCoordinateIntOrZero("1.000"), 1);
    // EXPECT macros carry on after a failure, so this line is still reached. An ASSERT above it
    // would return early and leave the comma locale in force for the tests that follow.
    std::locale::global(previous);
}

TEST(ParsingHelpers, AsciiTextHelpers) {
    EXPECT_TRUE(ParsingHelpers::EqualsIgnoreAsciiCase("MacOS", "macos"));
    EXPECT_FALSE(ParsingHelpers::EqualsIgnoreAsciiCase("MacOS", "macos "));
    EXPECT_TRUE(ParsingHelpers::StartsWithIgnoreAsciiCase("Content/maps", "content/"));
    EXPECT_TRUE(ParsingHelpers::EndsWithIgnoreAsciiCase("Game.APP", ".app"));
    // The first match starts at index 2 and the last at 12, the slash after "b"; the last one wins
    // although its case differs.
    EXPECT_EQ(ParsingHelpers::FindLastIgnoreAsciiCase("/a/Content/b/CONTENT/c", "/content/"), 12u);
    EXPECT_EQ(ParsingHelpers::FindLastIgnoreAsciiCase("ab", "abc"), std::string_view::npos);
    // Only the ends are stripped; the space between x and y stays.
    EXPECT_EQ(ParsingHelpers::Trim(" \t x y \n"), "x y");
    EXPECT_TRUE(ParsingHelpers::IsBlank(" \r\n\t\v\f"));
}

// The search goes on behind the text just inserted. If it looked at its own output, replacing "a"
// with "aa" would find a new "a" each time and never end.
TEST(ParsingHelpers, ReplaceAllReplacesEveryOccurrenceOnce) {
    const struct {
        const char *text, *what, *with, *expected;
    } cases[] = {
        {"Stars: %d", "%d", "", "Stars: "},
        {"%d of %d", "%d", "7", "7 of 7"},
        {"aaa", "a", "aa", "aaaaaa"},  // a replacement is not searched again
        {"version %versionNo%", "%versionNo%", "1.2", "version 1.2"},
        {"no placeholder", "%d", "x", "no placeholder"},
        {"abc", "", "x", "abc"},  // nothing to look for
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsingHelpers::ReplaceAll(c.text, c.what, c.with), c.expected) << c.text;
}

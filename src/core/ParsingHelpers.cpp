// Number parsing with a strict, locale-free syntax, and ASCII text helpers.
#include "core/ParsingHelpers.h"

#include <charconv>
#include <optional>

namespace corvx {

namespace {

// The pieces of "[ws][sign]digits[.digits][(e|E)[sign]digits][ws]"; at least one mantissa digit.
struct DecimalText {
    bool negative = false;
    // The views point into the text given to ScanDecimal and are valid only as long as that text
    // is.
    std::string_view integerDigits;
    std::string_view fractionDigits;
    int64_t exponent = 0;   // clamped far beyond any float or int range, so it cannot overflow
    std::string_view body;  // the text after the sign, as std::from_chars reads it
};

// Digits stop being added once the exponent reaches this value, so it stays below 10^10 and fits
// int64_t. The scan still steps over the remaining digits, so a long exponent is not mistaken for
// trailing text.
constexpr int64_t kExponentClamp = 1'000'000'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Both number parsers go through this scan, so they accept the same syntax. "5." and ".5" pass;
// ".", "e5" and "--5" do not.
std::optional<DecimalText> ScanDecimal(std::string_view text) {
    text = ParsingHelpers::Trim(text);
    DecimalText result;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        result.negative = text[i] == '-';
        ++i;
    }
    // The sign is left out because std::from_chars refuses a leading plus; ParseFloat puts the
    // minus back itself.
    result.body = text.substr(i);
    size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    result.integerDigits = text.substr(start, i - start);
    if (i < text.size() && text[i] == '.') {
        start = ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        result.fractionDigits = text.substr(start, i - start);
    }
    if (result.integerDigits.empty() && result.fractionDigits.empty()) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        // An exponent mark needs at least one digit after it: "1e" and "1e+" make the whole text
        // invalid instead of reading as 1.
        if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
        int64_t exponent = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            if (exponent < kExponentClamp) exponent = exponent * 10 + (text[i] - '0');
        result.exponent = negativeExponent ? -exponent : exponent;
    }
    // Anything left over, as in "12px" or "1 2", rejects the whole text; no prefix is accepted.
    if (i != text.size()) return std::nullopt;
    return result;
}

}  // namespace

int32_t ParsingHelpers::ParseCoordinateIntOrZero(std::string_view text) {
    return ParseCoordinateInt(text).value_or(0);
}

std::optional<int32_t> ParsingHelpers::ParseCoordinateInt(std::string_view text) {
    auto parsed = ScanDecimal(text);
    if (!parsed) return std::nullopt;
    // Work on the exact decimal digits: the value is 0.d1d2d3... x 10^point.
    std::string digits;
    digits.reserve(parsed->integerDigits.size() + parsed->fractionDigits.size());
    digits.append(parsed->integerDigits).append(parsed->fractionDigits);
    size_t firstNonZero = digits.find_first_not_of('0');
    // Zero is settled here whatever its exponent, so "0e99" gives 0 and is not refused by the size
    // test below.
    if (firstNonZero == std::string::npos) return 0;
    // Counts the digits before the decimal point once the exponent is applied and leading zeros
    // are dropped. "12.5e1" gives 2 + 1 - 0 = 3, so "125" is read as 125; "0.05e2" gives 1 + 2 - 2
    // = 1, so "5" is read as 5.
    int64_t point = static_cast<int64_t>(parsed->integerDigits.size()) + parsed->exponent -
                    static_cast<int64_t>(firstNonZero);
    std::string_view significant = std::string_view(digits).substr(firstNonZero);
    if (point <= 0) return 0;             // |value| < 1 truncates to 0
    if (point > 10) return std::nullopt;  // |value| >= 10^10, far outside the 32-bit range
    int64_t magnitude = 0;
    bool fractionNonZero = false;
    // At most ten digits are read, so the sum fits int64_t. Places past the end of the text count
    // as zeros: "3e2" has point 3 and one digit, giving 300.
    for (int64_t k = 0; k < point; ++k)
        magnitude =
            magnitude * 10 + (k < static_cast<int64_t>(significant.size()) ? significant[k] - '0' : 0);
    if (point < static_cast<int64_t>(significant.size()))
        fractionNonZero = significant.substr(point).find_first_not_of('0') != std::string_view::npos;
    // The range test is on the exact value, before truncation: 2147483647.5 is out of range.
    const int64_t limit = parsed->negative ? 2147483648LL : 2147483647LL;
    // At the limit itself the dropped fraction decides: "2147483647.0" passes and "-2147483648.5"
    // does not.
    if (magnitude > limit || (magnitude == limit && fractionNonZero)) return std::nullopt;
    // The sign is applied in 64 bits, since 2147483648 has no positive int32_t form and must be
    // negated before the cast.
    return static_cast<int32_t>(parsed->negative ? -magnitude : magnitude);
}

int32_t ParsingHelpers::ParseCoordinateIntOrZero(const char* text) {
    // The test must come first, because building a string_view from a null pointer is undefined.
    return text ? ParseCoordinateIntOrZero(std::string_view(text)) : 0;
}

float ParsingHelpers::ParseFloatOrZero(std::string_view text) {
    return ParseFloat(text).value_or(0.0f);
}

std::optional<float> ParsingHelpers::ParseFloat(std::string_view text) {
    // The scan runs first because std::from_chars would itself accept "inf" and "nan".
    auto parsed = ScanDecimal(text);
    if (!parsed) return std::nullopt;
    float value = 0.0f;
    auto [end, error] = std::from_chars(parsed->body.data(), parsed->body.data() + parsed->body.size(), value,
                                        std::chars_format::general);
    // A value outside the float range, such as 1e39, comes back as an error here and gives none.
    if (error != std::errc() || end != parsed->body.data() + parsed->body.size()) return std::nullopt;
    return parsed->negative ? -value : value;
}

float ParsingHelpers::ParseFloatOrZero(const char* text) {
    return text ? ParseFloatOrZero(std::string_view(text)) : 0.0f;
}

bool ParsingHelpers::IsBlank(std::string_view text) {
    return Trim(text).empty();
}

std::string_view ParsingHelpers::Trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin])) ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1])) --end;
    // The result is a view into the caller's text, not a copy, so it must not outlive it.
    return text.substr(begin, end - begin);
}

// Only A to Z are folded; other bytes, including those of UTF-8 letters, must match exactly.
bool ParsingHelpers::EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    return true;
}

bool ParsingHelpers::StartsWithIgnoreAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool ParsingHelpers::EndsWithIgnoreAsciiCase(std::string_view text, std::string_view suffix) {
    // The size test must stay first: without it the subtraction would wrap around for a suffix
    // longer than the text.
    return text.size() >= suffix.size() &&
           EqualsIgnoreAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

size_t ParsingHelpers::FindLastIgnoreAsciiCase(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size()) return std::string_view::npos;
    // The index starts one past the last possible position and is lowered after the test, so
    // position 0 is tried without the unsigned counter wrapping. For 5 characters and a needle of
    // 2 it starts at 4 and first compares at 3. An empty needle matches at text.size().
    for (size_t i = text.size() - needle.size() + 1; i-- > 0;)
        if (EqualsIgnoreAsciiCase(text.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

std::string ParsingHelpers::ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    // An empty pattern is found at every position, so the loop below would never end.
    if (what.empty()) return text;
    // The search resumes after the inserted text, so replacing "a" by "ab" in "aa" ends with
    // "abab".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace corvx

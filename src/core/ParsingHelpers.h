// Culture-independent number parsing for level files and animations, and the small ASCII text
// helpers the content code shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvx {

class ParsingHelpers {
public:
    // A decimal number ("." as the decimal point, optional sign and exponent, white space around it)
    // truncated toward zero. Text that does not parse, or whose exact value lies outside the 32-bit
    // range before truncation, gives 0. Never depends on the process locale.
    static int32_t ParseCoordinateIntOrZero(std::string_view text);
    static int32_t ParseCoordinateIntOrZero(const char* text);  // nullptr gives 0
    // The same, none where the OrZero form gives 0 for text it cannot read.
    static std::optional<int32_t> ParseCoordinateInt(std::string_view text);

    // The same syntax read as a 32-bit float; text that does not parse gives 0, and so does a value
    // too large or too small for a float (it would otherwise reach positions as infinity).
    static float ParseFloatOrZero(std::string_view text);
    static float ParseFloatOrZero(const char* text);  // nullptr gives 0
    // The same, none where the OrZero form gives 0 for text it cannot read ("NaN", "inf", 1e39).
    static std::optional<float> ParseFloat(std::string_view text);

    // White space as number parsing knows it: tab, line feed, vertical tab, form feed, carriage
    // return and space.
    static bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool IsBlank(std::string_view text);
    static std::string_view Trim(std::string_view text);

    static char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    static char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
    static bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
    static bool StartsWithIgnoreAsciiCase(std::string_view text, std::string_view prefix);
    static bool EndsWithIgnoreAsciiCase(std::string_view text, std::string_view suffix);
    // Position of the last occurrence of `needle` ignoring ASCII case, or npos.
    static size_t FindLastIgnoreAsciiCase(std::string_view text, std::string_view needle);
    // Every occurrence of `what` (not empty) replaced by `with`, left to right; replacements are not
    // searched again.
    static std::string ReplaceAll(std::string text, std::string_view what, std::string_view with);
};

}  // namespace corvx

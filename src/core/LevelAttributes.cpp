// The attribute readers of level files.
#include "core/LevelAttributes.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/LogOnce.h"
#include "core/ParsingHelpers.h"

namespace corvx {

namespace {

// An attribute the level gives as a number that cannot be read: one line while a level file is read into
// the scene.
void ReportUnreadable(const pugi::xml_node& element, const char* name, std::string_view kind,
                      const pugi::xml_attribute& attribute) {
    // An empty name means that no level is being read into the scene, and then nothing is logged.
    const std::string_view level = LogOnce::File();
    if (level.empty()) return;
    // The place must be read with CoordinateUnreported: Coordinate would report a malformed "x" or
    // "y" by calling this function again, without end.
    Log::Write(*Log::For(LevelAttributesLog::Category), LevelAttributesLog::NumberUnreadable,
               EscapeForLog(level), element.name(), LevelAttributes::CoordinateUnreported(element, "x"),
               LevelAttributes::CoordinateUnreported(element, "y"), name,
               LevelAttributes::Quoted(attribute.value()), kind, 0);
}

}  // namespace

float LevelAttributes::Coordinate(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) {
        // Every element with a place has both; another coordinate (a map offset) may be left out.
        const std::string_view level = LogOnce::File();
        // CoordinateUnreported gives 0 for the missing axis, so the line still shows the other
        // one, which helps to find the element in the file.
        if (!level.empty() && (std::strcmp(name, "x") == 0 || std::strcmp(name, "y") == 0))
            Log::Write(*Log::For(LevelAttributesLog::Category), LevelAttributesLog::PlaceMissing,
                       EscapeForLog(level), element.name(), CoordinateUnreported(element, "x"),
                       CoordinateUnreported(element, "y"), name, 0);
        return 0.0f;
    }
    const std::optional<int32_t> read = ParsingHelpers::ParseCoordinateInt(attribute.value());
    if (!read) ReportUnreadable(element, name, "a number", attribute);
    // A float holds whole numbers exactly only up to 16777216; larger coordinates may be rounded
    // here.
    return static_cast<float>(read.value_or(0));
}

float LevelAttributes::CoordinateUnreported(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // A missing and a malformed attribute both give 0 and cannot be told apart by the caller.
    return attribute ? static_cast<float>(ParsingHelpers::ParseCoordinateIntOrZero(attribute.value())) : 0.0f;
}

float LevelAttributes::Float(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // A missing attribute returns before the parse, so it is not reported; only text that is
    // present but unreadable is.
    if (!attribute) return 0.0f;
    const std::optional<float> read = ParsingHelpers::ParseFloat(attribute.value());
    if (!read) ReportUnreadable(element, name, "a number", attribute);
    return read.value_or(0.0f);
}

namespace {

// Separates "not a whole number" from a real 0, which lets Integer report the first and stay quiet
// about the second. " -42 " gives -42, while "4.5", "+" and "--1" give none.
std::optional<int32_t> ReadInteger(std::string_view text) {
    text = ParsingHelpers::Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The empty test is needed because all_of is true for an empty range, so blank text or a lone
    // sign would otherwise read as 0.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // The limit is 2147483648, one past INT32_MAX, because that magnitude is valid after a
        // minus sign. Testing after each digit also keeps a long run of digits from overflowing
        // the 64-bit value.
        if (value > int64_t{1} << 31) return std::nullopt;
    }
    if (negative) value = -value;
    // The sign is known by now, so 2147483648 is refused here while -2147483648 passes.
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t LevelAttributes::Integer(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return 0;
    const std::optional<int32_t> read = ReadInteger(attribute.value());
    if (!read) ReportUnreadable(element, name, "a whole number", attribute);
    return read.value_or(0);
}

std::string LevelAttributes::Quoted(std::string_view text) {
    if (text.size() <= QuotedLength) return EscapeForLog(text);
    // The text is cut before it is escaped, so the cut cannot split an escape sequence; the quoted
    // result can therefore be longer than QuotedLength.
    return EscapeForLog(text.substr(0, QuotedLength)) + "...";
}

bool LevelAttributes::PlainBool(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // Unlike Flag, this reader trims the text and does not accept "1", so the two disagree on "
    // true " and on "1".
    return attribute &&
           ParsingHelpers::EqualsIgnoreAsciiCase(ParsingHelpers::Trim(attribute.value()), "true");
}

bool LevelAttributes::Flag(const pugi::xml_node& element, const char* name, bool fallback) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // The fallback stands in only for a missing attribute; one that is present but empty, or holds
    // other text, gives false.
    if (!attribute) return fallback;
    return IsTruthy(attribute.value());
}

bool LevelAttributes::IsTruthy(std::string_view text) {
    return ParsingHelpers::EqualsIgnoreAsciiCase(text, "true") || text == "1";
}

std::optional<std::string> LevelAttributes::Text(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // A present but empty attribute gives an empty string, so callers can tell it from a missing
    // one.
    if (!attribute) return std::nullopt;
    return std::string(attribute.value());
}

namespace {

// The shortest text that reads back as the value, for a log line.
std::string Shown(float value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the string is built from the range up to end.
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

// A number the level gives but that is held to its range: one line while a level file is read into the
// scene.
void ReportClamped(const pugi::xml_node& element, std::string_view name, std::string_view given, float low,
                   float high, float used) {
    // Within has already chosen the value, so leaving early here drops the log line and changes no
    // result.
    const std::string_view level = LogOnce::File();
    if (level.empty()) return;
    Log::Write(*Log::For(LevelAttributesLog::Category), LevelAttributesLog::NumberClamped,
               EscapeForLog(level), element.name(), LevelAttributes::CoordinateUnreported(element, "x"),
               LevelAttributes::CoordinateUnreported(element, "y"), name, LevelAttributes::Quoted(given),
               Shown(low), Shown(high), Shown(used));
}

// Takes the name and text apart from an attribute, so that one entry of a list can be reported
// too. It also shows the number used, which is not 0 when the range excludes 0.
void ReportUnreadableText(const pugi::xml_node& element, std::string_view name, std::string_view given,
                          float used) {
    const std::string_view level = LogOnce::File();
    if (level.empty()) return;
    Log::Write(*Log::For(LevelAttributesLog::Category), LevelAttributesLog::NumberUnreadable,
               EscapeForLog(level), element.name(), LevelAttributes::CoordinateUnreported(element, "x"),
               LevelAttributes::CoordinateUnreported(element, "y"), name, LevelAttributes::Quoted(given),
               "a number", Shown(used));
}

// The common path of FloatWithin and PieceWithin: parse, hold to the range, and report when the
// text was unreadable or the value had to move. low must not be greater than high, as std::clamp
// requires.
float Within(const pugi::xml_node& element, std::string_view name, std::string_view given, float low,
             float high) {
    const std::optional<float> read = ParsingHelpers::ParseFloat(given);
    if (!read) {
        // Unreadable text counts as 0 but must still obey the range: with 1 to 5, "abc" gives 1.
        const float used = std::clamp(0.0f, low, high);
        ReportUnreadableText(element, name, given, used);
        return used;
    }
    const float used = std::clamp(*read, low, high);
    // clamp returns a value inside the range unchanged, so the exact comparison is enough: with 1
    // to 5, 7 becomes 5 and is reported, while 5 itself is not.
    if (used != *read) ReportClamped(element, name, given, low, high, used);
    return used;
}

}  // namespace

float LevelAttributes::FloatWithin(const pugi::xml_node& element, const char* name, float low, float high,
                                   float missing) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // The missing value is returned as given, neither held to the range nor reported, so a caller
    // may pass one outside low to high.
    if (!attribute) return missing;
    return Within(element, name, attribute.value(), low, high);
}

float LevelAttributes::PieceWithin(const pugi::xml_node& element, const char* name, std::string_view piece,
                                   float low, float high) {
    // The longer name serves only the log line. The temporary string lives until the call returns,
    // so the view that Within receives stays valid.
    return Within(element, std::string(name) + " entry", piece, low, high);
}

}  // namespace corvx

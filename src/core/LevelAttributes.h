// The attribute readers of level files, shared by every loader of level elements (the movers of the
// physics layer, the scene's loaders, the families) and the resource scan, so that all of them read every
// attribute the same way and say the same about a value they cannot read or hold to its range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/Log.h"

namespace corvx {

// The numbers of a level file are read here and nowhere else. A number the file gives but that cannot be
// read as one (text, "NaN", "inf", a float beyond its range, a whole number with a fraction or beyond 32
// bits) is used as 0; while the file is being read into the scene (a LogOnce record is open), one line
// names the file, the element, the attribute, its text and the 0 used.
class LevelAttributesLog {
public:
    static constexpr std::string_view Category = "Content.Levels";

    static constexpr LogEvent NumberUnreadable{
        1320, "LevelNumberUnreadable", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has {Name} '{Given}', which is not {Kind} the game "
        "can read; {Used} is used"};
    // An element's place ("x" or "y") the file does not give.
    static constexpr LogEvent PlaceMissing{1323, "LevelPlaceMissing", LogLevel::Warning,
                                           "Level {Level}: element {Element} at ({X}, {Y}) has no {Name}; "
                                           "{Used} is used"};
    // A number read but outside what the game holds it to: said in the file's own units, with the text
    // the file wrote.
    static constexpr LogEvent NumberClamped{
        1322, "LevelNumberClamped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has {Name} '{Given}', outside {Low} to {High}; "
        "{Used} is used"};
};

class LevelAttributes {
public:
    // Whole level units truncated toward zero; 0 when absent or malformed. An element without its "x" or
    // "y" is said as a malformed number is.
    static float Coordinate(const pugi::xml_node& element, const char* name);
    // The same without the line for a malformed value (for the lines that name an element's place).
    static float CoordinateUnreported(const pugi::xml_node& element, const char* name);
    // 0 when absent or malformed.
    static float Float(const pugi::xml_node& element, const char* name);
    // The number held to low..high: `missing` when absent, 0 (held to the range) when malformed; a value
    // it cannot read or holds is said once (one line, naming the text as the file wrote it).
    static float FloatWithin(const pugi::xml_node& element, const char* name, float low, float high,
                             float missing = 0.0f);
    // The same for a piece of an attribute's text (an entry of a path list): the line names the attribute
    // and the piece.
    static float PieceWithin(const pugi::xml_node& element, const char* name, std::string_view piece,
                             float low, float high);
    // A whole number: optional white space around an optional sign and decimal digits, nothing else (a
    // decimal point makes it malformed); 0 when absent, malformed or outside 32 bits.
    static int32_t Integer(const pugi::xml_node& element, const char* name);
    // How much of an attribute's text a log line quotes.
    static constexpr std::size_t QuotedLength = 40;
    // The attribute's text for a log line: escaped and cut to QuotedLength characters ("..." marks a cut).
    static std::string Quoted(std::string_view text);
    // The plain reader: "true" in any letter case, white space around it allowed; anything else, and a
    // missing attribute, is false.
    static bool PlainBool(const pugi::xml_node& element, const char* name);
    // The truthy reader: the first attribute of exactly that name; `fallback` when absent; otherwise
    // IsTruthy of its text.
    static bool Flag(const pugi::xml_node& element, const char* name, bool fallback);
    // "true" in any letter case (no white space around it) or "1".
    static bool IsTruthy(std::string_view text);
    // The attribute's text, none when absent.
    static std::optional<std::string> Text(const pugi::xml_node& element, const char* name);
};

}  // namespace corvx

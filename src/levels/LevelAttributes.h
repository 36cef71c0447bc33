// The attribute readers of level files, shared by the scene's element loaders and the resource scan so
// that both read every attribute the same way, and the reading of a rope anchor element ("grab") with
// the textures its loader may ask for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
};

class LevelAttributes {
public:
    // Whole level units truncated toward zero; 0 when absent or malformed.
    static float Coordinate(const pugi::xml_node& element, const char* name);
    // The same without the line for a malformed value (for the lines that name an element's place).
    static float CoordinateUnreported(const pugi::xml_node& element, const char* name);
    // 0 when absent or malformed.
    static float Float(const pugi::xml_node& element, const char* name);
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

// A rope anchor element as its loader reads it.
struct GrabElement {
    float x = 0, y = 0;  // level units
    int32_t length = 0;  // level units
    float radius = 0;    // level units; -1: the rope is built at load
    bool wheel = false;
    bool kickable = false;
    bool kicked = false;
    bool invisible = false;
    float moveLength = 0;  // level units; above 0 a rail (unless the anchor has a path)
    bool moveVertical = false;
    float moveOffset = 0;
    bool spider = false;
    std::optional<std::string> part;
    bool hidePath = false;
    bool bindBulb = false;
    std::string bulbNumber;
    bool gun = false;
    bool breakable = true;  // false: a chain anchor
    bool axed = false;
    bool bombed = false;
    std::optional<std::string> candyNumber;
    std::optional<std::string> axeNumber;   // taken from candyNumber when absent and axed
    std::optional<std::string> bombNumber;  // taken from candyNumber when absent and bombed
    bool bombsHighPriority = false;
    std::string path;  // the mover path text, empty when none
    bool bee = false;  // the "bee" attribute (the scan's own hint)

    static GrabElement Read(const pugi::xml_node& element);

    bool IsChain() const { return !breakable; }
    // The rope is built at load: no gun and a radius of -1 (read as a number, so -1.0 counts).
    bool IsPreAttached() const { return !gun && radius == -1.0f; }
    bool IsAutoRadius() const { return !gun && radius != -1.0f; }
    bool MayHaveMover() const { return !path.empty(); }
    bool MayHaveRail() const { return moveLength > 0; }

    // Every texture the anchor's loader may ask for, each once.
    std::vector<std::string_view> Textures() const;
    // The hook texture of an auto-radius anchor ("obj_hook_auto_chain" for a chain anchor).
    std::string_view AutoRadiusHookTexture() const;
};

}  // namespace corvx

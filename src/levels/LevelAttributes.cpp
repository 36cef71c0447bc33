// Level attribute readers and the reading of a rope anchor element.
#include "levels/LevelAttributes.h"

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
    const std::string_view level = LogOnce::File();
    if (level.empty()) return;
    Log::Write(*Log::For(LevelAttributesLog::Category), LevelAttributesLog::NumberUnreadable,
               EscapeForLog(level), element.name(), LevelAttributes::CoordinateUnreported(element, "x"),
               LevelAttributes::CoordinateUnreported(element, "y"), name,
               LevelAttributes::Quoted(attribute.value()), kind, 0);
}

}  // namespace

float LevelAttributes::Coordinate(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return 0.0f;
    const std::optional<int32_t> read = ParsingHelpers::ParseCoordinateInt(attribute.value());
    if (!read) ReportUnreadable(element, name, "a number", attribute);
    return static_cast<float>(read.value_or(0));
}

float LevelAttributes::CoordinateUnreported(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? static_cast<float>(ParsingHelpers::ParseCoordinateIntOrZero(attribute.value())) : 0.0f;
}

float LevelAttributes::Float(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return 0.0f;
    const std::optional<float> read = ParsingHelpers::ParseFloat(attribute.value());
    if (!read) ReportUnreadable(element, name, "a number", attribute);
    return read.value_or(0.0f);
}

namespace {

std::optional<int32_t> ReadInteger(std::string_view text) {
    text = ParsingHelpers::Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        if (value > int64_t{1} << 31) return std::nullopt;
    }
    if (negative) value = -value;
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
    return EscapeForLog(text.substr(0, QuotedLength)) + "...";
}

bool LevelAttributes::PlainBool(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute &&
           ParsingHelpers::EqualsIgnoreAsciiCase(ParsingHelpers::Trim(attribute.value()), "true");
}

bool LevelAttributes::Flag(const pugi::xml_node& element, const char* name, bool fallback) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return fallback;
    return IsTruthy(attribute.value());
}

bool LevelAttributes::IsTruthy(std::string_view text) {
    return ParsingHelpers::EqualsIgnoreAsciiCase(text, "true") || text == "1";
}

std::optional<std::string> LevelAttributes::Text(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return std::nullopt;
    return std::string(attribute.value());
}

GrabElement GrabElement::Read(const pugi::xml_node& e) {
    using A = LevelAttributes;
    GrabElement g;
    g.x = A::Coordinate(e, "x");
    g.y = A::Coordinate(e, "y");
    g.length = A::Integer(e, "length");
    g.radius = A::Float(e, "radius");
    g.wheel = A::PlainBool(e, "wheel");
    g.kickable = A::PlainBool(e, "kickable");
    g.kicked = A::PlainBool(e, "kicked");
    g.invisible = A::PlainBool(e, "invisible");
    g.moveLength = A::Float(e, "moveLength");
    g.moveVertical = A::PlainBool(e, "moveVertical");
    g.moveOffset = A::Float(e, "moveOffset");
    g.spider = A::PlainBool(e, "spider");
    g.part = A::Text(e, "part");
    g.hidePath = A::PlainBool(e, "hidePath");
    g.bindBulb = A::PlainBool(e, "bindBulb");
    g.bulbNumber = A::Text(e, "bulbNumber").value_or("");
    g.gun = A::PlainBool(e, "gun");
    g.breakable = A::Flag(e, "breakable", true);
    g.axed = A::Flag(e, "axed", false);
    g.bombed = A::Flag(e, "bombed", false);
    g.candyNumber = A::Text(e, "candyNumber");
    g.axeNumber = A::Text(e, "axeNumber");
    g.bombNumber = A::Text(e, "bombNumber");
    if (!g.axeNumber && g.axed) g.axeNumber = g.candyNumber;
    if (!g.bombNumber && g.bombed) g.bombNumber = g.candyNumber;
    g.bombsHighPriority = A::Flag(e, "bombsHighPriority", false);
    g.path = A::Text(e, "path").value_or("");
    g.bee = A::PlainBool(e, "bee");
    return g;
}

std::string_view GrabElement::AutoRadiusHookTexture() const {
    return IsChain() ? "obj_hook_auto_chain" : "obj_hook";
}

std::vector<std::string_view> GrabElement::Textures() const {
    std::vector<std::string_view> names;
    auto add = [&](std::string_view name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    if (gun) {
        add("obj_gun");
    } else if (kickable) {
        add("obj_sticker");
    } else if (IsAutoRadius()) {
        add(AutoRadiusHookTexture());
    } else {
        // A chain's rope cannot be cut, so its hook is the chain hook; a chain anchor whose rope was
        // not built (its candy starts in a lantern) shows the plain hook.
        if (IsChain()) add("obj_hook_chain");
        add("obj_hook");
    }
    if (wheel || MayHaveRail()) add("obj_hook");
    if (MayHaveMover() || bee) add("obj_bee");
    if (spider) add("obj_spider");
    if (IsChain()) add("obj_vtl_chain");
    return names;
}

}  // namespace corvx

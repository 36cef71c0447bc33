// The angle attribute of a mechanism's level element, read safely: a value beyond a full turn either way
// is taken modulo a turn (same pose, sane numbers) and logged naming the level and the element.
#pragma once

#include <pugixml.hpp>
#include <string_view>

#include "core/Log.h"

namespace corvx {

class LevelAngleLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";

    static constexpr LogEvent AngleWrapped{
        2481, "MechanismAngleWrapped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has {Attribute} {Angle}; {Used} degrees is used"};
};

class LevelAngle {
public:
    static constexpr float Limit = 360.0f;

    // Degrees of the attribute (0 when absent or malformed), within a turn either way.
    static float Read(const pugi::xml_node& element, const char* attribute, std::string_view level);
};

}  // namespace corvx

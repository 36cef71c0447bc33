// Builds a conveyor belt from a "conveyorBelt" or "transporter" element: its start point, length and
// width (times the level scale), angle, speed ("velocity" times the scale, run from the start point
// outward with direction "forward") and kind ("manual", else automatic). Figures a belt cannot use
// (not finite, negative, beyond the limits below) are clamped and logged naming the level and the
// element; the belt is still built.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string_view>

#include "core/Log.h"
#include "core/ValueTypes.h"

namespace corvx {

class ConveyorBelt;
class LevelObjectFactory;
class Texture2D;
struct LevelPlacement;

class ConveyorBeltLoaderLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";

    static constexpr LogEvent FigureClamped{
        2461, "ConveyorBeltFigureClamped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has {Attribute} '{Value}'; {Used} is used"};
};

class ConveyorBeltLoader {
public:
    // Limits in level units (before the scale): longer or wider belts, and faster ones, are clamped.
    static constexpr float MaxLength = 3000.0f;
    static constexpr float MaxWidth = 600.0f;
    static constexpr float MaxVelocity = 1000.0f;
    // Angles beyond a full turn either way are taken modulo a turn.
    static constexpr float AngleLimit = 360.0f;

    // The belt of `element` (not yet pushed to a set).
    static std::shared_ptr<ConveyorBelt> Load(const pugi::xml_node& element, const LevelPlacement& placement,
                                              const std::shared_ptr<Texture2D>& texture,
                                              std::string_view level);
    // Registers "conveyorBelt" and "transporter"; the level's belts go to one belt set, made with the
    // first belt.
    static void Register(LevelObjectFactory& catalog);
};

}  // namespace corvx

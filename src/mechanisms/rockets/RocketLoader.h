// Builds a rocket from a "rocket" element: position, "angle" (the flight direction), "impulse",
// "impulseFactor" (0 means 0.6), "time" (fuel in seconds; 0 and -1 never run out), "isRotatable" and an
// optional mover path. Values a rocket cannot fly with (not finite, negative fuel, absurd sizes) are
// clamped with a log line naming the level and the element; the rocket is still built.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string_view>

#include "core/Log.h"
#include "core/ValueTypes.h"

namespace corvx {

class LevelObjectFactory;
class Rocket;
class Texture2D;

class RocketLoaderLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";

    static constexpr LogEvent ValueClamped{
        2601, "RocketValueClamped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has {Attribute} '{Value}'; {Used} is used"};
};

class RocketLoader {
public:
    // Thrust beyond this either way is cut to it: a rocket that strong only throws the candy off the map.
    static constexpr float MaxImpulse = 10000.0f;
    static constexpr float MaxImpulseFactor = 10.0f;

    // The rocket of `element` at `position` (world units, placed by the scene); `level` names the level
    // file in log lines.
    static std::shared_ptr<Rocket> Load(const pugi::xml_node& element, Vector position,
                                        const std::shared_ptr<Texture2D>& texture, std::string_view level);
    // Registers the loader of "rocket"; the level's rockets go to its rocket mechanism (made with the first).
    static void Register(LevelObjectFactory& catalog);
};

}  // namespace corvx

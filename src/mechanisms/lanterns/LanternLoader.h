// Builds a lantern from a "lantern" element: its position, mover path and "candyCaptured" (the level's
// first candy starts inside). The start capture is made once the lantern joined the level's network, so
// lanterns built before or after it all glow.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string_view>

#include "core/Log.h"
#include "core/ValueTypes.h"

namespace corvx {

class LevelObjectFactory;
class Lantern;
class Texture2D;

class LanternLoaderLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";
    static constexpr LogEvent CapturedWithoutCandy{
        2704, "LanternCapturedWithoutCandy", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) starts a candy inside, but the level has no candy "
        "to put there; the lantern starts dark"};
    static constexpr LogEvent AngleWrapped{
        2705, "LanternAngleWrapped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has angle {Angle}; {Used} degrees is used"};
};

class LanternLoader {
public:
    static constexpr float AngleLimit = 360.0f;

    // The lantern of `element` at `position` (world units, placed by the scene) with its mover.
    static std::shared_ptr<Lantern> Load(const pugi::xml_node& element, Vector position,
                                         const std::shared_ptr<Texture2D>& texture,
                                         const std::shared_ptr<Texture2D>& candyTexture, int candyQuad,
                                         std::string_view level);
    // Registers the loader of "lantern"; the level's lanterns go to its lantern network.
    static void Register(LevelObjectFactory& catalog);
};

}  // namespace corvx

// Builds a bouncer from a "bouncer1" or "bouncer2" element. The element name does not choose the bar:
// its "size" does (1 normal, 2 wide); any other size, a missing one included, builds nothing and is
// logged naming the level and the element, and the level plays on without it.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string_view>

#include "core/Log.h"
#include "core/ValueTypes.h"

namespace corvx {

class Bouncer;
class LevelObjectFactory;
class Texture2D;

class BouncerLoaderLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";

    static constexpr LogEvent SizeRefused{
        2401, "BouncerSizeRefused", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has size '{Size}'; a bouncer is 1 (normal) or 2 "
        "(wide), so it is skipped"};
    static constexpr LogEvent AngleWrapped{
        2402, "BouncerAngleWrapped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has angle {Angle}; {Used} degrees is used"};
};

class BouncerLoader {
public:
    // Angles beyond this many degrees either way are taken modulo a full turn (same bar, sane numbers).
    static constexpr float AngleLimit = 360.0f;

    // The bouncer of `element` centred at `position` (world units, placed by the scene), with its angle
    // and mover path; none when its size is not 1 or 2. `level` names the level file in log lines.
    static std::shared_ptr<Bouncer> Load(const pugi::xml_node& element, Vector position,
                                         const std::shared_ptr<Texture2D>& bouncerTexture,
                                         std::string_view level);
    // Registers the loaders of "bouncer1" and "bouncer2" in the mechanism catalog; the level's
    // bouncers go to its bouncer mechanism (made with the first).
    static void Register(LevelObjectFactory& catalog);
};

}  // namespace corvx

// Builds a light bulb from a "lightBulb" (or "lightbulb") element: its point of weight 1 at the element's
// place, its lit radius ("litRadius" × scale; 0 when missing) and its number ("bulbNumber", which ropes
// bind to). A lit radius that is not a number (then 0), or is negative or huge, is clamped and logged
// naming the level and the element.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string_view>

#include "core/Log.h"

namespace corvx {

class CandyContext;
struct CandyCapabilities;
class LevelObjectFactory;
class MechanismContext;
struct LevelPlacement;

class LightBulbLoaderLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";

    static constexpr LogEvent LitRadiusClamped{
        2501, "LightBulbLitRadiusClamped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has litRadius '{Given}'; {Used} is used"};
};

class LightBulbLoader {
public:
    // Level units; a larger radius would light the whole map many times over.
    static constexpr float MaxLitRadius = 2000.0f;
    // The distance at which a bulb and a split candy's half push each other apart (world units).
    static constexpr float LightCollisionRadius = 94.5f;

    // The bulb of `element`, appended to the level's candies; answers its candy context.
    static std::shared_ptr<CandyContext> Load(MechanismContext& context, const pugi::xml_node& element,
                                              const LevelPlacement& placement);
    // What a bulb may do: be grabbed by mice and hands, travel in transports, ride a rocket, be carried
    // by ants, meet other candy-like bodies, float in water and be dragged by snails. Shared.
    static const std::shared_ptr<const CandyCapabilities>& Capabilities();
    // Registers the loaders of "lightBulb" and "lightbulb" in the mechanism catalog.
    static void Register(LevelObjectFactory& catalog);
};

}  // namespace corvx

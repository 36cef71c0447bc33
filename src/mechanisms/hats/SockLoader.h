// Builds a teleport hat from a "sock" element: its group (a whole number, anything else 0), its angle
// (the candy leaves along it: 0 to the right, 90 downward) and mover path, its look and band colour.
// Unusable values are clamped with a log line naming the level and the element.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string_view>

#include "core/Log.h"
#include "core/ValueTypes.h"

namespace corvx {

class LevelObjectFactory;
class Sock;
class Texture2D;

class SockLoaderLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";
    static constexpr LogEvent GroupRefused{
        2702, "SockGroupRefused", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has group '{Group}'; a group is a whole number, "
        "so group 0 is used"};
    static constexpr LogEvent AngleWrapped{
        2703, "SockAngleWrapped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has angle {Angle}; {Used} degrees is used"};
};

struct SockLooks {
    std::shared_ptr<Texture2D> hat;   // the group's hat picture
    std::shared_ptr<Texture2D> band;  // "obj_hat_maskable"
    RGBAColor bandColor{1, 1, 1, 1};
};

class SockLoader {
public:
    static constexpr float AngleLimit = 360.0f;

    // The hat of `element` at `position` (world units, placed by the scene). `level` names the level
    // file in log lines.
    static std::shared_ptr<Sock> Load(const pugi::xml_node& element, Vector position, const SockLooks& looks,
                                      std::string_view level);
    // The element's group: a whole number, 0 for anything else (logged when present and malformed).
    static int Group(const pugi::xml_node& element, std::string_view level);
    // Registers the loader of "sock"; the level's hats go to its hat mechanism (made with the first).
    static void Register(LevelObjectFactory& catalog);
};

}  // namespace corvx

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

#include "core/LevelAttributes.h"

namespace corvx {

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

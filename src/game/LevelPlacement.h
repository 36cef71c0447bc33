// Where a level element lands in the world: level units times the level scale, plus the offsets (the
// map's horizontal centring and the level's own map offsets).
#pragma once

#include <pugixml.hpp>

#include "core/ValueTypes.h"
#include "levels/LevelAttributes.h"

namespace corvx {

struct LevelPlacement {
    static constexpr float LevelScale = 3.0f;
    // The design size of the view in world units; maps are centred in its width.
    static constexpr float DesignWidth = 2560.0f;
    static constexpr float DesignHeight = 1440.0f;

    float scale = LevelScale;
    float offsetX = 0;  // world units
    float offsetY = 0;

    // (x × scale + offsetX, y × scale + offsetY) of the element's "x" and "y" (whole level units, 0 when
    // absent or malformed).
    Vector Place(const pugi::xml_node& element) const;
    Vector Place(float x, float y) const { return {x * scale + offsetX, y * scale + offsetY}; }
};

}  // namespace corvx

// How many elements of each mechanism family one level may hold. A hostile or broken level file with
// thousands of bubbles, belts or hands would otherwise make every tick and every frame slower than the
// game can play; the walk of the level's objects loads the first elements of a family up to its cap, in
// document order, and leaves the rest out with one log line naming the level, the element and the cap.
// Shipped levels hold one or two elements of a family; every cap is far above that.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace corvx {

class LevelObjectFactory;

struct MechanismCap {
    std::string_view family;  // the family's folder under src/mechanisms/
    // The element names the family loads (unused slots are empty); they share the cap.
    std::array<std::string_view, 5> elements;
    std::size_t limit = 0;
    // The work of `limit` elements in one tick, in ticks of the slowest shipped level.
    double work = 1.0;
};

class MechanismCaps {
public:
    // One row per family that loads level elements.
    static const std::array<MechanismCap, 20>& Table();
    // Caps every element name of the table in the catalog.
    static void Install(LevelObjectFactory& catalog);
};

}  // namespace corvx

// Bounds on what a level file may ask of the scene, so that a hostile or broken file gives a logged
// error instead of a crash, a hang or a huge allocation. Shipped levels stay far inside them.
#pragma once

#include <cstddef>

namespace corvx {

struct GameSceneLimits {
    // World units per map side (about 15 design screens).
    static constexpr float MaxMapSize = 40000.0f;
    // Elements of one level document that the scene walks.
    static constexpr std::size_t MaxLevelElements = 10000;
    // Candy-like bodies of one level; the candy collision pass is quadratic in them.
    static constexpr std::size_t MaxCandies = 64;
    // Candy-like bodies in all: the candies with the bombs, axes and light bulbs that join their list.
    static constexpr std::size_t MaxCandyBodies = 80;
    // Ropes of one level and ropes on one candy; the relaxation of a candy's ropes is quadratic in
    // them. Shipped levels hang a candy on a handful.
    static constexpr std::size_t MaxRopes = 128;
    static constexpr std::size_t MaxRopesPerCandy = 32;
    // Stars of one level: each is tested against every candy each tick and drawn each frame.
    static constexpr std::size_t MaxStars = 64;
};

}  // namespace corvx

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
    // Monsters of one level: each runs its idle animation every tick. Shipped levels have one or two.
    static constexpr std::size_t MaxMonsters = 4;
    // Tutorial elements of one level, texts and signs of every language together (shipped levels hold
    // up to 24), and the bytes of one text as shown (the longest shipped one is 169): together they bound
    // what a level's prompts take to lay out and to keep.
    static constexpr std::size_t MaxTutorials = 64;
    static constexpr std::size_t MaxTutorialTextBytes = 512;
    // The work of one tick and one frame as a whole: every element of a capped family (and every rope
    // anchor) weighs one part in its cap, and a level may hold this many caps' worth of them in all,
    // in document order. A level with every family at its cap would otherwise be many times slower
    // than the slowest shipped level, which holds under one cap's worth.
    static constexpr double MaxCapsWorth = 4.0;
};

}  // namespace corvx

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
    // Candies of one level (shipped levels hold up to two); the candy collision pass is quadratic in
    // them, and every family's pass over the candies grows with them.
    static constexpr std::size_t MaxCandies = 16;
    // Candy-like bodies in all: the candies with the bombs, axes and light bulbs that join their list.
    static constexpr std::size_t MaxCandyBodies = 32;
    // Ropes of one level and ropes on one body; the relaxation of a body's ropes is quadratic in them
    // (shipped levels hang a candy on up to four). The budget below keeps the ropes of a level well under
    // MaxRopes; the limit stays for the ropes the anchors' own code ties.
    static constexpr std::size_t MaxRopes = 128;
    static constexpr std::size_t MaxRopesPerCandy = 5;
    // Stars of one level: each is tested against every candy each tick and drawn each frame.
    static constexpr std::size_t MaxStars = 64;
    // Monsters of one level: each runs its idle animation every tick. Shipped levels have one or two.
    static constexpr std::size_t MaxMonsters = 4;
    // Tutorial elements of one level, texts and signs of every language together (shipped levels hold
    // up to 24), and the bytes of one text as shown (the longest shipped one is 169): together they bound
    // what a level's prompts take to lay out and to keep.
    static constexpr std::size_t MaxTutorials = 64;
    static constexpr std::size_t MaxTutorialTextBytes = 512;
    // The work of one tick as a whole, in ticks of the slowest shipped level: every element of a capped
    // family weighs its family's work at the cap divided by the cap (LevelObjectFactory::Cap::work, from
    // the scaling benchmark), and a level may hold this much work in all, in document order. The scene's
    // candies (at most MaxCandies) and the level itself come on top, so that a level stays within about
    // five times the slowest shipped level.
    static constexpr double MaxLevelWork = 4.0;
    // The k-th rope anchor that ends on one body weighs k times this: a body's ropes are relaxed against
    // each other, so their work grows with the square of their number.
    static constexpr double RopeWorkStep = 0.25;
    // The work of the scene's own capped elements at their caps: stars on paths (tested against every
    // candy), monsters and tutorial elements.
    static constexpr double StarsWork = 2.0;
    static constexpr double MonstersWork = 0.25;
    static constexpr double TutorialsWork = 0.5;
};

}  // namespace corvx

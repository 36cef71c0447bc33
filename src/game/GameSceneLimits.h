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
    // Tutorial prompts of one level, each with its copies in every language (shipped levels hold up to
    // two prompts in twelve languages), the copies one prompt may hold, and the bytes of one text as shown
    // (the longest shipped one is 169): together they bound what a level's prompts take to lay out and to
    // keep. A prompt is a run of one tutorial element's copies, a new one starting where a language comes
    // again.
    static constexpr std::size_t MaxTutorials = 64;
    static constexpr std::size_t MaxPromptCopies = 24;
    static constexpr std::size_t MaxTutorialTextBytes = 512;
    // The time a level's ropes step by, held to ten times the shipped levels' pace.
    static constexpr float MaxRopePhysicsSpeed = 10.0f;
    // The work of the scene's own capped elements at their caps: stars on paths (tested against every
    // candy), monsters and tutorial prompts.
    static constexpr double StarsWork = 8.2;
    static constexpr double MonstersWork = 1.75;
    static constexpr double TutorialsWork = 0.5;
};

}  // namespace corvx

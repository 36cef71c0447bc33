// The "bubble" element: one free bubble at the element's place, handed to the level's bubble mechanism
// (made with the level's first bubble).
#pragma once

namespace corvx {

class LevelObjectFactory;

class BubbleLoader {
public:
    // Registers the loader of "bubble" in the mechanism catalog.
    static void Register(LevelObjectFactory& catalog);
};

}  // namespace corvx

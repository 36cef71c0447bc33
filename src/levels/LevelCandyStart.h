// Where a level's first candy starts: inside a lantern when one of the level's objects says so. The
// scene asks before it builds any object, so that no anchor ties a rope to a candy that starts inside.
#pragma once

#include <pugixml.hpp>

namespace corvx {

class LevelCandyStart {
public:
    // True when an object of the level (an element of one of the root's layers, as the object walk builds
    // them) is named exactly "lantern" and its "candyCaptured" reads true (any letter case, white space
    // around it allowed). A lantern nested deeper is never built, so it does not count either.
    static bool InLantern(const pugi::xml_node& root);
};

}  // namespace corvx

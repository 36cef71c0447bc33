// The work a level asks of one tick and its frame, element by element, in ticks of the slowest shipped
// level: what the object walk adds up against LevelWork::Budget(). The weights come from
// bench/MechanismCapsBench.cpp (its BM_ElementCost rows put each measured cost beside its weight).
#pragma once

#include <cstddef>

#include "game/LevelObjectFactory.h"

namespace corvx {

class LevelWork {
public:
    // The work of one tick and its frame a level may ask, in ticks of the slowest shipped level: a level
    // twice the busiest shipped level in every count of every family at once stays within it. A level
    // asking more is refused whole with one line: nothing a level needs is ever left out for the budget.
    static double Budget();
    // A rope of `worldLength` world units with the points it is built of (up to the rope's limit).
    static double Rope(float worldLength);
    // The points a rope of that length is built of: the head, one a segment and the tail.
    static std::size_t RopePoints(float worldLength);
    // One candy of the level.
    static double Candy();
    // One element of a capped family: its family's work at the cap divided by the cap.
    static double Capped(const LevelObjectFactory::Cap& cap);
};

}  // namespace corvx

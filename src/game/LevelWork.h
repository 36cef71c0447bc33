// The work a level asks of one tick and its frame, element by element: what the object walk adds up
// against LevelWork::Budget(). A unit is half a millisecond of processor time a frame, stepping and
// drawing, in a 1920x1080 window on the game's own drawing on two processors. The weights come from
// bench/GameWindowBench.cpp (its GameWindow1080p/software/cost rows put each family's measured cost
// beside its weight) and bench/MechanismCapsBench.cpp (BM_ElementCost: the ropes and the candy).
#pragma once

#include <cstddef>

#include "game/LevelObjectFactory.h"

namespace corvx {

class LevelWork {
public:
    // The work of one tick and its frame a level may ask: a level within it plays at sixty frames a second
    // within about two and a half times the processor time a frame of the slowest shipped level. Every
    // shipped level stays within it, and so does a designer's level of two candies on five ropes each with
    // ten bubbles, two monsters and one of every element the shipped levels use. A level asking more is
    // refused whole with one line: nothing a level needs is ever left out for the budget.
    static double Budget();
    // A rope of `worldLength` world units with the points it is built of (up to the rope's limit).
    static double Rope(float worldLength);
    // The points a rope of that length is built of: the head, one a segment and the tail.
    static std::size_t RopePoints(float worldLength);
    // One candy of the level.
    static double Candy();
    // One element of a capped family: its family's work at the cap divided by the cap.
    static double Capped(const LevelObjectFactory::Cap& cap);
    // One element of a capped family with what its sizes add to its drawing (Cap::drawing).
    static double Element(const LevelObjectFactory::Cap& cap, const pugi::xml_node& element);
    // The drawing of one picture layer over `levelArea` square level units, held to the window's worth:
    // `perWindow` is the work of a layer covering the whole window (853x480 level units at 1080p).
    static double Covered(double levelArea, double perWindow);
    // A size the element gives for its drawing weight, held to 0..`most`; 0 when missing or not finite.
    static double HeldSize(const pugi::xml_node& element, const char* attribute, float most);
};

}  // namespace corvx

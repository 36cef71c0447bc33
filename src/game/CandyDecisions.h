// Pure decisions over candy bodies: whether the monster opens its mouth, whether every edible candy
// was eaten, and which bodies an interaction may use.
#pragma once

#include <span>

#include "game/CandyViews.h"

namespace corvx {

class CandyDecisions {
public:
    // True as soon as a view (in order) that may open the mouth lies strictly closer than `distance`
    // to (x, y); false for no views.
    static bool ShouldOpenMouth(std::span<const CandyView> views, float x, float y, float distance);
    // Every edible candy was removed as eaten; false for no outcomes, true when none is edible.
    static bool AllEaten(std::span<const CandyOutcomeView> outcomes);
};

// The interactions (purposes) a body may be asked to take part in, by their numbers.
struct CandyPurpose {
    static constexpr int BombBlast = 0;
    static constexpr int Pump = 2;
    static constexpr int Steam = 3;
    static constexpr int BubblePop = 4;
    static constexpr int RopeAttach = 5;
    static constexpr int HazardTouch = 7;
    static constexpr int AntCarrier = 16;
    static constexpr int SnailTap = 19;
};

class CandyBodyEligibility {
public:
    // A whole body (role 0) takes part in every interaction; a half body only in purposes below 12 or
    // above 20.
    static bool Allows(int role, int purpose) { return role == 0 || purpose < 12 || purpose > 20; }
};

}  // namespace corvx

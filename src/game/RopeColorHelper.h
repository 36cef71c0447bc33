// The colours a rope is drawn with for the player's rope skin ("PREFS_SELECTED_ROPE").
#pragma once

#include <array>
#include <utility>

#include "core/ValueTypes.h"

namespace corvx {

class RopeColorHelper {
public:
    // Skins with colours of their own: 0..8; any other value draws as skin 0.
    static constexpr int SkinCount = 9;
    // Stretch a link may have over its rest length before it is drawn as over-stretched: 7, or 21 on
    // the mobile model.
    static float StretchTolerance();

    // The skin's two opaque colours A and B.
    static std::pair<RGBAColor, RGBAColor> GetRopeColors(int skin);
    // The four colours of one drawn segment, in order tail A, tail B, head A, head B, for a segment drawn
    // `distance` long against the link's `restLength`. Over-stretched (restLength + tolerance < distance)
    // ropes of other skins take skin 0's tail colours; skin 0 and over-stretched ropes darken the head
    // colours (0.4, 0.45); a highlighted rope triples every channel; an over-stretched rope that is not
    // highlighted reddens its head colours by distance / restLength × 2. Every alpha is `alpha`.
    static std::array<RGBAColor, 4> GetDrawColors(int skin, bool highlighted, float alpha, float distance,
                                                  float restLength, float tolerance);
};

}  // namespace corvx

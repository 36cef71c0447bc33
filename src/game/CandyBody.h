// One physical body of a candy-like thing: its point and its pictures. A candy has one whole body, and
// two half bodies while it is split.
#pragma once

#include <memory>

#include "core/ValueTypes.h"
#include "game/CandyViews.h"
#include "game/MechanismLinks.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

class Animation;
class BaseElement;

class CandyBody {
public:
    // Roles.
    static constexpr int WholeRole = 0;
    static constexpr int LeftHalfRole = 1;
    static constexpr int RightHalfRole = 2;

    CandyBody() = default;
    CandyBody(std::shared_ptr<ConstrainedPoint> point, std::shared_ptr<BaseElement> visual,
              int role = WholeRole);
    CandyBody(const CandyBody&) = delete;
    CandyBody& operator=(const CandyBody&) = delete;

    // Where the body is and what its candy may do; none for the capabilities of a body without owner.
    CandyView ToView() const;

    std::shared_ptr<ConstrainedPoint> Point;  // weight 1 for candies
    CandyContext* Owner = nullptr;            // back-link: the context the body belongs to
    std::shared_ptr<BaseElement> Visual;      // the candy or half picture, or the bulb, axe or bomb itself
    std::shared_ptr<BaseElement> Main;  // the left-half picture; the object itself for bulbs, axes, bombs
    std::shared_ptr<BaseElement> RightHalf;  // the right-half picture of a whole candy
    std::shared_ptr<Animation> Highlight;    // the candy's highlight animation
    std::shared_ptr<ICandyBubble> Bubble;    // the bubble that holds the body; none when free
    int Role = WholeRole;
    // Degrees the rope rotation lock turned the picture in its latest step; the scene keeps turning by
    // it and lets it decay while no rope turns the body.
    float ResidualRotation = 0;
    // Mobile model: the top-left of the picture at the start of the scene step (where a mechanism that
    // catches a candy tests its box).
    Vector StepStartDrawPosition;
};

// The point stops dead where it is (a bomb's touch, a rocket's candy whose wings broke).
void StopPointAtImpact(ConstrainedPoint& point);

}  // namespace corvx

// A candy body (its view, which reads its owner's capabilities, is in CandyContext.cpp).
#include "game/CandyBody.h"

#include "visual/BaseElement.h"

namespace corvx {

CandyBody::CandyBody(std::shared_ptr<ConstrainedPoint> point, std::shared_ptr<BaseElement> visual, int role)
    : Point(std::move(point)), Visual(std::move(visual)), Role(role) {}

void StopPointAtImpact(ConstrainedPoint& point) {
    point.v = {0, 0};
    point.a = {0, 0};
    point.posDelta = {0, 0};
    point.prevPos = point.pos;
}

}  // namespace corvx

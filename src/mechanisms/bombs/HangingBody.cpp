// An axe's or a bomb's element following its point, and its place on a belt.
#include "mechanisms/bombs/HangingBody.h"

#include "physics/ConstrainedPoint.h"

namespace corvx {

void HangingBody::Update(float delta) {
    GameObject::Update(delta);
    SyncToConstraint();
}

void HangingBody::SyncToConstraint() {
    if (!point) return;
    x = point->pos.X;
    y = point->pos.Y;
    CalculateTopLeft();
}

void HangingBody::SetBindPoint(Vector at) {
    x = at.X;
    y = at.Y;
    if (point) point->pos = at;
    CalculateTopLeft();
}

}  // namespace corvx

// Stars and rope anchors as belt items.
#include "mechanisms/conveyors/SceneTransporterItems.h"

#include "game/Grab.h"
#include "game/GrabKinds.h"
#include "game/Star.h"

namespace corvx {

void StarOnBelt::SetBindPoint(Vector point) {
    object->SetBindPoint(point.X, point.Y);
    // The collection test reads the box at the drawn place: it moves with the star in the same step, not
    // at the next draw.
    object->CalculateTopLeft();
}
void StarOnBelt::ApplyTransporterScale(float scale) {
    object->scaleX = object->scaleY = scale;
}

bool AnchorOnBelt::FollowsPlatform() const {
    if (object->mount) return object->mount->mounted;
    return HasStaticMotion();
}
bool AnchorOnBelt::HasStaticMotion() const {
    return object->motion && object->motion->FollowsPlatform();
}
bool AnchorOnBelt::HoldsPreAttachedRope() const {
    return object->Rope() && dynamic_cast<const PreAttachedSource*>(object->source.get()) != nullptr;
}
void AnchorOnBelt::SetBindPoint(Vector point) {
    object->SetBindPoint(point.X, point.Y);
}
void AnchorOnBelt::DidMoveToOtherSide() {
    object->DidMoveToOtherSide();
}
void AnchorOnBelt::ApplyTransporterScale(float scale) {
    object->ApplyTransporterScale(scale);
}

}  // namespace corvx

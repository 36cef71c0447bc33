// Stars and rope anchors as belt items.
#include "mechanisms/conveyors/SceneTransporterItems.h"

#include "game/Grab.h"
#include "game/GrabKinds.h"
#include "game/Star.h"

namespace corvx {

float StarOnBelt::PositionOnTransporter() const {
    return star->positionOnTransporter;
}
void StarOnBelt::SetPositionOnTransporter(float position) {
    star->positionOnTransporter = position;
}
Vector StarOnBelt::BindPoint() const {
    return star->BindPoint();
}
void StarOnBelt::SetBindPoint(Vector point) {
    star->SetBindPoint(point.X, point.Y);
    // The collection test reads the box at the drawn place: it moves with the star in the same step, not
    // at the next draw.
    star->CalculateTopLeft();
}
void StarOnBelt::SetTransporterScale(float scale) {
    star->transporterScale = scale;
}
void StarOnBelt::SetIsDrawnByTransporter(bool drawn) {
    star->isDrawnByTransporter = drawn;
}
void StarOnBelt::WillBind() {
    star->WillBind();
}
void StarOnBelt::ApplyTransporterScale(float scale) {
    star->scaleX = star->scaleY = scale;
}

bool AnchorOnBelt::FollowsPlatform() const {
    if (grab->mount) return grab->mount->mounted;
    return HasStaticMotion();
}
bool AnchorOnBelt::HasStaticMotion() const {
    return grab->motion && grab->motion->FollowsPlatform();
}
bool AnchorOnBelt::HoldsPreAttachedRope() const {
    return grab->Rope() && dynamic_cast<const PreAttachedSource*>(grab->source.get()) != nullptr;
}
float AnchorOnBelt::PositionOnTransporter() const {
    return grab->positionOnTransporter;
}
void AnchorOnBelt::SetPositionOnTransporter(float position) {
    grab->positionOnTransporter = position;
}
Vector AnchorOnBelt::BindPoint() const {
    return grab->BindPoint();
}
void AnchorOnBelt::SetBindPoint(Vector point) {
    grab->SetBindPoint(point.X, point.Y);
}
void AnchorOnBelt::SetTransporterScale(float scale) {
    grab->transporterScale = scale;
}
void AnchorOnBelt::SetIsDrawnByTransporter(bool drawn) {
    grab->isDrawnByTransporter = drawn;
}
void AnchorOnBelt::WillBind() {
    grab->WillBind();
}
void AnchorOnBelt::DidMoveToOtherSide() {
    grab->DidMoveToOtherSide();
}
void AnchorOnBelt::ApplyTransporterScale(float scale) {
    grab->ApplyTransporterScale(scale);
}

}  // namespace corvx

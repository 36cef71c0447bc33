// The belt: binding, the step (running, coasting, centring, spacing, aligning), dragging and the
// pictures it is built of.
#include "mechanisms/conveyors/ConveyorBelt.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "core/MathHelper.h"
#include "graphics/Texture2D.h"
#include "mechanisms/conveyors/ConveyorBeltVisual.h"
#include "mechanisms/conveyors/SceneTransporterItems.h"
#include "mechanisms/transport/TransporterItem.h"
#include "mechanisms/transport/TransporterMovement.h"
#include "visual/Image.h"

namespace corvx {

namespace {

// Seconds from the steady clock, which a change of the system time does not move. Only differences
// and order between two readings mean anything, and that is all touchStartTime is compared for.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Piece {
    int quad;
    int8_t anchor;
    float y;
    float scaleX;  // times the width given below, or a plain factor
    float scaleY;
};

}  // namespace

// Sets every figure before BuildVisuals, which reads beltWidth, length, manual and speed. It may
// run again on the same belt: the drag, click and alignment state start over and the old pictures
// go, but bound items and touchStartTime are left as they are.
void ConveyorBelt::InitializeBelt(bool isManual, float startX, float startY, float beltLength,
                                  float acrossWidth, float angleDegrees, float beltSpeed,
                                  const std::shared_ptr<Texture2D>& texture) {
    manual = isManual;
    x = startX;
    y = startY;
    length = beltLength;
    beltWidth = acrossWidth;
    angle = angleDegrees * 3.1415927f / 180.0f;
    cosine = std::cos(angle);
    // The sine is kept negated; both space conversions negate it again before use.
    minusSine = -std::sin(angle);
    speed = beltSpeed;
    draggingTouch = -1;
    stepDisplacement = 0;
    clickDistance = 0;
    moving = alignmentPending = itemsSettled = false;
    alignmentDirection = 1;
    width = static_cast<int>(std::ceil(length));
    height = static_cast<int>(std::ceil(beltWidth));
    anchor = Anchor::CenterLeft;
    parentAnchor = Anchor::None;
    rotation = -angleDegrees;
    rotationCenterX = -length / 2;
    rotationCenterY = 0;
    // A clock set beforehand is kept.
    if (!clock) clock = SteadySeconds;
    // Without this a second initialization would stack a new set of pictures on the old one.
    while (ChildsCount() > 0) {
        const int id = children.FirstId();
        if (id == -1) break;
        RemoveChildWithID(id);
    }
    BuildVisuals(texture);
}

// Turns the offset from the start point into belt space. The matrix is its own inverse, so
// VecToWorldSpace uses the same coefficients, and a change of sign in one must be made in the
// other. At 90 degrees a point 10 above the start on screen (dy = -10) gives u = 10, v = 0.
Vector ConveyorBelt::ToLocalSpace(float wx, float wy) const {
    const float s = -minusSine;
    const float dx = wx - x;
    const float dy = wy - y;
    return {cosine * dx - s * dy, -s * dx - cosine * dy};
}

Vector ConveyorBelt::VecToWorldSpace(float u, float v) const {
    const float s = -minusSine;
    return {x + cosine * u - s * v, y - s * u - cosine * v};
}

// Tests against a grown rectangle with square corners, so it is slightly generous there: on a belt
// 100 long and 40 wide, radius 5, a centre at u = -5, v = -25 counts although it is about 7 from
// the corner. Touching the edge counts too.
bool ConveyorBelt::CollidesWithCircle(float cx, float cy, float radius) const {
    const Vector local = ToLocalSpace(cx, cy);
    return local.X >= -radius && local.X <= length + radius && local.Y >= -(beltWidth / 2) - radius &&
           local.Y <= beltWidth / 2 + radius;
}

bool ConveyorBelt::Carries(const CarriedItem* item) const {
    return std::any_of(boundItems.begin(), boundItems.end(),
                       [item](const auto& bound) { return bound.get() == item; });
}

// Nothing on the item itself is reset: its drawn-by-transporter flag, position and scale stay as
// the belt left them.
bool ConveyorBelt::Unbind(const CarriedItem* item) {
    const auto before = boundItems.size();
    std::erase_if(boundItems, [item](const auto& bound) { return bound.get() == item; });
    return boundItems.size() != before;
}

// Null and already bound items are ignored, so boundItems holds no nulls and no duplicates. The
// item's position is its bind point projected on the belt. Its offset across the belt is kept here
// and drawn in later by CentreItems.
void ConveyorBelt::BindObject(const std::shared_ptr<CarriedItem>& item) {
    if (!item || Carries(item.get())) return;
    boundItems.push_back(item);
    if (auto* aware = dynamic_cast<ITransporterBindAware*>(item.get())) aware->WillBind();
    item->SetIsDrawnByTransporter(true);
    const Vector bind = item->BindPoint();
    const float position = ToLocalSpace(bind.X, bind.Y).X;
    item->SetPositionOnTransporter(position);
    const bool nearHalf = position < length / 2;
    const float distance = nearHalf ? position : length - position;
    // With length 200 and margin 18, position -4 becomes 18 and 207 becomes 182, both on the
    // centre line. A position of 5 is on the belt and stays.
    if (distance < 0) {
        // Beyond an end: it starts on the belt, at that end's margin.
        const float clamped = nearHalf ? endMargin : length - endMargin;
        item->SetPositionOnTransporter(clamped);
        item->SetBindPoint(VecToWorldSpace(clamped, 0));
    }
    // The newcomer may overlap a neighbour, so spacing has to run again.
    itemsSettled = false;
}

void ConveyorBelt::Play(std::string_view sound) const {
    if (playSound) playSound(sound);
}

// An automatic belt moves by speed times delta; a manual one has already been moved by
// OnPointerMove, and here it clicks, coasts or aligns. Centring and spacing follow for both kinds.
// Alignment comes last and is a single nudge a step, decided again on the next step while the belt
// rests.
void ConveyorBelt::Update(float delta) {
    BaseElement::Update(delta);
    if (!manual) {
        stepDisplacement = delta * speed;
        MoveBoundObjects(stepDisplacement);
    }
    // Taken before the coast factor is applied below. For an automatic belt it depends on the step
    // length: speed 240 at 1/60 s gives 4, which counts as moving, while 180 gives 3, which does
    // not.
    moving = std::fabs(stepDisplacement) > MovingDisplacement;
    if (manual && moving) {
        clickDistance += std::fabs(stepDisplacement);
        if (clickDistance >= ClickDistance) {
            static constexpr const char* clicks[] = {"transporter_click1", "transporter_click2",
                                                     "transporter_click3", "transporter_click4"};
            Play(clicks[MathHelper::RND_RANGE(0, 3)]);
            // The excess is dropped, not carried over: at 20 a step the sum reaches 60 on the
            // third step, clicks, and starts again from 0.
            clickDistance = 0;
        }
    }
    if (manual && draggingTouch == -1) {
        // Released at 8, the belt moves 6, 4.5, 3.375 and about 2.5, some 16.4 in all; the next
        // step finds it at or below the threshold and stops it.
        if (std::fabs(stepDisplacement) > MovingDisplacement) {
            // Coasting: the displacement is per step, not per second.
            stepDisplacement *= CoastFactor;
            MoveBoundObjects(stepDisplacement);
        } else {
            stepDisplacement = 0;
            if (!alignmentPending) StartAlignmentIfNeeded();
        }
    }
    CentreItems();
    DistributeObjects(delta);
    if (alignmentPending) {
        // At 1/60 s this is 4 units.
        MoveBoundObjects(static_cast<float>(alignmentDirection) * AlignSpeed * delta);
        alignmentPending = false;
    }
}

// Draws items toward the centre line by a fifth of their offset a step, whatever the step length.
// An offset of 10 goes 8, 6.4, 5.12 and so on; once it is 2 or less it becomes 0. The position
// along the belt is left alone.
void ConveyorBelt::CentreItems() {
    const auto items = boundItems;
    for (const auto& item : items) {
        // An anchor kicked off its wall is no longer the belt's to place.
        if (const auto* anchorItem = dynamic_cast<const AnchorOnBelt*>(item.get());
            anchorItem && !anchorItem->FollowsPlatform())
            continue;
        const Vector bind = item->BindPoint();
        Vector local = ToLocalSpace(bind.X, bind.Y);
        if (std::fabs(local.Y) <= 0.01f) continue;
        local.Y = std::fabs(local.Y) <= 2 ? 0 : 0.8f * local.Y;
        item->SetBindPoint(VecToWorldSpace(local.X, local.Y));
    }
}

// Moves the tread and the items by delta, positive toward the start point, then places and scales
// each item. A delta of 0 is useful: it brings bind points and scales in line with positions that
// PushObject changed.
void ConveyorBelt::MoveBoundObjects(float delta) {
    if (tread) tread->Move(delta);
    const auto items = boundItems;  // the callbacks below may hand items to other belts
    for (const auto& item : items) {
        auto* anchorItem = dynamic_cast<AnchorOnBelt*>(item.get());
        if (anchorItem && !anchorItem->FollowsPlatform()) continue;
        const Vector bind = item->BindPoint();
        const float across = ToLocalSpace(bind.X, bind.Y).Y;
        // The stored position is advanced, not the bind point, because near an end the bind point
        // is held back from the true position by the scaling below.
        const TransporterMovementResult moved =
            TransporterMovement::Move(item->PositionOnTransporter(), delta, length, endMargin);
        item->SetPositionOnTransporter(moved.position);
        const bool wrapped = moved.wrapCount != 0;
        // An item coming up at the other end may land beside another one, so spacing runs again.
        if (wrapped) {
            Play("transporter_drop");
            itemsSettled = false;
        }
        const float radius = item->CollisionRadius();
        const float hi = item->MaxScale();
        const float lo = item->MinScale();
        float scale = hi;
        float along = moved.position;
        // With radius 20, scales 0.5 to 1 and 10 left to the end, the scale is 0.5 + 0.5 * 10 / 20
        // = 0.75, and the item sits 15 from the end, its edge just touching it.
        if (radius * hi > moved.distanceToNearerEnd) {
            // Shrinking into the roller: it stops at its own scaled radius from the end.
            scale = std::clamp(lo + (hi - lo) * moved.distanceToNearerEnd / (radius * hi), std::min(lo, hi),
                               std::max(lo, hi));
            along = moved.farHalf ? length - scale * radius : scale * radius;
        }
        item->SetTransporterScale(scale);
        if (auto* scaleAware = dynamic_cast<ITransporterScaleAware*>(item.get()))
            scaleAware->ApplyTransporterScale(scale);
        else if (auto* element = dynamic_cast<BaseElement*>(item.get()))
            element->scaleX = element->scaleY = scale;
        item->SetBindPoint(VecToWorldSpace(along, across));
        // The wrap callbacks run after the bind point is set, so they see the item at its new end.
        if (!wrapped) continue;
        if (anchorItem && anchorItem->HoldsPreAttachedRope() && wrappedAnchorCallback)
            wrappedAnchorCallback(*anchorItem->Object());
        if (auto* sideAware = dynamic_cast<ITransporterSideSwitchAware*>(item.get()))
            sideAware->DidMoveToOtherSide();
    }
    // Called last, when all items are in place: the belt set uses it to let this belt take over
    // items from others.
    if (movedCallback) movedCallback(*this);
}

// Changes the stored position only; DistributeObjects refreshes the bind point afterwards. A push
// that ends outside the margins puts the item on the margin of the half it was in: with margin 18,
// 25 pushed by -10 gives 18, not 15.
void ConveyorBelt::PushObject(CarriedItem& item, float position, float delta) {
    const float pushed = position + delta;
    if (pushed > endMargin && pushed < length - endMargin)
        item.SetPositionOnTransporter(pushed);
    else
        item.SetPositionOnTransporter(position < length / 2 ? endMargin : length - endMargin);
}

// Pushes apart pairs closer than their radii plus the gap, a little each step until a pass finds
// nothing to push. Then itemsSettled skips the work until a bind or a wrap clears it.
void ConveyorBelt::DistributeObjects(float delta) {
    if (itemsSettled || boundItems.size() < 2) return;
    itemsSettled = true;
    bool pushed = false;
    const auto items = boundItems;
    for (size_t i = 0; i < items.size(); ++i) {
        for (size_t j = i + 1; j < items.size(); ++j) {
            // Read inside the inner loop, so pushes made for earlier pairs count.
            const float pa = items[i]->PositionOnTransporter();
            const float pb = items[j]->PositionOnTransporter();
            const float minimum = items[i]->CollisionRadius() + items[j]->CollisionRadius() + ItemGap;
            const float d = std::fabs(pa - pb);
            // A shortfall under 1 is tolerated; otherwise ever smaller pushes would keep the items
            // from settling.
            if (!(d < minimum && minimum - d >= 1)) continue;
            // Items at the same position have no direction between them, so the first goes outward
            // and the second toward the start.
            const float direction = d > 0.0001f ? (pa - pb) / d : 1.0f;
            const float step = (minimum - d) * direction * delta;
            // Radii of 20 and 20 ask for 46. At 34 apart and 1/60 s, step is 12 / 60 = 0.2 and
            // each item moves 2, leaving 38 between them.
            PushObject(*items[i], pa, 10 * step);
            PushObject(*items[j], pb, -10 * step);
            itemsSettled = false;
            pushed = true;
        }
    }
    if (pushed) MoveBoundObjects(0);
}

// Finds the item nearest to an end among those closer to it than their radius, so that a resting
// belt does not leave an item shrunk in the roller. On a tie the first bound wins. With none
// found, nothing stays pending.
void ConveyorBelt::StartAlignmentIfNeeded() {
    alignmentPending = false;
    const CarriedItem* nearest = nullptr;
    float nearestDistance = 0;
    bool farHalf = false;
    for (const auto& item : boundItems) {
        const float position = item->PositionOnTransporter();
        const bool far = position >= length / 2;
        const float distance = far ? length - position : position;
        if (item->CollisionRadius() <= distance) continue;
        if (nearest && distance >= nearestDistance) continue;
        nearest = item.get();
        nearestDistance = distance;
        farHalf = far;
    }
    if (!nearest) return;
    alignmentPending = true;
    // Away from the end: for an item at 190 on a belt of 200 the direction is 1, toward the start.
    alignmentDirection = farHalf ? 1 : -1;
}

// Takes one finger at a time, edges included. Grabbing a coasting belt stops it at once, and the
// start time makes it the latest grabbed in the belt set's ordering.
bool ConveyorBelt::OnPointerDown(int32_t touch, float wx, float wy) {
    if (!manual || draggingTouch != -1) return false;
    const Vector local = ToLocalSpace(wx, wy);
    if (local.X < 0 || local.X > length || local.Y < -(beltWidth / 2) || local.Y > beltWidth / 2)
        return false;
    draggingTouch = touch;
    lastTouch = local;
    stepDisplacement = 0;
    alignmentPending = false;
    touchStartTime = clock ? clock() : SteadySeconds();
    return true;
}

bool ConveyorBelt::OnPointerMove(int32_t touch, float wx, float wy) {
    if (draggingTouch == -1 || touch != draggingTouch) return false;
    const Vector local = ToLocalSpace(wx, wy);
    // Old minus new, since positive displacement runs toward the start: a finger going from u = 50
    // to 58 gives -8 and the items follow it outward.
    stepDisplacement = lastTouch.X - local.X;
    MoveBoundObjects(stepDisplacement);
    lastTouch = local;
    return true;
}

// The items are not moved here. The stretch between the last move and the release becomes the
// coasting displacement, which Update applies from the next step; at 3 or less the belt stops and
// alignment is considered at once.
bool ConveyorBelt::OnPointerUp(int32_t touch, float wx, float wy) {
    if (draggingTouch == -1 || touch != draggingTouch) return false;
    draggingTouch = -1;
    stepDisplacement = lastTouch.X - ToLocalSpace(wx, wy).X;
    if (std::fabs(stepDisplacement) <= MovingDisplacement) {
        stepDisplacement = 0;
        if (!alignmentPending) StartAlignmentIfNeeded();
    }
    return true;
}

// Unlike a release, this leaves no coast. Automatic belts are left alone, so it can be called on
// all belts.
void ConveyorBelt::CancelDrag() {
    if (!manual) return;
    stepDisplacement = 0;
    draggingTouch = -1;
    clickDistance = 0;
    moving = alignmentPending = false;
}

// The pieces are laid out on an upright container, across the belt as its width and along it as
// its height, which is then turned by 90 degrees onto the belt. With no usable texture or width
// the container stays empty and tread null, which MoveBoundObjects allows for.
void ConveyorBelt::BuildVisuals(const std::shared_ptr<Texture2D>& texture) {
    endMargin = EndMargin;
    tread.reset();
    auto container = std::make_shared<BaseElement>();
    container->width = static_cast<int>(std::ceil(beltWidth));
    container->height = static_cast<int>(std::ceil(length));
    container->anchor = container->parentAnchor = Anchor::Center;
    container->rotation = 90;
    AddChild(container);
    // A belt with no width (the level's was refused) carries nothing visible: no pieces are drawn.
    if (!texture || texture->quadsCount < QuadsNeeded || !(beltWidth > 0)) return;
    const auto w = static_cast<float>(container->width);
    const auto h = static_cast<float>(container->height);
    const auto add = [&](int quad, int8_t pieceAnchor, float offsetY, float scaleX, float scaleY) {
        auto image = std::make_shared<Image>();
        image->InitWithTexture(texture);
        image->SetDrawQuad(quad);
        image->anchor = image->parentAnchor = pieceAnchor;
        image->y = offsetY;
        image->scaleX = scaleX;
        image->scaleY = scaleY;
        container->AddChild(image);
    };
    // Scale that makes a quad cover `share` units: 48 units from a quad 32 wide gives 1.5. An
    // empty quad gives 1 instead of a division by zero.
    const auto across = [&](int quad, float share) {
        const float quadWidth = Image::GetQuadSize(*texture, quad).X;
        return quadWidth > 0 ? share / quadWidth : 1.0f;
    };
    const auto along = [&](int quad, float share) {
        const float quadHeight = Image::GetQuadSize(*texture, quad).Y;
        return quadHeight > 0 ? share / quadHeight : 1.0f;
    };
    add(BodyQuad, Anchor::Center, 0, across(BodyQuad, w - 10), along(BodyQuad, h));
    add(EndCapQuad, Anchor::BottomCenter, EndMargin, across(EndCapQuad, 0.6f * w), 1);
    add(EndCapQuad, Anchor::TopCenter, -EndMargin, across(EndCapQuad, 0.6f * w), 1);
    add(RailQuad, Anchor::CenterLeft, 0, -1, along(RailQuad, h - 2 * EndMargin));
    add(RailQuad, Anchor::CenterRight, 0, 1, along(RailQuad, h - 2 * EndMargin));
    // One corner picture serves all four corners, mirrored by the negative scales.
    add(CornerQuad, Anchor::BottomRight, EndMargin, 1, 1);
    add(CornerQuad, Anchor::BottomLeft, EndMargin, -1, 1);
    add(CornerQuad, Anchor::TopLeft, -EndMargin, -1, -1);
    add(CornerQuad, Anchor::TopRight, -EndMargin, 1, -1);
    tread = std::make_shared<ConveyorBeltVisual>();
    // Speed 0 on an automatic belt counts as -1.
    const int direction = manual ? 0 : (speed > 0 ? 1 : -1);
    tread->InitTread(texture, 0.8f * w, h, direction);
    tread->anchor = tread->parentAnchor = Anchor::TopCenter;
    container->AddChild(tread);
    add(RollerQuad, Anchor::BottomCenter, 0, across(RollerQuad, 0.8f * w), 1);
    add(RollerQuad, Anchor::TopCenter, 0, across(RollerQuad, 0.8f * w), -1);
}

// Drops the items and the callbacks before the base class runs, so the belt no longer holds on to
// whatever they captured.
void ConveyorBelt::Dispose(bool disposing) {
    if (disposing) {
        boundItems.clear();
        movedCallback = nullptr;
        wrappedAnchorCallback = nullptr;
        playSound = nullptr;
        tread.reset();
    }
    BaseElement::Dispose(disposing);
}

}  // namespace corvx

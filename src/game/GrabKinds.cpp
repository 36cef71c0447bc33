// The anchor's parts: the gun's aim and cup, the rail's drag, and the choice of parts at load.
#include "game/GrabKinds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/SoundMgr.h"
#include "core/FrameworkTypes.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Animation.h"
#include "visual/Image.h"

namespace corvx {

namespace {

constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;

// Angle of the line from one point to the other, in degrees within [-180, 180].
float AngleDegrees(Vector from, Vector to) {
    return std::atan2(to.Y - from.Y, to.X - from.X) * kDegreesPerRadian;
}

}  // namespace

float WheelControl::MaxRopeLength() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 1500.0f : 1650.0f;
}

float WheelControl::MinRollStep() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 3.0f : 1.0f;
}

float WheelControl::MaxRollStep() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 6.0f : 4.5f;
}

bool WheelControl::TryBeginOperating(Vector anchor, int pointer, float px, float py) {
    if (px < anchor.X - GripHalfSize || px >= anchor.X + GripHalfSize || py < anchor.Y - GripHalfSize ||
        py >= anchor.Y + GripHalfSize)
        return false;
    // The press point is the baseline from which the first move measures its turn. A press inside
    // the square replaces any pointer already operating the wheel; one outside changes nothing.
    lastTouch = {px, py};
    operatingTouch = pointer;
    return true;
}

// The sign picks the direction and the limits bound the size: on the desktop model 0.3 becomes 1,
// 10 becomes 4.5 and -10 becomes -4.5. Zero takes the second branch, so it reels in by the minimum
// step.
float WheelControl::RollStep(float degrees) {
    if (degrees > 0) return std::min(std::max(degrees, MinRollStep()), MaxRollStep());
    return std::max(std::min(degrees, -MinRollStep()), -MaxRollStep());
}

float WheelControl::TurnAngle(Vector start, Vector end, Vector centre) {
    return (std::atan2(end.Y - centre.Y, end.X - centre.X) -
            std::atan2(start.Y - centre.Y, start.X - centre.X)) *
           180.0f / std::numbers::pi_v<float>;
}

void WheelControl::HandleRotate(Vector anchor, Bungee* rope, float px, float py) {
    const Vector now{px, py};
    // A finger that stays put must stop here, since a zero angle would still reel the rope in by
    // the minimum step and play the sound.
    if (now.X == lastTouch.X && now.Y == lastTouch.Y) return;
    SoundMgr::PlaySound("wheel");
    float angle = TurnAngle(lastTouch, now, anchor);
    // atan2 jumps at 180 degrees, so the short way round is taken: a finger going from 170 to -170
    // gives -340, which becomes 20.
    if (angle > 180) angle -= 360;
    if (angle < -180) angle += 360;
    for (const auto& image : {body, idle, operated})
        if (image) image->rotation += angle;
    // The pictures turn by the full angle while the rope gets the bounded step, so a fast spin
    // turns the wheel further than it reels.
    const float step = RollStep(angle);
    if (rope) {
        if (step > 0 && static_cast<float>(rope->GetLength()) < MaxRopeLength())
            rope->Roll(step);
        else if (step < 0 && rope->parts.size() > 3)
            rope->RollBack(-step);
    }
    scaleFollowsRope = true;
    lastTouch = now;
}

void WheelControl::UpdateArmScale(const Bungee* rope) {
    if (!scaleFollowsRope || !body) return;
    // A missing rope or zero length scales the reel to 0, not to the 1 the formula would give. A
    // length of 500 gives 350, so the scale is 0.5 with the 700 divisor and 0.75 with the 1400
    // used under RetinaFlag.
    const float f = 0.7f * (rope ? static_cast<float>(rope->GetLength()) : 0.0f);
    const float scale =
        f == 0 ? 0.0f : std::clamp(1 - f / (FrameworkTypes::RetinaFlag ? 1400.0f : 700.0f), 0.0f, 1.2f);
    body->scaleX = body->scaleY = scale;
}

float GunSource::RopeLength(float distance) {
    const float segment = ActivePhysicsConstants::UseMobilePhysicsModel() ? 90.0f : 105.0f;
    // On the desktop model a distance of 300 gives 195, while anything under 210 gives the minimum
    // of 105.
    return std::max(distance - segment, segment);
}

void GunSource::Fire(Vector anchor, Vector candy, float candyRotation) {
    fired = true;
    // The added 90 makes the angle 0 when the candy has the anchor's X and a larger Y.
    fireAngle = AngleDegrees(candy, anchor) + 90.0f;
    fireRotation = candyRotation;
    cupAngle = fireAngle;
    if (cup) cup->rotation = cupAngle;
}

void GunSource::TrackAim(Vector anchor, Vector candy) {
    if (fired || !barrelImage) return;
    barrelImage->rotation = AngleDegrees(candy, anchor);
}

void GunSource::TrackFiredCup(Vector candy, float candyRotation) {
    if (!fired) return;
    // The cup turns by as much as the candy has since the shot: fired at 30 with the candy at 10,
    // it stands at 45 once the candy reaches 25.
    cupAngle = fireAngle + candyRotation - fireRotation;
    if (!cup) return;
    const auto current = cup->currentTimeline;
    const auto falling = cup->timelines.find(2);
    // While timeline 2 is the current one the picture is left to it; only cupAngle keeps following
    // the candy.
    if (current && falling != cup->timelines.end() && current == falling->second) return;
    cup->x = candy.X;
    cup->y = candy.Y;
    cup->rotation = cupAngle;
}

void GunSource::SetDisabled(bool disabled) {
    if (!indicatorImage || !indicatorImage->texture) return;
    // Fire does not touch the indicator, so the spent quad appears on the next call here. A
    // texture lacking the quad keeps the present picture.
    const int quad = disabled || fired ? IndicatorSpent : IndicatorReady;
    if (indicatorImage->texture->HasQuad(quad)) indicatorImage->SetDrawQuad(quad);
}

void GunSource::OnRopeCut(bool released) {
    if (!cup) return;
    if (!released) {
        cup->PlayTimeline(1);
        return;
    }
    // A cup whose colour has already changed, as when fading, ignores the release.
    const RGBAColor& c = cup->color;
    if (c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1) cup->PlayTimeline(2);
}

RailMotion::RailMotion(bool isVertical, float railLength, float railOffset, float x, float y)
    : length(railLength), offset(railOffset), vertical(isVertical) {
    const float c = vertical ? y : x;
    // The range is fixed from the starting coordinate and does not shift as the anchor moves: 300
    // with offset 100 and length 250 gives 200 to 450.
    rangeMin = c - offset;
    rangeMax = c - offset + length;
}

bool RailMotion::TryBeginDrag(Vector anchor, int touchIndex, float x, float y) {
    const bool inside = x >= anchor.X - GripHalfSize && x < anchor.X + GripHalfSize &&
                        y >= anchor.Y - GripHalfSize && y < anchor.Y + GripHalfSize;
    if (inside) draggingTouch = touchIndex;
    return inside;
}

Vector RailMotion::DragTo(Vector anchor, float x, float y) const {
    // Only the coordinate along the rail changes, and it jumps to the touch without keeping the
    // grip's distance from the centre. The anchor is a copy, so the caller has to store the
    // result.
    if (vertical)
        anchor.Y = std::clamp(y, rangeMin, rangeMax);
    else
        anchor.X = std::clamp(x, rangeMin, rangeMax);
    return anchor;
}

GrabAxes GrabAxisResolver::Resolve(const GrabSetup& setup, bool kicked) {
    GrabAxes axes;
    // A gun wins over any radius, and below a path wins over a rail. Only exactly -1 means no
    // radius; 0 still makes an auto-radius source.
    if (setup.gun)
        axes.source = std::make_shared<GunSource>();
    else if (setup.radius == -1.0f)
        axes.source = std::make_shared<PreAttachedSource>();
    else
        axes.source = std::make_shared<AutoRadiusSource>(setup.radius, setup.x, setup.y);

    if (setup.hasPath)
        axes.motion = std::make_shared<PathMotion>();
    else if (setup.railLength > 0)
        axes.motion = std::make_shared<RailMotion>(setup.vertical, setup.railLength, setup.railOffset,
                                                   setup.x, setup.y);
    else
        axes.motion = std::make_shared<StaticMotion>();

    if (setup.kickable) axes.mount = std::make_shared<SuctionMount>(!kicked);
    if (setup.wheel) axes.wheel = std::make_shared<WheelControl>();
    return axes;
}

void SuctionMount::Kick(Bungee* rope) {
    // The state changes even when no rope is held; the rest only frees the rope's head.
    Kick();
    if (!rope || !rope->bungeeAnchor) return;
    rope->bungeeAnchor->pin = {-1.0f, -1.0f};
    rope->bungeeAnchor->SetWeight(0.1f);
}

void SuctionMount::Remount(Bungee* rope) {
    mounted = true;
    restickTimer = -1;
    if (!rope || !rope->bungeeAnchor) return;
    ConstrainedPoint& head = *rope->bungeeAnchor;
    // The head is pinned where it hangs now, not where it was before the kick.
    head.pin = head.pos;
    head.SetWeight(0.02f);
}

bool SuctionMount::TickSticking(float delta) {
    // Exactly -1 means idle, so a countdown runs only after the timer has been set to another
    // value. From 0 with steps of 0.016 the fourth call reaches 0.064 and returns true; the caller
    // then does the remounting.
    if (restickTimer == -1) return false;
    restickTimer += delta;
    if (restickTimer <= StickDelay) return false;
    restickTimer = -1;
    return true;
}

bool SuctionMount::TakeStain(float& alpha) {
    if (stains < 1) {
        alpha = 0;
        return false;
    }
    // Alpha is taken before the count drops, so ten calls give 1.0 down to 0.1 and the eleventh
    // returns false. The cast avoids integer division.
    alpha = static_cast<float>(stains) / StainsAtStart;
    --stains;
    return true;
}

Vector SuctionMount::BackPosition(Vector anchor, const Bungee* rope) const {
    if (mounted || !rope || !rope->bungeeAnchor) return anchor;
    const Vector head = rope->bungeeAnchor->pos;
    // The back picture trails the head by a fifth of the way to the anchor: head at 200 and anchor
    // at 100 give 180.
    return {0.8f * head.X + 0.2f * anchor.X, 0.8f * head.Y + 0.2f * anchor.Y};
}

Vector SuctionMount::FrontPosition(Vector anchor, const Bungee* rope) const {
    if (mounted || !rope || !rope->bungeeAnchor) return anchor;
    return rope->bungeeAnchor->pos;
}

}  // namespace corvx

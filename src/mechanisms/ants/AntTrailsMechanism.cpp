// The "ants" element, the ants' carrying of candies, the trails' drawing and the tap on a carried candy.
#include "mechanisms/ants/AntTrailsMechanism.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/CandyDecisions.h"
#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "levels/LevelAttributes.h"
#include "levels/LevelElementLog.h"
#include "mechanisms/ants/AntsPath.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

namespace {

// Loads ant trails and lets them pick up, carry and drop candies. All trails of a level share one
// mechanism, created by the first element loaded, which draws the trails and keeps their segments
// in one flat list of stretches. One step phase moves the ants and decides who is carried, and
// another writes the carried position into the candy's point. The link between the two is the
// attachment state in each candy's lifecycle, which taps and detaching change as well.
std::shared_ptr<AntTrailsMechanism> LevelTrails(MechanismContext& context) {
    for (const auto& trails : context.InRole<AntTrailsMechanism>()) return trails;
    auto trails = std::make_shared<AntTrailsMechanism>();
    context.AddMechanism(trails);
    return trails;
}

// The limit applies to the value in the file; the loader multiplies the result by the placement
// scale afterwards.
float ReadSpeed(const pugi::xml_node& element, const LevelElementLog& log) {
    const float speed = LevelAttributes::Float(element, "moveSpeed");
    // This test must come first: every comparison with NaN is false, so NaN would slip past the
    // limit check below.
    if (!std::isfinite(speed)) {
        log.Clamped(AntTrailsLog::ValueClamped, "moveSpeed", 0);
        return 0;
    }
    if (std::fabs(speed) > AntTrailsMechanism::MaxSpeed) {
        // The sign is kept so that a too fast backward trail still runs backward, at the limit.
        const float used = std::copysign(AntTrailsMechanism::MaxSpeed, speed);
        log.Clamped(AntTrailsLog::ValueClamped, "moveSpeed", used);
        return used;
    }
    return speed;
}

}  // namespace

void AntTrailsMechanism::Register(LevelObjectFactory& catalog) {
    const auto load = [](MechanismContext& context, const pugi::xml_node& element,
                         const LevelPlacement& placement) {
        const LevelElementLog log{AntTrailsLog::Category, context.LevelFileName(), element};
        const float speed = ReadSpeed(element, log) * placement.scale;
        bool truncated = false;
        std::vector<Vector> points =
            AntsPath::ParsePath(LevelAttributes::Text(element, "path").value_or(""), &truncated);
        bool far = false;
        for (Vector& point : points) {
            // Each axis is clamped on its own, and the flag gives one log line for the path
            // however many points were out of range.
            if (std::fabs(point.X) <= MaxCoordinate && std::fabs(point.Y) <= MaxCoordinate) continue;
            far = true;
            point.X = std::clamp(point.X, -MaxCoordinate, MaxCoordinate);
            point.Y = std::clamp(point.Y, -MaxCoordinate, MaxCoordinate);
        }
        if (far) log.Clamped(AntTrailsLog::ValueClamped, "path", MaxCoordinate);
        const LevelTextureSource& textures = context.Textures();
        auto trail = std::make_shared<AntsPath>(LevelAttributes::Coordinate(element, "x"),
                                                LevelAttributes::Coordinate(element, "y"), speed,
                                                placement.offsetX, placement.offsetY, placement.scale,
                                                std::move(points), textures ? textures("obj_ant") : nullptr);
        if (truncated) log.Write(AntTrailsLog::PathTruncated, static_cast<int64_t>(AntsPath::MaxPoints));
        // The ant limit can only be asked about once the trail is built, whereas the point limit
        // is already known from parsing.
        if (trail->AntsCapped())
            log.Write(AntTrailsLog::PathTruncated, static_cast<int64_t>(AntsPath::MaxAnts));
        LevelTrails(context)->Add(std::move(trail));
    };
    catalog.Register({.name = "ants", .elements = {"ants"}, .cap = 16, .work = 3.25, .loader = load});
}

// The segments are shared between the trail and the stretch list. They are collected before the
// trail pointer is moved away.
void AntTrailsMechanism::Add(std::shared_ptr<AntsPath> trail) {
    if (!trail) return;
    for (const auto& segment : trail->Segments())
        if (segment) stretches.push_back(segment);
    trails.push_back(std::move(trail));
}

void AntTrailsMechanism::AddStretch(std::shared_ptr<IAntTrailSegment> stretch) {
    if (stretch) stretches.push_back(std::move(stretch));
}

void AntTrailsMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase == MechanismPhase::AfterMonsters3) {
        // While time is frozen the ants stand still and carry nothing further.
        if (!context.TimeFrozen()) UpdateAntConveyor(context, delta);
    } else if (phase == MechanismPhase::AfterStars11) {
        ApplyAntCarryToCandyPosition(context);
    }
}

MechanismTouch AntTrailsMechanism::TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t) {
    for (const auto& body : context.ActiveCandyBodies()) {
        if (!body->Point) continue;
        // A tap near a candy that no ants carry does not count, so the loop goes on to the next
        // body; the first candy knocked off consumes the touch.
        if (HandleConveyorTouchConstrainedPointXY(context, body->Point.get(), world.X, world.Y))
            return MechanismTouch::Consumed;
    }
    return MechanismTouch::Declined;
}

void AntTrailsMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Objects3) return;
    for (const auto& trail : trails) trail->Draw();
}

// ---- the carrying ----

namespace {

bool MouseCarries(const MechanismContext& context, const CandyContext& candy) {
    const ConstrainedPoint* carried = context.MouthCarriedPoint();
    return carried && candy.WholeBody && candy.WholeBody->Point.get() == carried;
}

}  // namespace

// The trails move first, so the candies are tested against this tick's state of the stretches.
// Trails move even when no candy can be attached.
void AntTrailsMechanism::UpdateAntConveyor(MechanismContext& context, float delta) {
    if (trails.empty()) return;
    for (const auto& trail : trails) trail->Update(delta);
    if (stretches.empty()) return;
    for (const auto& body : context.ActiveCandyBodies(CandyPurpose::AntCarrier)) {
        if (!body->Point || !body->Owner || !body->Owner->Capabilities ||
            !body->Owner->Capabilities->CanAttachAnts)
            continue;
        UpdateAntConveyorForCandy(context, *body->Owner, delta);
    }
}

void AntTrailsMechanism::UpdateAntConveyorForCandy(MechanismContext& context, CandyContext& candy,
                                                   float delta) {
    if (!candy.WholeBody || !candy.WholeBody->Point) return;
    ConstrainedPoint& point = *candy.WholeBody->Point;
    CandyAttachments& attachments = candy.Lifecycle.Attachments;
    // Uses the loose band, which reaches past the ends of a stretch; the argument leaves one
    // stretch out of the search, and null leaves out none.
    const auto onAnyStretch = [&](const IAntTrailSegment* except) {
        return std::any_of(stretches.begin(), stretches.end(), [&](const auto& stretch) {
            return stretch.get() != except && stretch->ContainsPoint(point.pos, true);
        });
    };
    attachments.AdvanceAntCarry(delta);
    // After a tap the mark stays while the candy is in the loose band of any stretch, and clears
    // on the first update outside them all.
    if (attachments.ReleasedFromAnts) attachments.ReleasedFromAnts = onAnyStretch(nullptr);
    attachments.AdvanceAntCooldown(CooldownStep);
    if (const auto carrier = std::dynamic_pointer_cast<IAntTrailSegment>(attachments.AntCarrier)) {
        // A candy may have been taken in the loose band, outside the strict one. The hold time
        // gives it a chance to be drawn in before leaving the strict band counts as a drop.
        if (!carrier->ContainsPoint(point.pos, false) && attachments.CarryTime > CarryHoldSeconds) {
            attachments.AntCarrier.reset();
            attachments.ReleasedFromAnts = false;
            point.disableGravity = context.IsCandyGravitySuppressed(candy);
            // Walked into the next stretch's band, it is handed on below without a sound.
            if (!onAnyStretch(carrier.get())) {
                ApplyConveyorBrake(candy);
                context.PlaySound("ants_drop_candy");
            }
        }
    }
    if (attachments.AntCarrier) return;
    // All stretches are tried with the strict band before any with the loose one, so a stretch the
    // candy really lies on wins over an earlier one that reaches it only by its extended ends.
    // Within a pass the list order decides.
    for (const bool loose : {false, true})
        for (const auto& stretch : stretches)
            if (TryStartAntInteraction(context, stretch, candy, loose)) return;
}

// Returns true only when the carry has begun, which ends the caller's search.
bool AntTrailsMechanism::TryStartAntInteraction(MechanismContext& context,
                                                const std::shared_ptr<IAntTrailSegment>& segment,
                                                CandyContext& candy, bool loose) {
    if (!segment || !candy.IsAntAttachable()) return false;
    const auto& body = candy.WholeBody;
    const bool hasPoint = body && body->Point;
    CandyAttachments& attachments = candy.Lifecycle.Attachments;
    // The candy must lie on an active stretch it was not just dropped from, and nothing else may hold
    // or hide it.
    const bool canAttach = AntCandyInteraction::CanAttach(
        hasPoint, segment->IsActive(), attachments.ReleasedFromAnts, attachments.LastAntSegment == segment,
        hasPoint && segment->ContainsPoint(body->Point->pos, loose), attachments.Hand != nullptr,
        attachments.InLantern, candy.Lifecycle.Presence() == CandyPresence::Hidden,
        MouseCarries(context, candy));
    if (!canAttach) return false;
    ConstrainedPoint& point = *body->Point;
    // Taken before the carry begins with the new segment; no last segment means a first pick-up,
    // which is the only case with a sound.
    const bool freshPickUp = attachments.LastAntSegment == nullptr;
    const Vector nearest = segment->NearestPointTo(point.pos);
    const Vector velocity = segment->Velocity();
    // The carry starts at the nearest point moved on by 0.01 of the velocity: nearest (100, 40)
    // with velocity (50, 0) starts at (100.5, 40).
    attachments.BeginAntCarry(segment, nearest.X + velocity.X * 0.01f, nearest.Y + velocity.Y * 0.01f,
                              CandyAttachments::AntCooldownSeconds, CandyAttachments::AntFirstCarryTime);
    context.WingKeepersBreak(candy);
    // The flag is asked of the context after the carry state has changed, here and in each path
    // that drops a candy, rather than set to a fixed value.
    point.disableGravity = context.IsCandyGravitySuppressed(candy);
    // Handed on from one stretch to the next, it is taken without a sound.
    if (freshPickUp) context.PlaySound("ants_take_candy");
    context.PopCandyBubble(body.get());
    // A candy heavier than 1 goes back to weight 1, and only then are the snail keepers told to
    // let go of its point.
    if (point.weight > 1) {
        point.SetWeight(1);
        context.SnailKeepersLetGo(&point);
    }
    return true;
}

void AntTrailsMechanism::ApplyAntCarryToCandyPosition(MechanismContext& context) {
    for (const auto& candy : context.Candies()) {
        const CandyAttachments& attachments = candy->Lifecycle.Attachments;
        if (!attachments.AntCarrier || !candy->WholeBody || !candy->WholeBody->Point) continue;
        ConstrainedPoint& point = *candy->WholeBody->Point;
        // The position is overwritten directly, moving from the present one towards the carried
        // one according to the carry time.
        point.pos = AntConveyorLogic::ComputeCarrierFollowPosition(point.pos, attachments.CarriedPosition,
                                                                   attachments.CarryTime, 2.0f);
        // An attached rocket is moved after the candy's position is set, so it follows the new
        // place and not the old one.
        if (attachments.Rocket)
            for (const auto& owner : context.InRole<IRocketOwner>())
                owner->MoveRocketWith(*attachments.Rocket, point);
    }
}

bool AntTrailsMechanism::HandleConveyorTouchConstrainedPointXY(MechanismContext& context,
                                                               ConstrainedPoint* point, float x, float y) {
    if (!point) return false;
    if (!AntConveyorLogic::IsPointInCarrierTouchZone(x, y, point->pos.X, point->pos.Y, TapHalfSide))
        return false;
    return KnockCandyOffAnts(context, point);
}

// Works only for the point of a whole candy that ants carry now; otherwise nothing changes and the
// tap is left for others.
bool AntTrailsMechanism::KnockCandyOffAnts(MechanismContext& context, ConstrainedPoint* point) {
    const auto candy = context.CandyForPoint(point);
    if (!candy || !candy->WholeBody || candy->WholeBody->Point.get() != point ||
        !candy->Lifecycle.Attachments.AntCarrier)
        return false;
    CandyAttachments& attachments = candy->Lifecycle.Attachments;
    // Until it has left every band, no stretch takes it again.
    attachments.ReleasedFromAnts = true;
    ApplyConveyorBrake(*candy);
    attachments.AntCarrier.reset();
    context.PlaySound("ants_drop_candy");
    point->disableGravity = context.IsCandyGravitySuppressed(*candy);
    return true;
}

// Pushes against the horizontal motion only: a speed of 10 gives an impulse of -7, and a candy
// with no sideways speed is left alone.
void AntTrailsMechanism::ApplyConveyorBrake(CandyContext& candy) {
    if (!candy.WholeBody || !candy.WholeBody->Point) return;
    ConstrainedPoint& point = *candy.WholeBody->Point;
    const Vector impulse{point.v.X * -0.7f, 0};
    if (impulse.X == 0) return;
    point.ApplyImpulseDelta(impulse, 0.01f);
}

void AntTrailsMechanism::DetachCandyFromConveyor(MechanismContext& context, CandyContext& candy) {
    // Read before the reset, which runs even for a candy not carried; the sound and the gravity
    // update are for a real drop only. Unlike a tap, this applies no brake.
    const bool wasCarried = candy.Lifecycle.Attachments.AntCarrier != nullptr;
    candy.Lifecycle.Attachments.ResetAnts();
    if (!wasCarried) return;
    context.PlaySound("ants_drop_candy");
    if (candy.WholeBody && candy.WholeBody->Point)
        candy.WholeBody->Point->disableGravity = context.IsCandyGravitySuppressed(candy);
}

}  // namespace corvx

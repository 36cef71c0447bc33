// The rockets' part of the scene step (catch, reel, flight, fuel, rope alignment, the brake), their
// touches and their drawing.
#include "mechanisms/rockets/RocketMechanism.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/AngleMath.h"
#include "core/MathHelper.h"
#include "game/CandyBody.h"
#include "game/CandyCapabilities.h"
#include "game/CandyContext.h"
#include "game/MechanismContext.h"
#include "game/RopeRegistry.h"
#include "game/SceneEffects.h"
#include "mechanisms/rockets/Rocket.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "physics/Mover.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/GameObject.h"

namespace corvx {

namespace {

// Whether the candy's kind allows it (the plain candy's preset while none is set).
bool Allows(const CandyContext& candy, bool CandyCapabilities::*flag) {
    return (candy.Capabilities ? *candy.Capabilities : *CandyCapabilities::Candy()).*flag;
}

// Reeling, thrust, rope alignment and fuel advance by this fixed step whatever the frame's delta
// is; only Rocket::Step and the brake use the delta.
constexpr float kStep = 0.016f;
constexpr int kRelaxPasses = 30;

// The link is kept in the candy, not in the rocket, so it is found by searching the candies for
// this very rocket. A doused rocket is still found until its shrink ends.
std::shared_ptr<CandyContext> BoundCandy(MechanismContext& context, const Rocket& rocket) {
    for (const auto& candy : context.Candies())
        if (candy && candy->Lifecycle.Attachments.Rocket.get() == &rocket) return candy;
    return nullptr;
}

// An attached hand is not enough: one of the hand keepers must also confirm that it is holding.
bool HeldByHand(MechanismContext& context, const CandyContext& candy) {
    const auto& hand = candy.Lifecycle.Attachments.Hand;
    if (!hand) return false;
    for (const auto& keeper : context.InRole<IHandKeeper>())
        if (keeper->IsHolding(*hand)) return true;
    return false;
}

bool CarriedByMouse(MechanismContext& context, const CandyContext& candy) {
    const ConstrainedPoint* carried = context.MouthCarriedPoint();
    return carried && candy.WholeBody && candy.WholeBody->Point.get() == carried;
}

// The point's own gravity force is kept: its gravity is switched off while a rocket holds it, and a
// zeroed force would leave the candy weightless once the rocket is gone.
void StopMotion(ConstrainedPoint& point) {
    point.v = point.a = {};
    // The previous position moves too, because the gap between the two positions stands for speed.
    point.prevPos = point.pos;
}

// The candy picture's box (world units) the catch box is tested against.
Rectangle CandyBox(const CandyBody& body) {
    const auto visual = std::dynamic_pointer_cast<GameObject>(body.Visual);
    if (!visual) {
        // Without a picture, a 60 by 60 box round the point stands in: a point at (100, 50) gives
        // x from 70 to 130 and y from 20 to 80.
        const Vector p = body.Point ? body.Point->pos : Vector{};
        return {p.X - 30, p.Y - 30, 60, 60};
    }
    // The mobile model tests the candy where it was drawn at the start of the step, the other
    // where it is drawn now.
    const Vector at = ActivePhysicsConstants::UseMobilePhysicsModel() ? body.StepStartDrawPosition
                                                                      : Vector{visual->drawX, visual->drawY};
    const Rectangle& box = visual->boundingBox;
    return {at.X + box.x, at.Y + box.y, box.w, box.h};
}

bool RopeTaut(const Bungee& rope) {
    if (rope.stretchLevel > 0) return true;
    // When the stored stretch level shows nothing, only the rope's first segment is measured. A
    // rope without two valid parts counts as slack.
    if (rope.parts.size() < 2 || !rope.parts[0] || !rope.parts[1]) return false;
    return Bungee::StretchLevelFor(MathHelper::VectDistance(rope.parts[0]->pos, rope.parts[1]->pos)) > 0;
}

}  // namespace

// Null rockets are dropped here, and TutorialRockets and the two looping sound methods rely on
// that.
void RocketMechanism::Add(std::shared_ptr<Rocket> rocket) {
    if (rocket) rockets.push_back(std::move(rocket));
}

// Compared as interface pointers, since Rocket has two bases and its ICandyRocket part may sit at
// another address. Null means the rocket belongs elsewhere, and the callers then leave it alone.
Rocket* RocketMechanism::Own(const ICandyRocket& rocket) const {
    for (const auto& own : rockets)
        if (static_cast<const ICandyRocket*>(own.get()) == &rocket) return own.get();
    return nullptr;
}

float RocketMechanism::WaterBrakeDivisor() {
    return ActivePhysicsConstants::WaterDamping() * ActivePhysicsConstants::WaterRocketDampingMultiplier();
}

// Work is split over two phases: the first moves, reels, flies and binds the rockets, the second
// brakes the candies carried by flying ones. Other phases do nothing.
void RocketMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase == MechanismPhase::AfterStars5) {
        // A copy: a rocket's step may exhaust another.
        const auto all = rockets;
        for (const auto& rocket : all) {
            if (!rocket) continue;
            StepRocket(context, *rocket, delta);
            // A spent rocket's roar stops with it, however it was spent.
            if (rocket->state == Rocket::Exhausted && rocket->flySound) {
                context.Effects().StopTracked(rocket->flySound);
                rocket->flySound.reset();
            }
        }
    } else if (phase == MechanismPhase::AfterStars10) {
        BrakeCarriedCandies(context, delta);
    }
}

// The order matters: a fully shrunk rocket is released first, then the rocket's own step runs, its
// point's position is copied to x and y, and only then does it follow its candy or, while waiting,
// look for one.
void RocketMechanism::StepRocket(MechanismContext& context, Rocket& rocket, float delta) {
    const bool frozen = context.TimeFrozen();
    const std::shared_ptr<CandyContext> candy = BoundCandy(context, rocket);
    // The candy's link alone does not make a rocket bound. A doused one keeps the link while it
    // shrinks, but must no longer steer or push.
    const bool bound = candy && (rocket.state == Rocket::Reeling || rocket.state == Rocket::Flying);
    const bool mouse = bound && CarriedByMouse(context, *candy);
    ConstrainedPoint* candyPoint = bound && candy->WholeBody ? candy->WholeBody->Point.get() : nullptr;
    if (bound && !candyPoint) return;
    // Both positions jump to the candy, so following the mouse does not show up as speed.
    if (mouse) rocket.point->pos = rocket.point->prevPos = candyPoint->pos;

    if (rocket.state == Rocket::Exhausted && rocket.ShrinkFinished()) {
        // Shrunk away: a candy that still carries it (a doused rocket) lets go and may fall again.
        if (candy) {
            // Released before gravity is decided, so the question is asked without this rocket's
            // link. Gravity stays off if something else suppresses it or the mouse carries the
            // candy.
            candy->Lifecycle.Attachments.TryReleaseRocket(&rocket);
            if (candy->WholeBody && candy->WholeBody->Point) {
                candy->WholeBody->Point->disableGravity =
                    candy->Lifecycle.IsGravitySuppressed() || CarriedByMouse(context, *candy);
                rocket.point->RemoveConstraint(candy->WholeBody->Point.get());
            }
        }
        return;
    }
    rocket.Step(delta, frozen);
    // Once a rocket has left Waiting, its physics point leads and the drawn position follows. A
    // waiting one keeps its placed position or the one from its mover.
    if (bound || rocket.state != Rocket::Waiting) {
        rocket.x = rocket.point->pos.X;
        rocket.y = rocket.point->pos.Y;
    }
    // Needed after Step, which may have changed the rotation, and after the copy above; the catch
    // test and the thrust read the result.
    rocket.UpdateRotation();
    const float candyRotation = bound && candy->WholeBody->Main ? candy->WholeBody->Main->rotation : 0.0f;

    // In frozen time a bound rocket still follows its candy's place and turn, but there is no
    // reeling, thrust, fuel use or catching.
    if (frozen) {
        if (!bound) return;
        if (rocket.state == Rocket::Flying) rocket.point->pos = rocket.point->prevPos = candyPoint->pos;
        rocket.rotation =
            MathHelper::AngleTo0_360(rocket.rotationAtBind + candyRotation - rocket.candyRotationAtBind);
        if (rocket.state == Rocket::Flying) rocket.rotation += rocket.turnOffset;
        rocket.UpdateRotation();
        return;
    }

    if (bound) {
        // Set again on each step, so gravity switched on elsewhere does not pull on a carried
        // candy.
        candyPoint->disableGravity = true;
        // Measured before the relaxing passes, so the reel shortens the distance found at the
        // start.
        const float d = MathHelper::VectDistance(candyPoint->pos, rocket.point->pos);
        if (!mouse &&
            (rocket.state == Rocket::Reeling ||
             (rocket.state == Rocket::Flying && ActivePhysicsConstants::RocketRelaxDuringFlight()))) {
            // The passes alternate between the two points so that the rocket's link and the
            // candy's own constraints settle together. A candy carried by the mouse is left out.
            for (int i = 0; i < kRelaxPasses; ++i) {
                candyPoint->SatisfyConstraints();
                rocket.point->SatisfyConstraints();
            }
        }
        // The rocket turns as far as its candy has turned since the bind. Bound at 90 with the
        // candy at 30, it points to 110 once the candy is at 50. The value is rebuilt on each
        // step, so later offsets are added to a fresh base.
        rocket.rotation =
            MathHelper::AngleTo0_360(rocket.rotationAtBind + candyRotation - rocket.candyRotationAtBind);
        if (rocket.state == Rocket::Flying) {
            Fly(context, rocket, *candy, mouse, delta);
        } else {
            bool fly =
                ActivePhysicsConstants::RocketBindsDirectlyToFlightWhenHeld() && HeldByHand(context, *candy);
            float reeled = d;
            if (!fly) {
                // The call shortens the distance and reports when it reaches 0. At a distance of
                // 50 and a reel speed of 200, one step sets the link to 46.8, which draws the two
                // together.
                fly =
                    Mover::MoveVariableToTarget(reeled, 0, ActivePhysicsConstants::RocketReelSpeed(), kStep);
                if (!fly) rocket.point->ChangeRestLengthToFor(reeled, candyPoint);
            }
            if (fly) {
                // Only the state changes here; the first thrust comes with the next step.
                rocket.state = Rocket::Flying;
                if (ActivePhysicsConstants::RocketBindClearsCandyVelocity()) StopMotion(*candyPoint);
            }
            rocket.UpdateRotation();
        }
        // Copied once more, since the relaxing passes and Fly may have moved the point.
        rocket.x = rocket.point->pos.X;
        rocket.y = rocket.point->pos.Y;
        return;
    }
    if (rocket.state == Rocket::Waiting) CatchCandy(context, rocket);
}

// Expects the rotation freshly rebuilt from the candy by StepRocket. It bends that by the rope
// offset, pushes the candy along the nose, sets the rocket's point on the candy and burns fuel.
void RocketMechanism::Fly(MechanismContext& context, Rocket& rocket, CandyContext& candy, bool mouse,
                          float delta) {
    (void)delta;
    CandyBody& body = *candy.WholeBody;
    ConstrainedPoint& candyPoint = *body.Point;
    body.ResidualRotation = 0;
    bool aligned = false;
    if (!HeldByHand(context, candy) || !ActivePhysicsConstants::RocketRopeAlignRequiresFreeCandy()) {
        for (const RopeEntry& entry : context.Ropes().Entries()) {
            // Only an anchored, uncut and taut rope ending at this candy turns the rocket. With
            // several, each continues from the offset the one before it left.
            if (!entry.anchor || !entry.rope || entry.rope->tail.get() != &candyPoint) continue;
            if (entry.rope->cutIndex != -1 || !RopeTaut(*entry.rope)) continue;
            rocket.turnOffset = AlignAngleToRope(rocket.rotation, rocket.turnOffset, *entry.rope, kStep);
            aligned = true;
        }
    }
    // Added once to the rebuilt rotation. Passing the sum to the loop above would count the offset
    // twice.
    rocket.rotation += rocket.turnOffset;
    rocket.UpdateRotation();
    // The nose is the picture's -x side: a rotation of -180 pushes towards +x, and a negative
    // impulse pushes backwards.
    Vector thrust = MathHelper::VectMult(MathHelper::VectRotate({-1, 0}, rocket.rotationRadians),
                                         rocket.impulse * ActivePhysicsConstants::RocketImpulseScale());
    // Applied once, however many ropes took part.
    if (aligned) thrust = MathHelper::VectMult(thrust, rocket.impulseFactor);
    if (!mouse) candyPoint.ApplyImpulseDelta(thrust, kStep);
    rocket.point->pos = candyPoint.pos;
    // Both endless values skip the countdown; 0 in particular would otherwise count as burnt out
    // at once. A fuel of 0.04 goes to 0.024, then 0.008, and is spent on the third step.
    if (rocket.fuel != -1 && rocket.fuel != 0) {
        if (Mover::MoveVariableToTarget(rocket.fuel, 0, 1.0f, kStep)) {
            ExhaustRocketForCandy(context, candy);
        }
    }
}

// The first suitable body in the list wins, and the return keeps the rocket from binding a second
// one in the same step.
void RocketMechanism::CatchCandy(MechanismContext& context, Rocket& rocket) {
    for (const auto& body : context.ActiveCandyBodies()) {
        if (!body->Point || !body->Owner || !Allows(*body->Owner, &CandyCapabilities::CanBindRocket))
            continue;
        const bool touching = rocket.CatchBoxTouches(CandyBox(*body));
        if (!RocketBind::ShouldBind(rocket.state == Rocket::Waiting, true,
                                    body->Owner->Lifecycle.Attachments.InLantern, touching))
            continue;
        Bind(context, rocket, *body->Owner);
        return;
    }
}

// Needs a candy whose WholeBody and Point are set. It links the two points, settles the candy's
// speed, spends an earlier rocket, and only then stores the new link and starts the sound and
// trail.
void RocketMechanism::Bind(MechanismContext& context, Rocket& rocket, CandyContext& candy) {
    CandyBody& body = *candy.WholeBody;
    ConstrainedPoint& candyPoint = *body.Point;
    if (ActivePhysicsConstants::RocketBindPopsCandyBubble() && body.Bubble) context.PopCandyBubble(&body);
    // With the mover left in place, Rocket::Step would keep pulling the point back to the path.
    rocket.SetMover(nullptr);
    // Together with candyRotationAtBind below, this is the base from which StepRocket rebuilds the
    // rotation.
    rocket.rotationAtBind = rocket.rotation;
    rocket.turnOffset = 0;
    const bool direct =
        ActivePhysicsConstants::RocketBindsDirectlyToFlightWhenHeld() &&
        RocketBindPath::UsesDirectFlyPath(HeldByHand(context, candy), CarriedByMouse(context, candy));
    // Clears an older link to the same point, so that two with different lengths cannot work
    // against each other.
    rocket.point->RemoveConstraint(&candyPoint);
    if (direct) {
        rocket.point->pos = rocket.point->prevPos = candyPoint.pos;
        rocket.point->AddConstraintwithRestLengthofType(&candyPoint, 0, ConstraintType::AtMost);
        rocket.state = Rocket::Flying;
    } else {
        // The link starts at the present distance, so nothing jerks at the bind; the reel shortens
        // it from there.
        rocket.point->AddConstraintwithRestLengthofType(
            &candyPoint, MathHelper::VectDistance(rocket.point->pos, candyPoint.pos), ConstraintType::AtMost);
        rocket.state = Rocket::Reeling;
    }
    body.ResidualRotation = 0;
    if (ActivePhysicsConstants::RocketBindClearsCandyVelocity()) {
        if (!candyPoint.disableGravity) StopMotion(candyPoint);
    } else if (candyPoint.prevPos.X != MathHelper::VectUndefined.X) {
        // The candy keeps half (already weightless) or a fifth of its speed.
        const float k = candyPoint.disableGravity ? 2.0f : 1.25f;
        candyPoint.prevPos = MathHelper::VectAdd(
            candyPoint.prevPos,
            MathHelper::VectDiv(MathHelper::VectSub(candyPoint.pos, candyPoint.prevPos), k));
    }
    // The candy's other rocket is spent first: letting go of it gives the candy its gravity back.
    if (candy.Lifecycle.Attachments.Rocket) ExhaustRocketForCandy(context, candy);
    candyPoint.disableGravity = true;
    context.PlaySound("rocket_start");
    rocket.flySound = context.Effects().PlayLooped("rocket_fly");
    // Stored only after the earlier rocket is spent. ExhaustRocketForCandy spends whichever rocket
    // the candy names, so linking sooner would put out this one.
    candy.Lifecycle.Attachments.BindRocket(std::static_pointer_cast<Rocket>(rocket.shared_from_this()));
    // Ends a turning touch still in progress: TouchMove and TouchUp find a rocket by this index.
    rocket.draggingTouch = -1;
    rocket.candyRotationAtBind = body.Main ? body.Main->rotation : 0.0f;
    rocket.StartTrail(context.EffectsPool());
    rocket.StartAnimation();
    Preferences::CountOne(PreferenceKeys::RocketsFlown, true);
}

void RocketMechanism::BrakeCarriedCandies(MechanismContext& context, float delta) {
    if (context.TimeFrozen() || !ActivePhysicsConstants::RocketDampsCandyVelocity()) return;
    const auto waters = context.InRole<IWaterVolume>();
    for (const auto& rocket : rockets) {
        if (!rocket || rocket->state != Rocket::Flying) continue;
        const auto candy = BoundCandy(context, *rocket);
        if (!candy || !candy->WholeBody || !candy->WholeBody->Point) continue;
        if (CarriedByMouse(context, *candy)) continue;
        ConstrainedPoint& point = *candy->WholeBody->Point;
        // The divisor works in reverse: a larger one brakes less. At a speed of 100, a divisor of
        // 10 gives an impulse of -10. Water replaces the usual divisor and does not add a second
        // brake.
        float divisor = ActivePhysicsConstants::RocketActiveVelocityDamping();
        for (const auto& water : waters)
            if (water->Submerges(point.pos, ActivePhysicsConstants::WaterCandyCollisionRadius()))
                divisor = WaterBrakeDivisor();
        point.ApplyImpulseDelta({-point.v.X / divisor, -point.v.Y / divisor}, delta);
    }
}

// Where the reach of several rockets overlaps, the one added first takes the press.
MechanismTouch RocketMechanism::TouchDownBeforeGesture(MechanismContext&, Vector world, int32_t index) {
    for (const auto& rocket : rockets)
        if (rocket && rocket->TryTakeTouch(world, index)) return MechanismTouch::Consumed;
    return MechanismTouch::Declined;
}

MechanismTouch RocketMechanism::TouchMove(MechanismContext&, Vector world, int32_t index) {
    for (const auto& rocket : rockets) {
        if (!rocket || rocket->draggingTouch != index) continue;
        rocket->HandleRotate(world);
        // The move is consumed even while it is still too short to count as a drag.
        return MechanismTouch::Consumed;
    }
    return MechanismTouch::Declined;
}

void RocketMechanism::TouchUp(MechanismContext&, Vector, int32_t index) {
    for (const auto& rocket : rockets)
        if (rocket && rocket->draggingTouch == index) rocket->ReleaseTouch();
}

void RocketMechanism::CancelTouches(MechanismContext&) {
    CancelPendingTap();
}

// Drops the touch without ReleaseTouch, so there is neither a tap turn nor a snap; a dragged
// rocket keeps the angle it had reached.
void RocketMechanism::CancelPendingTap() {
    for (const auto& rocket : rockets) {
        if (!rocket) continue;
        rocket->draggingTouch = -1;
        rocket->rotating = false;
    }
}

void RocketMechanism::DrawLayer(MechanismContext& context, SceneDrawLayer layer) {
    // Markers and rockets go to separate layers, so a marker is not drawn together with its
    // rocket.
    if (layer == SceneDrawLayer::BelowStand4) {
        for (const auto& rocket : rockets)
            if (rocket) rocket->DrawMarker();
    } else if (layer == SceneDrawLayer::AboveStars) {
        for (const auto& rocket : rockets) {
            if (!rocket || rocket->ShrinkFinished()) continue;
            const auto candy = BoundCandy(context, *rocket);
            // A rocket whose candy is invisible is skipped along with it.
            if (candy && candy->WholeBody && candy->WholeBody->Visual && !candy->WholeBody->Visual->visible)
                continue;
            // Set before each draw, which also moves a visible trail to the tail.
            rocket->SetExhaustHidden(context.TimeFrozen());
            rocket->Draw();
        }
    }
}

void RocketMechanism::LetGoOfCandy(MechanismContext&, ConstrainedPoint& point,
                                   const CandyAttachmentSnapshot& detached, CandyLetGo why) {
    Rocket* own = detached.Rocket ? Own(*detached.Rocket) : nullptr;
    // A candy entering a transport keeps its rocket burning, and ShowRocketAfterTransport sets it
    // up again. For other reasons the link is cut and the rocket spent.
    if (!own || why == CandyLetGo::EnteredTransport) return;
    own->point->RemoveConstraint(&point);
    ExhaustRocket(*own);
}

void RocketMechanism::ExhaustRocketForCandy(MechanismContext& context, CandyContext& candy) {
    // A copy of the pointer, so the rocket stays alive after the candy releases it below.
    const auto rocket = candy.Lifecycle.Attachments.Rocket;
    if (!rocket) return;
    // Each owner is asked, and this mechanism ignores a rocket it does not hold.
    for (const auto& owner : context.InRole<IRocketOwner>()) owner->ExhaustRocket(*rocket);
    candy.Lifecycle.Attachments.TryReleaseRocket(rocket.get());
    // Back to physics: without this the candy would keep floating with its gravity off.
    if (candy.WholeBody && candy.WholeBody->Point)
        candy.WholeBody->Point->disableGravity = context.IsCandyGravitySuppressed(candy);
}

// Returns the new offset in degrees and changes nothing else. The rotation passed in must not
// contain the offset yet, since it is subtracted from the rope's direction to get one.
float RocketMechanism::AlignAngleToRope(float rotationDegrees, float turnOffset, const Bungee& rope,
                                        float delta) {
    if (!rope.bungeeAnchor || rope.parts.empty() || !rope.parts.back()) return turnOffset;
    constexpr float degreesPerRadian = 180.0f / std::numbers::pi_v<float>;
    const Vector along = MathHelper::VectSub(rope.bungeeAnchor->pos, rope.parts.back()->pos);
    const float rotation = rotationDegrees / degreesPerRadian;
    float angle = MathHelper::AngleTo0_360(turnOffset);
    // The rocket stands across its rope, on whichever side is nearer to where it points now.
    const float across1 = AngleMath::NearestAngleTofrom(
        angle, (MathHelper::VectAngleNormalized(MathHelper::VectPerp(along)) - rotation) * degreesPerRadian);
    const float across2 = AngleMath::NearestAngleTofrom(
        angle, (MathHelper::VectAngleNormalized(MathHelper::VectRperp(along)) - rotation) * degreesPerRadian);
    // The side needing the smaller turn wins, and a tie goes to the second.
    const float target =
        AngleMath::MinAngleBetweenAandB(angle, across1) < AngleMath::MinAngleBetweenAandB(angle, across2)
            ? across1
            : across2;
    // At 90 degrees a second, a step of 0.016 turns the offset by at most 1.44 degrees, so the
    // rocket swings round instead of jumping.
    Mover::MoveVariableToTarget(angle, target, 90.0f, delta);
    return angle;
}

void RocketMechanism::ExhaustRocket(ICandyRocket& rocket) {
    if (Rocket* own = Own(rocket)) own->StopAnimation();
}

// Works only in flight, and the result tells the caller whether a flame went out. The candy's link
// is left alone here; StepRocket releases it when the shrink is over.
bool RocketMechanism::DouseRocket(ICandyRocket& rocket) {
    Rocket* own = Own(rocket);
    if (!own || own->state != Rocket::Flying) return false;
    own->StopAnimation();
    return true;
}

void RocketMechanism::MoveRocketWith(ICandyRocket& rocket, const ConstrainedPoint& candyPoint) {
    Rocket* own = Own(rocket);
    if (!own) return;
    own->point->pos = candyPoint.pos;
    // The previous position is copied too, so the rocket takes over the candy's speed and the jump
    // itself adds none.
    own->point->prevPos = candyPoint.prevPos;
}

void RocketMechanism::ShowRocketAfterTransport(ICandyRocket& rocket, float degrees,
                                               const ConstrainedPoint& candyPoint) {
    Rocket* own = Own(rocket);
    if (!own) return;
    own->visible = true;
    own->rotation = degrees;
    // With the candy's base at 0, StepRocket then gives these degrees plus the candy's own
    // rotation.
    own->rotationAtBind = degrees;
    own->candyRotationAtBind = 0;
    own->turnOffset = 0;
    MoveRocketWith(rocket, candyPoint);
    own->UpdateRotation();
}

// Gives one entry for each rocket, with a null body when no active candy carries it. The entries
// hold plain pointers and a copy of the state, so they suit immediate reading, not keeping.
std::vector<TutorialRocketState> RocketMechanism::TutorialRockets(MechanismContext& context) const {
    std::vector<TutorialRocketState> entries;
    entries.reserve(rockets.size());
    const auto bodies = context.ActiveCandyBodies();
    for (const auto& rocket : rockets) {
        TutorialRocketState entry{rocket.get(), nullptr, rocket->state};
        for (const auto& body : bodies) {
            if (body->Owner && body->Owner->Lifecycle.Attachments.Rocket.get() == entry.RocketId) {
                entry.Body = body.get();
                break;
            }
        }
        entries.push_back(entry);
    }
    return entries;
}

void RocketMechanism::StopLoopingSounds(MechanismContext& context) {
    for (const auto& rocket : rockets) {
        if (!rocket->flySound) continue;
        context.Effects().StopTracked(rocket->flySound);
        // Cleared so that RestartLoopingSounds sees the rocket as silent.
        rocket->flySound.reset();
    }
}

void RocketMechanism::RestartLoopingSounds(MechanismContext& context) {
    for (const auto& rocket : rockets) {
        // A rocket that still has its sound is skipped, so repeated calls do not stack loops; one
        // without a candy stays silent.
        if (rocket->flySound) continue;
        const bool bound =
            std::any_of(context.Candies().begin(), context.Candies().end(), [&](const auto& candy) {
                return candy && candy->Lifecycle.Attachments.Rocket.get() == rocket.get();
            });
        if (bound) rocket->flySound = context.Effects().PlayLooped("rocket_fly");
    }
}

}  // namespace corvx

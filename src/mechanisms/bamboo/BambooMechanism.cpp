// The bamboo tubes' loader, their catches in the scene step, their presses and drags, their drawing.
#include "mechanisms/bamboo/BambooMechanism.h"

#include <limits>
#include <optional>

#include "core/DelayedDispatcher.h"
#include "core/MathHelper.h"
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/CandyTransportSession.h"
#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "game/tutorials/TutorialEvent.h"
#include "mechanisms/LevelAngle.h"
#include "mechanisms/bamboo/BambooTube.h"
#include "physics/ConstrainedPoint.h"
#include "visual/AnimationsPool.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// The id the shrink is stored under on the candy's picture; ShrinkIntoTube uses it to recognise
// one that is still running.
constexpr int ShrinkTimeline = 1;

// The "pipe" elements share one mechanism: the first found in the scene is used, and one is made
// and added only when there is none.
std::shared_ptr<BambooMechanism> LevelTubes(MechanismContext& context) {
    for (const auto& tubes : context.InRole<BambooMechanism>()) return tubes;
    auto tubes = std::make_shared<BambooMechanism>();
    context.AddMechanism(tubes);
    return tubes;
}

// The candy's picture shrinks and fades into the tube over 0.1 s, played by the pool over the candies.
void ShrinkIntoTube(MechanismContext& context, CandyContext& candy, const BambooTube& tube) {
    const auto& visual = candy.WholeBody->Visual;
    if (!visual) return;
    for (const auto& picture : candy.TransformChildVisuals()) picture->scaleX = picture->scaleY = 1;
    // A shrink still running from an earlier trip stops; the new one replaces it.
    if (visual->currentTimelineId == ShrinkTimeline && visual->currentTimeline) {
        visual->currentTimeline->state = Timeline::STOPPED;
        visual->currentTimeline.reset();
        visual->currentTimelineId = -1;
    }
    AnimationsPool* pool = context.EffectsPool();
    // A picture that already has a parent is drawn there; it is not moved into the pool.
    if (!pool || visual->parent) return;
    // The picture goes only 30 per cent of the way to the tube's centre: with the candy at (100,
    // 0) and the tube at (200, 0) it ends at (130, 0).
    const Vector from = candy.WholeBody->Point->pos;
    const Vector to =
        MathHelper::VectAdd(from, MathHelper::VectMult(MathHelper::VectSub({tube.x, tube.y}, from), 0.3f));
    auto shrink = std::make_shared<Timeline>(2);
    shrink->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, from.X, from.Y, 0));
    shrink->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, to.X, to.Y, 0.1f));
    // Starts from the picture's present scale rather than from 1, so the picture does not jump.
    shrink->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, visual->scaleX, visual->scaleY, 0));
    shrink->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 0, 0, 0.1f));
    shrink->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, RGBAColor{1, 1, 1, 1}, 0));
    shrink->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, RGBAColor{0, 0, 0, 0}, 0.1f));
    shrink->delegate = pool->SharedAs<AnimationsPool>();
    visual->AddTimelinewithID(shrink, ShrinkTimeline);
    pool->AddChild(visual);
    visual->PlayTimeline(ShrinkTimeline);
}

}  // namespace

void BambooMechanism::Register(LevelObjectFactory& catalog) {
    catalog.Register({.name = "bamboo",
                      .elements = {"pipe"},
                      .cap = 32,
                      .work = 4.6,
                      .loader = [](MechanismContext& context, const pugi::xml_node& element,
                                   const LevelPlacement& placement) {
                          const float angle = LevelAngle::Read(element, "angle", context.LevelFileName());
                          const Vector at = placement.Place(element);
                          auto tube = std::make_shared<BambooTube>();
                          const LevelTextureSource& textures = context.Textures();
                          tube->InitWithPositionAngle(at.X, at.Y, angle, placement.scale,
                                                      textures ? textures("obj_bamboo_tube") : nullptr);
                          LevelTubes(context)->Add(std::move(tube));
                      }});
}

// A null tube is dropped here, so the loops over tubes need no test of their own.
void BambooMechanism::Add(std::shared_ptr<BambooTube> tube) {
    if (tube) tubes.push_back(std::move(tube));
}

void BambooMechanism::OperateBambooTube(MechanismContext& context, const std::shared_ptr<BambooTube>& tube,
                                        const std::shared_ptr<CandyContext>& candy) {
    if (!candy || candy->Lifecycle.Presence() != CandyPresence::Present) return;
    if (!candy->WholeBody || !candy->WholeBody->Point) return;
    auto trip = std::make_shared<CandyTransportSession>(candy, tube, nullptr,
                                                        CandyTransportSession::BambooTubeKind, 0);
    std::optional<CandyAttachmentSnapshot> detached;
    // The last point at which the candy can be refused. Ropes, holders and gravity are touched
    // only below, so a candy that cannot be hidden has been released from nothing here.
    if (!candy->Lifecycle.TryHide(trip, detached)) return;
    context.FireTutorial(TutorialEvent::PipeEnter, candy->WholeBody.get());
    ConstrainedPoint& point = *candy->WholeBody->Point;
    context.ReleaseRopesForPoint(&point);
    // An empty snapshot stands in when TryHide reported no attachments.
    context.ReleaseTransportAttachments(detached.value_or(CandyAttachmentSnapshot{}), point);
    // The trip's end is the scene's: a restart empties its dispatcher, and a trip that no longer
    // matches the candy's is refused there.
    std::weak_ptr<CandyTransportSession> weakTrip = trip;
    MechanismContext* scene = &context;
    // The call holds the trip weakly, so waiting does not keep the trip alive, and one that is
    // gone after 0.15 s is passed over.
    context.Dispatcher().CallObjectSelectorParamafterDelay(
        [scene, weakTrip](const DelayedDispatcher::DispatchParam&) {
            if (const auto ending = weakTrip.lock()) scene->CompleteTransport(ending);
        },
        {}, PassageTime);
    // Keeps gravity from pulling the point while the candy is hidden; nothing in this function
    // turns it on again.
    point.disableGravity = true;
    ShrinkIntoTube(context, *candy, *tube);
}

void BambooMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterStars3) return;
    for (const auto& tube : tubes) {
        for (const auto& body : context.ActiveCandyBodies(PurposeBamboo)) {
            // This leaves only the loop over the bodies: while time is frozen nothing is caught,
            // but each tube still gets its Update.
            if (context.TimeFrozen()) break;
            CandyContext* owner = body->Owner;
            if (!owner || !body->Point) continue;
            if (owner->Capabilities && !owner->Capabilities->CanEnterTransport) continue;
            // leftTube marks the tube that last caught the candy in flight. While the candy is
            // near one of that tube's holes the tube leaves it alone, or it could be caught again
            // on coming out; once it is clear, the mark goes and a catch is tried in the same
            // step. Other tubes are not held back by the mark.
            if (owner->Flight && owner->Flight->leftTube == tube.get()) {
                if (tube->IsNearAHole(body->Point->pos)) continue;
                owner->Flight->leftTube = nullptr;
            }
            if (!tube->TryCatchCandy(*body->Point) || !owner->Lifecycle.CanEnterTransport()) continue;
            // Set before the trip begins, so the mark is already there when the candy comes out.
            if (owner->IsFlying()) owner->Flight->leftTube = tube.get();
            OperateBambooTube(
                context, tube,
                context.CandyForPoint(owner->WholeBody ? owner->WholeBody->Point.get() : nullptr));
            context.PlaySound("bamboo_chutes");
        }
        tube->Update(delta);
    }
}

MechanismTouch BambooMechanism::TouchDownAfterGesture(MechanismContext&, Vector world, int32_t index) {
    BambooTube* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& tube : tubes) {
        const float d = MathHelper::VectDistance(world, {tube->x, tube->y});
        // The distance is to the tube's centre, and on a tie the tube added earlier stays the
        // nearest.
        if (d < best) {
            best = d;
            nearest = tube.get();
        }
    }
    // Only the nearest tube is asked; if it does not take the press, no farther tube gets it.
    if (nearest && nearest->HandleBambooTouchWithIndex(index, world.X, world.Y))
        return MechanismTouch::Consumed;
    return MechanismTouch::Declined;
}

MechanismTouch BambooMechanism::TouchMove(MechanismContext&, Vector world, int32_t index) {
    for (const auto& tube : tubes) {
        // dragTouchIndex ties a tube to the finger that turns it, so a finger that holds no tube
        // is declined below.
        if (tube->dragTouchIndex != index) continue;
        tube->HandleBambooRotate(world.X, world.Y);
        return MechanismTouch::Consumed;
    }
    return MechanismTouch::Declined;
}

void BambooMechanism::TouchUp(MechanismContext&, Vector, int32_t index) {
    for (const auto& tube : tubes) {
        if (tube->dragTouchIndex != index) continue;
        tube->HandleBambooCancel(index);
        return;
    }
}

void BambooMechanism::CancelTouches(MechanismContext&) {
    // -1 means that no finger holds the tube; a held one is cancelled with its own finger's index,
    // since no index is passed in.
    for (const auto& tube : tubes)
        if (tube->dragTouchIndex != -1) tube->HandleBambooCancel(tube->dragTouchIndex);
}

void BambooMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Objects12) return;
    for (const auto& tube : tubes) tube->Draw();
}

}  // namespace corvx

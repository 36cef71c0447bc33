// The lanterns' part of the scene step: the catch, the hold, the release on a tap, and their drawing.
#include "mechanisms/lanterns/LanternMechanism.h"

#include <cmath>
#include <cstdint>

#include "core/DelayedDispatcher.h"
#include "core/MathHelper.h"
#include "game/CandyBody.h"
#include "game/CandyCapabilities.h"
#include "game/CandyContext.h"
#include "game/MechanismContext.h"
#include "game/tutorials/TutorialEvent.h"
#include "mechanisms/lanterns/Lantern.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

bool AnyCandyInLantern(const MechanismContext& context) {
    for (const auto& candy : context.Candies())
        if (candy->Lifecycle.Attachments.InLantern) return true;
    return false;
}

// The cast to unsigned keeps the result from going negative. Dividing by two to the power of 32
// then scales it, so a draw of 2147483648 gives 0.5.
float UnitRandom() {
    return static_cast<float>(static_cast<uint32_t>(MathHelper::Arc4random()) / 4294967296.0);
}

// Setting both positions to the same place leaves the point no motion of its own. The release does
// the opposite and gives prevPos the lantern's previous position.
void RestPointAt(ConstrainedPoint& point, const Lantern& lantern) {
    point.pos = {lantern.x, lantern.y};
    point.prevPos = point.pos;
}

}  // namespace

float LanternCapture::Reach() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 96.0f : 82.0f;
}

void LanternMechanism::Add(std::shared_ptr<Lantern> lantern) {
    if (!lantern) return;
    lanterns.push_back(lantern);
    // A lantern built after the candy went in joins the glowing network.
    if (captured) {
        lantern->state = Lantern::Lit;
        lantern->ShowLit(UnitRandom(), UnitRandom());
    }
}

// Runs for a candy that starts inside and, after the delay, for one caught in play. Neither the
// attachments nor the InLantern flag are handled here; both callers see to them first. A null
// point changes nothing.
void LanternMechanism::CaptureCandy(MechanismContext& context, const std::shared_ptr<ConstrainedPoint>& point,
                                    Lantern& lantern) {
    if (!point) return;
    context.PlaySound("lantern_teleport_in");
    captured = point;
    point->disableGravity = true;
    RestPointAt(*point, lantern);
    for (const auto& each : lanterns) {
        each->state = Lantern::Lit;
        // Drawn into named values because the language does not fix the order in which call
        // arguments are evaluated.
        const float r1 = UnitRandom();
        const float r2 = UnitRandom();
        each->ShowLit(r1, r2);
    }
}

// Does its work in one phase of the scene step. The order for a lantern is move, hold, then catch,
// so a held candy follows this step's position and not the last one.
void LanternMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterStars5) return;
    const bool frozen = context.TimeFrozen();
    for (const auto& lantern : lanterns) {
        // While time is frozen a dark lantern stands still; a lit one keeps moving with its candy.
        lantern->GameObject::Update(frozen && lantern->state == Lantern::Dark, delta);
        // Each lantern pins the point in turn, so after the loop it rests at the last lantern in
        // the list, not at the one that caught it. The release puts it at the tapped lantern.
        if (captured) {
            RestPointAt(*captured, *lantern);
            lantern->state = Lantern::Lit;
        }
        // Frozen time stops new catches, but the hold above still runs.
        if (frozen) continue;
        const bool dark = lantern->state == Lantern::Dark;
        // Asked again for each lantern: a catch by an earlier lantern in this same pass marks its
        // candy as inside, which stops the next lantern from taking another.
        const bool anyInside = AnyCandyInLantern(context);
        for (const auto& body : context.ActiveCandyBodies(PurposeLantern)) {
            if (!body->Point) continue;
            const auto owner = context.CandyForPoint(body->Point.get());
            if (!owner || !owner->Capabilities || !owner->Capabilities->CanEnterLantern) continue;
            // The comparison with the reach is strict, so at a reach of 82 a candy at 81.9 is
            // caught and one at exactly 82 is not.
            const float d = MathHelper::VectDistance(body->Point->pos, {lantern->x, lantern->y});
            if (!LanternCapture::ShouldCapture(dark, anyInside, true, owner->Lifecycle.Attachments.InLantern,
                                               d < LanternCapture::Reach()))
                continue;
            Catch(context, body, lantern);
            break;
        }
    }
}

// First half of a catch: the candy is marked as inside and cut loose from what held it, and its
// picture shrinks into the lantern. The point is pinned and the lanterns light up in
// CompletePendingCapture, 0.05 seconds later.
void LanternMechanism::Catch(MechanismContext& context, const std::shared_ptr<CandyBody>& body,
                             const std::shared_ptr<Lantern>& lantern) {
    const auto candy = context.CandyForPoint(body->Point.get());
    if (!candy) return;
    const std::shared_ptr<ConstrainedPoint> point = body->Point;
    // Comes first because the snapshot of what was attached is needed by ReleaseCaptureAttachments
    // below.
    const CandyAttachmentSnapshot detached = candy->Lifecycle.Attachments.CaptureInLantern();
    context.FireTutorial(TutorialEvent::LanternCatch, body.get());
    context.WingKeepersBreak(*candy);
    context.ReleaseCaptureAttachments(detached, *point);
    if (body->Visual) {
        BaseElement& image = *body->Visual;
        // The child pictures have to shrink and fade along with the parent image. Their own scale
        // goes to 1 so that the parent's scale is not multiplied by a second one.
        image.passTransformationsToChildren = true;
        for (const auto& picture : {body->Main, body->RightHalf})
            if (picture) picture->scaleX = picture->scaleY = 1;
        // Position, scale and colour each get a start key at 0 and an end key at 0.1 seconds, so
        // the three changes run side by side.
        auto swallow = std::make_shared<Timeline>(2);
        swallow->AddKeyFrame(
            KeyFrame::MakePos(Transition::Linear, std::trunc(image.x), std::trunc(image.y), 0));
        swallow->AddKeyFrame(
            KeyFrame::MakePos(Transition::Linear, std::trunc(lantern->x), std::trunc(lantern->y), 0.1f));
        swallow->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 0.71f, 0.71f, 0));
        swallow->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 0.3f, 0.3f, 0.1f));
        swallow->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 0));
        swallow->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {0, 0, 0, 0}, 0.1f));
        image.AddTimelinewithID(swallow, 0);
        image.PlayTimeline(0);
    }
    context.ReleaseRopesForPoint(point.get());
    // Counted before the snails let go, as the count is needed for the weight. Each takes 3 off
    // and the result stays at 1 or more: weight 10 with two snails becomes 4, weight 5 becomes 1.
    const int snails = context.SnailKeepersCount(point.get());
    context.SnailKeepersLetGo(point.get());
    if (snails >= 1) point->SetWeight(std::max(point->weight - 3.0f * static_cast<float>(snails), 1.0f));
    context.PopCandyBubble(body.get());
    // The record's address identifies this catch. A later catch replaces it and LetGoOfCandy can
    // clear it; in both cases the delayed call finds a different pending record and does nothing.
    auto record = std::make_shared<PendingCapture>(PendingCapture{point, lantern});
    pending = record;
    const std::weak_ptr<LanternMechanism> self = weak_from_this();
    context.Dispatcher().CallObjectSelectorParamafterDelay(
        [self, record, &context](const DelayedDispatcher::DispatchParam&) {
            if (const auto lanterns = self.lock()) lanterns->CompletePendingCapture(context, record);
        },
        {}, CompleteDelay);
}

// The flag is checked again because the candy may have left the lantern during the delay. Clearing
// pending first means a record is completed at most once.
void LanternMechanism::CompletePendingCapture(MechanismContext& context,
                                              const std::shared_ptr<PendingCapture>& record) {
    if (!record || record != pending) return;
    pending.reset();
    const auto candy = context.CandyForPoint(record->point.get());
    if (!candy || !candy->Lifecycle.Attachments.InLantern) return;
    CaptureCandy(context, record->point, *record->lantern);
}

// Takes the first lit lantern in list order that lies closer than 85 units. During the half second
// after a release the lanterns are still lit but captured is empty, so the tap is declined.
MechanismTouch LanternMechanism::TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t) {
    for (const auto& lantern : lanterns) {
        if (lantern->state != Lantern::Lit || !captured) continue;
        if (MathHelper::VectDistance(world, {lantern->x, lantern->y}) >= LanternCapture::TapReach) continue;
        // Kept in its own pointer because the release clears captured after 0.01 seconds, well
        // before Reveal runs at 0.1.
        const std::shared_ptr<ConstrainedPoint> point = captured;
        InitiateRelease(context, lantern);
        context.Dispatcher().CallObjectSelectorParamafterDelay(
            [point, &context](const DelayedDispatcher::DispatchParam&) { Reveal(context, point); }, {},
            RevealDelay);
        return MechanismTouch::Consumed;
    }
    return MechanismTouch::Declined;
}

void LanternMechanism::InitiateRelease(MechanismContext& context, const std::shared_ptr<Lantern>& tapped) {
    context.PlaySound("lantern_teleport_out");
    for (const auto& lantern : lanterns) {
        lantern->ShowLettingGo();
        lantern->dispatcher->Dispose();
        // The new dispatcher carries no delayed calls from an earlier release, so an old darkening
        // cannot cut this one short.
        lantern->dispatcher = std::make_shared<DelayedDispatcher>();
        const std::weak_ptr<Lantern> each = lantern;
        lantern->dispatcher->CallObjectSelectorParamafterDelay(
            [each](const DelayedDispatcher::DispatchParam&) {
                if (const auto l = each.lock()) l->state = Lantern::Dark;
            },
            {}, DarkenDelay);
    }
    const std::weak_ptr<LanternMechanism> self = weak_from_this();
    const std::weak_ptr<Lantern> from = tapped;
    // Must be queued after the loop, which replaces the tapped lantern's dispatcher too; a call
    // queued earlier would be lost with the old one.
    tapped->dispatcher->CallObjectSelectorParamafterDelay(
        [self, from](const DelayedDispatcher::DispatchParam&) {
            const auto lanterns = self.lock();
            const auto lantern = from.lock();
            if (!lanterns || !lantern || !lanterns->captured) return;
            ConstrainedPoint& point = *lanterns->captured;
            point.disableGravity = false;
            point.pos = {lantern->x, lantern->y};
            // The gap between the two positions hands the lantern's motion to the candy, so one
            // let out of a moving lantern leaves with its speed. Clearing captured then stops Step
            // from pinning the point again.
            point.prevPos = lantern->previousPosition;
            lanterns->captured.reset();
        },
        {}, ReleaseDelay);
}

// Runs 0.09 seconds after the point is freed. Until then the InLantern flag still blocks a new
// catch, and afterwards the lanterns stay lit up to 0.5 seconds, which gives the candy time to get
// out of reach.
void LanternMechanism::Reveal(MechanismContext& context, const std::shared_ptr<ConstrainedPoint>& point) {
    const auto candy = context.CandyForPoint(point.get());
    if (!candy) return;
    candy->Lifecycle.Attachments.InLantern = false;
    if (!candy->WholeBody || !candy->WholeBody->Visual) return;
    BaseElement& image = *candy->WholeBody->Visual;
    image.color = {1, 1, 1, 1};
    image.passTransformationsToChildren = false;
    // Undoes the arrangement of the catch: the parent no longer passes its transformations on, so
    // the child pictures need their own scale back.
    image.scaleX = image.scaleY = 0.71f;
    const float scale = candy->HandCatchScale();
    for (const auto& picture : candy->HandCatchVisuals()) picture->scaleX = picture->scaleY = scale;
}

// Reasons other than leaving play are ignored. A pending catch of this point is dropped as well,
// or its delayed call could still try to light the lanterns for a candy that is gone.
void LanternMechanism::LetGoOfCandy(MechanismContext&, ConstrainedPoint& point,
                                    const CandyAttachmentSnapshot&, CandyLetGo why) {
    if (why != CandyLetGo::LeftPlay) return;
    if (pending && pending->point.get() == &point) pending.reset();
    if (!captured || captured.get() != &point) return;
    captured.reset();
    for (const auto& lantern : lanterns) lantern->ShowDarkAtOnce();
}

void LanternMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Objects17) return;
    for (const auto& lantern : lanterns) lantern->Draw();
}

}  // namespace corvx

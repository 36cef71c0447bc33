// The hands' step, touches, hand-offs and drawing.
#include "mechanisms/hands/HandMechanism.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/MathHelper.h"
#include "game/CandyCapabilities.h"
#include "game/CandyContext.h"
#include "game/CandyTransportSession.h"
#include "game/MechanismContext.h"
#include "graphics/Texture2D.h"
#include "mechanisms/hands/MechanicalHand.h"
#include "physics/ConstrainedPoint.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/AnimationsPool.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Runs the level's hands as one group sharing a list and a single reusable picture. In each step
// UpdateHands moves a hand, pins its held candy to the claw, then looks for claps, catches and
// hand-offs. Catch and Untie are the two ends of a hold: a constraint between candy and claw, the
// hand's state and the candy's Attachments.Hand must change together, and the last of these is
// left to the callers. Touches, bouncers and other mechanisms end a hold through Untie as well.
constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;
constexpr float kFlashSeconds = 0.2f;

ConstrainedPoint* PointOf(const CandyContext& candy) {
    return candy.WholeBody ? candy.WholeBody->Point.get() : nullptr;
}

}  // namespace

HandMechanism::HandMechanism(std::shared_ptr<Texture2D> atlas) : texture(std::move(atlas)) {
    // No atlas means no picture, and the drawing methods return on that. Stepping and touches do
    // not depend on it.
    if (!texture) return;
    picture = std::make_shared<Image>();
    picture->InitWithTexture(texture);
    picture->anchor = Anchor::Center;
    picture->parentAnchor = Anchor::None;
}

void HandMechanism::Add(std::shared_ptr<MechanicalHand> hand) {
    // Keeps null out of the list, which the loops over hands rely on when they dereference without
    // a test.
    if (hand) hands.push_back(std::move(hand));
}

// Finds the hand by address, without a cast, so a null pointer or a hand of another owner simply
// gives null.
std::shared_ptr<MechanicalHand> HandMechanism::Own(const ICandyHand* hand) const {
    for (const auto& own : hands)
        if (own.get() == hand) return own;
    return nullptr;
}

// The link is read from the candy's side: the hand itself is not asked what it holds. Null when no
// candy names this hand, which some callers answer with the first candy.
std::shared_ptr<CandyContext> HandMechanism::HandHeldCandy(const MechanismContext& context,
                                                           const MechanicalHand& hand) {
    for (const auto& candy : context.Candies())
        if (candy && candy->Lifecycle.Attachments.Hand.get() == static_cast<const ICandyHand*>(&hand))
            return candy;
    return nullptr;
}

std::shared_ptr<CandyContext> HandMechanism::NearestGrabbableCandy(const MechanismContext& context,
                                                                   const MechanicalHand& hand,
                                                                   float& distance) {
    // Stays at the largest float when no candy qualifies, so the caller's distance test fails by
    // itself.
    distance = std::numeric_limits<float>::max();
    std::shared_ptr<CandyContext> nearest;
    for (const auto& candy : context.Candies()) {
        if (!candy) continue;
        // A candy held by another hand is not ruled out here; that is what makes a hand-off
        // possible.
        const CandyLifecycle& lifecycle = candy->Lifecycle;
        if (lifecycle.Presence() != CandyPresence::Present || !candy->Capabilities ||
            !candy->Capabilities->CanBeGrabbedByHand || lifecycle.Attachments.InLantern)
            continue;
        if (lifecycle.Transport() && lifecycle.Transport()->Sock) continue;
        const ConstrainedPoint* point = PointOf(*candy);
        if (!point) continue;
        const float d = MathHelper::VectDistance(point->pos, hand.clawPoint->pos);
        // Strictly less, so of two candies equally near the earlier one in the list wins.
        if (d < distance) {
            distance = d;
            nearest = candy;
        }
    }
    return nearest;
}

void HandMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase == MechanismPhase::AfterStars4) UpdateHands(context, delta);
}

// For each hand the order is: move, carry the held candy along, clap, catch, settle. The claw must
// have moved first, as the later steps measure from its new place. The variable d starts as the
// distance to the nearest candy and is redefined on the way for the later tests.
void HandMechanism::UpdateHands(MechanismContext& context, float delta) {
    std::shared_ptr<MechanicalHand> tookOver;
    // A copy: a catch may reorder the list only after the walk.
    const std::vector<std::shared_ptr<MechanicalHand>> walk = hands;
    for (const auto& handPtr : walk) {
        MechanicalHand& hand = *handPtr;
        hand.Update(delta);
        const Vector claw = hand.clawPoint->pos;

        // The held candy sits on the claw and turns with the last turned segment once it carries a rocket.
        if (hand.state == MechanicalHand::Holding) {
            if (const auto held = HandHeldCandy(context, hand); held && PointOf(*held)) {
                ConstrainedPoint& point = *PointOf(*held);
                const Vector shift{claw.X - point.pos.X, claw.Y - point.pos.Y};
                if (const auto& visual = held->WholeBody->Visual) {
                    // The picture is shifted by the same amount as the point, its draw position
                    // included, so it does not trail the claw by a step. A claw at 110 and a point
                    // at 104 move everything by 6.
                    visual->x += shift.X;
                    visual->y += shift.Y;
                    visual->drawX += shift.X;
                    visual->drawY += shift.Y;
                }
                // Setting both positions leaves no difference between them, so the point carries
                // no leftover motion of its own.
                point.pos = point.prevPos = claw;
                BounceCandy(hand, *held);
                if (hand.turnsCandy) {
                    const auto& turned =
                        held->WholeBody->Main ? held->WholeBody->Main : held->WholeBody->Visual;
                    if (turned && hand.lastTurnedSegment >= 0 &&
                        hand.lastTurnedSegment < static_cast<int>(hand.segments.size())) {
                        const MechanicalHandSegment& segment = hand.segments[hand.lastTurnedSegment];
                        // Only the change since the previous rotation is added, so the candy keeps
                        // the angle it was caught at: a segment going from 30 to 45 degrees turns
                        // it by 15.
                        turned->rotation += segment.rotation - segment.previousRotation;
                    }
                } else if (held->Lifecycle.Attachments.Rocket) {
                    // Set after the turning branch was passed over, so the candy starts to turn
                    // with the next step and not with the current one.
                    hand.turnsCandy = true;
                }
            }
        }

        float d = 0;
        const std::shared_ptr<CandyContext> nearest = NearestGrabbableCandy(context, hand, d);
        for (const auto& other : walk) {
            if (other == handPtr) continue;
            // A candy held by another hand is measured by that hand's claw, so a hand-off depends
            // on how near the two claws are. This distance stays in d for the catch and settle
            // tests below.
            if (nearest && other->state == MechanicalHand::Holding &&
                nearest->Lifecycle.Attachments.Hand == other)
                d = MathHelper::VectDistance(claw, other->clawPoint->pos);
            if (hand.TryClapWith(other.get())) {
                PlayClap(context, other->clawPoint->pos);
                hand.openBounce.Play(0.1f);
                other->openBounce.Play(0.1f);
                context.PlaySound("hand_clap");
            }
        }

        if (nearest && hand.state == MechanicalHand::Idle &&
            nearest->Lifecycle.Presence() == CandyPresence::Present &&
            !nearest->Lifecycle.Attachments.InLantern && d < MechanicalHand::CatchDistance) {
            const std::shared_ptr<MechanicalHand> previous = Own(nearest->Lifecycle.Attachments.Hand.get());
            if (previous && previous.get() != &hand && previous->state == MechanicalHand::Holding) {
                // The old constraint goes before Catch adds the new one; otherwise the candy would
                // be tied to both claws.
                Untie(*previous, PointOf(*nearest), false);
                previous->passedTo = &hand;
                tookOver = handPtr;
            }
            Catch(context, hand, *nearest);
            // Written after Catch, so during Catch the candy still names its former hand, if it
            // had one.
            nearest->Lifecycle.Attachments.Hand = handPtr;
        }

        if (hand.passedTo && std::any_of(walk.begin(), walk.end(),
                                         [](const auto& h) { return h->state == MechanicalHand::Holding; }))
            d = std::min(d, MathHelper::VectDistance(claw, hand.passedTo->clawPoint->pos));
        if (hand.TrySettleToIdle(d) == 2) context.PlaySound("hand_drop");
    }
    // The hand that took a candy from another is updated and drawn last from now on.
    if (tookOver && hands.back() != tookOver) {
        hands.erase(std::find(hands.begin(), hands.end(), tookOver));
        hands.push_back(tookOver);
    }
}

void HandMechanism::Catch(MechanismContext& context, MechanicalHand& hand, CandyContext& candy) {
    ConstrainedPoint* point = PointOf(candy);
    if (!point) return;
    // The claw's point becomes the constraint's other end; Untie finds and removes the constraint
    // by that same pointer.
    point->AddConstraintwithRestLengthofType(hand.clawPoint.get(), 1, 1);
    hand.GrabCandy();
    context.FireTutorial(TutorialEvent::HandGrab, candy.WholeBody.get());
    context.DetachCandyFromConveyor(candy);
    context.PopCandyBubbleAt(candy.WholeBody.get(), hand.clawPoint->pos);
    context.WingKeepersBreak(candy);
    if (candy.Lifecycle.Attachments.Rocket) Preferences::CountOne(PreferenceKeys::RocketsGrabbed, false);
    // Counted before the snails let go, because the number is still needed for the weight
    // afterwards.
    const int snails = context.SnailKeepersCount(point);
    if (snails > 0) {
        context.SnailKeepersLetGo(point);
        // Each snail takes 3 off the weight, but never below 1: a weight of 10 with two snails
        // becomes 4, and a weight of 5 becomes 1.
        point->SetWeight(std::max(point->weight - 3.0f * snails, 1.0f));
    }
    context.MouthsDrop(point);
    context.RestoreCandyProperties(candy);
    hand.PlayCatchBounces();
    // Called at once so that the pictures have the bounce's starting scale already in this step,
    // after the bounces were started just above.
    BounceCandy(hand, candy);
    context.PlaySound("hand_catch");
}

// Does not touch the candy's Attachments.Hand. Callers clear it, overwrite it with the new hand,
// or, as in LetGoOfCandy, work from a snapshot of links already detached. A null point still
// releases the hand.
void HandMechanism::Untie(MechanicalHand& hand, ConstrainedPoint* point, bool quiet) {
    if (point) point->RemoveConstraint(hand.clawPoint.get());
    hand.BeginRelease(quiet);
    hand.openBounce.Play(0.25f);
}

void HandMechanism::BounceCandy(MechanicalHand& hand, CandyContext& candy) {
    // The caught candy's pictures swell and settle with the claw's catch.
    if (!hand.candyBounce.Running() && !hand.candyBounceShown) return;
    const float scale = candy.HandCatchScale() * hand.candyBounce.Factor();
    for (const auto& picture : candy.HandCatchVisuals()) picture->scaleX = picture->scaleY = scale;
    // Remembering that the bounce was running grants one more pass after it ends, which writes the
    // final scale. From then on the first line returns and the pictures' scale is left alone.
    hand.candyBounceShown = hand.candyBounce.Running();
}

void HandMechanism::PlayClap(MechanismContext& context, Vector at) {
    AnimationsPool* pool = context.EffectsPool();
    // The flash is decoration only: without a pool, an atlas or its quad the clap still happens,
    // with bounce and sound.
    if (!pool || !texture || !texture->HasQuad(9)) return;
    auto flash = std::make_shared<Image>();
    flash->InitWithTexture(texture);
    flash->SetDrawQuad(9);
    flash->anchor = Anchor::Center;
    flash->parentAnchor = Anchor::None;
    flash->x = at.X;
    flash->y = at.Y;
    auto timeline = std::make_shared<Timeline>(2);
    timeline->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1, 1, 0));
    timeline->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1.2f, 1.2f, kFlashSeconds));
    timeline->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, RGBAColor{1, 1, 1, 1}, 0));
    // The colour and opacity reach 0 in the same 0.2 seconds in which the flash grows to 1.2 times
    // its size.
    timeline->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, RGBAColor{0, 0, 0, 0}, kFlashSeconds));
    timeline->delegate = pool->SharedAs<AnimationsPool>();
    flash->AddTimelinewithID(timeline, 0);
    pool->AddChild(flash);
    flash->PlayTimeline(0);
}

// The claw is tried before the joints of the same hand. A claw hit lets the candy go and ends the
// search, while a joint hit ends it only for that hand, so one touch can turn a joint on several
// hands.
MechanismTouch HandMechanism::TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t) {
    bool turned = false;
    for (const auto& handPtr : std::vector<std::shared_ptr<MechanicalHand>>(hands)) {
        MechanicalHand& hand = *handPtr;
        if (hand.state == MechanicalHand::Holding &&
            MathHelper::VectDistance(hand.clawPoint->pos, world) < MechanicalHand::ClawTouchDistance) {
            std::shared_ptr<CandyContext> held = HandHeldCandy(context, hand);
            // When no candy names this hand, the first candy is taken as the held one, as in
            // DetachHandsForPoint.
            if (!held && !context.Candies().empty()) held = context.Candies().front();
            Untie(hand, held ? PointOf(*held) : nullptr, true);
            if (held && held->Lifecycle.Attachments.Hand == handPtr) held->Lifecycle.Attachments.Hand.reset();
            context.PlaySound("hand_drop");
            return MechanismTouch::Consumed;
        }
        // From the claw end towards the base, so where joints overlap the outermost one is turned.
        for (int i = static_cast<int>(hand.segments.size()) - 1; i >= 0; --i) {
            MechanicalHandSegment& segment = hand.segments[i];
            // A joint already pressed is passed over until TouchUp, so a second finger cannot turn
            // it again and may reach another joint.
            if (!segment.rotatable || segment.buttonDown) continue;
            if (!(MathHelper::VectDistance(hand.JointAtIndexPosition(i), world) <
                  MechanicalHand::JointTouchDistance))
                continue;
            segment.buttonDown = true;
            segment.Rotate();
            hand.lastTurnedSegment = i;
            hand.turnedByPlayer = true;
            context.PlaySound("hand_rotate");
            turned = true;
            break;
        }
    }
    return turned ? MechanismTouch::Consumed : MechanismTouch::Declined;
}

// Releases all joints whichever finger was lifted; the pointer's index is not compared.
void HandMechanism::TouchUp(MechanismContext&, Vector, int32_t) {
    for (const auto& hand : hands)
        for (auto& segment : hand->segments) segment.buttonDown = false;
}

bool HandMechanism::HoldsCandy() const {
    return std::any_of(hands.begin(), hands.end(),
                       [](const auto& hand) { return hand->state == MechanicalHand::Holding; });
}

bool HandMechanism::IsHolding(const ICandyHand& hand) const {
    const std::shared_ptr<MechanicalHand> own = Own(&hand);
    return own && own->state == MechanicalHand::Holding;
}

void HandMechanism::DetachHandsForPoint(MechanismContext& context, ConstrainedPoint& point, bool bouncerHit) {
    for (const auto& hand : hands) {
        if (hand->state != MechanicalHand::Holding) continue;
        // A bouncer hit spares the hands that do not allow it at the moment; for other causes this
        // test is skipped.
        if (bouncerHit && !hand->CanBeDetachedByBouncer()) continue;
        std::shared_ptr<CandyContext> held = HandHeldCandy(context, *hand);
        // A holding hand that no candy names holds the main candy.
        if (!held && !context.Candies().empty()) held = context.Candies().front();
        if (!held || PointOf(*held) != &point) continue;
        Untie(*hand, &point, true);
        // Cleared only if the candy still names this hand, so a link to another hand survives.
        if (held->Lifecycle.Attachments.Hand == hand) held->Lifecycle.Attachments.Hand.reset();
        context.PlaySound("hand_drop");
    }
}

void HandMechanism::LetGoOfCandy(MechanismContext& context, ConstrainedPoint& point,
                                 const CandyAttachmentSnapshot& detached, CandyLetGo) {
    // The hand comes from the snapshot because the candy's own link may already be cleared.
    // Nothing happens if the hand is not in this list or no longer holds.
    const std::shared_ptr<MechanicalHand> hand = Own(detached.Hand.get());
    if (!hand || hand->state != MechanicalHand::Holding) return;
    Untie(*hand, &point, true);
    context.PlaySound("hand_drop");
}

// ---- drawing

void HandMechanism::DrawQuadAt(int quad, Vector at, float rotation, float scaleX, float scaleY) {
    // A picture exists only together with an atlas, so this one test covers the texture used after
    // it.
    if (!picture || !texture->HasQuad(quad)) return;
    picture->SetDrawQuad(quad);
    picture->x = at.X;
    picture->y = at.Y;
    picture->rotation = rotation;
    picture->scaleX = scaleX;
    picture->scaleY = scaleY;
    picture->CalculateTopLeft();
    picture->Draw();
}

void HandMechanism::DrawHand(const MechanicalHand& hand) {
    if (!picture) return;
    DrawQuadAt(4, hand.position, 0);
    const int count = static_cast<int>(hand.segments.size());
    // The bar picture is stretched along its length: a segment of 120 with a picture 40 wide is
    // drawn at a scaleX of 3. A width of 0 would divide by zero, hence the test in the loop.
    const float barWidth = Image::GetQuadSize(*texture, 3).X;
    for (int i = 0; i < count; ++i) {
        const MechanicalHandSegment& segment = hand.segments[i];
        const Vector from = hand.JointAtIndexPosition(i);
        // For the last segment this index equals the segment count, which asks for the far end of
        // the arm.
        const Vector to = hand.JointAtIndexPosition(i + 1);
        // The angle comes from the two end points and not from the segment's stored rotation: from
        // (0, 0) to (0, 10) it is 90 degrees.
        const float angle = std::atan2(to.Y - from.Y, to.X - from.X) * kDegreesPerRadian;
        if (barWidth > 0 && segment.length > 0)
            DrawQuadAt(3, {(from.X + to.X) / 2, (from.Y + to.Y) / 2}, angle, segment.length / barWidth, 1);
        // Drawn after its bar, so each joint covers both the bar that starts there and the one
        // that ended there.
        DrawQuadAt(segment.rotatable ? (segment.buttonDown ? 0 : 1) : 2, from, 0);
    }
    const float total = hand.RotationUpTo(count);
    const bool holding = hand.state == MechanicalHand::Holding;
    const float bounce = (holding ? hand.closedBounce : hand.openBounce).Factor();
    DrawQuadAt(holding ? 6 : 5, hand.ClawPosition(), total, bounce, bounce);
}

void HandMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (!picture) return;
    if (layer == SceneDrawLayer::Objects13) {
        for (const auto& hand : hands) DrawHand(*hand);
    } else if (layer == SceneDrawLayer::HeldCandyBack) {
        // Draws one claw only, that of the last holding hand in the list, where UpdateHands puts a
        // hand that has just taken a candy over. The fingers below are drawn for every holding
        // hand.
        for (auto it = hands.rbegin(); it != hands.rend(); ++it) {
            if ((*it)->state != MechanicalHand::Holding) continue;
            const MechanicalHand& hand = **it;
            const float bounce = hand.closedBounce.Factor();
            DrawQuadAt(6, hand.ClawPosition(), hand.RotationUpTo(static_cast<int>(hand.segments.size())),
                       bounce, bounce);
            break;
        }
    } else if (layer == SceneDrawLayer::HeldCandyFront) {
        for (const auto& hand : hands)
            if (hand->state == MechanicalHand::Holding)
                DrawQuadAt(7, hand->ClawPosition(),
                           hand->RotationUpTo(static_cast<int>(hand->segments.size())),
                           hand->fingersBounce.Factor(), hand->fingersBounce.Factor());
    }
    // The one picture is shared by all draws, so it is put back to no turn and full size at the
    // end of each layer.
    picture->rotation = 0;
    picture->scaleX = picture->scaleY = 1;
}

}  // namespace corvx

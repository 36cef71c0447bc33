// The bubbles' part of the scene step: the catch, the lift, the popping tap and the drawing.
#include "mechanisms/bubbles/BubbleMechanism.h"

#include <algorithm>

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/CandyDecisions.h"
#include "game/LevelMechanismServices.h"
#include "game/MechanismContext.h"
#include "mechanisms/bubbles/Bubble.h"
#include "mechanisms/bubbles/BubbleAnimationFactory.h"
#include "mechanisms/bubbles/BubbleCapture.h"
#include "mechanisms/bubbles/BubbleGhosts.h"
#include "physics/ConstrainedPoint.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/Animation.h"

namespace corvx {

// Runs the hold between bubbles and candies: one phase catches, another lifts, and taps or
// removals end the hold. The link is the body's Bubble pointer, backed here by the bubble list,
// the dresses that show it and at most one parked ghost bubble. A catch sets the pointer, dresses
// the body and then marks the bubble caught. A pop or removal checks Holds, releases the ghosts
// and only then calls Clear, because the ghost is found through the pointer that Clear resets.
// Joining halves hands one bubble to the whole candy and parks the other.
BubbleMechanism::BubbleMechanism(std::shared_ptr<Texture2D> bubbleTexture)
    : texture(std::move(bubbleTexture)) {}

std::shared_ptr<BubbleMechanism> BubbleMechanism::ForLevel(MechanismContext& context) {
    for (const auto& bubbles : context.InRole<BubbleMechanism>()) return bubbles;
    const LevelTextureSource& textures = context.Textures();
    auto bubbles = std::make_shared<BubbleMechanism>(textures ? textures("obj_bubble") : nullptr);
    context.AddMechanism(bubbles);
    return bubbles;
}

void BubbleMechanism::Add(std::shared_ptr<Bubble> bubble) {
    if (bubble) bubbles.push_back(std::move(bubble));
}

void BubbleMechanism::Remove(const Bubble* bubble) {
    std::erase_if(bubbles, [bubble](const std::shared_ptr<Bubble>& known) { return known.get() == bubble; });
}

void BubbleMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase == MechanismPhase::AfterStars1) CatchCandies(context, delta);
    if (phase == MechanismPhase::AfterStars10) LiftBubbledCandies(context, delta);
}

BubbleMechanism::BodyDress* BubbleMechanism::FindDress(const CandyBody& body) {
    for (BodyDress& dress : dresses)
        if (dress.body.lock().get() == &body) return &dress;
    return nullptr;
}

const BubbleMechanism::BodyDress* BubbleMechanism::DressOf(const CandyBody& body) const {
    return const_cast<BubbleMechanism*>(this)->FindDress(body);
}

void BubbleMechanism::Dress(const std::shared_ptr<CandyBody>& body, const Bubble& bubble, bool ghost) {
    if (!body) return;
    BodyDress* dress = FindDress(*body);
    if (!dress) {
        // Dresses refer to bodies weakly, so entries of destroyed bodies are swept out here,
        // before a new one is added. The sweep must precede emplace_back, since erasing later
        // could invalidate the pointer kept in `dress`.
        std::erase_if(dresses, [](const BodyDress& known) { return known.body.expired(); });
        dress = &dresses.emplace_back();
        dress->body = body;
    }
    dress->ghost = ghost;
    // The ghost flag is already recorded at this point, so DressOf reports it even for a body that
    // wears no picture.
    if (body->Owner && body->Owner->selfDrawn) return;
    // The ghost picture is made once and reused on later ghost catches. When the bubble's look
    // supplies none, `ghostly` stays null and the plain picture below takes its place.
    if (dress->ghost && !dress->ghostly && body->Visual) {
        dress->ghostly = bubble.CreateCandyPicture();
        if (dress->ghostly) body->Visual->AddChild(dress->ghostly);
    }
    const bool ghostly = dress->ghost && dress->ghostly;
    if (!ghostly && !dress->plain && body->Visual) {
        dress->plain = BubbleAnimationFactory::CreateBubble(texture);
        if (dress->plain) body->Visual->AddChild(dress->plain);
    }
    if (dress->plain) dress->plain->visible = !ghostly;
    if (dress->ghostly) dress->ghostly->visible = ghostly;
}

void BubbleMechanism::CatchCandies(MechanismContext& context, float delta) {
    const float r = BubbleCapture::CaptureRadius();
    for (const auto& bubble : bubbles) {
        bubble->Update(context.TimeFrozen(), delta);
        // Caught bubbles stay in the list: they are still updated and drawn, and Holds must find
        // them for as long as a body points to them.
        if (bubble->popped) continue;
        for (const auto& body : context.ActiveCandyBodies(CandyPurpose::BubblePop)) {
            if (!body->Visual) continue;
            // The body's picture is tested here, not its physics point. With r = 85 and a bubble
            // at x = 200, a picture at x = 115 is inside and one at x = 285 is outside.
            if (!BubbleCapture::Captures(body->Visual->x, body->Visual->y, bubble->x, bubble->y, r)) continue;
            if (body->Bubble && body->Bubble != bubble) {
                // Taken over from another bubble: that one bursts here.
                PopBubbleAt(context, {bubble->x, bubble->y});
                // The old bubble's ghost is looked up through body->Bubble, so this has to happen
                // before the pointer is overwritten below.
                ReleaseGhostForBubble(context, body->Bubble.get());
                CancelParked(context, body.get());
            }
            body->Bubble = bubble;
            Dress(body, *bubble, GhostForBubble(context, bubble.get()) != nullptr);
            context.PlaySound("bubble");
            bubble->MarkCaught();
            context.FireTutorial(TutorialEvent::BubbleCapture, body.get());
            // One catch per step: the later bubbles wait for the next step.
            return;
        }
    }
}

void BubbleMechanism::LiftBubbledCandies(MechanismContext& context, float delta) {
    const bool inverted = context.Gravity().IsInverted();
    for (const auto& body : context.ActiveCandyBodies(CandyPurpose::BubblePop)) {
        if (!body->Bubble || !body->Point) continue;
        // A body whose owner is flying keeps its bubble but gets no lift in this step.
        if (body->Owner && body->Owner->IsFlying()) continue;
        body->Point->ApplyImpulseDelta(BubbleLift::Impulse(body->Point->v, inverted), delta);
    }
}

MechanismTouch BubbleMechanism::TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t) {
    for (const auto& body : context.ActiveCandyBodies(CandyPurpose::BubblePop)) {
        // The tap is measured from the physics point, while the burst appears at the picture when
        // there is one. With the point at x = 300, taps from 240 up to but not including 360
        // match. The first matching body takes the tap, so overlapping candies lose one bubble per
        // press.
        if (!body->Bubble || !body->Point || !BubbleTap::Pops(world, body->Point->pos)) continue;
        const Vector at = body->Visual ? Vector{body->Visual->x, body->Visual->y} : body->Point->pos;
        PopCandyBubbleAt(context, *body, at);
        Preferences::CountOne(PreferenceKeys::BubblesPopped, true);
        return MechanismTouch::Consumed;
    }
    return MechanismTouch::Declined;
}

bool BubbleMechanism::Holds(const CandyBody& body) const {
    return body.Bubble &&
           std::any_of(bubbles.begin(), bubbles.end(), [&](const std::shared_ptr<Bubble>& bubble) {
               // Bubble has several bases, so both sides are compared as ICandyBubble pointers.
               return static_cast<const ICandyBubble*>(bubble.get()) == body.Bubble.get();
           });
}

void BubbleMechanism::ReleaseGhosts(MechanismContext& context, CandyBody& body) {
    ReleaseGhostForBubble(context, body.Bubble.get());
    CancelParked(context, &body);
}

void BubbleMechanism::CancelParked(MechanismContext& context, const CandyBody* owner) {
    // A null owner matches any parked record; otherwise a record parked for another body is left
    // alone.
    if (!parked || (owner && parked->Owner().get() != owner)) return;
    // The copy keeps the bubble alive through the callback, and emptying `parked` first means
    // IsParked is already false while the ghost is being released.
    const ParkedGhostBubble record = *parked;
    parked.reset();
    record.Cancel([&context](ICandyBubble* bubble) { ReleaseGhostForBubble(context, bubble); });
}

bool BubbleMechanism::IsParked(const ICandyBubble* bubble) const {
    return bubble && parked && parked->Bubble().get() == bubble;
}

void BubbleMechanism::HalvesJoined(MechanismContext& context, const std::shared_ptr<CandyBody>& whole,
                                   CandyBody& first, CandyBody& second) {
    CancelParked(context, nullptr);
    if (!whole || !Holds(first) || !Holds(second)) return;
    const auto firstGhost = GhostForBubble(context, first.Bubble.get());
    const auto secondGhost = GhostForBubble(context, second.Bubble.get());
    // Only two different ghosts lead to parking; in the other cases this method leaves the halves'
    // bubbles as they are and gives the whole candy none.
    if (!firstGhost || !secondGhost || firstGhost == secondGhost) return;
    const auto kept = std::dynamic_pointer_cast<Bubble>(first.Bubble);
    if (!kept) return;
    parked.emplace(whole, second.Bubble);
    whole->Bubble = kept;
    Dress(whole, *kept, true);
    // The halves are cleared last: clearing the second before parking would pass a null bubble to
    // the record, whose constructor throws. Clear leaves the ghosts alone, so both remain in
    // bubble form.
    Clear(first);
    Clear(second);
}

void BubbleMechanism::Clear(CandyBody& body) {
    body.Bubble.reset();
    BodyDress* dress = FindDress(body);
    if (!dress) return;
    dress->ghost = false;
    if (dress->plain) dress->plain->visible = false;
    if (dress->ghostly) dress->ghostly->visible = false;
}

// Returns false, with no sound or burst, for a body that no listed bubble holds. Since Clear
// empties the body's pointer, a repeated call for the same hold ends at that check too.
bool BubbleMechanism::PopCandyBubbleAt(MechanismContext& context, CandyBody& body, Vector at) {
    if (!Holds(body)) return false;
    ReleaseGhosts(context, body);
    context.FireTutorial(TutorialEvent::BubblePop, &body);
    Clear(body);
    PopBubbleAt(context, at);
    return true;
}

bool BubbleMechanism::ReleaseBubbleForRemoval(MechanismContext& context, CandyBody& body,
                                              CandyRemovalReason reason) {
    if (!Holds(body)) return false;
    if (reason == CandyRemovalReason::Eaten) {
        const Vector at =
            body.Visual ? Vector{body.Visual->x, body.Visual->y} : (body.Point ? body.Point->pos : Vector{});
        // A body with neither picture nor point bursts its bubble at the zero vector.
        return PopCandyBubbleAt(context, body, at);
    }
    // A hazard removal without a physics point falls through to the silent release below, which
    // still frees the ghosts and returns true.
    if (reason == CandyRemovalReason::Hazard && body.Point)
        return PopCandyBubbleAt(context, body, body.Point->pos);
    ReleaseGhosts(context, body);
    Clear(body);
    return true;
}

void BubbleMechanism::PopBubbleAt(MechanismContext& context, Vector at) {
    context.PlaySound("bubble_break");
    if (AnimationsPool* pool = context.EffectsPool()) BubbleAnimationFactory::SpawnPop(*pool, texture, at);
}

void BubbleMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Objects7) return;
    for (const auto& bubble : bubbles) bubble->Draw();
}

// Popped bubbles are offered as well; each reports its state through LeftPlay, and MaySpin does so
// for the discs.
void BubbleMechanism::OfferCarried(std::vector<std::shared_ptr<CarriedItem>>& items) const {
    items.insert(items.end(), bubbles.begin(), bubbles.end());
}

void BubbleMechanism::OfferSpun(std::vector<std::shared_ptr<SpunItem>>& items) const {
    items.insert(items.end(), bubbles.begin(), bubbles.end());
}

std::shared_ptr<IFormBubble> BubbleMechanism::MakeFormBubble(MechanismContext& context, Vector at,
                                                             std::shared_ptr<IFormLook> look) {
    const LevelTextureSource& textures = context.Textures();
    auto bubble = std::make_shared<Bubble>();
    bubble->InitAt(textures ? textures("obj_bubble") : nullptr, at);
    bubble->look = std::move(look);
    Add(bubble);
    // The look is stored and the bubble listed before the look dresses it; the stored look later
    // supplies the picture for a caught candy.
    if (bubble->look) bubble->look->Dress(*bubble);
    return bubble;
}

// Gives up only the list's share of the bubble: a body still pointing to it keeps the object
// alive, but Holds no longer finds it.
void BubbleMechanism::DropFormBubble(const IFormBubble& bubble) {
    std::erase_if(bubbles, [&bubble](const std::shared_ptr<Bubble>& known) {
        return static_cast<const IFormBubble*>(known.get()) == &bubble;
    });
}

}  // namespace corvx

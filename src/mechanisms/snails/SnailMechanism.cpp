// The snails' step, taps, hand-offs and drawing.
#include "mechanisms/snails/SnailMechanism.h"

#include <algorithm>
#include <string>

#include "game/CandyBoundingBox.h"
#include "game/CandyCapabilities.h"
#include "game/CandyContext.h"
#include "game/CandyDecisions.h"
#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "mechanisms/snails/Snail.h"
#include "physics/ConstrainedPoint.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/BaseElement.h"

namespace corvx {

namespace {

// The comparisons are strict, so boxes that merely share an edge don't overlap.
bool Overlap(const Rectangle& a, const Rectangle& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The candy picture's collision box in world units.
Rectangle BodyBox(const CandyBody& body) {
    const BaseElement* visual = body.Visual.get();
    const Rectangle box = CandyBoundingBox::Get(visual);
    // The box is relative to the picture's drawn top left corner. With no picture, it is centred
    // on the candy's point instead.
    if (visual) return {visual->drawX + box.x, visual->drawY + box.y, box.w, box.h};
    const Vector at = body.Point ? body.Point->pos : Vector{};
    return {at.X - box.w / 2, at.Y - box.h / 2, box.w, box.h};
}

float CandyRotation(const CandyBody& body) {
    const auto& picture = body.Main ? body.Main : body.Visual;
    return picture ? picture->rotation : 0;
}

// A body without an owner, or whose owner has no capabilities set, is judged by the plain candy's.
bool MayDrag(const CandyBody& body) {
    const CandyCapabilities& caps =
        body.Owner && body.Owner->Capabilities ? *body.Owner->Capabilities : *CandyCapabilities::Candy();
    return caps.CanBeDraggedBySnail;
}

// Finds the level's snail mechanism or adds one, so all snails of a level share one list and one
// atlas. The loop returns on its first pass; the code below runs only when there is none yet.
std::shared_ptr<SnailMechanism> LevelSnails(MechanismContext& context) {
    for (const auto& snails : context.InRole<SnailMechanism>()) return snails;
    const LevelTextureSource& textures = context.Textures();
    auto snails = std::make_shared<SnailMechanism>(textures ? textures("obj_snail") : nullptr);
    context.AddMechanism(snails);
    return snails;
}

}  // namespace

void SnailMechanism::Register(LevelObjectFactory& catalog) {
    catalog.Register({.name = "snails",
                      .elements = {"load"},
                      .cap = 32,
                      .work = 4.4,
                      .loader = [](MechanismContext& context, const pugi::xml_node& element,
                                   const LevelPlacement& placement) {
                          const auto keeper = LevelSnails(context);
                          keeper->Add(std::make_shared<Snail>(placement.Place(element), keeper->Texture()));
                      }});
}

void SnailMechanism::Add(std::shared_ptr<Snail> snail) {
    if (snail) snails.push_back(std::move(snail));
}

void SnailMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterStars10) return;
    // Walks a copy that shares ownership, so the calls out to the context below can't invalidate
    // the iteration or destroy a snail in use.
    const std::vector<std::shared_ptr<Snail>> walk = snails;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        Snail& snail = **it;
        // Runs first, so the checks below see this step's state and position.
        snail.Update(delta);
        if (snail.state == Snail::Attached && snail.AttachedPoint()) {
            if (const auto body = context.CandyBodyForPoint(snail.AttachedPoint().get())) {
                // The snail turns by as much as the candy has turned since it climbed on: caught
                // at 30 degrees, with the candy now at 50, it shows 20.
                snail.rotation = CandyRotation(*body) - snail.rotationOffset;
                // A candy can't keep a bubble while a snail rides it; this is checked on each
                // step, so a bubble caught later is popped too.
                if (body->Bubble) context.PopCandyBubble(body.get());
            }
        } else if (snail.state == Snail::Waiting) {
            const Rectangle box = snail.Box();
            for (const auto& body : context.ActiveCandyBodies(CandyPurpose::SnailTap)) {
                if (!body->Point || !MayDrag(*body) || !Overlap(box, BodyBox(*body))) continue;
                // A snail already on the candy falls off; its weight stays on the candy.
                DetachSnails(context, *body->Point);
                // Must follow the detaching above, which skips this snail only because it is still
                // waiting. Attached first, it would be thrown off with the old one.
                snail.rotationOffset += CandyRotation(*body);
                snail.AttachToPoint(body->Point);
                Preferences::CountOne(PreferenceKeys::SnailsGrabbed, false);
                context.PlaySound("snail_in");
                // Weight adds up over hand-offs: a candy of weight 1 taken by two snails in turn
                // weighs 1 + 2 * SnailWeight, though only the second still rides.
                body->Point->SetWeight(body->Point->weight + SnailWeight);
                // One snail takes one candy, even if its box touches several.
                break;
            }
        }
    }
    // Snails whose fall has ended are dropped only here, after the walk.
    snails.erase(
        std::remove_if(snails.begin(), snails.end(), [](const auto& s) { return s->state == Snail::Gone; }),
        snails.end());
}

// A tap is matched against a square around the candy's point, not against the snail's picture. The
// left and top edges count as inside, the right and bottom ones don't. A weight above 1 is what
// marks a candy as carrying a snail.
MechanismTouch SnailMechanism::TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t) {
    const float half = TapSquare / 2;
    for (const auto& body : context.ActiveCandyBodies(CandyPurpose::SnailTap)) {
        if (!body->Point || !(body->Point->weight > 1)) continue;
        const Vector at = body->Point->pos;
        if (world.X < at.X - half || world.X >= at.X + half || world.Y < at.Y - half ||
            world.Y >= at.Y + half)
            continue;
        ConstrainedPoint& point = *body->Point;
        point.SetWeight(point.weight - SnailWeight);
        // Each tap takes off one snail's weight, and the rider lets go only when the weight is
        // back to 1 or less. After a hand-off it can therefore take more than one tap. Setting 1
        // keeps the weight from ending below normal.
        if (point.weight <= 1) {
            point.SetWeight(1);
            context.SnailKeepersLetGo(&point);
        }
        // The tap is used up even if the snail still holds on.
        return MechanismTouch::Consumed;
    }
    return MechanismTouch::Declined;
}

// Falling snails don't count, since detaching clears both the state and the point.
int SnailMechanism::ActiveSnailCount(const ConstrainedPoint& point) const {
    return static_cast<int>(std::count_if(snails.begin(), snails.end(), [&](const auto& snail) {
        return snail->state == Snail::Attached && snail->AttachedPoint().get() == &point;
    }));
}

// Compares points by address and leaves the candy's weight alone; a caller that wants it lowered
// must do so itself. Snails only change state here and stay in the list, so the iteration remains
// valid.
void SnailMechanism::DetachSnails(MechanismContext& context, ConstrainedPoint& point) {
    for (auto it = snails.rbegin(); it != snails.rend(); ++it) {
        Snail& snail = **it;
        if (snail.state != Snail::Attached || snail.AttachedPoint().get() != &point) continue;
        snail.Detach();
        context.PlaySound("snail_out");
    }
}

void SnailMechanism::LetGoOfCandy(MechanismContext& context, ConstrainedPoint& point,
                                  const CandyAttachmentSnapshot&, CandyLetGo why) {
    // For any other reason the snail keeps riding.
    if (why == CandyLetGo::LeftPlay) DetachSnails(context, point);
}

void SnailMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    // Waiting and falling snails are drawn in this layer too, those added later on top.
    if (layer != SceneDrawLayer::AboveCandies) return;
    for (const auto& snail : snails) snail->Draw();
}

}  // namespace corvx

// The anchors' part of the scene step and of the cutting: each anchored rope steps before the candies,
// a stretched rope turns the candy hanging from it, and a candy no rope turns keeps spinning down.
#include <cmath>
#include <unordered_set>

#include "game/GameScene.h"
#include "physics/Bungee.h"

namespace corvx {

namespace {

constexpr float kMaxResidualTurn = 5.0f;  // degrees per step
constexpr float kResidualDecay = 0.98f;

bool RopeSteps(const Bungee& rope) {
    return rope.cutIndex == -1 || rope.cutTime != 0.0f;
}

}  // namespace

void GameScene::StepAnchors(float delta) {
    if (!ropes) return;
    std::unordered_set<const CandyBody*> turned;
    const std::vector<std::shared_ptr<CandyBody>> bodies = ActiveCandyBodies();
    // A copy: stepping a rope never changes the registry, but an anchor's own update may.
    const std::vector<RopeEntry> entries = ropes->Entries();
    for (const RopeEntry& entry : entries) {
        if (!entry.anchor || !entry.rope || !RopeSteps(*entry.rope)) continue;
        Bungee& rope = *entry.rope;
        rope.Update(delta * ropePhysicsSpeed, 1.0f);
        TurnCandyWithRope(rope, bodies, turned);
    }

    for (const auto& body : bodies) {
        const CandyContext* owner = body->Owner;
        if (!owner || !owner->Capabilities || !owner->Capabilities->CanRotateWithRopes || owner->IsFlying()) {
            body->ResidualRotation = 0;
            continue;
        }
        if (turned.contains(body.get()) || owner->Lifecycle.Attachments.Hand || !body->Visual) continue;
        // A candy let go of keeps spinning the way its rope last turned it, slowing down.
        body->Visual->rotation += std::min(body->ResidualRotation, kMaxResidualTurn);
        body->ResidualRotation *= kResidualDecay;
    }
}

void GameScene::TurnCandyWithRope(Bungee& rope, const std::vector<std::shared_ptr<CandyBody>>& bodies,
                                  std::unordered_set<const CandyBody*>& turned) {
    if (rope.parts.empty() || !rope.bungeeAnchor) {
        rope.rotationLocked = false;
        return;
    }
    const ConstrainedPoint* last = rope.parts.back().get();
    std::shared_ptr<CandyBody> body;
    for (const auto& candidate : bodies) {
        if (candidate->Point.get() == last && !turned.contains(candidate.get())) {
            body = candidate;
            break;
        }
    }
    if (rope.stretchLevel == 0 || rope.cutIndex != -1 || !body) {
        rope.rotationLocked = false;
        return;
    }
    const Vector from = last->pos;
    const Vector to = rope.bungeeAnchor->pos;
    const float ropeAngle = std::atan2(to.Y - from.Y, to.X - from.X) * 180.0f / 3.1415927f;
    const CandyContext* owner = body->Owner;
    const std::shared_ptr<BaseElement> visual = body->Main ? body->Main : body->Visual;
    if (!owner || !owner->Capabilities || !owner->Capabilities->CanRotateWithRopes || owner->IsFlying() ||
        !visual) {
        body->ResidualRotation = 0;
    } else {
        if (!rope.rotationLocked) rope.rotationOffset = visual->rotation - ropeAngle;
        const float rotation = ropeAngle + rope.rotationOffset;
        body->ResidualRotation = rotation - visual->rotation;
        visual->rotation = rotation;
    }
    turned.insert(body.get());
    rope.rotationLocked = true;
}

std::optional<Rectangle> GameScene::CutExclusionZoneOf(const RopeEntry& entry) const {
    (void)entry;
    return std::nullopt;
}

void GameScene::OnAnchorRopeCut(const RopeEntry& entry) {
    (void)entry;
}

bool GameScene::CutSearchSkipsPart(const RopeEntry& entry, Vector part) const {
    (void)entry;
    (void)part;
    return false;
}

bool GameScene::AnchorsSuppressRopeHighlight(Vector world) const {
    (void)world;
    return false;
}

std::vector<RopeEntry> GameScene::AnchoredRopes() const {
    std::vector<RopeEntry> held;
    if (!ropes) return held;
    for (const RopeEntry& entry : ropes->Entries())
        if (entry.anchor && entry.rope) held.push_back(entry);
    return held;
}

}  // namespace corvx

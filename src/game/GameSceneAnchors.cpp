// The anchors' part of the scene step: each anchor and its rope step before the candies, a stretched
// rope turns the candy hanging from it, and a candy no rope turns keeps spinning down. What an anchor
// takes away from the cutting is the cutter's (RopeCutting.cpp).
#include <cmath>
#include <unordered_set>

#include "audio/SoundMgr.h"
#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/GunAnchors.h"
#include "physics/Bungee.h"

namespace corvx {

namespace {

constexpr float kMaxResidualTurn = 5.0f;  // degrees per step
constexpr float kResidualDecay = 0.98f;
bool TurnsWithRopes(const CandyContext* owner) {
    return owner && owner->Capabilities && owner->Capabilities->CanRotateWithRopes && !owner->IsFlying();
}

}  // namespace

void GameScene::StepAnchors(float delta) {
    std::unordered_set<const CandyBody*> turned;
    const std::vector<std::shared_ptr<CandyBody>> bodies = sceneBodies.ActiveBodies();
    // A copy: an anchor's update may change the list (a ghost's anchors).
    const std::vector<std::shared_ptr<Grab>> anchors = grabs;
    for (const auto& grab : anchors) {
        if (!grab) continue;
        // Frozen time stops the anchor's path and its bee's wings.
        grab->Update(timeFrozen, delta);
        GunAnchors::Track(*grab, sceneBodies.candies.empty() ? nullptr : sceneBodies.candies[0].get());
        if (grab->mover) {
            grab->SyncRopeAnchor();
            if (AutoRadiusSource* reach = grab->AutoRadius()) reach->OnAnchorMoved(grab->x, grab->y);
        }
        const int state = grab->ropeAttachment.State();
        if (state == RopeAttachment::Intact || state == RopeAttachment::Fading) {
            sceneBodies.StepRope(*grab->Rope(), delta * ropePhysicsSpeed);
        } else if (state != RopeAttachment::NoRope) {
            continue;
        } else if (grab->AutoRadius() && grab->CanAttach()) {
            TryAutoAttachGrab(grab);
        }
        if (const std::shared_ptr<Bungee> rope = grab->Rope()) TurnCandyWithRope(*rope, bodies, turned);
    }

    for (const auto& body : bodies) {
        if (!TurnsWithRopes(body->Owner)) {
            body->ResidualRotation = 0;
            continue;
        }
        // The ropes turn the main picture when the candy has one: the top picture stays as it is.
        const std::shared_ptr<BaseElement>& picture = body->Main ? body->Main : body->Visual;
        if (turned.contains(body.get()) || body->Owner->Lifecycle.Attachments.Hand || !picture) continue;
        // A candy let go of keeps spinning the way its rope last turned it, slowing down.
        picture->rotation += std::min(body->ResidualRotation, kMaxResidualTurn);
        body->ResidualRotation *= kResidualDecay;
    }
}

bool GameScene::TryAutoAttachGrab(const std::shared_ptr<Grab>& grab) {
    AutoRadiusSource* reach = grab->AutoRadius();
    if (!reach) return false;
    for (const auto& body : sceneBodies.ActiveBodies(CandyPurpose::RopeAttach)) {
        if (!body->Point || !reach->InRange(grab->Position(), body->Point->pos)) continue;
        auto rope = std::make_shared<Bungee>();
        const Vector at = body->Point->pos;
        rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, grab->x, grab->y, body->Point, at.X, at.Y,
                                                  reach->RopeLength());
        rope->bungeeAnchor->pin = rope->bungeeAnchor->pos;
        if (grab->IsChainAnchor()) rope->isChain = rope->axeOnly = true;
        grab->SetRope(rope);
        ropes->Register(rope, grab);
        reach->fading = true;
        SoundMgr::PlaySoundTracked("rope_get");
        if (grab->mover) SoundMgr::PlaySoundTracked("buzz");
        return true;
    }
    return false;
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
    const std::shared_ptr<BaseElement> visual = body->Main ? body->Main : body->Visual;
    if (!TurnsWithRopes(body->Owner) || !visual) {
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

}  // namespace corvx

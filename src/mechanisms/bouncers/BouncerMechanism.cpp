// The bouncers' part of the scene step and their drawing.
#include "mechanisms/bouncers/BouncerMechanism.h"

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/SceneMechanismPortsAccess.h"
#include "mechanisms/bouncers/Bouncer.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

namespace {

// The candy bodies a bouncer throws back.
constexpr int PurposeBouncer = 8;

}  // namespace

void BouncerMechanism::Add(std::shared_ptr<Bouncer> bouncer) {
    if (bouncer) bouncers.push_back(std::move(bouncer));
}

void BouncerMechanism::Step(GameScene& scene, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::Hazards) return;
    for (const auto& bouncer : bouncers) {
        bouncer->Update(scene.timeFrozen, delta);
        for (const auto& body : scene.ActiveCandyBodies(PurposeBouncer)) {
            if (!body->Point) continue;
            ConstrainedPoint& point = *body->Point;
            if (!bouncer->IsHitBy(point.pos, point.prevPos)) continue;
            if (scene.timeFrozen || (body->Owner && body->Owner->IsFlying())) continue;
            scene.DetachHandsForPoint(&point);
            Bouncer::HandleBouncePtDelta(*bouncer, point, delta);
            ScenePorts::Effects(scene.ports).PlaySound("bouncer");
        }
    }
}

void BouncerMechanism::DrawLayer(GameScene&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Bouncers) return;
    for (const auto& bouncer : bouncers) bouncer->Draw();
}

}  // namespace corvx

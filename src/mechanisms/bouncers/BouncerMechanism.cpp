// The bouncers' part of the scene step and their drawing.
#include "mechanisms/bouncers/BouncerMechanism.h"

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/MechanismContext.h"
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

void BouncerMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::Hazards) return;
    for (const auto& bouncer : bouncers) {
        bouncer->Update(context.TimeFrozen(), delta);
        for (const auto& body : context.ActiveCandyBodies(PurposeBouncer)) {
            if (!body->Point) continue;
            ConstrainedPoint& point = *body->Point;
            if (!bouncer->IsHitBy(point.pos, point.prevPos)) continue;
            if (context.TimeFrozen() || (body->Owner && body->Owner->IsFlying())) continue;
            context.DetachHandsForPoint(&point, true);
            Bouncer::HandleBouncePtDelta(*bouncer, point, delta);
            context.PlaySound("bouncer");
            context.FireTutorial(TutorialEvent::BouncerHit, body.get());
        }
    }
}

void BouncerMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Bouncers) return;
    for (const auto& bouncer : bouncers) bouncer->Draw();
}

}  // namespace corvx

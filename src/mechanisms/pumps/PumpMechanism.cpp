// The pumps' loader, their part of the scene step, their presses and their drawing.
#include "mechanisms/pumps/PumpMechanism.h"

#include <cmath>
#include <string>

#include "core/Log.h"
#include "core/MathHelper.h"
#include "game/CandyBody.h"
#include "game/CandyDecisions.h"
#include "game/Grab.h"
#include "game/GrabKinds.h"
#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "game/tutorials/TutorialEvent.h"
#include "mechanisms/LevelAngle.h"
#include "mechanisms/pumps/Pump.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "visual/AnimationsPool.h"
#include "visual/Image.h"

namespace corvx {

namespace {

// Loads the level's pumps into one mechanism and runs them from press to puff. The loader reuses
// the context's pump mechanism, or adds one with the first pump, and hands each new pump to it. A
// press arms one pump; the scene step counts it down and calls Fire, which starts the blow frames,
// sound and dust and then sends each candidate through PushPoint. The pumps' list order decides
// which of two overlapping pumps takes a press and which is drawn first. Belts and discs are
// offered the same shared pump objects, not copies.
std::shared_ptr<PumpMechanism> LevelPumps(MechanismContext& context) {
    for (const auto& pumps : context.InRole<PumpMechanism>()) return pumps;
    auto pumps = std::make_shared<PumpMechanism>();
    context.AddMechanism(pumps);
    return pumps;
}

// The size of what the flow pushes: a level object's box, or a picture's own size.
Vector ExtentOf(const BaseElement* element) {
    // The box is preferred when there is one. A null element fails both tests and gives a size of
    // zero, so it is treated as a bare point.
    if (const auto* object = dynamic_cast<const GameObject*>(element))
        return {object->boundingBox.w, object->boundingBox.h};
    if (element) return {static_cast<float>(element->width), static_cast<float>(element->height)};
    return {0, 0};
}

// Pushes one point when it, with the extent of `boxObject`, lies within the flow's square and in front.
void PushPoint(const Pump& pump, MaterialPoint& point, const BaseElement* boxObject) {
    const float flow = Pump::FlowLength();
    const Vector extent = ExtentOf(boxObject);
    const Vector at = point.pos;
    // A coarse test that ignores the pump's rotation; the exact one is in PushImpulse. With a flow
    // of 624, a pump at x = 1000 and a box 100 wide, points from x = 326 to 1674 pass. The pushed
    // object's own size counts here in both physics models.
    const bool nearPump = at.X + extent.X / 2 >= pump.x - flow && at.X - extent.X / 2 <= pump.x + flow &&
                          at.Y + extent.Y / 2 >= pump.y - flow && at.Y - extent.Y / 2 <= pump.y + flow;
    if (!nearPump) return;
    const Vector impulse = Pump::PushImpulse({pump.x, pump.y}, pump.rotationRadians,
                                             {pump.boundingBox.w, pump.boundingBox.h}, at, extent);
    // The time is a fixed 0.016 s, not the step's delta, so one puff is equally strong at any
    // frame rate.
    if (impulse.X != 0 || impulse.Y != 0) point.ApplyImpulseDelta(impulse, 0.016f);
}

}  // namespace

void PumpMechanism::Register(LevelObjectFactory& catalog) {
    catalog.Register({.name = "pumps",
                      .elements = {"pump"},
                      .cap = 64,
                      .work = 7.4,
                      .loader = [](MechanismContext& context, const pugi::xml_node& element,
                                   const LevelPlacement& placement) {
                          const float angle = LevelAngle::Read(element, "angle", context.LevelFileName());
                          auto pump = std::make_shared<Pump>();
                          const LevelTextureSource& textures = context.Textures();
                          // Unrotated, the flow goes toward -y; the extra 90 degrees make an
                          // element with angle 0 blow toward +x. Without a texture source the pump
                          // gets a null texture and InitAt falls back to the full size.
                          pump->InitAt(placement.Place(element), angle + 90,
                                       textures ? textures("obj_pump") : nullptr);
                          LevelPumps(context)->Add(std::move(pump));
                      }});
}

void PumpMechanism::Add(std::shared_ptr<Pump> pump) {
    if (pump) pumps.push_back(std::move(pump));
}

void PumpMechanism::Fire(MechanismContext& context, Pump& pump) {
    pump.PlayTimeline(Pump::BlowTimeline);
    context.FireTutorial(TutorialEvent::PumpFire);
    static const char* const sounds[] = {"pump_1", "pump_2", "pump_3", "pump_4"};
    context.PlaySound(sounds[MathHelper::RND_RANGE(0, 3)]);
    const float flow = Pump::FlowLength();
    // Without a pool or a picture only the dust is left out; the pushes below still happen.
    if (AnimationsPool* pool = context.EffectsPool(); pool && pump.texture) {
        auto picture = std::make_shared<Image>();
        picture->InitWithTexture(pump.texture);
        auto dirt = std::make_shared<PumpDirt>();
        // Taking off 90 degrees turns the pump's rotation into the flow's direction: a pump turned
        // 90 throws its dust at 0.
        dirt->InitWithTotalParticlesAngleandImageGrid(PumpDirt::Count, picture,
                                                      pump.rotationRadians * 180 / 3.1415927f - 90);
        // The dust starts 80 units ahead of the pump, so its path is 80 shorter and ends where the
        // flow ends: 624 - 80 = 544.
        dirt->ConfigureForFlowLength(flow - 80);
        const Vector at = MathHelper::VectRotateAround({pump.x + 80, pump.y},
                                                       pump.rotationRadians - 3.1415927f / 2, pump.x, pump.y);
        dirt->x = at.X;
        dirt->y = at.Y;
        // The whole puff is added at once, in the loop's condition; a refused particle ends it
        // early.
        for (int i = 0; i < PumpDirt::Count && dirt->AddParticle(); ++i) {
        }
        dirt->active = true;
        // The pool holds the dust as its child, so the callback keeps only a weak reference: a
        // shared one would tie the two in a cycle. If the pool is gone, the callback does nothing.
        std::weak_ptr<AnimationsPool> owner = pool->SharedAs<AnimationsPool>();
        dirt->particlesFinished = [owner](Particles& finished) {
            if (const auto p = owner.lock()) p->ParticlesFinished(&finished);
        };
        pool->AddChild(dirt);
    }
    for (const auto& body : context.ActiveCandyBodies(CandyPurpose::Pump))
        if (body->Point) PushPoint(pump, *body->Point, body->Visual.get());
    // Candies have been pushed by now even with time frozen; rope heads are left alone until time
    // runs.
    if (context.TimeFrozen()) return;
    for (const auto& anchor : context.Anchors()) {
        // A mount still on the wall holds its anchor, so only kicked-off ones are pushed.
        if (!anchor || !anchor->mount || anchor->mount->mounted) continue;
        const auto rope = anchor->Rope();
        if (rope && rope->bungeeAnchor) PushPoint(pump, *rope->bungeeAnchor, anchor.get());
    }
}

void PumpMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterStars3) return;
    for (const auto& pump : pumps) {
        pump->Update(context.TimeFrozen(), delta);
        // The countdown gets the plain delta, so an armed pump blows even while time is frozen;
        // only Update is told about the freeze.
        if (pump->StepCountdown(delta)) Fire(context, *pump);
    }
}

MechanismTouch PumpMechanism::TouchDownAfterGesture(MechanismContext&, Vector world, int32_t index) {
    // The search stops at the first hit, so one press arms a single pump where boxes overlap.
    for (const auto& pump : pumps)
        if (pump->TryArm(world, index)) return MechanismTouch::Consumed;
    return MechanismTouch::Declined;
}

void PumpMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Objects8) return;
    // A pump on a belt is drawn here too: the belt draws only its tread.
    for (const auto& pump : pumps) pump->Draw();
}

void PumpMechanism::OfferCarried(std::vector<std::shared_ptr<CarriedItem>>& items) const {
    items.insert(items.end(), pumps.begin(), pumps.end());
}

void PumpMechanism::OfferSpun(std::vector<std::shared_ptr<SpunItem>>& items) const {
    items.insert(items.end(), pumps.begin(), pumps.end());
}

}  // namespace corvx

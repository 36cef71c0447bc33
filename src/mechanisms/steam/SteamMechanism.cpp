// The steam tubes' loader, their part of the scene step, their valve presses and their drawing.
#include "mechanisms/steam/SteamMechanism.h"

#include <string>

#include "game/CandyBody.h"
#include "game/CandyDecisions.h"
#include "game/LevelMechanismServices.h"
#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "game/SceneEffects.h"
#include "game/tutorials/TutorialEvent.h"
#include "mechanisms/LevelAngle.h"
#include "mechanisms/steam/SteamTube.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

namespace {

// Loads steam tubes into one shared mechanism, pushes candies with their jets and handles touches
// on their valves. The loader asks LevelSteamTubes for the level's mechanism, which is added when
// none exists yet, so the tubes end up in one list. In the AfterStars5 phase Step updates a tube
// and applies its jet to the candies before going on to the next tube. Frozen time stops both the
// stepping and the valve touches, while drawing goes on.
std::shared_ptr<SteamMechanism> LevelSteamTubes(MechanismContext& context) {
    for (const auto& tubes : context.InRole<SteamMechanism>()) return tubes;
    auto tubes = std::make_shared<SteamMechanism>();
    context.AddMechanism(tubes);
    return tubes;
}

}  // namespace

void SteamMechanism::Register(LevelObjectFactory& catalog) {
    catalog.Register({.name = "steam",
                      .elements = {"steamTube"},
                      .cap = 12,
                      .work = 6.9,
                      .loader = [](MechanismContext& context, const pugi::xml_node& element,
                                   const LevelPlacement& placement) {
                          const float angle = LevelAngle::Read(element, "angle", context.LevelFileName());
                          const Vector at = placement.Place(element);
                          auto tube = std::make_shared<SteamTube>();
                          const LevelTextureSource& textures = context.Textures();
                          // The texture source may be empty; the tube is then set up with a null
                          // texture.
                          tube->InitWithPositionAngle(at.X, at.Y, angle, placement.scale,
                                                      textures ? textures("obj_pipe") : nullptr);
                          LevelSteamTubes(context)->Add(std::move(tube));
                      }});
}

void SteamMechanism::Add(std::shared_ptr<SteamTube> tube) {
    // Null is dropped here, which lets the loops over the tubes use their entries unchecked.
    if (tube) tubes.push_back(std::move(tube));
}

void SteamMechanism::OperateSteamTube(MechanismContext& context, SteamTube& tube, float delta) {
    // The tube's values and the gravity direction are filled in once; the loop then replaces
    // position, velocity and weight for each candy, so nothing carries over from the one before.
    SteamJetInput in;
    in.tube = {tube.x, tube.y};
    in.angleDegrees = tube.rotation;
    in.scale = tube.tubeScale;
    in.height = tube.GetCurrentHeightModulated();
    in.gravityInverted = context.Gravity().IsInverted();
    for (const auto& body : context.ActiveCandyBodies(CandyPurpose::Steam)) {
        if (!body->Point) continue;
        ConstrainedPoint& point = *body->Point;
        in.position = point.pos;
        in.velocity = point.v;
        in.weight = point.weight;
        const Vector impulse = SteamTube::JetImpulse(in);
        // A zero impulse leaves the point untouched. A candy reached by two tubes gets a separate
        // impulse from each, in list order.
        if (impulse.X != 0 || impulse.Y != 0) point.ApplyImpulseDelta(impulse, delta);
    }
}

void SteamMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterStars5 || context.TimeFrozen()) return;
    for (const auto& tube : tubes) {
        // Updated first, so that the height read in OperateSteamTube belongs to this step.
        tube->Update(delta);
        OperateSteamTube(context, *tube, delta);
    }
}

MechanismTouch SteamMechanism::TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t) {
    if (context.TimeFrozen()) return MechanismTouch::Declined;
    for (const auto& tube : tubes) {
        const std::string_view sound = tube->OnValveTouchDownXY(world.X, world.Y);
        // An empty name means this tube did not take the touch, so the next one is tried; the
        // first that answers consumes it.
        if (sound.empty()) continue;
        context.PlaySound(sound);
        context.FireTutorial(TutorialEvent::SteamBurst);
        return MechanismTouch::Consumed;
    }
    return MechanismTouch::Declined;
}

void SteamMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Objects16 && layer != SceneDrawLayer::AboveHalves3) return;
    // A tube on a belt is drawn here too: the belt draws only its tread.
    for (const auto& tube : tubes) {
        // Backs and fronts go out in separate passes on separate layers, so other things can be
        // drawn between a tube's back and its front.
        if (layer == SceneDrawLayer::Objects16)
            tube->DrawBack();
        else
            tube->DrawFront();
    }
}

void SteamMechanism::OfferCarried(std::vector<std::shared_ptr<CarriedItem>>& items) const {
    // Appended behind whatever the list already holds; the entries share ownership of the same
    // tubes, so a change made through one shows up in this mechanism too.
    items.insert(items.end(), tubes.begin(), tubes.end());
}

}  // namespace corvx

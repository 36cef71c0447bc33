// The bouncers' part of the scene step and their drawing.
#include "mechanisms/bouncers/BouncerMechanism.h"

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/MechanismContext.h"
#include "game/MechanismRoles.h"
#include "game/SceneEffects.h"
#include "mechanisms/bouncers/Bouncer.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

namespace {

// The candy bodies a bouncer throws back.
constexpr int PurposeBouncer = 8;

// The bouncer as the flying candies see it: they are pushed off its edges.
class FlyingCandyBouncerView : public IBouncerBody {
public:
    explicit FlyingCandyBouncerView(std::shared_ptr<Bouncer> bar) : bouncer(std::move(bar)) {}
    // Read from the bar at each call, so a moving bar gives its current edges.
    std::array<Edge, 2> CollisionEdges() const override { return {bouncer->upperEdge, bouncer->lowerEdge}; }
    float Rotation() const override { return bouncer->rotation; }
    void UpdateOnce(float delta, bool frozen) override { bouncer->Update(frozen, delta); }

private:
    std::shared_ptr<Bouncer> bouncer;
};

}  // namespace

// Looks for a registered mechanism first, so bars from the level file and from ghosts share one
// list.
std::shared_ptr<BouncerMechanism> BouncerMechanism::ForLevel(MechanismContext& context) {
    for (const auto& bouncers : context.InRole<BouncerMechanism>()) return bouncers;
    auto bouncers = std::make_shared<BouncerMechanism>();
    context.AddMechanism(bouncers);
    return bouncers;
}

// A bar added only this way has no flying view, and BouncerBodies passes over it. A null bar is
// ignored.
void BouncerMechanism::Add(std::shared_ptr<Bouncer> bouncer) {
    if (bouncer) bouncers.push_back(std::move(bouncer));
}

void BouncerMechanism::Join(std::shared_ptr<Bouncer> bouncer) {
    if (!bouncer) return;
    // The view must be made before the next line moves the pointer away. It shares ownership of
    // the bar, so the bar lives at least as long as its view.
    flyingViews[bouncer.get()] = std::make_shared<FlyingCandyBouncerView>(bouncer);
    Add(std::move(bouncer));
}

// The pointer serves only as a key and is not dereferenced, so it may go stale once the last owner
// lets go in here. A bar that is not in the list changes nothing.
void BouncerMechanism::Leave(const Bouncer* bouncer) {
    flyingViews.erase(bouncer);
    std::erase_if(bouncers,
                  [bouncer](const std::shared_ptr<Bouncer>& known) { return known.get() == bouncer; });
}

// Walks the vector and not the map, whose order is that of the bars' addresses and not the order
// of joining.
std::vector<std::shared_ptr<IBouncerBody>> BouncerMechanism::BouncerBodies() const {
    std::vector<std::shared_ptr<IBouncerBody>> bodies;
    for (const auto& bouncer : bouncers)
        if (const auto view = flyingViews.find(bouncer.get()); view != flyingViews.end())
            bodies.push_back(view->second);
    return bodies;
}

void BouncerMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterStars6) return;
    // Each bar moves and then tests the candies before the next bar does, so a candy thrown by one
    // bar meets the next with its new position and previous position. The order of the list
    // therefore affects the outcome.
    for (const auto& bouncer : bouncers) {
        bouncer->Update(context.TimeFrozen(), delta);
        for (const auto& body : context.ActiveCandyBodies(PurposeBouncer)) {
            if (!body->Point) continue;
            ConstrainedPoint& point = *body->Point;
            if (!bouncer->IsHitBy(point.pos, point.prevPos)) continue;
            // While time is frozen a touching candy is neither thrown nor reported. A flying candy
            // is left out because it is pushed off the bars through their flying views instead.
            if (context.TimeFrozen() || (body->Owner && body->Owner->IsFlying())) continue;
            // Whatever holds the candy is told to let go before the bounce rewrites the point's
            // motion.
            context.HandKeepersLetGo(&point, true);
            Bouncer::HandleBouncePtDelta(*bouncer, point, delta);
            context.PlaySound("bouncer");
            context.FireTutorial(TutorialEvent::BouncerHit, body.get());
        }
    }
}

void BouncerMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Objects11) return;
    // Bars added later are drawn over earlier ones.
    for (const auto& bouncer : bouncers) bouncer->Draw();
}

void BouncerMechanism::OfferCarried(std::vector<std::shared_ptr<CarriedItem>>& items) const {
    // Appends behind what other keepers have already offered, and the items share ownership of the
    // bars.
    items.insert(items.end(), bouncers.begin(), bouncers.end());
}

std::shared_ptr<IFormBouncer> BouncerMechanism::MakeFormBouncer(MechanismContext& context, Vector at,
                                                                float angleDegrees,
                                                                std::shared_ptr<IFormLook> look) {
    const LevelTextureSource& textures = context.Textures();
    auto bouncer = std::make_shared<Bouncer>();
    bouncer->ride.scale = 1;
    // The look is in place before the bar is built and joined, so each timeline request and
    // drawing already goes through it.
    bouncer->look = std::move(look);
    // Size 1 is accepted with or without a texture, so here only a null look skips the dressing.
    if (bouncer->InitWithPosXYWidthAndAngle(1, at.X, at.Y, angleDegrees,
                                            textures ? textures("obj_bouncer") : nullptr) &&
        bouncer->look)
        bouncer->look->Dress(*bouncer);
    // Passes a copy of the pointer, as the bar is still needed for the return.
    Join(bouncer);
    return bouncer;
}

void BouncerMechanism::DropFormBouncer(const IFormBouncer& bouncer) {
    // A Bouncer has several base classes, so its IFormBouncer part can have another address than
    // the whole object. The cast brings both sides to the same type before they are compared.
    for (const auto& known : bouncers)
        if (static_cast<const IFormBouncer*>(known.get()) == &bouncer) {
            // Leave erases from the vector this loop is walking, so the return must follow at
            // once. A bouncer that is not known here is ignored.
            Leave(known.get());
            return;
        }
}

}  // namespace corvx

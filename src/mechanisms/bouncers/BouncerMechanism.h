// The level's bouncers in the scene step: each advances on its path (standing still while time is
// frozen) and throws back every candy that hits it; they are drawn in their layer.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"
#include "mechanisms/forms/FormRoles.h"
#include "mechanisms/transport/TransporterItem.h"

namespace corvx {

class Bouncer;
class MechanismContext;

class BouncerMechanism : public ILevelMechanism,
                         public IBouncerKeeper,
                         public IRiderKeeper,
                         public IBouncerFormMaker {
public:
    // The level's bouncer mechanism, made and registered with the first bouncer.
    static std::shared_ptr<BouncerMechanism> ForLevel(MechanismContext& context);
    // Appends a bouncer; bouncers act in the order they were added.
    void Add(std::shared_ptr<Bouncer> bouncer);
    // Appends a bouncer that the flying candies are pushed out of too; Leave takes it out of both.
    void Join(std::shared_ptr<Bouncer> bouncer);
    void Leave(const Bouncer* bouncer);
    const std::vector<std::shared_ptr<Bouncer>>& Bouncers() const { return bouncers; }

    // ---- form maker: a ghost's bouncer is a normal bar of the level with the pictures of "obj_bouncer"
    // and the ghost's look (dressed once the bar is built)
    std::shared_ptr<IFormBouncer> MakeFormBouncer(MechanismContext& context, Vector at, float angleDegrees,
                                                  std::shared_ptr<IFormLook> look) override;
    void DropFormBouncer(const IFormBouncer& bouncer) override;

    // ---- rider keeper: Bouncers are offered to the belts right after the stars.
    static constexpr int Rank = 200;
    int CarriedRank() const override { return Rank; }
    void OfferCarried(std::vector<std::shared_ptr<CarriedItem>>& items) const override;
    // The joined bouncers as the flying candies see them, in the order they were added.
    std::vector<std::shared_ptr<IBouncerBody>> BouncerBodies() const override;

    // Hazards phase.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

private:
    std::vector<std::shared_ptr<Bouncer>> bouncers;
    // What the flying candies see of each joined bouncer.
    std::map<const Bouncer*, std::shared_ptr<IBouncerBody>> flyingViews;
};

}  // namespace corvx

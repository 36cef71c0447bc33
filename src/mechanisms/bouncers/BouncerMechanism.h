// The level's bouncers in the scene step: each advances on its path (standing still while time is
// frozen) and throws back every candy that hits it; they are drawn in their layer.
#pragma once

#include <memory>
#include <vector>

#include "game/LevelMechanism.h"

namespace corvx {

class Bouncer;
class MechanismContext;

class BouncerMechanism : public ILevelMechanism {
public:
    // Appends a bouncer; bouncers act in the order they were added.
    void Add(std::shared_ptr<Bouncer> bouncer);
    const std::vector<std::shared_ptr<Bouncer>>& Bouncers() const { return bouncers; }

    // Hazards phase.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

private:
    std::vector<std::shared_ptr<Bouncer>> bouncers;
};

}  // namespace corvx

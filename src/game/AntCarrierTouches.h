// A tap on a candy the ants carry makes them drop it. The ant trails' loader registers one of these
// with the scene after its trails (MechanismContext::AddMechanism), so the tap is offered at the ants'
// place in the order of the touch handlers: after the presses that begin no gesture. It is scene-side
// ant code and reaches the scene's ant carrying directly; it moves next to the ants when they land.
#pragma once

#include "game/LevelMechanism.h"

namespace corvx {

class GameScene;

class AntCarrierTouches : public ILevelMechanism {
public:
    // The scene owns its mechanisms, so the back-link never outlives it.
    explicit AntCarrierTouches(GameScene& scene) : scene(scene) {}
    // Consumed when the ants dropped a tapped candy; the first carried candy within reach takes it.
    MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) override;

private:
    GameScene& scene;
};

}  // namespace corvx

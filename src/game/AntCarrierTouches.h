// A tap on a candy the ants carry makes them drop it. The ant trails' loader registers one of these
// with the scene after its trails (GameScene::AddMechanism), so the tap is offered at the ants' place
// in the order of the touch handlers: after the presses that begin no gesture.
#pragma once

#include "game/LevelMechanism.h"

namespace corvx {

class AntCarrierTouches : public ILevelMechanism {
public:
    // Consumed when the ants dropped a tapped candy; the first carried candy within reach takes it.
    MechanismTouch TouchDownAfterGesture(GameScene& scene, Vector world, int32_t index) override;
};

}  // namespace corvx

// The ants' part in the touch order: each active body in turn is offered the tap.
#include "game/AntCarrierTouches.h"

#include "game/GameScene.h"

namespace corvx {

MechanismTouch AntCarrierTouches::TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t) {
    for (const auto& body : context.ActiveCandyBodies())
        if (body->Point && scene.HandleConveyorTouchConstrainedPointXY(body->Point.get(), world.X, world.Y))
            return MechanismTouch::Consumed;
    return MechanismTouch::Declined;
}

}  // namespace corvx

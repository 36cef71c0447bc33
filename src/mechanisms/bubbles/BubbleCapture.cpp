// The bubble's catch square, its lift and its tap square.
#include "mechanisms/bubbles/BubbleCapture.h"

#include "physics/ActivePhysicsConstants.h"

namespace corvx {

bool BubbleCapture::Captures(float px, float py, float cx, float cy, float r) {
    return px >= cx - r && px < cx - r + 2 * r && py >= cy - r && py < cy - r + 2 * r;
}

float BubbleCapture::CaptureRadius() {
    // Not one of the model constants: the catch square is the bubble's own.
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 90.0f : 85.0f;
}

Vector BubbleLift::Impulse(Vector velocity, bool gravityInverted) {
    const float push = ActivePhysicsConstants::BubbleImpulseY();
    const float lift = gravityInverted ? -push : push;
    const float damping = ActivePhysicsConstants::BubbleImpulseDamping();
    return {-velocity.X / damping, -velocity.Y / damping + lift};
}

bool BubbleTap::Pops(Vector tap, Vector candyPoint) {
    return BubbleCapture::Captures(tap.X, tap.Y, candyPoint.X, candyPoint.Y, HalfSize);
}

}  // namespace corvx

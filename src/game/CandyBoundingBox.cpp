// The candy's collision box for each level model.
#include "game/CandyBoundingBox.h"

#include "physics/ActivePhysicsConstants.h"
#include "visual/BaseElement.h"

namespace corvx {

Rectangle CandyBoundingBox::Get() {
    if (ActivePhysicsConstants::UseMobilePhysicsModel()) return {138.0f, 147.0f, 105.0f, 105.0f};
    return {142.0f, 157.0f, 112.0f, 104.0f};
}

// Shifts the box by half the size difference, so it stays centred as the picture grows; its own
// size is unchanged. Outside the mobile model a width of 413 gives (413 - 393) / 2 = 10, moving x
// from 142 to 152. Null returns the unshifted box.
Rectangle CandyBoundingBox::Get(const BaseElement* element) {
    Rectangle box = Get();
    if (element == nullptr) return box;
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const float referenceWidth = mobile ? 378.0f : 393.0f;
    const float referenceHeight = mobile ? 402.0f : 418.0f;
    box.x += (static_cast<float>(element->width) - referenceWidth) / 2.0f;
    box.y += (static_cast<float>(element->height) - referenceHeight) / 2.0f;
    return box;
}

Rectangle CandyBoundingBox::SplitHalf() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? Rectangle{156, 168, 69, 72}
                                                           : Rectangle{155, 176, 88, 76};
}

}  // namespace corvx

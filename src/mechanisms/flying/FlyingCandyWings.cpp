// A flying candy's wings: a looping flap of the wing picture with the wings' body on top.
#include "mechanisms/flying/FlyingCandyWings.h"

#include "graphics/Texture2D.h"
#include "visual/Animation.h"
#include "visual/Image.h"
#include "visual/Timeline.h"

namespace corvx {

// Hangs a looping flap on the candy's picture and lays a still body image over it as the flap's
// own child, so one handle, returned to the caller, covers both.
std::shared_ptr<Animation> FlyingCandyWings::Create(BaseElement& candyPicture,
                                                    const std::shared_ptr<Texture2D>& wings) {
    // BodyQuad, 4, is the highest quad used here; a picture without it gets no wings at all.
    if (!wings || !wings->HasQuad(BodyQuad)) return nullptr;
    auto flap = std::make_shared<Animation>();
    flap->InitWithTexture(wings);
    flap->DoRestoreCutTransparency();
    flap->anchor = flap->parentAnchor = Anchor::Center;
    flap->scaleX = flap->scaleY = Scale;
    // Four frames of 0.02 seconds repeat about every 0.08 seconds.
    flap->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, FrameSeconds, Timeline::REPLAY, FlapFrames,
                                                                0, FlapFrames - 1);
    auto body = std::make_shared<Image>();
    body->InitWithTexture(wings);
    body->DoRestoreCutTransparency();
    body->SetDrawQuad(BodyQuad);
    body->anchor = body->parentAnchor = Anchor::Center;
    flap->AddChild(body);
    flap->PlayTimeline(0);
    candyPicture.AddChild(flap);
    return flap;
}

}  // namespace corvx

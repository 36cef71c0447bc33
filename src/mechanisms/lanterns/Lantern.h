// A lantern: a dark lantern swallows a candy that comes within reach; then every lantern of the level
// glows with the candy inside, and a tap on any of them lets it out there. A lantern may follow a mover
// path; a candy let out leaves with the lantern's motion of that step.
#pragma once

#include <memory>

#include "core/ValueTypes.h"
#include "visual/GameObject.h"

namespace corvx {

class DelayedDispatcher;
class Image;
class Texture2D;

class Lantern : public GameObject {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    static constexpr int Dark = 0;
    static constexpr int Lit = 1;
    static constexpr int QuadsNeeded = 6;
    // Timeline ids of the overlays.
    static constexpr int FadeOut = 0;  // unlit overlay; the lit overlay's fade in
    static constexpr int FadeIn = 1;   // unlit overlay; the lit overlay's fade out
    static constexpr int Appear = 0;   // the candy inside
    static constexpr int Vanish = 1;
    static constexpr int Pulse = 2;  // the candy inside, and the flame's bounce

    int state = Dark;
    Vector previousPosition;
    std::shared_ptr<Image> fireImage;
    std::shared_ptr<Image> unlitImage;
    std::shared_ptr<Image> litImage;
    std::shared_ptr<Image> innerCandyImage;
    std::shared_ptr<DelayedDispatcher> dispatcher;

    // The lantern at (x, y) from "obj_lantern" (none, or one without its quads: it works unseen); the
    // candy inside shows quad `candyQuad` of `candyTexture` (none: of the lantern's own).
    void InitAt(float posX, float posY, const std::shared_ptr<Texture2D>& texture,
                const std::shared_ptr<Texture2D>& candyTexture, int candyQuad);
    // previousPosition, the element and mover, then the lantern's own delayed calls.
    void Update(float delta) override;

    // Looks: lit with the candy coming into view (flame and candy pulse out of step by r1, r2 in
    // [0, 1)); let go (overlays back, candy vanishing); dark at once (the candy left play).
    void ShowLit(float r1, float r2);
    void ShowLettingGo();
    void ShowDarkAtOnce();
};

}  // namespace corvx

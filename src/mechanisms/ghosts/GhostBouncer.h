// A ghost's bouncer form: a real bouncer bar of the level, made by the bouncers' form maker, wearing the
// ghost's look: four ghostly clouds, two of them behind the bar. A bounce while it fades in shows it
// whole at once; nothing interrupts its fading out.
#pragma once

#include <memory>
#include <vector>

#include "mechanisms/forms/FormRoles.h"
#include "mechanisms/ghosts/GhostForm.h"

namespace corvx {

class Image;
class Texture2D;

// The ghost's look on a bouncer: clouds A, B (behind the bar, drawn by hand), C and D.
class GhostBouncerLook : public IFormLook {
public:
    static constexpr int FadeInTimeline = 10;
    static constexpr int FadeOutTimeline = 11;

    // `angleDegrees`: the bar's turn, which places the clouds.
    GhostBouncerLook(std::shared_ptr<Texture2D> ghostTexture, float angleDegrees);

    void Dress(BaseElement& bar) override;
    // Ignored while fading out; a bounce during the fade-in first makes the bar opaque.
    bool MayPlayTimeline(BaseElement& bar, int id) override;
    // Clouds B and A, before the bar with its other clouds.
    void DrawBehind(BaseElement& bar) override;

    // A, B, C, D.
    const std::vector<std::shared_ptr<Image>>& Clouds() const { return clouds; }

private:
    std::shared_ptr<Texture2D> ghostPictures;
    float angle = 0;
    std::vector<std::shared_ptr<Image>> clouds;
};

// The form as the ghost keeps it.
class GhostBouncer : public IGhostApparition {
public:
    GhostBouncer(std::shared_ptr<IFormBouncer> bouncer, std::shared_ptr<GhostBouncerLook> look);

    BaseElement& Element() override { return bouncer->Element(); }
    const std::shared_ptr<IFormBouncer>& Bouncer() const { return bouncer; }
    const std::vector<std::shared_ptr<Image>>& Clouds() const { return look->Clouds(); }

private:
    std::shared_ptr<IFormBouncer> bouncer;
    std::shared_ptr<GhostBouncerLook> look;
};

}  // namespace corvx

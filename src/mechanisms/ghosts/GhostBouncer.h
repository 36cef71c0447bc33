// A ghost's bouncer form: a normal bouncer bar with four ghostly clouds, two of them behind the bar. A
// bounce while it fades in shows it whole at once; nothing interrupts its fading out.
#pragma once

#include <memory>
#include <vector>

#include "mechanisms/bouncers/Bouncer.h"
#include "mechanisms/ghosts/GhostForm.h"

namespace corvx {

class Image;

class GhostBouncer : public Bouncer, public IGhostApparition {
public:
    static constexpr int FadeInTimeline = 10;
    static constexpr int FadeOutTimeline = 11;

    // The bar as Bouncer builds it and, when that succeeded, its clouds.
    bool InitWithPosXYWidthAndAngle(int size, float posX, float posY, float angleDegrees,
                                    const std::shared_ptr<Texture2D>& bouncerTexture,
                                    const std::shared_ptr<Texture2D>& ghostTexture);
    // Ignored while fading out; a bounce during the fade-in first makes the bar opaque.
    void PlayTimeline(int id) override;
    // Clouds B and A, then the bar with its other clouds.
    void Draw() override;
    BaseElement& Element() override { return *this; }

    // A, B, C, D.
    const std::vector<std::shared_ptr<Image>>& Clouds() const { return clouds; }

protected:
    void Dispose(bool disposing) override;

private:
    std::vector<std::shared_ptr<Image>> clouds;
};

}  // namespace corvx

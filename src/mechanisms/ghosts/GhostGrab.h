// A ghost's anchor form: a rope anchor like any other (it ties its rope at once, or catches the candy
// within its radius), drawn with ghostly clouds and its reach circle in the pack's ghost colour.
#pragma once

#include <memory>
#include <vector>

#include "core/ValueTypes.h"
#include "game/Grab.h"
#include "mechanisms/ghosts/GhostForm.h"
#include "mechanisms/transport/TransporterItem.h"

namespace corvx {

class GhostGrab : public Grab, public IGhostApparition, public IStaysWithOwner {
public:
    // The reach circle's colour when the pack gives none.
    static constexpr RGBAColor DefaultCircleColor{0.2f, 0.5f, 0.9f, 1.0f};

    // At (x, y) with the three anchor clouds; `circleColor` tints the reach circle (its alpha ignored).
    void InitWithPosition(float posX, float posY, const std::shared_ptr<Texture2D>& ghostTexture,
                          RGBAColor circleColor);

    // The back layer is drawn with the front one.
    void DrawBack() override;
    // The back picture in the anchor's colour, the reach circle, the rope, the front picture, the clouds.
    void Draw() override;
    BaseElement& Element() override { return *this; }

    const std::vector<std::shared_ptr<Image>>& Clouds() const { return clouds; }

private:
    RGBAColor circle = DefaultCircleColor;
    std::vector<std::shared_ptr<Image>> clouds;
};

}  // namespace corvx

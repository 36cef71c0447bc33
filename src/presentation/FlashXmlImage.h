// A part of a Flash-XML animation: an image whose atlas is authored at 1.56 times the animation's
// stage size, so every atlas measure is divided by 1.56 when it is shown.
#pragma once

#include "visual/Image.h"

namespace corvx {

class FlashXmlImage : public Image {
public:
    static constexpr float AtlasScale = 1.56f;

    // A quad the texture does not have leaves the part empty (size 0, nothing drawn): the quad
    // numbers come from an editable file.
    void SetDrawQuad(int quad) override;
    void DoRestoreCutTransparency() override;
    void DrawQuad(int quad) override;
};

}  // namespace corvx

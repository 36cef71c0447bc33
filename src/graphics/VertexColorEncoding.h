// Colour rules for drawing with premultiplied alpha: how explicit vertex colours and the renderer
// tint are encoded for the blend factors in use.
#pragma once

#include <cstdint>

#include "core/ValueTypes.h"

namespace corvx {

class VertexColorEncoding {
public:
    // Under (ONE, ONE_MINUS_SRC_ALPHA) explicit vertex colours are stored premultiplied while the
    // backend premultiplies again, so they are handed over straight: alpha 0 gives transparent black,
    // alpha 255 is unchanged, anything between is unpremultiplied. Every other pair is unchanged.
    static Color ForExplicitVertex(Color color, int src, int dst);
    // Under source factor SRC_ALPHA the tint is premultiplied (rounded); otherwise unchanged.
    static Color ForRendererTint(Color color, int src);
    // min(255, (c × 255 + a / 2) / a) in integers; an alpha of 0 gives 0.
    static uint8_t Unpremultiply(uint8_t channel, uint8_t alpha);
};

}  // namespace corvx

// Tinting of premultiplied RGBA pixels.
#include "graphics/PremultipliedTint.h"

namespace corvx {

namespace {

// Recolours pixels by writing tint times alpha into the three colour channels. The helper adds a
// half before truncating, so 0.5 at alpha 255 gives 127.5 + 0.5 = 128.
uint8_t Scaled(float channel, uint8_t alpha) {
    float value = channel * alpha + 0.5f;
    if (!(value > 0.0f)) return 0;  // also NaN
    if (value >= 255.0f) return 255;
    return static_cast<uint8_t>(value);
}

}  // namespace

void PremultipliedTint::Apply(std::span<uint8_t> pixels, float r, float g, float b) {
    // Adding to i, not subtracting from size(), avoids unsigned wrap-around for spans shorter than
    // four bytes.
    for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        uint8_t alpha = pixels[i + 3];
        pixels[i] = Scaled(r, alpha);
        pixels[i + 1] = Scaled(g, alpha);
        pixels[i + 2] = Scaled(b, alpha);
    }
}

}  // namespace corvx

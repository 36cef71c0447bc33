// Straight and premultiplied forms of vertex colours and the renderer tint.
#include "graphics/VertexColorEncoding.h"

#include <algorithm>

#include "graphics/Renderer.h"

namespace corvx {

// Converts colours between straight and premultiplied alpha according to the blend factors, in
// rounded integer arithmetic. Channel 64 at alpha 128 becomes 16384 / 128 = 128; a channel above
// its alpha would pass 255 and is capped.
uint8_t VertexColorEncoding::Unpremultiply(uint8_t channel, uint8_t alpha) {
    if (alpha == 0) return 0;
    return static_cast<uint8_t>(std::min(255, (channel * 255 + alpha / 2) / alpha));
}

Color VertexColorEncoding::ForExplicitVertex(Color color, int src, int dst) {
    if (src != Renderer::ONE || dst != Renderer::ONE_MINUS_SRC_ALPHA) return color;
    if (color.A == 0) return {0, 0, 0, 0};
    if (color.A == 255) return color;
    return {Unpremultiply(color.R, color.A), Unpremultiply(color.G, color.A), Unpremultiply(color.B, color.A),
            color.A};
}

Color VertexColorEncoding::ForRendererTint(Color color, int src) {
    if (src != Renderer::SRC_ALPHA) return color;
    // Adding 127 rounds to the nearest value: channel 128 at alpha 128 gives 16511 / 255 = 64.
    auto premultiply = [&](uint8_t channel) { return static_cast<uint8_t>((channel * color.A + 127) / 255); };
    return {premultiply(color.R), premultiply(color.G), premultiply(color.B), color.A};
}

}  // namespace corvx

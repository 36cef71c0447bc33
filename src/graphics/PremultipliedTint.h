// Tinting of premultiplied RGBA pixels: the tint replaces the image's colour, keeping its alpha shape.
#pragma once

#include <cstdint>
#include <span>

namespace corvx {

class PremultipliedTint {
public:
    // For every whole 4-byte pixel with alpha a: RGB become round(r × a), round(g × a), round(b × a),
    // clamped to 0..255; alpha is kept. A trailing partial pixel is left alone. r, g, b are 0 to 1.
    static void Apply(std::span<uint8_t> pixels, float r, float g, float b);
};

}  // namespace corvx

// The validation picture a new device must draw and read back before it is used.
#pragma once

#include <cstdint>

namespace corvx {

class SdlGraphicsDevice;

class DrawCheck {
public:
    // Clears to opaque black and fills (0, 0)-(width, height) with a gradient from opaque red at the
    // top left to opaque blue at the bottom right.
    static void Draw(SdlGraphicsDevice& device, int width, int height);
    // An ARGB colour read back at the centre proves a draw when it is neither transparent nor opaque
    // black.
    static bool Drew(uint32_t argb) { return (argb >> 24) != 0 && argb != 0xFF000000u; }
};

}  // namespace corvx

// Whether a picture looks the same whichever way it is turned about its middle (a round soft shadow, a
// round glow): the software driver then draws it upright instead of turned, which its rasteriser fills at
// a fraction of the cost, and which leaves the picture where it was from one frame to the next.
#pragma once

#include <cstdint>

namespace corvx {

class TurnedAlike {
public:
    // How far a channel of a premultiplied texel may stray from the picture turned (in steps of 255) beyond
    // what its neighbours span: turned pictures are filtered, and a picture drawn turned differs from
    // itself by about that anyway.
    static constexpr int kTolerance = 3;

    // True when the `width` × `height` texels (32 bits each, alpha in the top byte, rows `pitch` texels
    // apart, straight alpha) turned about (`middleX`, `middleY`) (texel coordinates, the texels' corner at
    // 0) by several angles, filtered as a turned picture is, match themselves everywhere to within a
    // texel's shift (between the least and the most of each texel's neighbourhood) and kTolerance, the
    // texels that a turn takes past their edge being see-through. A picture with nothing that shows is
    // not alike (nothing would be saved).
    static bool Measure(const uint32_t* texels, int64_t pitch, int width, int height, double middleX,
                        double middleY);
};

}  // namespace corvx

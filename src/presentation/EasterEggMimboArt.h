// The easter egg's giant monster as vector art: six filled layers (dark and light green body, the dark
// outline and mouth, the white eyes and teeth, the two pupils), in art units with y downwards, about 246
// units wide so that scale 6 gives 1473 design units.
#pragma once

#include <string>
#include <vector>

#include "core/ValueTypes.h"
#include "graphics/VectorPath.h"

namespace corvx {

class EasterEggMimboArt {
public:
    struct Layer {
        std::vector<VectorPathCommand> Commands;
        RGBAColor Fill;

        bool operator==(const Layer&) const = default;
        std::string ToString() const;
    };

    static constexpr int LayerCount = 6;
    // The pupils: the only layers the eye offset moves.
    static constexpr int LeftPupil = 4;
    static constexpr int RightPupil = 5;
    // The art's width at scale 1.
    static constexpr float Width = 246;

    // In drawing order; built once.
    static const std::vector<Layer>& Layers();

    static VectorPathCommand M(float x, float y);
    static VectorPathCommand L(float x, float y);
    static VectorPathCommand C(float x1, float y1, float x2, float y2, float x, float y);
    static VectorPathCommand Z();
};

}  // namespace corvx

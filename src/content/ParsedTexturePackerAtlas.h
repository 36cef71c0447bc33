// The frames of a texture atlas as read from its frame list, in quad order.
#pragma once

#include <vector>

#include "core/ValueTypes.h"

namespace corvx {

struct ParsedTexturePackerAtlas {
    std::vector<Rectangle> Frames;    // each picture's rectangle in the PNG, in pixels
    std::vector<Vector> TrimOffsets;  // where each picture's top-left lies in its untrimmed picture
    std::vector<Vector> SourceSizes;  // each untrimmed picture's size (the frame's own size when not given)
    float MaxSourceWidth = 0;         // largest given untrimmed size; 0 when no frame gives one
    float MaxSourceHeight = 0;
    bool HasTrimOffsets = false;  // some frame has a trim offset other than (0, 0)
};

}  // namespace corvx

// How a monster preview in the skin grid is made, and the scale and vertical offset it is shown at.
#pragma once

#include <cstdint>

namespace corvx {

enum class MimboSlotPreviewMode : int32_t { ClassicStatic = 0, ClassicAnimated = 1, Xml = 2 };

struct MimboSlotPreviewLayout {
    float Scale = 1;
    float VerticalOffset = 0;

    static constexpr MimboSlotPreviewLayout Resolve(MimboSlotPreviewMode mode) {
        switch (mode) {
            case MimboSlotPreviewMode::ClassicStatic:
            case MimboSlotPreviewMode::ClassicAnimated:
                return {0.75f, -10};
            case MimboSlotPreviewMode::Xml:
                return {1.25f, -10};
            default:
                return {1, 0};
        }
    }
};

}  // namespace corvx

// Leaving out what cannot be seen: the render backend's visible area taken back through the model-view
// in force when the cull is made, so that drawing code can skip geometry that lies wholly outside the
// window and bound what a frame draws by what the window shows.
#pragma once

#include <optional>

#include "core/MatrixStack.h"
#include "core/ValueTypes.h"

namespace corvx {

class ViewCull {
public:
    // Shows everything.
    ViewCull() = default;
    // The backend's visible area under its current model-view; everything shows without a backend or
    // when the backend cannot tell its area.
    static ViewCull Current();
    // Under `modelView`, the design-plane rectangle `area` (none: everything shows).
    ViewCull(const Matrix& modelView, std::optional<Rectangle> area);

    // Whether any of the box (minX, minY)-(maxX, maxY), in the drawing space of the model-view, may reach
    // the visible area. A box with a coordinate that is not a number shows.
    bool Shows(float minX, float minY, float maxX, float maxY) const;
    bool ShowsEverything() const { return !area; }

private:
    Matrix modelView;
    std::optional<Rectangle> area;
};

}  // namespace corvx

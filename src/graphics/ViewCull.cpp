// The visible area taken back through the model-view.
#include "graphics/ViewCull.h"

#include <cmath>

#include "graphics/Renderer.h"
#include "platform/IRenderBackend.h"

namespace corvx {

ViewCull ViewCull::Current() {
    const IRenderBackend* backend = Renderer::Backend();
    if (!backend) return {};
    return {backend->Matrices.ModelView, backend->VisibleArea()};
}

ViewCull::ViewCull(const Matrix& modelView, std::optional<Rectangle> area)
    : modelView(modelView), area(area) {}

bool ViewCull::Shows(float minX, float minY, float maxX, float maxY) const {
    if (!area) return true;
    // The box's centre goes through the matrix; its half extents through the matrix's absolute linear
    // part, which gives the box around the turned or slanted box.
    const float cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    const float hx = (maxX - minX) / 2, hy = (maxY - minY) / 2;
    const Matrix& m = modelView;
    const float x = cx * m.at(0, 0) + cy * m.at(1, 0) + m.at(3, 0);
    const float y = cx * m.at(0, 1) + cy * m.at(1, 1) + m.at(3, 1);
    const float ex = hx * std::fabs(m.at(0, 0)) + hy * std::fabs(m.at(1, 0));
    const float ey = hx * std::fabs(m.at(0, 1)) + hy * std::fabs(m.at(1, 1));
    // Written so that a NaN anywhere answers true: only a box known to be outside is left out.
    const bool outside =
        x + ex < area->x || x - ex > area->x + area->w || y + ey < area->y || y - ey > area->y + area->h;
    return !outside;
}

}  // namespace corvx

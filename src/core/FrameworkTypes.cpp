// The common base of the engine's objects: the display properties read from the current layout.
#include "core/FrameworkTypes.h"

#include "core/ScreenPresentation.h"

namespace corvx {

Rectangle FrameworkTypes::VisibleBounds() {
    return ScreenPresentation::Current().ViewRect;
}

bool FrameworkTypes::IS_WVGA() {
    const ViewportLayoutSnapshot& layout = ScreenPresentation::Current();
    return layout.SurfaceWidth > 500 || layout.SurfaceHeight > 500;
}

}  // namespace corvx

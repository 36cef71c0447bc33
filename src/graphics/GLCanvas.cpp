// Default viewport and projection from the current screen layout.
#include "graphics/GLCanvas.h"

#include "core/ScreenPresentation.h"
#include "graphics/Renderer.h"
#include "platform/IRenderBackend.h"

namespace corvx {

// Sets up default drawing from the current screen presentation. The four accessors read its
// surface rectangle anew on each call and feed the viewport in pixels, while the projection is
// scaled by the view rectangle, so the full view is stretched over the full surface.
int GLCanvas::XOffset() {
    return static_cast<int>(ScreenPresentation::Current().SurfaceRect.x);
}
int GLCanvas::YOffset() {
    return static_cast<int>(ScreenPresentation::Current().SurfaceRect.y);
}
int GLCanvas::BackingWidth() {
    return static_cast<int>(ScreenPresentation::Current().SurfaceRect.w);
}
int GLCanvas::BackingHeight() {
    return static_cast<int>(ScreenPresentation::Current().SurfaceRect.h);
}

void GLCanvas::SetDefaultProjection() {
    // With a view 320 wide, x = 320 maps to 320 * 2 / 320 - 1 = 1, the right edge of clip space.
    const Rectangle view = ScreenPresentation::Current().ViewRect;
    IRenderBackend* backend = Renderer::Backend();
    if (backend != nullptr) Renderer::SetViewport(XOffset(), YOffset(), BackingWidth(), BackingHeight());
    // The mode has to be chosen first, since LoadIdentity resets whichever matrix it selects.
    Renderer::SetMatrixMode(Renderer::PROJECTION);
    Renderer::LoadIdentity();
    if (backend != nullptr) {
        // Row-vector orthographic projection: left 0, right vw, bottom vh, top 0, near -1, far 1.
        backend->Matrices.Projection = Matrix::FromRows({
            2.0f / view.w, 0.0f, 0.0f, 0.0f,   //
            0.0f, -2.0f / view.h, 0.0f, 0.0f,  //
            0.0f, 0.0f, -0.5f, 0.0f,           //
            -1.0f, 1.0f, 0.5f, 1.0f,           //
        });
    }
    // Ends in model-view mode, so that later LoadIdentity calls leave the new projection alone.
    Renderer::SetMatrixMode(Renderer::MODELVIEW);
    Renderer::LoadIdentity();
}

}  // namespace corvx

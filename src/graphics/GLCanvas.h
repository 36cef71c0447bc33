// The drawing surface: the default viewport and projection taken from the current screen layout,
// and the receiver of the host's touch lists.
#pragma once

#include "core/FrameworkTypes.h"

namespace corvx {

class ITouchDelegate;

class GLCanvas : public FrameworkTypes {
public:
    // Viewport over the whole surface, an orthographic projection with design units (0, 0) at the
    // top-left and (view width, view height) at the bottom-right, and identity model-view.
    static void SetDefaultProjection();

    // The current surface rectangle in pixels, truncated to ints.
    static int XOffset();
    static int YOffset();
    static int BackingWidth();
    static int BackingHeight();

    // Receives the host's touch lists (the root controller); never owned.
    ITouchDelegate* TouchDelegate = nullptr;
};

}  // namespace corvx

// Screen grabs.
#include "graphics/Grabber.h"

#include "core/FrameworkTypes.h"
#include "graphics/Texture2D.h"

namespace corvx {

// Captures the current frame into a new texture, dropping fractions of the visible size, and draws
// such a texture back at a point.
std::shared_ptr<Texture2D> Grabber::Grab() {
    const Rectangle bounds = FrameworkTypes::VisibleBounds();
    // Shared ownership matters here: Texture2D::Bind obtains the pointer it binds from the
    // object's own shared_ptr.
    auto texture = std::make_shared<Texture2D>();
    texture->InitFromPixels(TruncateSize(bounds.w), TruncateSize(bounds.h));
    return texture;
}

void Grabber::DrawGrabbedImage(const std::shared_ptr<Texture2D>& texture, float x, float y) {
    if (texture) texture->DrawAtPoint(x, y);
}

}  // namespace corvx

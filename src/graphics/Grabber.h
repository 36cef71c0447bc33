// Screen grabs for view transitions: one whole frame captured into a new texture, and drawing it back.
#pragma once

#include <memory>

namespace corvx {

class Texture2D;

class Grabber {
public:
    // A new registered texture holding a capture of the current frame at the visible bounds' size.
    static std::shared_ptr<Texture2D> Grab();
    // The whole texture at (x, y); nothing for a missing texture.
    static void DrawGrabbedImage(const std::shared_ptr<Texture2D>& texture, float x, float y);
};

}  // namespace corvx

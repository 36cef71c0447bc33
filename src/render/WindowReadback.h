// Copying what has been drawn into the window to a texture of its own (a screen grab for a fade), a band
// of rows at a time: the picture is never held in memory twice beside the texture. SDL's read-back goes
// through a buffer of its own as large as what it reads, so one read of the whole window would hold two
// full-window copies at the moment of a screen change, when the new screen's pictures are all loaded.
#pragma once

#include <cstddef>

struct SDL_Renderer;
struct SDL_Texture;

namespace corvx {

class WindowReadback {
public:
    // Bytes of window pixels read at once.
    static constexpr size_t DefaultBandBytes = size_t{256} << 10;

    // A new ARGB8888 texture made with `access` (SDL_TextureAccess) holding the `width` by `height`
    // pixels at (x, y) of the renderer's current target, every pixel opaque, sampled linearly; null when
    // SDL cannot make or fill it, or the area is empty.
    static SDL_Texture* ToTexture(SDL_Renderer* renderer, int x, int y, int width, int height, int access,
                                  size_t bandBytes = DefaultBandBytes);
};

}  // namespace corvx

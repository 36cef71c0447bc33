// Window read-back into a texture, band by band.
#include "render/WindowReadback.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/opengl/FixedFunctionTexturing.h"

namespace corvx {

// Creates the target texture first, then fills it from top to bottom through one pixel buffer that
// each band reuses: read from the renderer, force opaque, upload to the matching rows. A failed
// read or upload destroys the partly filled texture, so the caller gets a completely filled one,
// which it must destroy, or null.
SDL_Texture* WindowReadback::ToTexture(SDL_Renderer* renderer, int x, int y, int width, int height,
                                       int access, size_t bandBytes) {
    const SDL_Rect area{x, y, width, height};
    // An empty area must stop here: a zero width would make the division by rowBytes below a
    // division by zero.
    if (!renderer || area.w < 1 || area.h < 1) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, area.w, area.h);
    if (!texture) return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const size_t rowBytes = static_cast<size_t>(area.w) * 4;
    // At least one row, even when a row exceeds bandBytes, or the loop would never advance. At
    // 1920x1080 and the default 262144 bytes, 7680 bytes a row give 34 rows: 31 full bands and a
    // last one of 26.
    const int bandRows =
        static_cast<int>(std::clamp<size_t>(bandBytes / rowBytes, 1, static_cast<size_t>(area.h)));
    std::vector<uint32_t> pixels(static_cast<size_t>(area.w) * static_cast<size_t>(bandRows));
    for (int row = 0; row < area.h; row += bandRows) {
        const int rows = std::min(bandRows, area.h - row);
        const SDL_Rect read{area.x, area.y + row, area.w, rows};
        if (SDL_RenderReadPixels(renderer, &read, SDL_PIXELFORMAT_ARGB8888, pixels.data(), area.w * 4) != 0) {
            SDL_DestroyTexture(texture);
            return nullptr;
        }
        // The window's alpha is not part of the picture.
        const size_t count = static_cast<size_t>(area.w) * static_cast<size_t>(rows);
        for (size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
        // Texture rows count from 0, while the read above is offset by the area's corner.
        const SDL_Rect band{0, row, area.w, rows};
        if (SDL_UpdateTexture(texture, &band, pixels.data(), area.w * 4) != 0) {
            SDL_DestroyTexture(texture);
            return nullptr;
        }
    }
    FixedFunctionTexturing::Restore(renderer, texture);
    return texture;
}

}  // namespace corvx

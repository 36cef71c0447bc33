// Texture access by renderer.
#include "render/software/SoftwareTextureAccess.h"

#include <SDL.h>

#include <cstring>

namespace corvx {

// Picks the access by comparing the name the renderer reports with "software"; a null renderer, a
// failed query or a missing name falls back to static.
int TextureAccessFor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    const bool software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                          std::strcmp(info.name, "software") == 0;
    return software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
}

}  // namespace corvx

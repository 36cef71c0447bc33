// Telling SDL's fixed-function OpenGL drawing apart and keeping its texturing state true.
#include "render/opengl/FixedFunctionTexturing.h"

#include <SDL.h>

#include <cstring>

namespace corvx::FixedFunctionTexturing {

bool InUse(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // SDL fills `info` only on success, so a failed query must return before the name is compared.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0)
        return false;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == SDL_PIXELFORMAT_YV12 ||
            info.texture_formats[i] == SDL_PIXELFORMAT_IYUV)
            return false;
    return true;
}

void Restore(SDL_Renderer* renderer, SDL_Texture* texture) {
    if (!texture || !InUse(renderer)) return;
    // Unbinding follows only a bind that succeeded; a failed bind is ignored. The null pointers
    // decline the texture coordinate extents, which nothing here needs.
    if (SDL_GL_BindTexture(texture, nullptr, nullptr) == 0) SDL_GL_UnbindTexture(texture);
}

}  // namespace corvx::FixedFunctionTexturing

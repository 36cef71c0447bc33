// The access a new texture is made with: streaming on SDL's "software" renderer, where locking such a
// texture hands out its own pixels, so the backend's rasteriser reads them in place; static elsewhere.
#pragma once

struct SDL_Renderer;

namespace corvx {

// SDL_TEXTUREACCESS_STREAMING on the "software" renderer, SDL_TEXTUREACCESS_STATIC on any other (or none).
int TextureAccessFor(SDL_Renderer* renderer);

}  // namespace corvx

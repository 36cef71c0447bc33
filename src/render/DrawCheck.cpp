// Drawing the validation gradient.
#include "render/DrawCheck.h"

#include <SDL.h>

#include "render/SdlGraphicsDevice.h"

namespace corvx {

// Covers the whole area with two triangles over a black clear, overwriting without blending.
void DrawCheck::Draw(SdlGraphicsDevice& device, int width, int height) {
    device.Clear(0xFF000000u);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const SDL_Color red{255, 0, 0, 255}, blue{0, 0, 255, 255}, mid{128, 0, 128, 255};
    const SDL_Vertex corners[4] = {
        {{0, 0}, red, {0, 0}}, {{w, 0}, mid, {0, 0}}, {{0, h}, mid, {0, 0}}, {{w, h}, blue, {0, 0}}};
    // Both triangles share the edge from top right to bottom left, whose ends are `mid`, so the
    // centre reads about 0xFF800080, which Drew accepts.
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_SetRenderDrawBlendMode(device.Renderer(), SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(device.Renderer(), nullptr, corners, 4, indices, 6);
}

}  // namespace corvx

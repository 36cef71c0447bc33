// SDL's desktop OpenGL renderer drawing without its GLSL programs, and the one fault of that path the game
// has to step around.
#pragma once

#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace corvx::FixedFunctionTexturing {

// The SDL hint that turns the programs off and the value that does it. SDL builds fourteen programs when it
// makes an OpenGL renderer, most for pictures in YUV the game never hands it (its movies reach OpenGL as
// RGB); on a driver that draws on the processors (Mesa's llvmpipe) they hold 5-8 MiB of the game's peak
// memory and their compiling holds up the first frame. Without them SDL draws with OpenGL's fixed texturing,
// which modulates a texel by the vertex colour as the programs do.
inline constexpr const char* Hint = "SDL_RENDER_OPENGL_SHADERS";
inline constexpr const char* HintValue = "0";

// Whether SDL draws on `renderer` without its programs: its "opengl" driver, offering no planar YUV picture
// (those it offers only with the programs).
bool InUse(SDL_Renderer* renderer);

// SDL (2.26) switches OpenGL texturing off after it creates or updates a texture, yet remembers it as on:
// without programs the next textured draw would come out in its vertex colours alone. Binding and releasing
// the texture through SDL makes it remember the truth. Called after each of those calls on `texture`; nothing
// on other renderers.
void Restore(SDL_Renderer* renderer, SDL_Texture* texture);

}  // namespace corvx::FixedFunctionTexturing

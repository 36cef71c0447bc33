// The yardstick of the start-up benchmark: a bare SDL program that opens the window the game opens (the
// same flags, GL attributes, render driver and size), clears and presents one frame, and says so on its
// standard output the way the game's log does. It links SDL alone, so its start is what any SDL program
// of that window pays before the game's own work. Given a count of frames, it clears and presents that
// many, as fast as they go: the floor of the game window benchmark, what presenting alone costs.
//
// Usage: corvx_bare_window <opengl|software> <width> <height> [frames]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int DriverIndex(const char* name) {
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(name, info.name) == 0) return i;
    }
    return -1;
}

int Fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string driver = argc >= 4 ? argv[1] : "";
    const int width = argc >= 4 ? std::atoi(argv[2]) : 0, height = argc >= 4 ? std::atoi(argv[3]) : 0;
    const int frames = argc == 5 ? std::atoi(argv[4]) : 1;
    if ((argc != 4 && argc != 5) || (driver != "opengl" && driver != "software") || width < 1 || height < 1 ||
        width > 16384 || height > 16384 || frames < 1) {
        std::fprintf(stderr, "usage: %s <opengl|software> <width> <height> [frames]\n", argv[0]);
        return 2;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("SDL_Init");
    const bool gl = driver == "opengl";
    if (gl) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    } else {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_Window* window = SDL_CreateWindow(
        "Corvanta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        (gl ? SDL_WINDOW_OPENGL : 0) | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return Fail("SDL_CreateWindow");
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, DriverIndex(driver.c_str()), SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) return Fail("SDL_CreateRenderer");
    if (gl) SDL_GL_SetSwapInterval(1);
    SDL_ShowWindow(window);
    for (int frame = 0; frame < frames; ++frame) {
        // Every frame differs from the one before, as a moving picture's do.
        const auto shade = static_cast<Uint8>(frame % 2 * 16);
        SDL_SetRenderDrawColor(renderer, shade, shade, shade, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (frame == 0) {
            std::printf("First frame after presenting\n");
            std::fflush(stdout);
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

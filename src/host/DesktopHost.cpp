// This build's windowed host, which is not written yet and says so, and the OpenGL probe.
#include "host/DesktopHost.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <exception>

#include "core/Log.h"

namespace corvx {

namespace {

class DesktopHostLog {
public:
    static constexpr LogEvent NotBuilt{4107, "NotBuilt", LogLevel::Error,
                                       "The windowed host is not built yet; start the game with --headless"};
};

// Stands where the SDL host goes; it reports once and ends the run with a distinct exit code.
class PendingDesktopHost final : public IDesktopHost {
public:
    int Run(const std::vector<std::string>&) override {
        Log::Write(*Log::For("Sdl.Host"), DesktopHostLog::NotBuilt);
        return DesktopHost::NotBuiltExitCode;
    }
    void Dispose() override {}
};

}  // namespace

std::unique_ptr<IDesktopHost> DesktopHost::Create(const HostOptions&) {
    return std::make_unique<PendingDesktopHost>();
}

int DesktopHost::ProbeOpenGl() {
    int result = 1;
    try {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "%s\n", SDL_GetError());
        } else {
            SDL_Window* window =
                SDL_CreateWindow("corvx-probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
            if (!context || SDL_GL_MakeCurrent(window, context) != 0)
                std::fprintf(stderr, "%s\n", SDL_GetError());
            else
                result = 0;
            if (context) SDL_GL_DeleteContext(context);
            if (window) SDL_DestroyWindow(window);
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s\n", ex.what());
        result = 1;
    } catch (...) {
        result = 1;
    }
    SDL_Quit();
    return result;
}

}  // namespace corvx

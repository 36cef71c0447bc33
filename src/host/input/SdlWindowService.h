// Sizes, centres, shows, maximises and toggles the game window into and out of full screen, keeps the
// windowed size and state in the preferences and tells the game the surface size whenever it changes.
// One service per SDL window; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "core/Log.h"
#include "core/ValueTypes.h"
#include "platform/PlatformServices.h"

struct SDL_Window;

namespace corvx {

class SdlWindowServiceLog {
public:
    static constexpr LogEvent Resolution{4601, "Resolution", LogLevel::Information,
                                         "Window {Width}x{Height} ({PixelWidth}x{PixelHeight} pixels, scale "
                                         "{Scale:F2}), fullscreen={FullScreen}"};
    static constexpr LogEvent RequestRefused{4602, "RequestRefused", LogLevel::Information,
                                             "Window {Request} refused: {Reason}"};
    static constexpr LogEvent FullScreenChanged{4603, "FullScreenChanged", LogLevel::Information,
                                                "Fullscreen {FullScreen} at {Width}x{Height}"};
    static constexpr LogEvent SurfaceChanged{4604, "SurfaceChanged", LogLevel::Debug,
                                             "Surface {Width}x{Height} ({PixelWidth}x{PixelHeight} pixels)"};
};

class SdlWindowService : public IWindowService {
public:
    static constexpr int32_t MinWidth = 320;
    static constexpr int32_t MinHeight = 480;
    static constexpr int32_t MaxSide = 4096;

    struct DisplayRect {
        int32_t x = 0, y = 0, w = 0, h = 0;
    };
    struct Borders {
        int32_t top = 0, left = 0, bottom = 0, right = 0;
    };
    struct MaximizedState {
        bool preference = false;
        bool lastSeen = false;
        bool operator==(const MaximizedState&) const = default;
    };

    // The window stays the caller's; the service never destroys it.
    explicit SdlWindowService(SDL_Window* window);
    // Null for a null window.
    static std::shared_ptr<SdlWindowService> Create(SDL_Window* window);

    // Brings the window to the remembered size and states, shows it and reports the surface. A size of
    // 0 lets the service choose one from the display. Raises std::runtime_error with SDL's text when SDL
    // cannot tell the display's bounds.
    void Initialize(int32_t width, int32_t height, bool fullScreen, bool maximized);
    bool IsFullScreen() const;
    void ToggleFullScreen();
    // Reads the window and pixel sizes, remembers a new windowed size or maximised state and hands the
    // surface to the game. While minimised (a side of 0) nothing changes.
    void RefreshSurface();
    // Window units to pixels relative to the viewport's top-left corner. Raises std::invalid_argument
    // ("windowWidth" / "windowHeight") before the first refresh of a positive size.
    Vector MapWindowToView(float x, float y) const;
    // Stores the windowed size, the maximised preference and the full-screen state, and asks for a save.
    void SavePreferences();

    // The size a window asks for on a display: a size of 0 or less means the usable area less 100, the
    // result is clamped to MinWidth x MinHeight .. MaxSide and then to the room inside the borders.
    static std::pair<int32_t, int32_t> FitToDisplay(int32_t width, int32_t height, DisplayRect usable,
                                                    Borders borders);
    // How a refresh updates the maximised preference: a window that got maximised without growing is
    // not remembered as maximised; full-screen and minimised windows change nothing.
    static MaximizedState NextMaximizedState(MaximizedState state, uint32_t flags, int32_t width,
                                             int32_t height, int32_t windowedWidth, int32_t windowedHeight);

    SDL_Window* Window() const { return window_; }
    int32_t WindowWidth() const { return windowWidth_; }
    int32_t WindowHeight() const { return windowHeight_; }
    int32_t PixelWidth() const { return pixelWidth_; }
    int32_t PixelHeight() const { return pixelHeight_; }
    int32_t WindowedWidth() const { return windowedWidth_; }
    int32_t WindowedHeight() const { return windowedHeight_; }
    bool MaximizedPreference() const { return maximized_.preference; }

private:
    std::pair<int32_t, int32_t> FitToDisplay(int32_t width, int32_t height) const;
    void ApplyWindowSize(int32_t width, int32_t height);
    void Center();
    void FitWindowedSizeToFrame();
    void Show();
    bool Request(bool accepted, const char* what) const;
    uint32_t Flags() const;
    int DisplayIndex() const;

    SDL_Window* window_;
    int32_t windowedWidth_ = 0;
    int32_t windowedHeight_ = 0;
    int32_t windowWidth_ = 1;
    int32_t windowHeight_ = 1;
    int32_t pixelWidth_ = 1;
    int32_t pixelHeight_ = 1;
    MaximizedState maximized_;
};

}  // namespace corvx

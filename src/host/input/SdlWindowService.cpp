// The window's size and states, remembered in the preferences, and the surface size handed to the game.
#include "host/input/SdlWindowService.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/GameLifecycle.h"
#include "core/ScreenPresentation.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

// Keeps an SDL window and its saved settings in step and hands the game its drawing surface. Two
// sizes are held apart: the windowed size, which is saved and which full screen and maximising
// leave alone, and the current size in window units and pixels. Initialize applies the remembered
// values; after that RefreshSurface reads SDL afresh, saves what differs and calls GameLifecycle.
// MapWindowToView works from the sizes of the last refresh, so a refresh has to follow a resize
// before positions are converted.
constexpr const char* WidthKey = PreferenceKeys::WindowWidth;
constexpr const char* HeightKey = PreferenceKeys::WindowHeight;
constexpr const char* MaximizedKey = PreferenceKeys::WindowMaximized;
constexpr const char* FullScreenKey = PreferenceKeys::WindowFullscreen;
// What a usable area gives up when no size was remembered.
constexpr int32_t DefaultMargin = 100;

std::shared_ptr<ILogger> Logger() {
    return Log::For("Sdl.Host");
}

[[noreturn]] void ThrowSdl(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

SdlWindowService::SdlWindowService(SDL_Window* window) : window_(window) {}

std::shared_ptr<SdlWindowService> SdlWindowService::Create(SDL_Window* window) {
    return window ? std::make_shared<SdlWindowService>(window) : nullptr;
}

uint32_t SdlWindowService::Flags() const {
    return SDL_GetWindowFlags(window_);
}

bool SdlWindowService::IsFullScreen() const {
    return (Flags() & SDL_WINDOW_FULLSCREEN) != 0;
}

int SdlWindowService::DisplayIndex() const {
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0) ThrowSdl("Cannot tell the window's display");
    return index;
}

// A refusal is logged and does not raise. SDL_GetError holds the latest failure, so no other SDL
// call may come between the request and this one.
bool SdlWindowService::Request(bool accepted, const char* what) const {
    if (!accepted) Log::Write(*Logger(), SdlWindowServiceLog::RequestRefused, what, SDL_GetError());
    return accepted;
}

// With 1920x1040 usable, a top border of 30 and no others, a size of 0x0 asks for 1820x940 and
// gets it, as the room is 1920x1010. On 1366x728 with the same border, 1600x900 becomes 1366x698.
std::pair<int32_t, int32_t> SdlWindowService::FitToDisplay(int32_t width, int32_t height, DisplayRect usable,
                                                           Borders borders) {
    const int32_t roomWidth = std::max(1, usable.w - borders.left - borders.right);
    const int32_t roomHeight = std::max(1, usable.h - borders.top - borders.bottom);
    const int32_t wantedWidth = std::clamp(width > 0 ? width : usable.w - DefaultMargin, MinWidth, MaxSide);
    const int32_t wantedHeight =
        std::clamp(height > 0 ? height : usable.h - DefaultMargin, MinHeight, MaxSide);
    // The room is applied last and wins over the minimum: a usable width of 300 without borders
    // gives 300, not MinWidth.
    return {std::min(wantedWidth, roomWidth), std::min(wantedHeight, roomHeight)};
}

std::pair<int32_t, int32_t> SdlWindowService::FitToDisplay(int32_t width, int32_t height) const {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(DisplayIndex(), &usable) != 0)
        ThrowSdl("Cannot read the display's usable bounds");
    Borders borders;
    // SDL may not know the borders before the window is decorated. They then count as zero, and
    // Initialize fits the size again once the window is shown.
    if (SDL_GetWindowBordersSize(window_, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0)
        borders = {};
    return FitToDisplay(width, height, {usable.x, usable.y, usable.w, usable.h}, borders);
}

SdlWindowService::MaximizedState SdlWindowService::NextMaximizedState(MaximizedState state, uint32_t flags,
                                                                      int32_t width, int32_t height,
                                                                      int32_t windowedWidth,
                                                                      int32_t windowedHeight) {
    // lastSeen stays as it was too, so a window that comes back from full screen or the taskbar in
    // its former state does not count as changed.
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) != 0) return state;
    const bool maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    if (maximized == state.lastSeen) return state;
    // With a windowed size of 1280x720, the maximised flag at 1280x720 turns {false, false} into
    // {false, true}; at 1920x1040 it gives {true, true}. Losing the flag later gives {false,
    // false} in both cases.
    if (maximized && width == windowedWidth && height == windowedHeight) return {state.preference, true};
    return {maximized, maximized};
}

void SdlWindowService::Initialize(int32_t width, int32_t height, bool fullScreen, bool maximized) {
    // Comes first because ApplyWindowSize already saves: the wanted preference must be in place or
    // the stored one would be overwritten. lastSeen starts from the real flag, so the first
    // refresh sees no change that did not happen.
    maximized_ = {maximized, (Flags() & SDL_WINDOW_MAXIMIZED) != 0};
    SDL_SetWindowMinimumSize(window_, MinWidth, MinHeight);
    ApplyWindowSize(width, height);
    Center();
    if (IsFullScreen() != fullScreen) ToggleFullScreen();
    Show();
    // The borders may be known only now that the window is shown, so the size fitted before is
    // checked again.
    FitWindowedSizeToFrame();
    const uint32_t flags = Flags();
    // A full-screen window is not maximised here; the wish stays in maximized_.preference.
    if (maximized && (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) == 0)
        SDL_MaximizeWindow(window_);
    RefreshSurface();
    Log::Write(*Logger(), SdlWindowServiceLog::Resolution, windowWidth_, windowHeight_, pixelWidth_,
               pixelHeight_, static_cast<double>(pixelWidth_) / windowWidth_, IsFullScreen());
}

void SdlWindowService::ApplyWindowSize(int32_t width, int32_t height) {
    const auto [fittedWidth, fittedHeight] = FitToDisplay(width, height);
    // Set before SDL is asked, so that the refresh below compares against the new size. In full
    // screen the size is just remembered, and FitWindowedSizeToFrame applies it on the way back.
    windowedWidth_ = fittedWidth;
    windowedHeight_ = fittedHeight;
    if (!IsFullScreen()) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    RefreshSurface();
    SavePreferences();
}

void SdlWindowService::Center() {
    if (IsFullScreen()) return;
    // The macro packs the display index into the position, which is why one value serves for both
    // x and y and the window stays on its own display.
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(DisplayIndex()));
    SDL_SetWindowPosition(window_, centred, centred);
}

void SdlWindowService::FitWindowedSizeToFrame() {
    // Before ApplyWindowSize has run there is no windowed size, and fitting 0 would invent one.
    if (windowedWidth_ <= 0) return;
    if ((Flags() & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) return;
    const auto [fittedWidth, fittedHeight] = FitToDisplay(windowedWidth_, windowedHeight_);
    // Tells whether the remembered size had to shrink or grow. Only then is the window centred
    // again; a window that merely has to be set back to its remembered size keeps its place.
    const bool changed = fittedWidth != windowedWidth_ || fittedHeight != windowedHeight_;
    windowedWidth_ = fittedWidth;
    windowedHeight_ = fittedHeight;
    int actualWidth = 0;
    int actualHeight = 0;
    SDL_GetWindowSize(window_, &actualWidth, &actualHeight);
    if (actualWidth != windowedWidth_ || actualHeight != windowedHeight_)
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    if (changed) Center();
}

void SdlWindowService::Show() {
    SDL_ShowWindow(window_);
}

void SdlWindowService::ToggleFullScreen() {
    // Read before the request, since it picks the direction. The steps after it ask SDL again, so
    // when the request is refused the state saved and logged is the one the window really has.
    const bool wasFullScreen = IsFullScreen();
    // Full screen on the desktop's own mode: no mode switch, the game scales to the surface.
    Request(SDL_SetWindowFullscreen(window_, wasFullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0,
            "fullscreen");
    if (wasFullScreen) FitWindowedSizeToFrame();
    RefreshSurface();
    SavePreferences();
    Log::Write(*Logger(), SdlWindowServiceLog::FullScreenChanged, IsFullScreen(), windowWidth_,
               windowHeight_);
}

void SdlWindowService::RefreshSurface() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    int pixelWidth = 0;
    int pixelHeight = 0;
    // The renderer's output is the surface the game draws on; without one the window's own pixels.
    SDL_Renderer* renderer = SDL_GetRenderer(window_);
    if (!renderer || SDL_GetRendererOutputSize(renderer, &pixelWidth, &pixelHeight) != 0)
        SDL_GetWindowSizeInPixels(window_, &pixelWidth, &pixelHeight);
    // Leaves the last good sizes in place, which keeps the divisions here and in MapWindowToView
    // away from zero.
    if (width <= 0 || height <= 0 || pixelWidth <= 0 || pixelHeight <= 0) return;
    windowWidth_ = width;
    windowHeight_ = height;
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    Log::Write(*Logger(), SdlWindowServiceLog::SurfaceChanged, width, height, pixelWidth, pixelHeight);

    const uint32_t flags = Flags();
    const MaximizedState before = maximized_;
    // Updated before either save below, because SavePreferences also writes the preference: a
    // window restored and resized in one refresh is saved once, with both values right.
    maximized_ = NextMaximizedState(maximized_, flags, width, height, windowedWidth_, windowedHeight_);
    const bool plainWindow =
        (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) == 0;
    if (plainWindow && (width != windowedWidth_ || height != windowedHeight_)) {
        windowedWidth_ = width;
        windowedHeight_ = height;
        SavePreferences();
    } else if (maximized_.preference != before.preference) {
        SavePreferences();
    }
    GameLifecycle::OnSurfaceChanged(pixelWidth, pixelHeight,
                                    static_cast<float>(pixelWidth) / static_cast<float>(width));
}

// With a 1280x720 window of 2560x1440 pixels and a viewport starting at (320, 0), the point (400,
// 100) gives (480, 200). A point left of the viewport comes out negative: x = 100 gives -120.
Vector SdlWindowService::MapWindowToView(float x, float y) const {
    if (windowWidth_ <= 0) throw std::invalid_argument("windowWidth");
    if (windowHeight_ <= 0) throw std::invalid_argument("windowHeight");
    const Rectangle& viewport = ScreenPresentation::Current().SurfaceRect;
    return {x * static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_) - viewport.x,
            y * static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_) - viewport.y};
}

// Writes the windowed size rather than the current one, so that leaving full screen in a later run
// has a sensible size to return to.
void SdlWindowService::SavePreferences() {
    Preferences::SetIntForKey(windowedWidth_, WidthKey, false);
    Preferences::SetIntForKey(windowedHeight_, HeightKey, false);
    Preferences::SetBooleanForKey(maximized_.preference, MaximizedKey, false);
    Preferences::SetBooleanForKey(IsFullScreen(), FullScreenKey, false);
    Preferences::RequestSave();
}

}  // namespace corvx

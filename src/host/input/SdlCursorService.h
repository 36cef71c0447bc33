// The game's own pointer: the normal and pressed cursor images in place of the system pointer, sharp on
// high-density displays, shown and hidden as the game asks; and the clear-input operation the game calls
// when a level is shown. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Log.h"
#include "platform/ICursorService.h"

struct SDL_Surface;
struct SDL_Cursor;

namespace corvx {

class SdlCursorServiceLog {
public:
    static constexpr LogEvent CursorUnavailable{
        4605, "CursorUnavailable", LogLevel::Warning,
        "The game's cursor cannot be shown, the system pointer stays: {Reason}"};
};

class SdlCursorService : public ICursorService {
public:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const;
    };
    using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

    // Larger cursor images are refused as undecodable.
    static constexpr int32_t MaxImageSide = 1024;

    // `clearInput` is what ResetInput runs: the input router's ClearInput.
    explicit SdlCursorService(std::function<void()> clearInput);
    ~SdlCursorService() override;
    SdlCursorService(const SdlCursorService&) = delete;
    SdlCursorService& operator=(const SdlCursorService&) = delete;

    // A service with both images loaded; raises what Load raises.
    static std::shared_ptr<SdlCursorService> Create(std::function<void()> clearInput,
                                                    const std::string& normalPath,
                                                    const std::string& pressedPath);

    // Decodes both images; a missing, undecodable or oversized file raises std::runtime_error whose message
    // is its path, and the images loaded before stay. Cursors are built on the next visible Update.
    void Load(const std::string& normalPath, const std::string& pressedPath);
    // Once per presented frame: while visible shows the pressed or the normal cursor.
    void Update(bool pressed);
    void Dispose();

    void Visible(bool visible) override;
    void ResetInput() override;
    bool IsVisible() const { return visible_; }

    // Half of each side, halves rounded to the even neighbour, at least 1: the cursor's nominal size for
    // an image drawn at twice that size.
    static int32_t GetBaseSize(int32_t side);
    // The image resampled to width x height (bicubic, Mitchell filter B = C = 1/3) as an ARGB8888 surface
    // that owns its pixels. Raises std::runtime_error with SDL's text when SDL cannot make the surface.
    static Surface ToSurface(SDL_Surface* image, int32_t width, int32_t height);
    // The cursor for an image at the given pixel scale: the full image on high-density displays
    // (scale 1.5 or more), else the image at its base size; the hot spot is the top-left corner.
    static SDL_Cursor* CreateCursor(SDL_Surface* image, float pixelScale);

private:
    void DisposeCursors();

    std::function<void()> clearInput_;
    Surface normalImage_;
    Surface pressedImage_;
    SDL_Cursor* normalCursor_ = nullptr;
    SDL_Cursor* pressedCursor_ = nullptr;
    bool builtForHighDensity_ = false;
    bool visible_ = false;
    bool unavailable_ = false;  // cursor creation failed once; the system pointer stays
};

}  // namespace corvx

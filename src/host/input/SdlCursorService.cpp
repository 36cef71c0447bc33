// Cursor images decoded with libpng, resampled with a Mitchell filter and turned into SDL cursors.
#include "host/input/SdlCursorService.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/BoundedFile.h"
#include "core/ImageHeader.h"
#include "core/ScreenPresentation.h"
#include "render/PngCodec.h"

namespace corvx {

namespace {

// Pixel scale from which the full-size image is used.
constexpr float HighDensityScale = 1.5f;

// Piecewise cubic that is zero from distance 2 outward. At 0 it gives 8/9 and at 1 it gives 1/18,
// so a sample that lands exactly on a pixel takes 8/9 + 2 * 1/18 = 1 from its neighbourhood.
// Between 1 and 2 it dips below zero (about -0.035 at 1.5), which sharpens edges but lets sums
// overshoot; ToSurface clamps for that reason.
double Mitchell(double x) {
    constexpr double B = 1.0 / 3.0;
    constexpr double C = 1.0 / 3.0;
    x = std::abs(x);
    if (x < 1) return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
    if (x < 2)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
                (8 * B + 24 * C)) /
               6;
    return 0;
}

// One axis of a separable resample: for each output sample, the source indices and their weights.
struct Tap {
    // Parallel to `weight`: entry t of both describes one contribution. An index may occur more
    // than once near an edge.
    std::vector<int> index;
    std::vector<double> weight;
};

// Both sizes must be at least 1. Example for 64 to 32: scale and stretch are 2, so output 0 has
// its centre at 0.5 and the loop runs from -4 to 5. The two ends weigh nothing, which leaves -3 to
// 4, with the negative indices folded onto pixel 0.
std::vector<Tap> Taps(int source, int target) {
    const double scale = static_cast<double>(source) / target;
    const double stretch = std::max(scale, 1.0);  // widen the filter when shrinking
    std::vector<Tap> taps(static_cast<size_t>(target));
    for (int out = 0; out < target; ++out) {
        // Pixel centres lie at half positions, so the halves keep both images aligned; without
        // them the result would shift towards one corner.
        const double centre = (out + 0.5) * scale - 0.5;
        const int first = static_cast<int>(std::floor(centre - 2 * stretch));
        const int last = static_cast<int>(std::ceil(centre + 2 * stretch));
        double total = 0;
        Tap& tap = taps[static_cast<size_t>(out)];
        for (int i = first; i <= last; ++i) {
            const double w = Mitchell((i - centre) / stretch);
            if (w == 0) continue;
            // Past the border the edge pixel is repeated, so every index stays valid for the
            // source.
            tap.index.push_back(std::clamp(i, 0, source - 1));
            tap.weight.push_back(w);
            total += w;
        }
        // Stretching and sampling off centre move the sum away from 1. Dividing by it keeps a flat
        // area at exactly its own value, without darkening or brightening.
        if (total != 0)
            for (double& w : tap.weight) w /= total;
    }
    return taps;
}

// Expects a 32-bit surface that the caller has locked. The pitch counts bytes and may include
// padding, so the row is found in bytes before the cast to pixels.
uint32_t PixelAt(const SDL_Surface* surface, int x, int y) {
    const auto* row =
        static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x];
}

}  // namespace

void SdlCursorService::SurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

SdlCursorService::SdlCursorService(std::function<void()> clearInput) : clearInput_(std::move(clearInput)) {}

SdlCursorService::~SdlCursorService() {
    Dispose();
}

std::shared_ptr<SdlCursorService> SdlCursorService::Create(std::function<void()> clearInput,
                                                           const std::string& normalPath,
                                                           const std::string& pressedPath) {
    auto service = std::make_shared<SdlCursorService>(std::move(clearInput));
    service->Load(normalPath, pressedPath);
    return service;
}

int32_t SdlCursorService::GetBaseSize(int32_t side) {
    // Examples: 48 gives 24, 5 gives 2 (from 2.5), 7 gives 4 (from 3.5), and 1 gives 0, raised to
    // 1.
    return std::max(1, static_cast<int32_t>(std::nearbyint(side / 2.0)));  // the default mode rounds to even
}

// Filters in two passes, across and then down, so a pixel costs the sum of both tap counts instead
// of their product. The passes work in doubles and round only when the final pixel is packed. A
// null image or a size below 1 raises std::invalid_argument.
SdlCursorService::Surface SdlCursorService::ToSurface(SDL_Surface* image, int32_t width, int32_t height) {
    if (!image || width < 1 || height < 1) throw std::invalid_argument("A cursor needs an image and a size.");
    // Converting first fixes the channel order that the shifts below rely on, whatever format the
    // caller's image has, and leaves that image untouched.
    Surface source(SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!source || SDL_LockSurface(source.get()) != 0) throw std::runtime_error(SDL_GetError());
    const int sw = source->w;
    const int sh = source->h;
    // Premultiplied while filtering, so transparent pixels lend no colour to the edges.
    std::vector<double> premultiplied(static_cast<size_t>(sw) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            const uint32_t p = PixelAt(source.get(), x, y);
            // Example: 0x80FF0000 has a = 128/255, so red is stored as 128 and alpha as 128. The
            // second pass divides again, 128 * 255 / 128, and gets the full red of 255 back.
            const double a = (p >> 24) / 255.0;
            double* out = &premultiplied[(static_cast<size_t>(y) * sw + x) * 4];
            out[0] = ((p >> 16) & 0xFF) * a;
            out[1] = ((p >> 8) & 0xFF) * a;
            out[2] = (p & 0xFF) * a;
            out[3] = a * 255.0;
        }
    }
    SDL_UnlockSurface(source.get());

    // The taps depend only on the sizes, so one set serves every row and another every column.
    const std::vector<Tap> across = Taps(sw, width);
    const std::vector<Tap> down = Taps(sh, height);
    // Already at the target width but still at the source height; the second pass reads it by
    // source row. It must start at zero because the first pass adds into it.
    std::vector<double> rows(static_cast<size_t>(width) * sh * 4, 0.0);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < width; ++x) {
            const Tap& tap = across[static_cast<size_t>(x)];
            double* out = &rows[(static_cast<size_t>(y) * width + x) * 4];
            for (size_t t = 0; t < tap.index.size(); ++t) {
                const double* in = &premultiplied[(static_cast<size_t>(y) * sw + tap.index[t]) * 4];
                for (int c = 0; c < 4; ++c) out[c] += in[c] * tap.weight[t];
            }
        }
    }
    Surface result(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!result) throw std::runtime_error(SDL_GetError());
    for (int y = 0; y < height; ++y) {
        auto* target = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(result->pixels) +
                                                   static_cast<ptrdiff_t>(y) * result->pitch);
        const Tap& tap = down[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (size_t t = 0; t < tap.index.size(); ++t) {
                const double* in = &rows[(static_cast<size_t>(tap.index[t]) * width + x) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += in[c] * tap.weight[t];
            }
            // The filter's negative lobes can push alpha slightly below 0 or above 255, which
            // would spill into other channels when packed.
            const double alpha = std::clamp(sum[3], 0.0, 255.0);
            const auto channel = [&](double premultipliedValue) {
                // A fully transparent pixel has no colour to recover, and dividing by its alpha
                // would be a division by zero.
                if (alpha <= 0) return uint32_t{0};
                // Colour can overshoot its alpha after filtering, so the quotient is clamped
                // before it is rounded to eight bits.
                return static_cast<uint32_t>(
                    std::lround(std::clamp(premultipliedValue * 255.0 / alpha, 0.0, 255.0)));
            };
            target[x] = static_cast<uint32_t>(std::lround(alpha)) << 24 | channel(sum[0]) << 16 |
                        channel(sum[1]) << 8 | channel(sum[2]);
        }
    }
    return result;
}

// Example: a 48 x 48 image gives a 24 x 24 cursor at scale 1.25 and a 48 x 48 one at 1.5. The
// image must not be null, since its size is read first. The caller owns the returned cursor and
// frees it with SDL_FreeCursor; a failure raises std::runtime_error.
SDL_Cursor* SdlCursorService::CreateCursor(SDL_Surface* image, float pixelScale) {
    const bool highDensity = pixelScale >= HighDensityScale;
    const int32_t width = highDensity ? image->w : GetBaseSize(image->w);
    const int32_t height = highDensity ? image->h : GetBaseSize(image->h);
    Surface surface = ToSurface(image, width, height);
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface.get(), 0, 0);
    if (!cursor) throw std::runtime_error(SDL_GetError());
    return cursor;
}

void SdlCursorService::Load(const std::string& normalPath, const std::string& pressedPath) {
    const auto decode = [](const std::string& path) {
        // Bounded and its header checked before the decoder allocates for the size it claims; every
        // refusal names the file alone, like a picture that does not decode.
        std::string bytes;
        try {
            bytes = BoundedFile::Read(path, BoundedFile::ContentFileLimit);
            const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            const ImageHeader::Size claimed = ImageHeader::CheckPng(data, path);
            if (claimed.width > MaxImageSide || claimed.height > MaxImageSide) throw std::runtime_error(path);
        } catch (const std::exception&) {
            throw std::runtime_error(path);
        }
        DecodedImage image;
        try {
            image = PngCodec::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        } catch (const std::exception&) {
            throw std::runtime_error(path);
        }
        // A cursor is a small picture; anything bigger is not one of ours.
        if (image.width > MaxImageSide || image.height > MaxImageSide) throw std::runtime_error(path);
        // This surface only borrows the pixels of `image`, so it must not outlive the lambda. The
        // conversion below makes a copy that owns its memory, and that copy is what gets returned.
        Surface decoded(SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                           image.width * 4, SDL_PIXELFORMAT_ABGR8888));
        if (!decoded) throw std::runtime_error(path);
        Surface converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) throw std::runtime_error(path);
        return converted;
    };
    // Both files are decoded into locals before any member changes, so a failure in the second one
    // leaves the service as it was.
    Surface normal = decode(normalPath);
    Surface pressed = decode(pressedPath);
    // Cursors built from the old images would otherwise stay in use, because Update builds only
    // when there are none. Clearing `unavailable_` also gives cursor creation another try after an
    // earlier failure.
    DisposeCursors();
    normalImage_ = std::move(normal);
    pressedImage_ = std::move(pressed);
    unavailable_ = false;
}

// Builds the cursors on the first visible call, then only selects between them. It does nothing
// while hidden, before Load, after Dispose or once creation has failed.
void SdlCursorService::Update(bool pressed) {
    if (!visible_ || !normalImage_ || !pressedImage_ || unavailable_) return;
    const float scale = ScreenPresentation::Current().HostScale;
    // Only crossing the threshold forces a rebuild: going from 1.25 to 2 does, going from 1.5 to 2
    // does not, since both use the full image.
    if (normalCursor_ && builtForHighDensity_ != (scale >= HighDensityScale)) DisposeCursors();
    try {
        if (!normalCursor_) {
            // Held in a local until the pressed cursor exists too. The members are thus set as a
            // pair or not at all, and a set `normalCursor_` implies a usable `pressedCursor_`.
            SDL_Cursor* normal = CreateCursor(normalImage_.get(), scale);
            try {
                pressedCursor_ = CreateCursor(pressedImage_.get(), scale);
            } catch (...) {
                SDL_FreeCursor(normal);
                throw;
            }
            normalCursor_ = normal;
            builtForHighDensity_ = scale >= HighDensityScale;
        }
    } catch (const std::exception& ex) {
        // Video drivers without cursors (offscreen, dummy) land here; the game goes on with the system one.
        unavailable_ = true;
        Log::Write(*Log::For("Sdl.Host"), SdlCursorServiceLog::CursorUnavailable, ex.what());
        return;
    }
    SDL_SetCursor(pressed ? pressedCursor_ : normalCursor_);
    SDL_ShowCursor(SDL_ENABLE);
}

// Takes effect at once, but the game's image is chosen by the next Update; hiding keeps the built
// cursors for later.
void SdlCursorService::Visible(bool visible) {
    visible_ = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlCursorService::ResetInput() {
    if (clearInput_) clearInput_();
}

// Leaves the images alone, so Update can build the cursors again from them.
void SdlCursorService::DisposeCursors() {
    if (normalCursor_) {
        // Either of the two cursors may be the active one, so SDL is switched to its default
        // before they are freed. SDL owns the default cursor, which is why it is not freed here.
        if (SDL_Cursor* fallback = SDL_GetDefaultCursor()) SDL_SetCursor(fallback);
        SDL_FreeCursor(normalCursor_);
        normalCursor_ = nullptr;
    }
    if (pressedCursor_) {
        SDL_FreeCursor(pressedCursor_);
        pressedCursor_ = nullptr;
    }
}

// Without images Update returns early, so later calls are harmless, and a new Load brings the
// service back to use.
void SdlCursorService::Dispose() {
    DisposeCursors();
    normalImage_.reset();
    pressedImage_.reset();
}

}  // namespace corvx

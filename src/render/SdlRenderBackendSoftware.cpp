// The software driver's drawing by the engine's rasteriser straight into the window's pixels: SDL's own
// triangle rasteriser samples the nearest texel and fills several times slower, and its blitter has no
// fast path from the pictures' byte order to the window's, which made turned and scaled pictures (the
// menu's turning shadow) and full-window translucent layers the frame's whole cost.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/SdlRenderBackend.h"
#include "render/SdlTexture.h"
#include "render/software/RasterHelper.h"
#include "render/software/SoftwareRasterizer.h"

namespace corvx {

namespace {

// The channel layout of a 32-bit surface or texture format the rasteriser reads and writes: red in the
// low byte (true) or in the third (false); nothing for any other layout.
std::optional<bool> RedLow(uint32_t rmask, uint32_t gmask, uint32_t bmask, uint32_t amask) {
    if (gmask != 0x0000FF00u || (amask != 0 && amask != 0xFF000000u)) return std::nullopt;
    if (rmask == 0x000000FFu && bmask == 0x00FF0000u) return true;
    if (rmask == 0x00FF0000u && bmask == 0x000000FFu) return false;
    return std::nullopt;
}

std::optional<RasterBlend> ToRasterBlend(SDL_BlendMode mode) {
    switch (mode) {
        case SDL_BLENDMODE_NONE:
            return RasterBlend::Copy;
        case SDL_BLENDMODE_BLEND:
            return RasterBlend::Over;
        case SDL_BLENDMODE_ADD:
            return RasterBlend::Add;
        default:
            return std::nullopt;
    }
}

}  // namespace

struct SdlRenderBackend::WindowPixels {
    RasterPixels target;
    RasterPixels texels;
    SDL_Texture* texture = nullptr;  // locked while open
    SDL_Surface* surface = nullptr;  // locked while open, when it must be
    RasterBlend blend = RasterBlend::Over;
    RasterFilter filter = RasterFilter::Bilinear;
    RasterClip clip;
};

bool SdlRenderBackend::OpenWindowPixels(SDL_Texture* texture, WindowPixels& pixels) {
    if (checkedRenderer_ != renderer_) {
        checkedRenderer_ = renderer_;
        SDL_RendererInfo info{};
        windowPixelsReachable_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                                 std::strcmp(info.name, "software") == 0 && SDL_RenderGetWindow(renderer_);
    }
    // Only the window itself, unscaled: a target texture or a renderer scale is left to SDL.
    if (!windowPixelsReachable_ || SDL_GetRenderTarget(renderer_)) return false;
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (scaleX != 1 || scaleY != 1 || viewport.x != 0 || viewport.y != 0) return false;

    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (texture ? SDL_GetTextureBlendMode(texture, &mode) != 0
                : SDL_GetRenderDrawBlendMode(renderer_, &mode) != 0)
        return false;
    const std::optional<RasterBlend> blend = ToRasterBlend(mode);
    if (!blend) return false;
    pixels.blend = *blend;

    SDL_Surface* window = SDL_GetWindowSurface(SDL_RenderGetWindow(renderer_));
    if (!window || window->format->BytesPerPixel != 4) return false;
    const std::optional<bool> windowRedLow =
        RedLow(window->format->Rmask, window->format->Gmask, window->format->Bmask, window->format->Amask);
    if (!windowRedLow) return false;

    pixels.texels = {};
    pixels.filter = RasterFilter::Bilinear;
    if (texture) {
        uint32_t format = 0;
        int access = 0;
        if (SDL_QueryTexture(texture, &format, &access, &pixels.texels.width, &pixels.texels.height) != 0 ||
            access != SDL_TEXTUREACCESS_STREAMING)
            return false;
        int bpp = 0;
        uint32_t r = 0, g = 0, b = 0, a = 0;
        if (!SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) || bpp != 32) return false;
        const std::optional<bool> redLow = RedLow(r, g, b, a);
        if (!redLow) return false;
        pixels.texels.redLow = *redLow;
        SDL_ScaleMode scale = SDL_ScaleModeLinear;
        SDL_GetTextureScaleMode(texture, &scale);
        pixels.filter = scale == SDL_ScaleModeNearest ? RasterFilter::Nearest : RasterFilter::Bilinear;
    }

    // What SDL was asked to draw before lands first. Locking a streaming texture of the software
    // renderer hands out its own pixels, not a copy.
    SDL_RenderFlush(renderer_);
    void* texels = nullptr;
    if (texture && SDL_LockTexture(texture, nullptr, &texels, &pixels.texels.pitch) != 0) return false;
    pixels.texels.pixels = static_cast<uint8_t*>(texels);
    pixels.texture = texture;
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) {
        if (texture) SDL_UnlockTexture(texture);
        pixels.texture = nullptr;
        return false;
    }
    pixels.surface = window;
    pixels.target = {static_cast<uint8_t*>(window->pixels), window->w, window->h, window->pitch,
                     *windowRedLow};
    pixels.clip = {0, 0, window->w, window->h};
    if (const std::optional<PixelRect> rect = EffectiveClip())
        pixels.clip = {rect->x, rect->y, rect->x + rect->w, rect->y + rect->h};
    return true;
}

void SdlRenderBackend::CloseWindowPixels(WindowPixels& pixels) {
    if (pixels.surface && SDL_MUSTLOCK(pixels.surface)) SDL_UnlockSurface(pixels.surface);
    if (pixels.texture) SDL_UnlockTexture(pixels.texture);
    pixels.surface = nullptr;
    pixels.texture = nullptr;
}

void SdlRenderBackend::DrawInHalves(const WindowPixels& pixels, std::span<const BatchVertex> vertices,
                                    double area, const std::function<void(const RasterClip&)>& draw) {
    if (!rasterHelperChecked_) {
        rasterHelperChecked_ = true;
        if (RasterHelper::Useful()) rasterHelper_ = std::make_unique<RasterHelper>();
    }
    if (!rasterHelper_ || vertices.empty()) {
        draw(pixels.clip);
        return;
    }
    // The rows the triangles reach, cut in the middle.
    float top = vertices[0].y, bottom = vertices[0].y;
    for (size_t i = 0; i < vertices.size() / 3 * 3; ++i) {
        top = std::min(top, vertices[i].y);
        bottom = std::max(bottom, vertices[i].y);
    }
    const double first = std::max<double>(top, pixels.clip.top),
                 last = std::min<double>(bottom, pixels.clip.bottom);
    if (!(first < last)) {
        draw(pixels.clip);
        return;
    }
    // Both halves read the same pictures, which nothing writes meanwhile: a prepared picture is compared
    // with its texels by the first only.
    preparedPictures_.BeginRound();
    rasterHelper_->DrawSplit(pixels.clip, static_cast<int>((first + last) / 2), area, draw);
    preparedPictures_.EndRound();
}

bool SdlRenderBackend::RasterizeInWindow(SDL_Texture* texture, const std::vector<BatchVertex>& vertices,
                                         double area) {
    WindowPixels pixels;
    if (!OpenWindowPixels(texture, pixels)) return false;
    DrawInHalves(pixels, vertices, area, [&](const RasterClip& clip) {
        SoftwareRasterizer::DrawTriangles(pixels.target, texture ? &pixels.texels : nullptr, vertices,
                                          pixels.blend, pixels.filter, clip, &preparedPictures_);
    });
    CloseWindowPixels(pixels);
    return true;
}

bool SdlRenderBackend::ClearAroundLeadingBlits(const WindowPixels& pixels) {
    const RasterClip& clip = pixels.clip;
    const int width = pixels.target.width, height = pixels.target.height;
    if (!pendingClear_ || !batchTexture_ || !pixels.surface || pixels.blend == RasterBlend::Add ||
        clip.left > 0 || clip.top > 0 || clip.right < width || clip.bottom < height)
        return false;
    // The batch's first steps, as long as each is a blit, each cut to the part of it that replaces every
    // pixel it reaches: a copy whole, else (an opaque colour over the texels) the part whose texels are all
    // opaque, found by cutting up to two texels off every side (a picture shrunk at upload keeps a
    // see-through edge there).
    constexpr size_t kMostRects = 4;
    constexpr int kMostCut = 2;
    RasterClip rects[kMostRects];
    size_t count = 0;
    for (const RasterStep& step : rasterSteps_) {
        if (!step.blit || count == kMostRects) break;
        const RasterRect& s = step.source;
        if (s.x < 0 || s.y < 0 || s.x + s.w > pixels.texels.width || s.y + s.h > pixels.texels.height) break;
        int cut = 0;
        if (pixels.blend != RasterBlend::Copy) {
            if (step.color.a != 255) break;
            while (cut <= kMostCut &&
                   !batchTexture_->Alpha().Opaque({s.x + cut, s.y + cut, s.x + s.w - cut, s.y + s.h - cut}))
                ++cut;
            if (cut > kMostCut) break;
        }
        // Cut alike on every side, the same pixels are cut whichever way the blit is turned over.
        rects[count++] = {step.x + cut, step.y + cut, step.x + s.w - cut, step.y + s.h - cut};
    }
    if (count == 0) return false;
    // The window cut into cells along the rectangles' edges: the cells in none of them are cleared.
    std::vector<int> xs{0, width}, ys{0, height};
    for (size_t i = 0; i < count; ++i) {
        xs.insert(xs.end(), {std::clamp(rects[i].left, 0, width), std::clamp(rects[i].right, 0, width)});
        ys.insert(ys.end(), {std::clamp(rects[i].top, 0, height), std::clamp(rects[i].bottom, 0, height)});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    const Color c = *pendingClear_;
    // Filled as SDL fills the window for a clear (streaming past the caches), over the whole window.
    const uint32_t fill = SDL_MapRGBA(pixels.surface->format, c.R, c.G, c.B, c.A);
    SDL_SetClipRect(pixels.surface, nullptr);
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) continue;
            bool covered = false;
            for (size_t k = 0; k < count && !covered; ++k)
                covered = rects[k].left <= xs[i] && rects[k].right >= xs[i + 1] && rects[k].top <= ys[j] &&
                          rects[k].bottom >= ys[j + 1];
            if (covered) continue;
            const SDL_Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            SDL_FillRect(pixels.surface, &cell, fill);
        }
    }
    pendingClear_.reset();
    ++stats_.clearsSkipped;
    return true;
}

bool SdlRenderBackend::DrawBatchInWindow(SDL_Texture* texture) {
    WindowPixels pixels;
    if (!OpenWindowPixels(texture, pixels)) return false;
    // The batch as steps: straight rectangles of whole texels copied texel for pixel (mirrored ones too),
    // the runs of quads between them (turned, stretched or between texels) drawn as triangles, filtered.
    rasterSteps_.clear();
    size_t pending = 0;
    const auto endRun = [&](size_t end) {
        if (end > pending) rasterSteps_.push_back({pending, end, {}, 0, 0, {}, false, {}});
        pending = end;
    };
    for (size_t i = 0; i + 6 <= batch_.size(); i += 6) {
        PixelRect source{}, destination{};
        RasterMirror mirror;
        const BlitPlan plan = PlanBlit(&batch_[i], source, destination, &mirror);
        if (plan == BlitPlan::None ||
            (plan == BlitPlan::Copy && (source.w != destination.w || source.h != destination.h)))
            continue;
        endRun(i);
        pending = i + 6;
        if (plan == BlitPlan::Nothing) continue;
        const BatchVertex& v = batch_[i];
        rasterSteps_.push_back({i,
                                i + 6,
                                {source.x, source.y, source.w, source.h},
                                destination.x,
                                destination.y,
                                {v.r, v.g, v.b, v.a},
                                true,
                                mirror});
        ++stats_.blits;
    }
    endRun(batch_.size() / 3 * 3);
    if (pendingClear_ && !ClearAroundLeadingBlits(pixels)) {
        // The clear goes first, through SDL, for which the window's pixels are let go.
        CloseWindowPixels(pixels);
        ApplyPendingClear();
        if (!OpenWindowPixels(texture, pixels)) return false;
    }
    const double area = CountArea(batch_);
    DrawInHalves(pixels, batch_, area, [&](const RasterClip& clip) {
        for (const RasterStep& step : rasterSteps_) {
            if (step.blit)
                SoftwareRasterizer::Blit(pixels.target, pixels.texels, step.source, step.x, step.y,
                                         step.color, pixels.blend, clip, step.mirror);
            else
                SoftwareRasterizer::DrawTriangles(
                    pixels.target, &pixels.texels,
                    std::span<const BatchVertex>(batch_.data() + step.begin, step.end - step.begin),
                    pixels.blend, pixels.filter, clip, &preparedPictures_);
        }
    });
    CloseWindowPixels(pixels);
    ++stats_.flushes;
    stats_.vertices += static_cast<int64_t>(batch_.size());
    return true;
}

// ---- The frame's leading layers

bool SdlRenderBackend::LeadingLayer::operator==(const LeadingLayer& other) const {
    const auto sameClip = [](const std::optional<PixelRect>& a, const std::optional<PixelRect>& b) {
        return a.has_value() == b.has_value() &&
               (!a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h));
    };
    return texture == other.texture && revision == other.revision && blendMode == other.blendMode &&
           scaleMode == other.scaleMode && sameClip(clip, other.clip) && clear == other.clear &&
           windowWidth == other.windowWidth && windowHeight == other.windowHeight &&
           vertices.size() == other.vertices.size() &&
           std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(BatchVertex)) == 0;
}

bool SdlRenderBackend::LeaveToKeptLayers(SDL_Texture* texture) {
    const double window = static_cast<double>(outputWidth_) * outputHeight_;
    // Only where the rasteriser is known to reach the window's pixels. The first layer is the frame's
    // first draw, over its clear (or covering the window, the clear left out).
    const bool layer = batchTexture_ && batchTexture_->TracksTexels() && checkedRenderer_ == renderer_ &&
                       windowPixelsReachable_ && !SDL_GetRenderTarget(renderer_) && window > 0 &&
                       frameLayers_.size() < kMostLeadingLayers;
    if (!layer) {
        EndLeadingLayers();
        return false;
    }
    LeadingLayer next;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureScaleMode(texture, &scale);
    next.texture = batchTexture_;
    next.revision = batchTexture_->Revision();
    next.blendMode = blend;
    next.scaleMode = scale;
    next.clip = EffectiveClip();
    next.clear = pendingClear_;
    next.windowWidth = outputWidth_;
    next.windowHeight = outputHeight_;
    next.vertices = batch_;
    const size_t at = frameLayers_.size();
    if (leftToKept_ == at && at < keptLayers_.size() && next == keptLayers_[at]) {
        frameLayers_.push_back(std::move(next));
        ++leftToKept_;
        pendingClear_.reset();  // in the copy
        ++stats_.layersKept;
        return true;
    }
    // Parted from the kept layers (or past them all): what was left to the copy goes into the window now;
    // the frame's leading layers go on.
    PutKeptInWindow();
    // The window holds this frame's layers so far: kept when the last frame drew them too and this one
    // parts from the last frame's.
    if (!(at < lastLayers_.size() && next == lastLayers_[at])) KeepSteadyLayers();
    frameLayers_.push_back(std::move(next));
    return false;
}

void SdlRenderBackend::PutKeptInWindow() {
    const size_t left = leftToKept_;
    if (left == 0) return;
    leftToKept_ = 0;
    if (left == keptLayers_.size() && CopyWindow(false)) return;
    // Only some of them: drawn after all, in order.
    for (size_t i = 0; i < left; ++i) DrawLeadingLayer(keptLayers_[i]);
}

void SdlRenderBackend::KeepSteadyLayers() {
    if (steadyChecked_) return;
    steadyChecked_ = true;
    const size_t count = frameLayers_.size();
    if (count == 0 || lastLayers_.size() < count) return;
    for (size_t i = 0; i < count; ++i)
        if (!(frameLayers_[i] == lastLayers_[i])) return;
    // The ones kept already.
    if (keptLayers_.size() == count &&
        std::equal(keptLayers_.begin(), keptLayers_.end(), frameLayers_.begin()))
        return;
    // Over the same first layer, fewer layers than those kept replace them only a while after they were
    // kept: a layer that changes every other frame would otherwise have the window copied in every frame.
    if (!keptLayers_.empty() && keptLayers_.front() == frameLayers_.front() && count < keptLayers_.size() &&
        frame_ - keptFrame_ < kFramesBetweenKeeping)
        return;
    // Kept only where drawing them costs more than the copy: they cover the window about once over.
    double area = 0;
    for (size_t i = 0; i < count; ++i) area += TriangleArea(frameLayers_[i].vertices);
    if (area < kLeadingLayersMinCover * outputWidth_ * outputHeight_) return;
    keptLayers_.assign(frameLayers_.begin(), frameLayers_.begin() + static_cast<std::ptrdiff_t>(count));
    keptFrame_ = frame_;
    if (!CopyWindow(true)) keptLayers_.clear();
}

void SdlRenderBackend::EndLeadingLayers() {
    if (!leadingOpen_) return;
    leadingOpen_ = false;
    PutKeptInWindow();
    KeepSteadyLayers();
    lastLayers_ = std::move(frameLayers_);
    frameLayers_.clear();
}

void SdlRenderBackend::DrawLeadingLayer(const LeadingLayer& layer) {
    SDL_Texture* texture = layer.texture->Texture();
    if (!texture) return;
    // Drawn as it was asked for: the batch's state, the texture's modes and the clip put back after.
    std::vector<BatchVertex> batch = std::move(batch_);
    std::shared_ptr<SdlTexture> batchTexture = std::move(batchTexture_);
    const std::optional<Color> clear = pendingClear_;
    const std::optional<PixelRect> scissor = scissor_, textClip = textClip_;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureScaleMode(texture, &scale);
    SDL_SetTextureBlendMode(texture, static_cast<SDL_BlendMode>(layer.blendMode));
    SDL_SetTextureScaleMode(texture, static_cast<SDL_ScaleMode>(layer.scaleMode));
    batch_ = layer.vertices;
    batchTexture_ = layer.texture;
    pendingClear_ = layer.clear;
    scissor_ = layer.clip;
    textClip_.reset();
    if (!DrawBatchInWindow(texture)) {
        ApplyPendingClear();
        DrawGeometry(texture, batch_);
    }
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureScaleMode(texture, scale);
    batch_ = std::move(batch);
    batchTexture_ = std::move(batchTexture);
    pendingClear_ = clear;
    scissor_ = scissor;
    textClip_ = textClip;
}

bool SdlRenderBackend::CopyWindow(bool into) {
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->format->BytesPerPixel != 4) return false;
    // What SDL was asked to draw before lands first.
    SDL_RenderFlush(renderer_);
    const size_t rowBytes = static_cast<size_t>(surface->w) * 4;
    if (into) {
        keptWidth_ = surface->w;
        keptHeight_ = surface->h;
        keptPitch_ = surface->pitch;
        keptPixels_.resize(rowBytes * static_cast<size_t>(surface->h));
    } else if (keptWidth_ != surface->w || keptHeight_ != surface->h || keptPitch_ != surface->pitch ||
               keptPixels_.size() != rowBytes * static_cast<size_t>(surface->h)) {
        return false;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    for (int y = 0; y < surface->h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        uint8_t* kept = keptPixels_.data() + static_cast<size_t>(y) * rowBytes;
        if (into)
            std::memcpy(kept, row, rowBytes);
        else
            std::memcpy(row, kept, rowBytes);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

void SdlRenderBackend::DropKeptLayers() {
    leadingOpen_ = false;
    leftToKept_ = 0;
    steadyChecked_ = false;
    frameLayers_.clear();
    lastLayers_.clear();
    keptLayers_.clear();
    keptPixels_ = {};
}

}  // namespace corvx

// The vertex batch, blend mapping, scissor, render target and frame handling of the SDL backend.
#include "render/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/ScreenPresentation.h"
#include "graphics/QuadBaking.h"
#include "graphics/Texture2D.h"
#include "graphics/VertexColorEncoding.h"
#include "render/ISdlSurface.h"
#include "render/SdlResourceRegistry.h"
#include "render/SdlTexture.h"

namespace corvx {

namespace {

constexpr int kOne = 1;
constexpr int kSrcAlpha = 770;
// The longest triangle edge, in pixels, that SDL's software rasteriser is given.
constexpr float kSoftwareMaxTriangleEdge = 256.0f;

SDL_BlendMode PremultipliedOver() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode PremultipliedAdd() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

// SDL rejects a whole geometry call when one coordinate leaves [0, 1]; NaN becomes 0.
float ClampUnit(float value) {
    return value > 0 ? (value < 1 ? value : 1) : 0;
}

Color Premultiply(Color c) {
    return {static_cast<uint8_t>((c.R * c.A + 127) / 255), static_cast<uint8_t>((c.G * c.A + 127) / 255),
            static_cast<uint8_t>((c.B * c.A + 127) / 255), c.A};
}

// The number of leading entries a draw may read: never more than the array holds.
size_t Usable(int count, size_t available) {
    if (count <= 0) return 0;
    return std::min(static_cast<size_t>(count), available);
}

// True when every index of the first `count` addresses one of `vertexCount` vertices.
bool IndicesValid(std::span<const uint16_t> indices, size_t count, size_t vertexCount) {
    for (size_t i = 0; i < count; ++i) {
        if (indices[i] >= vertexCount) return false;
    }
    return true;
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, bool customBlendModes,
                                   std::shared_ptr<SdlResourceRegistry> registry)
    : renderer_(renderer), customBlend_(customBlendModes), registry_(std::move(registry)) {
    batch_.reserve(8192 * 6);
}

SdlRenderBackend::~SdlRenderBackend() {
    DropRenderTarget();
}

BatchBlend SdlRenderBackend::EffectiveBlend() const {
    return BlendingEnabled ? blend_ : BatchBlend::Src;
}

// ---- State

void SdlRenderBackend::SetBlendFunc(int src, int dst) {
    SourceFactor = src;
    DestinationFactor = dst;
    blend_ = dst == kOne && (src == kOne || src == kSrcAlpha) ? BatchBlend::Plus : BatchBlend::SrcOver;
}

void SdlRenderBackend::BindTexture(const std::shared_ptr<Texture2D>& texture) {
    std::shared_ptr<SdlTexture> candidate =
        texture ? std::dynamic_pointer_cast<SdlTexture>(texture->handle) : std::shared_ptr<SdlTexture>();
    bool stale = false;
    if (candidate && registry_ && registry_->IsStale(candidate->Generation())) {
        candidate.reset();
        stale = true;
    }
    if (candidate && !candidate->Texture()) candidate.reset();  // disposed: draw untextured
    if (candidate == boundTexture_ && stale == boundStale_) return;
    if (!batch_.empty() && batchTexture_ != candidate) ++stats_.textureSwitches;
    FlushQuads();
    boundTexture_ = std::move(candidate);
    boundStale_ = stale;
}

void SdlRenderBackend::BindNone() {
    if (!boundTexture_ && !boundStale_) return;
    if (!batch_.empty() && batchTexture_) ++stats_.textureSwitches;
    FlushQuads();
    boundTexture_.reset();
    boundStale_ = false;
}

void SdlRenderBackend::UseBatchState(const std::shared_ptr<SdlTexture>& texture, BatchBlend blend,
                                     bool premultiplies) {
    if (batchTexture_ == texture && batchBlend_ == blend && batchPremultiplies_ == premultiplies) return;
    if (!batch_.empty()) {
        if (batchTexture_ != texture)
            ++stats_.textureSwitches;
        else
            ++stats_.blendSwitches;
    }
    FlushQuads();
    batchTexture_ = texture;
    batchBlend_ = blend;
    batchPremultiplies_ = premultiplies;
    // With premultiplied textures SDL's built-in BLEND/ADD on a straight colour reproduce the extra
    // multiply by the texel's alpha that a SRC_ALPHA batch asks for; the other batches get premultiplied
    // colours under the composed modes. Straight-alpha drivers take straight colours throughout.
    batchColorsPremultiplied_ = customBlend_ && !(premultiplies && blend != BatchBlend::Src);
}

bool SdlRenderBackend::EnsureBatchCompatible() {
    const int effectiveSource = BlendingEnabled ? SourceFactor : kOne;
    UseBatchState(boundTexture_, EffectiveBlend(), effectiveSource == kSrcAlpha);
    if (boundStale_) ++stats_.droppedDraws;
    return !boundStale_;
}

void SdlRenderBackend::Append(float x, float y, Color c, float u, float v) {
    if (c.A != 255) batchColorsOpaque_ = false;
    if (batchColorsPremultiplied_) c = Premultiply(c);
    batch_.push_back({x * viewScale_, y * viewScale_, c.R, c.G, c.B, c.A, ClampUnit(u), ClampUnit(v)});
}

void SdlRenderBackend::AppendTransformed(const Vector3& position, Color encoded, Vector uv) {
    const Vector3 p = Matrices.ModelView.TransformPoint(position);
    Append(p.X, p.Y, encoded, uv.X, uv.Y);
}

// ---- Draws

void SdlRenderBackend::DrawTriangleStrip(std::span<const VertexPositionColor> vertices, int count) {
    const size_t n = Usable(count, vertices.size());
    if (n < 3) return;
    BindNone();
    EnsureBatchCompatible();
    for (size_t i = 0; i + 2 < n; ++i) {
        for (size_t k = i; k < i + 3; ++k) {
            AppendTransformed(
                vertices[k].position,
                VertexColorEncoding::ForExplicitVertex(vertices[k].color, SourceFactor, DestinationFactor),
                {0, 0});
        }
    }
}

void SdlRenderBackend::DrawTriangleStrip(std::span<const VertexPositionNormalTexture> vertices, int count) {
    if (CurrentColor.A == 0) return;
    const size_t n = Usable(count, vertices.size());
    if (n < 3 || !EnsureBatchCompatible()) return;
    const Color tint =
        VertexColorEncoding::ForRendererTint(CurrentColor, BlendingEnabled ? SourceFactor : kOne);
    for (size_t i = 0; i + 2 < n; ++i) {
        for (size_t k = i; k < i + 3; ++k) {
            AppendTransformed(vertices[k].position, tint, vertices[k].textureCoordinate);
        }
    }
}

void SdlRenderBackend::DrawTriangleList(std::span<const VertexPositionNormalTexture> vertices,
                                        std::span<const uint16_t> indices, int indexCount) {
    if (CurrentColor.A == 0) return;
    const size_t n = Usable(indexCount, indices.size()) / 3 * 3;
    if (n == 0) return;
    if (!IndicesValid(indices, n, vertices.size())) {
        ++stats_.droppedDraws;
        return;
    }
    if (!EnsureBatchCompatible()) return;
    const Color tint =
        VertexColorEncoding::ForRendererTint(CurrentColor, BlendingEnabled ? SourceFactor : kOne);
    for (size_t i = 0; i < n; ++i) {
        const auto& v = vertices[indices[i]];
        AppendTransformed(v.position, tint, v.textureCoordinate);
    }
}

void SdlRenderBackend::DrawTriangleList(std::span<const VertexPositionColorTexture> vertices,
                                        std::span<const uint16_t> indices, int indexCount) {
    const size_t n = Usable(indexCount, indices.size()) / 3 * 3;
    if (n == 0) return;
    if (!IndicesValid(indices, n, vertices.size())) {
        ++stats_.droppedDraws;
        return;
    }
    if (!EnsureBatchCompatible()) return;
    for (size_t i = 0; i < n; ++i) {
        const auto& v = vertices[indices[i]];
        AppendTransformed(v.position,
                          VertexColorEncoding::ForExplicitVertex(v.color, SourceFactor, DestinationFactor),
                          v.textureCoordinate);
    }
}

void SdlRenderBackend::DrawTriangleList(std::span<const VertexPositionColor> vertices,
                                        std::span<const uint16_t> indices, int indexCount) {
    const size_t n = Usable(indexCount, indices.size()) / 3 * 3;
    if (n < 3) return;
    if (!IndicesValid(indices, n, vertices.size())) {
        ++stats_.droppedDraws;
        return;
    }
    BindNone();
    EnsureBatchCompatible();
    for (size_t i = 0; i < n; ++i) {
        const auto& v = vertices[indices[i]];
        AppendTransformed(v.position,
                          VertexColorEncoding::ForExplicitVertex(v.color, SourceFactor, DestinationFactor),
                          {0, 0});
    }
}

void SdlRenderBackend::DrawLineStrip(std::span<const VertexPositionColor> vertices, int count) {
    const size_t n = Usable(count, vertices.size());
    FlushQuads();
    if (n < 2) return;
    // SDL's lines are one pixel wide and aliased; a line here is one design unit wide, so each segment
    // becomes a thin quad in its first vertex's colour.
    BindNone();
    EnsureBatchCompatible();
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vector3 a = Matrices.ModelView.TransformPoint(vertices[i].position);
        const Vector3 b = Matrices.ModelView.TransformPoint(vertices[i + 1].position);
        const float dx = b.X - a.X, dy = b.Y - a.Y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0)) continue;
        const float nx = -dy / length * 0.5f, ny = dx / length * 0.5f;
        const Color c =
            VertexColorEncoding::ForExplicitVertex(vertices[i].color, SourceFactor, DestinationFactor);
        const float xs[6] = {a.X + nx, a.X - nx, b.X + nx, b.X + nx, a.X - nx, b.X - nx};
        const float ys[6] = {a.Y + ny, a.Y - ny, b.Y + ny, b.Y + ny, a.Y - ny, b.Y - ny};
        for (int k = 0; k < 6; ++k) Append(xs[k], ys[k], c, 0, 0);
    }
    FlushQuads();
}

void SdlRenderBackend::DrawTexturedRects(const std::shared_ptr<SdlTexture>& texture,
                                         std::span<const TexturedRect> rects, Color color) {
    if (!texture || !texture->Texture() || rects.empty()) return;
    UseBatchState(texture, BatchBlend::SrcOver, false);
    for (const TexturedRect& r : rects) {
        const Vector3 corners[4] = {{r.x0, r.y0, 0}, {r.x1, r.y0, 0}, {r.x0, r.y1, 0}, {r.x1, r.y1, 0}};
        const Vector uvs[4] = {{r.u0, r.v0}, {r.u1, r.v0}, {r.u0, r.v1}, {r.u1, r.v1}};
        for (int k : {0, 1, 2, 1, 3, 2}) AppendTransformed(corners[k], color, uvs[k]);
    }
}

void SdlRenderBackend::SplitLargeTriangles(std::vector<BatchVertex>& vertices, float maxEdge) {
    auto tooLarge = [maxEdge](const BatchVertex& a, const BatchVertex& b) {
        return std::abs(a.x - b.x) > maxEdge || std::abs(a.y - b.y) > maxEdge;
    };
    bool any = false;
    for (size_t i = 0; i + 2 < vertices.size() && !any; i += 3)
        any = tooLarge(vertices[i], vertices[i + 1]) || tooLarge(vertices[i + 1], vertices[i + 2]) ||
              tooLarge(vertices[i + 2], vertices[i]);
    if (!any) return;
    auto mid = [](const BatchVertex& a, const BatchVertex& b) {
        auto byte = [](uint8_t p, uint8_t q) { return static_cast<uint8_t>((int{p} + int{q} + 1) / 2); };
        return BatchVertex{(a.x + b.x) / 2, (a.y + b.y) / 2, byte(a.r, b.r),  byte(a.g, b.g),
                           byte(a.b, b.b),  byte(a.a, b.a),  (a.u + b.u) / 2, (a.v + b.v) / 2};
    };
    std::vector<BatchVertex> out;
    out.reserve(vertices.size() * 4);
    std::vector<BatchVertex> pending;
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        pending.assign(vertices.begin() + static_cast<std::ptrdiff_t>(i),
                       vertices.begin() + static_cast<std::ptrdiff_t>(i + 3));
        // Halving every edge shrinks a triangle geometrically; the depth bound keeps absurd
        // coordinates from running away.
        for (int depth = 0; depth < 12 && !pending.empty(); ++depth) {
            std::vector<BatchVertex> next;
            for (size_t t = 0; t + 2 < pending.size(); t += 3) {
                const BatchVertex a = pending[t], b = pending[t + 1], c = pending[t + 2];
                if (depth == 11 || !(tooLarge(a, b) || tooLarge(b, c) || tooLarge(c, a))) {
                    out.insert(out.end(), {a, b, c});
                    continue;
                }
                const BatchVertex ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
                next.insert(next.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
            }
            pending.swap(next);
        }
    }
    vertices.swap(out);
}

void SdlRenderBackend::FlushQuads() {
    if (batch_.empty()) return;
    SDL_Texture* texture = batchTexture_ ? batchTexture_->Texture() : nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (batchBlend_ != BatchBlend::Src) {
        const bool builtIn = !customBlend_ || batchPremultiplies_;
        if (batchBlend_ == BatchBlend::SrcOver)
            mode = builtIn ? SDL_BLENDMODE_BLEND : PremultipliedOver();
        else
            mode = builtIn ? SDL_BLENDMODE_ADD : PremultipliedAdd();
    }
    if (texture)
        SDL_SetTextureBlendMode(texture, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    // SDL's software rasteriser computes in 16.16 fixed point and overflows on large triangles: a
    // full-screen background came out black with a band of noise. There, triangles are cut small.
    if (!customBlend_) SplitLargeTriangles(batch_, kSoftwareMaxTriangleEdge);
    const BatchVertex& first = batch_.front();
    constexpr int stride = sizeof(BatchVertex);
    SDL_RenderGeometryRaw(renderer_, texture, &first.x, stride, reinterpret_cast<const SDL_Color*>(&first.r),
                          stride, &first.u, stride, static_cast<int>(batch_.size()), nullptr, 0, 0);
    ++stats_.flushes;
    stats_.vertices += static_cast<int64_t>(batch_.size());
    batch_.clear();
    batchColorsOpaque_ = true;
}

// ---- Scissor

SdlRenderBackend::PixelRect SdlRenderBackend::ToPixels(float x0, float y0, float x1, float y1) const {
    const int left = static_cast<int>(std::lround(std::min(x0, x1) * viewScale_));
    const int top = static_cast<int>(std::lround(std::min(y0, y1) * viewScale_));
    const int right = static_cast<int>(std::lround(std::max(x0, x1) * viewScale_));
    const int bottom = static_cast<int>(std::lround(std::max(y0, y1) * viewScale_));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void SdlRenderBackend::ApplyClip() {
    std::optional<PixelRect> clip = scissor_;
    if (textClip_) {
        if (!clip) {
            clip = textClip_;
        } else {
            const int left = std::max(clip->x, textClip_->x), top = std::max(clip->y, textClip_->y);
            const int right = std::min(clip->x + clip->w, textClip_->x + textClip_->w);
            const int bottom = std::min(clip->y + clip->h, textClip_->y + textClip_->h);
            clip = PixelRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
        }
    }
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // SDL treats an empty rectangle as "no clipping"; a 0-size clip must still hide everything.
    const SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
    const SDL_Rect nothing{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, clip->w > 0 && clip->h > 0 ? &rect : &nothing);
}

void SdlRenderBackend::SetScissor(float x, float y, float w, float h) {
    FlushQuads();
    scissor_ = ToPixels(x, y, x + w, y + h);
    ApplyClip();
}

void SdlRenderBackend::EndScissor() {
    if (!scissor_) return;
    FlushQuads();
    scissor_.reset();
    ApplyClip();
}

void SdlRenderBackend::PushClip(float x, float y, float w, float h) {
    FlushQuads();
    const Matrix& m = Matrices.ModelView;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Vector3& corner :
         {Vector3{x, y, 0}, Vector3{x + w, y, 0}, Vector3{x, y + h, 0}, Vector3{x + w, y + h, 0}}) {
        const Vector3 p = m.TransformPoint(corner);
        minX = std::min(minX, p.X), minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X), maxY = std::max(maxY, p.Y);
    }
    textClip_ = ToPixels(minX, minY, maxX, maxY);
    ApplyClip();
}

void SdlRenderBackend::PopClip() {
    if (!textClip_) return;
    FlushQuads();
    textClip_.reset();
    ApplyClip();
}

// ---- Targets and frames

void SdlRenderBackend::BindTarget() {
    SDL_SetRenderTarget(renderer_, renderTarget_);
    ApplyClip();
}

void SdlRenderBackend::DropRenderTarget() {
    scissor_.reset();
    textClip_.reset();
    if (renderTarget_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(renderTarget_);
    }
    renderTarget_ = nullptr;
    rtWidth_ = rtHeight_ = 0;
}

void SdlRenderBackend::SetViewport(int x, int y, int width, int height) {
    (void)x, (void)y;
    if (width < 1 || height < 1) return;
    FlushQuads();
    if (width != rtWidth_ || height != rtHeight_) {
        DropRenderTarget();
        renderTarget_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!renderTarget_)
            throw std::runtime_error(std::string("Could not create the render target: ") + SDL_GetError());
        SDL_SetTextureScaleMode(renderTarget_, SDL_ScaleModeLinear);
        rtWidth_ = width;
        rtHeight_ = height;
        SDL_SetRenderTarget(renderer_, renderTarget_);
    } else if (SDL_GetRenderTarget(renderer_) != renderTarget_) {
        BindTarget();
    }
    viewScale_ = ScreenPresentation::Current().PixelScale;
}

void SdlRenderBackend::Clear(int mask) {
    (void)mask;
    FlushQuads();
    Color c{static_cast<uint8_t>(ClearColor >> 16), static_cast<uint8_t>(ClearColor >> 8),
            static_cast<uint8_t>(ClearColor), static_cast<uint8_t>(ClearColor >> 24)};
    if (customBlend_) c = Premultiply(c);
    SDL_SetRenderDrawColor(renderer_, c.R, c.G, c.B, c.A);
    SDL_RenderClear(renderer_);
}

std::shared_ptr<ITextureHandle> SdlRenderBackend::DetachRenderTarget() {
    if (!renderTarget_) return nullptr;
    FlushQuads();
    scissor_.reset();
    textClip_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    auto texture = std::make_shared<SdlTexture>(renderTarget_, rtWidth_, rtHeight_,
                                                registry_ ? registry_->TrackTransient() : 0);
    renderTarget_ = nullptr;
    rtWidth_ = rtHeight_ = 0;
    return texture;
}

void SdlRenderBackend::ResetRenderTarget() {
    FlushQuads();
    DropRenderTarget();
}

void SdlRenderBackend::CopyFromRenderTargetToScreen() {
    FlushQuads();
    if (!renderTarget_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const Rectangle& surface = ScreenPresentation::Current().SurfaceRect;
    const SDL_Rect destination{static_cast<int>(surface.x), static_cast<int>(surface.y),
                               static_cast<int>(surface.w), static_cast<int>(surface.h)};
    SDL_SetTextureBlendMode(renderTarget_, SDL_BLENDMODE_NONE);
    // A copy at the target's own size needs no filtering; sampling one texel instead of four keeps the
    // full-screen copy cheap on CPU rasterisers.
    const bool sameSize = destination.w == rtWidth_ && destination.h == rtHeight_;
    SDL_SetTextureScaleMode(renderTarget_, sameSize ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, renderTarget_, nullptr, &destination);
}

void SdlRenderBackend::BeginFrame() {
    batch_.clear();
    batchColorsOpaque_ = true;
    if (renderTarget_ && SDL_GetRenderTarget(renderer_) != renderTarget_) BindTarget();
}

void SdlRenderBackend::EndFrame() {
    FlushQuads();
    EndScissor();
    SDL_RenderFlush(renderer_);
}

void SdlRenderBackend::DiscardDeviceResources() {
    batch_.clear();
    batchColorsOpaque_ = true;
    boundTexture_.reset();
    boundStale_ = false;
    batchTexture_.reset();
    DropRenderTarget();
}

void SdlRenderBackend::Rebind(IRenderSurface& surface) {
    auto* sdl = dynamic_cast<ISdlSurface*>(&surface);
    if (!sdl || !sdl->Renderer()) throw std::invalid_argument("surface");
    // Whatever was tied to the old renderer went with DiscardDeviceResources; only the handle remains.
    batch_.clear();
    batchColorsOpaque_ = true;
    boundTexture_.reset();
    boundStale_ = false;
    batchTexture_.reset();
    scissor_.reset();
    textClip_.reset();
    renderTarget_ = nullptr;
    rtWidth_ = rtHeight_ = 0;
    renderer_ = sdl->Renderer();
    customBlend_ = sdl->SupportsCustomBlendModes();
}

}  // namespace corvx

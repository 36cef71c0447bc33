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
#include "render/WindowReadback.h"
#include "render/software/RasterHelper.h"
#include "render/software/SoftwareTextureAccess.h"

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
    FlushBatch();
    boundTexture_ = std::move(candidate);
    boundStale_ = stale;
}

void SdlRenderBackend::BindNone() {
    if (!boundTexture_ && !boundStale_) return;
    if (!batch_.empty() && batchTexture_) ++stats_.textureSwitches;
    FlushBatch();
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
    FlushBatch();
    batchTexture_ = texture;
    batchBlend_ = blend;
    batchPremultiplies_ = premultiplies;
    // Drivers with composed modes draw premultiplied textures, so every colour goes to SDL premultiplied
    // and each blend composes premultiplied colour; straight-alpha drivers take straight colours and
    // SDL's built-in modes. Either way a texel's alpha and the colour's alpha each count once: a white
    // picture at alpha 40 lightens what it covers the same on every driver.
    batchColorsPremultiplied_ = customBlend_;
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
    const float left = surface_ ? static_cast<float>(surface_->x) : 0.0f;
    const float top = surface_ ? static_cast<float>(surface_->y) : 0.0f;
    batch_.push_back(
        {x * viewScale_ + left, y * viewScale_ + top, c.R, c.G, c.B, c.A, ClampUnit(u), ClampUnit(v)});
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
    // The tint goes to the batch straight; Append premultiplies it once where the driver wants that.
    const Color tint = CurrentColor;
    for (size_t i = 0; i + 2 < n; ++i) {
        for (size_t k = i; k < i + 3; ++k) {
            AppendTransformed(vertices[k].position, tint, vertices[k].textureCoordinate);
        }
    }
}

size_t SdlRenderBackend::PrepareIndexedDraw(std::span<const uint16_t> indices, int indexCount,
                                            size_t vertexCount) {
    const size_t n = Usable(indexCount, indices.size()) / 3 * 3;
    if (n == 0) return 0;
    if (!IndicesValid(indices, n, vertexCount)) {
        ++stats_.droppedDraws;
        return 0;
    }
    if (!EnsureBatchCompatible()) return 0;
    return n;
}

void SdlRenderBackend::DrawTriangleList(std::span<const VertexPositionNormalTexture> vertices,
                                        std::span<const uint16_t> indices, int indexCount) {
    if (CurrentColor.A == 0) return;
    const size_t n = PrepareIndexedDraw(indices, indexCount, vertices.size());
    if (n == 0) return;
    const Color tint = CurrentColor;
    for (size_t i = 0; i < n; ++i) {
        const auto& v = vertices[indices[i]];
        AppendTransformed(v.position, tint, v.textureCoordinate);
    }
}

void SdlRenderBackend::DrawTriangleList(std::span<const VertexPositionColorTexture> vertices,
                                        std::span<const uint16_t> indices, int indexCount) {
    const size_t n = PrepareIndexedDraw(indices, indexCount, vertices.size());
    if (n == 0) return;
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
    FlushBatch();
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
    FlushBatch();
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

void SdlRenderBackend::TurnedQuadsAsFans(std::vector<BatchVertex>& vertices) {
    QuadShape shape;
    bool any = false;
    for (size_t i = 0; i + 6 <= vertices.size() && !any; i += 3)
        any = QuadRect(&vertices[i], shape) && !shape.straight;
    if (!any) return;
    std::vector<BatchVertex> out;
    out.reserve(vertices.size() + 6);
    size_t i = 0;
    while (i + 3 <= vertices.size()) {
        if (i + 6 > vertices.size() || !QuadRect(&vertices[i], shape) || shape.straight) {
            out.insert(out.end(), vertices.begin() + static_cast<std::ptrdiff_t>(i),
                       vertices.begin() + static_cast<std::ptrdiff_t>(i + 3));
            i += 3;
            continue;
        }
        // The four corners in turn round the rectangle, each with its own picture point and colour.
        const BatchVertex* corner[4] = {};
        for (size_t k = i; k < i + 6; ++k) {
            const BatchVertex& v = vertices[k];
            const int index = (v.y == shape.y1 ? 2 : 0) + (v.x == shape.x1 ? 1 : 0);
            corner[index] = &v;
        }
        const BatchVertex* ring[4] = {corner[0], corner[1], corner[3], corner[2]};
        auto byte = [&](auto member) {
            int sum = 0;
            for (const BatchVertex* v : ring) sum += (*v).*member;
            return static_cast<uint8_t>((sum + 2) / 4);
        };
        const BatchVertex centre{(shape.x0 + shape.x1) / 2,
                                 (shape.y0 + shape.y1) / 2,
                                 byte(&BatchVertex::r),
                                 byte(&BatchVertex::g),
                                 byte(&BatchVertex::b),
                                 byte(&BatchVertex::a),
                                 (corner[0]->u + corner[3]->u) / 2,
                                 (corner[0]->v + corner[3]->v) / 2};
        for (int k = 0; k < 4; ++k) out.insert(out.end(), {centre, *ring[k], *ring[(k + 1) % 4]});
        i += 6;
    }
    vertices.swap(out);
}

bool SdlRenderBackend::QuadRect(const BatchVertex* six, QuadShape& shape) {
    float minX = six[0].x, maxX = minX, minY = six[0].y, maxY = minY;
    for (int i = 1; i < 6; ++i) {
        minX = std::min(minX, six[i].x), maxX = std::max(maxX, six[i].x);
        minY = std::min(minY, six[i].y), maxY = std::max(maxY, six[i].y);
    }
    if (!(maxX > minX) || !(maxY > minY)) return false;
    // Every vertex on a corner of the bounding box, and the corner each triangle leaves out opposite the
    // other's: the two halves of one rectangle.
    auto corner = [&](const BatchVertex& v) {
        const bool right = v.x == maxX, bottom = v.y == maxY;
        if ((!right && v.x != minX) || (!bottom && v.y != minY)) return -1;
        return (bottom ? 2 : 0) + (right ? 1 : 0);
    };
    int missing[2];
    const BatchVertex* at[4] = {};
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int k = 0; k < 3; ++k) {
            const BatchVertex& v = six[t * 3 + k];
            const int c = corner(v);
            if (c < 0) return false;
            seen |= 1 << c;
            at[c] = &v;
        }
        if (__builtin_popcount(static_cast<unsigned>(seen)) != 3) return false;
        missing[t] = __builtin_ctz(static_cast<unsigned>(~seen & 15));
    }
    if (missing[0] + missing[1] != 3) return false;  // 0 and 3 or 1 and 2: diagonal corners
    shape = {minX, minY, maxX, maxY, at[0]->u, at[0]->v, at[3]->u, at[3]->v, true};
    // The picture lies straight in the rectangle when u follows x alone and v follows y alone, and every
    // corner has the same colour.
    for (int i = 0; i < 6; ++i) {
        const BatchVertex& v = six[i];
        const bool right = v.x == maxX, bottom = v.y == maxY;
        if (v.u != (right ? shape.u1 : shape.u0) || v.v != (bottom ? shape.v1 : shape.v0) ||
            v.r != six[0].r || v.g != six[0].g || v.b != six[0].b || v.a != six[0].a)
            shape.straight = false;
    }
    return true;
}

bool SdlRenderBackend::BatchCoversOutput() const {
    if (batch_.size() < 6 || !surface_ || outputWidth_ < 1 || outputHeight_ < 1 || scissor_ || textClip_ ||
        batchBlend_ == BatchBlend::Plus)
        return false;
    for (size_t i = 0; i < 6; ++i)
        if (batch_[i].a != 255) return false;
    QuadShape shape;
    if (!QuadRect(batch_.data(), shape) || shape.x0 > 0 || shape.y0 > 0 ||
        shape.x1 < static_cast<float>(outputWidth_) || shape.y1 < static_cast<float>(outputHeight_))
        return false;
    // Only where the filter is known to take no see-through texel at the picture's edge.
    return !batchTexture_ || batchTexture_->Opaque() ||
           (customBlend_ && shape.straight && OpaqueTexelForPixel(shape));
}

double SdlRenderBackend::TriangleArea(std::span<const BatchVertex> vertices) {
    double area = 0;
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const BatchVertex &a = vertices[i], &b = vertices[i + 1], &c = vertices[i + 2];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

double SdlRenderBackend::CountArea(std::span<const BatchVertex> vertices) {
    const double area = TriangleArea(vertices);
    stats_.area += area;
    return area;
}

void SdlRenderBackend::DrawGeometry(SDL_Texture* texture, std::vector<BatchVertex>& vertices) {
    if (vertices.empty()) return;
    EndLeadingLayers();
    const double area = CountArea(vertices);
    if (!customBlend_ && RasterizeInWindow(texture, vertices, area)) {
        ++stats_.flushes;
        stats_.vertices += static_cast<int64_t>(vertices.size());
        return;
    }
    // SDL's software rasteriser computes in 16.16 fixed point and overflows on large triangles: a
    // full-screen background came out black with a band of noise. There, triangles are cut small.
    if (!customBlend_) {
        TurnedQuadsAsFans(vertices);
        SplitLargeTriangles(vertices, kSoftwareMaxTriangleEdge);
    }
    const BatchVertex& first = vertices.front();
    constexpr int stride = sizeof(BatchVertex);
    SDL_RenderGeometryRaw(renderer_, texture, &first.x, stride, reinterpret_cast<const SDL_Color*>(&first.r),
                          stride, &first.u, stride, static_cast<int>(vertices.size()), nullptr, 0, 0);
    ++stats_.flushes;
    stats_.vertices += static_cast<int64_t>(vertices.size());
}

SdlRenderBackend::BlitPlan SdlRenderBackend::PlanBlit(const BatchVertex* six, PixelRect& source,
                                                      PixelRect& destination, RasterMirror* mirror) const {
    QuadShape shape;
    if (!QuadRect(six, shape) || !shape.straight || !batchTexture_) return BlitPlan::None;
    const RasterMirror turned{shape.u1 < shape.u0, shape.v1 < shape.v0};
    if (mirror) *mirror = turned;
    if (!mirror && (turned.x || turned.y)) return BlitPlan::None;  // turned over: triangles
    // From here on the texture coordinates run the usual way; `turned` says which way they were reversed.
    if (turned.x) std::swap(shape.u0, shape.u1);
    if (turned.y) std::swap(shape.v0, shape.v1);
    if (!(shape.u1 > shape.u0) || !(shape.v1 > shape.v0)) return BlitPlan::None;
    // The source must be whole texels, as the atlases cut them; anything else keeps the triangles. A
    // picture shrunk to the window's scale has its frames between texels: there the nearest whole texel
    // is close enough (half a window pixel at most, as the picture is drawn about texel for pixel).
    const float tw = static_cast<float>(batchTexture_->TexelWidth()),
                th = static_cast<float>(batchTexture_->TexelHeight());
    const float sx0 = shape.u0 * tw, sy0 = shape.v0 * th, sx1 = shape.u1 * tw, sy1 = shape.v1 * th;
    // Far beyond any window or picture: left to the triangles, which pull such corners in (a whole number
    // of that size has no int).
    constexpr float kFar = 1 << 24;
    for (const float value : {shape.x0, shape.y0, shape.x1, shape.y1, sx0, sy0, sx1, sy1})
        if (!(std::abs(value) < kFar)) return BlitPlan::None;
    const bool shrunk = batchTexture_->TexelWidth() < batchTexture_->Width() ||
                        batchTexture_->TexelHeight() < batchTexture_->Height();
    const auto whole = [shrunk](float value) {
        return shrunk || std::abs(value - std::round(value)) < 0.01f;
    };
    if (!whole(sx0) || !whole(sy0) || !whole(sx1) || !whole(sy1)) return BlitPlan::None;
    source = {static_cast<int>(std::lround(sx0)), static_cast<int>(std::lround(sy0)),
              static_cast<int>(std::lround(sx1 - sx0)), static_cast<int>(std::lround(sy1 - sy0))};
    // The pixels whose centres the triangles would cover.
    const int left = static_cast<int>(std::ceil(shape.x0 - 0.5f)),
              top = static_cast<int>(std::ceil(shape.y0 - 0.5f));
    const int right = static_cast<int>(std::ceil(shape.x1 - 0.5f)),
              bottom = static_cast<int>(std::ceil(shape.y1 - 0.5f));
    if (right <= left || bottom <= top) return BlitPlan::Nothing;
    destination = {left, top, right - left, bottom - top};
    if (shrunk) {
        // One texel more or less than the pixels it fills: copied texel for pixel (several times faster
        // than stretching, and the same picture to within a texel at one edge). The texel at the
        // destination's left (top) edge stays: a picture turned over keeps the end of its texels there.
        const auto match = [](int& size, int& start, int wanted, int limit, bool reversed) {
            if (std::abs(size - wanted) != 1) return;
            if (!reversed) {
                if (start + wanted <= limit) size = wanted;
            } else if (start + size - wanted >= 0) {
                start += size - wanted;
                size = wanted;
            }
        };
        match(source.w, source.x, destination.w, batchTexture_->TexelWidth(), turned.x);
        match(source.h, source.y, destination.h, batchTexture_->TexelHeight(), turned.y);
    }
    if (source.w < 1 || source.h < 1) return BlitPlan::None;
    return BlitPlan::Copy;
}

bool SdlRenderBackend::TryBlit(SDL_Texture* texture, const BatchVertex* six) {
    PixelRect from{}, to{};
    const BlitPlan plan = PlanBlit(six, from, to);
    if (plan != BlitPlan::Copy) return plan == BlitPlan::Nothing;
    const SDL_Rect source{from.x, from.y, from.w, from.h}, destination{to.x, to.y, to.w, to.h};
    SDL_SetTextureColorMod(texture, six[0].r, six[0].g, six[0].b);
    SDL_SetTextureAlphaMod(texture, six[0].a);
    SDL_RenderCopy(renderer_, texture, &source, &destination);
    ++stats_.blits;
    return true;
}

void SdlRenderBackend::DrawSoftwareBatch(SDL_Texture* texture) {
    if (leadingOpen_ && LeaveToKeptLayers(texture)) return;
    if (DrawBatchInWindow(texture)) return;
    EndLeadingLayers();
    ApplyPendingClear();
    // SDL's software blitter fills a rectangle several times faster than its triangle rasteriser, so the
    // straight rectangles of a textured batch are blitted and the rest drawn as triangles, in order.
    std::vector<BatchVertex>& rest = softwareRest_;
    rest.clear();
    bool blitted = false;
    size_t i = 0;
    for (; i + 6 <= batch_.size(); i += 6) {
        if (!rest.empty()) {
            QuadShape shape;
            if (!QuadRect(&batch_[i], shape) || !shape.straight) {
                rest.insert(rest.end(), batch_.begin() + static_cast<std::ptrdiff_t>(i),
                            batch_.begin() + static_cast<std::ptrdiff_t>(i + 6));
                continue;
            }
            DrawGeometry(texture, rest);
            rest.clear();
        }
        if (TryBlit(texture, &batch_[i])) {
            blitted = true;
            continue;
        }
        rest.insert(rest.end(), batch_.begin() + static_cast<std::ptrdiff_t>(i),
                    batch_.begin() + static_cast<std::ptrdiff_t>(i + 6));
    }
    rest.insert(rest.end(), batch_.begin() + static_cast<std::ptrdiff_t>(i), batch_.end());
    if (blitted) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    DrawGeometry(texture, rest);
}

void SdlRenderBackend::CutQuad(const QuadShape& shape, TexelRect texels, float tw, float th,
                               BatchVertex* six) {
    const float u0 = std::max(shape.u0, static_cast<float>(texels.x0) / tw),
                u1 = std::min(shape.u1, static_cast<float>(texels.x1) / tw),
                v0 = std::max(shape.v0, static_cast<float>(texels.y0) / th),
                v1 = std::min(shape.v1, static_cast<float>(texels.y1) / th);
    const float sx = (shape.x1 - shape.x0) / (shape.u1 - shape.u0),
                sy = (shape.y1 - shape.y0) / (shape.v1 - shape.v0);
    const float x0 = shape.x0 + (u0 - shape.u0) * sx, x1 = shape.x0 + (u1 - shape.u0) * sx,
                y0 = shape.y0 + (v0 - shape.v0) * sy, y1 = shape.y0 + (v1 - shape.v0) * sy;
    for (int k = 0; k < 6; ++k) {
        BatchVertex& v = six[k];
        const bool right = v.x == shape.x1, bottom = v.y == shape.y1;
        v.x = right ? x1 : x0, v.u = right ? u1 : u0;
        v.y = bottom ? y1 : y0, v.v = bottom ? v1 : v0;
    }
}

void SdlRenderBackend::LeaveOutEmptyParts() {
    // Blending nothing over what is there changes nothing; replacing it with nothing would.
    if (!batchTexture_ || !batchTexture_->Alpha().Measured() || batchBlend_ == BatchBlend::Src) return;
    const AlphaCoverage& alpha = batchTexture_->Alpha();
    const float tw = static_cast<float>(batchTexture_->TexelWidth()),
                th = static_cast<float>(batchTexture_->TexelHeight());
    size_t kept = 0;
    size_t i = 0;
    for (; i + 6 <= batch_.size(); i += 6) {
        BatchVertex* six = &batch_[i];
        QuadShape shape;
        bool keep = true;
        if (QuadRect(six, shape) && shape.straight && shape.u1 > shape.u0 && shape.v1 > shape.v0) {
            // Every texel the quad may sample, its filter's neighbours included.
            const TexelRect sampled{
                static_cast<int>(std::floor(shape.u0 * tw)), static_cast<int>(std::floor(shape.v0 * th)),
                static_cast<int>(std::ceil(shape.u1 * tw)), static_cast<int>(std::ceil(shape.v1 * th))};
            const TexelRect visible = alpha.Visible(sampled);
            if (visible.Empty()) {
                keep = false;
            } else if (visible.x0 > sampled.x0 || visible.y0 > sampled.y0 || visible.x1 < sampled.x1 ||
                       visible.y1 < sampled.y1) {
                // The same picture at the same place, cut to the tiles that show.
                CutQuad(shape, visible, tw, th, six);
            }
        }
        if (!keep) continue;
        if (kept != i) std::copy(six, six + 6, batch_.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += 6;
    }
    for (; i < batch_.size(); ++i) batch_[kept++] = batch_[i];
    batch_.resize(kept);
}

bool SdlRenderBackend::CutToShowingBands(const BatchVertex* six, std::vector<BatchVertex>& out) const {
    QuadShape shape;
    if (!batchTexture_ || !batchTexture_->Alpha().Measured() || batchBlend_ == BatchBlend::Src ||
        !QuadRect(six, shape) || !shape.straight || !(shape.u1 > shape.u0) || !(shape.v1 > shape.v0) ||
        (shape.x1 - shape.x0) * (shape.y1 - shape.y0) < kShowingBandsMinArea)
        return false;
    const AlphaCoverage& alpha = batchTexture_->Alpha();
    const float tw = static_cast<float>(batchTexture_->TexelWidth()),
                th = static_cast<float>(batchTexture_->TexelHeight());
    const TexelRect sampled{
        static_cast<int>(std::floor(shape.u0 * tw)), static_cast<int>(std::floor(shape.v0 * th)),
        static_cast<int>(std::ceil(shape.u1 * tw)), static_cast<int>(std::ceil(shape.v1 * th))};
    const float pixelsPerRow = (shape.y1 - shape.y0) / ((shape.v1 - shape.v0) * th);
    const int rows = std::max(1, static_cast<int>(std::lround(kShowingBandPixels / pixelsPerRow)));
    if (sampled.y1 - sampled.y0 < 3 * rows) return false;
    // Each band's columns: those that show in its rows or in the row on either side (filtering mixes
    // neighbouring rows in).
    std::vector<TexelRect> bands;
    int64_t kept = 0;
    for (int y = sampled.y0; y < sampled.y1; y += rows) {
        const int y1 = std::min(y + rows, sampled.y1);
        const TexelRect near = alpha.Visible(
            {sampled.x0, std::max(sampled.y0, y - 1), sampled.x1, std::min(sampled.y1, y1 + 1)});
        if (near.Empty()) continue;
        bands.push_back({near.x0, y, near.x1, y1});
        kept += int64_t{near.x1 - near.x0} * (y1 - y);
    }
    const int64_t whole = int64_t{sampled.x1 - sampled.x0} * (sampled.y1 - sampled.y0);
    if (static_cast<double>(kept) > kShowingBandsMaxShare * static_cast<double>(whole)) return false;
    // The same picture at the same place: band edges where the texel lines fall, shared between bands.
    for (const TexelRect& band : bands) {
        out.insert(out.end(), six, six + 6);
        CutQuad(shape, band, tw, th, &out[out.size() - 6]);
    }
    return true;
}

bool SdlRenderBackend::TexelForPixel(const QuadShape& shape) const {
    if (!batchTexture_ || !shape.straight) return false;
    // A texel more or less over the whole width is still texel for pixel (as the software blit copies
    // it); beyond that the picture is scaled and needs filtering.
    const float tw = static_cast<float>(batchTexture_->TexelWidth()),
                th = static_cast<float>(batchTexture_->TexelHeight());
    return std::abs((shape.x1 - shape.x0) - std::abs(shape.u1 - shape.u0) * tw) <= 1.0f &&
           std::abs((shape.y1 - shape.y0) - std::abs(shape.v1 - shape.v0) * th) <= 1.0f;
}

bool SdlRenderBackend::OpaqueTexelForPixel(const QuadShape& shape) const {
    // The picture may be mirrored (u falling as x grows, v as y grows: a half turn is both).
    if (!TexelForPixel(shape) || shape.u1 == shape.u0 || shape.v1 == shape.v0) return false;
    if (batchTexture_->Opaque()) return true;
    // The texels under the centres of the first and last pixels covered in the window, a hair wider where
    // a centre falls on a texel's edge (`first` the lower of the two where the picture is mirrored).
    const auto texels = [](float p0, float p1, float t0, float t1, int pixels, int& first, int& last) {
        const float perPixel = (t1 - t0) / (p1 - p0);
        const float firstPixel = std::max(0.0f, std::ceil(p0 - 0.5f)),
                    lastPixel = std::min(static_cast<float>(pixels - 1), std::ceil(p1 - 0.5f) - 1);
        if (lastPixel < firstPixel) return false;
        const float a = t0 + (firstPixel + 0.5f - p0) * perPixel, b = t0 + (lastPixel + 0.5f - p0) * perPixel;
        first = static_cast<int>(std::floor(std::min(a, b) - 0.01f));
        last = static_cast<int>(std::floor(std::max(a, b) + 0.01f));
        return true;
    };
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    const float tw = static_cast<float>(batchTexture_->TexelWidth()),
                th = static_cast<float>(batchTexture_->TexelHeight());
    return texels(shape.x0, shape.x1, shape.u0 * tw, shape.u1 * tw, outputWidth_, x0, x1) &&
           texels(shape.y0, shape.y1, shape.v0 * th, shape.v1 * th, outputHeight_, y0, y1) &&
           batchTexture_->Alpha().Opaque({x0, y0, x1 + 1, y1 + 1});
}

bool SdlRenderBackend::SplitOpaqueCore(const BatchVertex* six, std::vector<BatchVertex>& out) const {
    constexpr int kMaxEdge = 2;  // texels of see-through edge on the left and right
    QuadShape shape;
    if (!QuadRect(six, shape) || !TexelForPixel(shape) || six[0].a != 255 || shape.u1 == shape.u0 ||
        shape.v1 == shape.v0 || (shape.x1 - shape.x0) * (shape.y1 - shape.y0) < kOpaqueBlockMinArea ||
        OpaqueTexelForPixel(shape))
        return false;
    // A picture mirrored left to right (or turned half round: the far half of a symmetric backdrop) has
    // its lowest texel column at its right edge; one upside down its lowest texel row at its bottom.
    const bool mirrored = shape.u1 < shape.u0, upsideDown = shape.v1 < shape.v0;
    const AlphaCoverage& alpha = batchTexture_->Alpha();
    const float tw = static_cast<float>(batchTexture_->TexelWidth()),
                th = static_cast<float>(batchTexture_->TexelHeight());
    const int tx0 = static_cast<int>(std::floor(std::min(shape.u0, shape.u1) * tw + 0.01f)),
              tx1 = static_cast<int>(std::ceil(std::max(shape.u0, shape.u1) * tw - 0.01f)),
              ty0 = static_cast<int>(std::floor(std::min(shape.v0, shape.v1) * th + 0.01f)),
              ty1 = static_cast<int>(std::ceil(std::max(shape.v0, shape.v1) * th - 0.01f));
    // The largest block of whole texel rows that is opaque but for at most kMaxEdge texels on each side
    // (an atlas frame's edge, or a layer opaque only at the bottom).
    int edge = 0, top = 0, bottom = 0;
    int64_t best = 0;
    for (int e = 0; e <= kMaxEdge && tx1 - tx0 - 2 * e > 0; ++e) {
        int from = ty0;
        for (int y = ty0; y <= ty1; ++y) {
            if (y < ty1 && alpha.Opaque({tx0 + e, y, tx1 - e, y + 1})) continue;
            const int64_t area = int64_t{y - from} * (tx1 - tx0 - 2 * e);
            if (area > best) best = area, edge = e, top = from, bottom = y;
            from = y + 1;
        }
    }
    if (static_cast<float>(best) < kOpaqueBlockMinArea) return false;
    // The lines about that block on whole pixels, so that the nine parts share them exactly, with the
    // texture coordinate the quad has there; the quad's own edge where the block reaches it.
    const auto line = [](float p0, float p1, float t0, float t1, float at, float& p, float& t) {
        p = std::round(p0 + (at - t0) / (t1 - t0) * (p1 - p0));
        t = t0 + (p - p0) / (p1 - p0) * (t1 - t0);
    };
    float xs[4] = {shape.x0, shape.x0, shape.x1, shape.x1}, ys[4] = {shape.y0, shape.y0, shape.y1, shape.y1};
    float us[4] = {shape.u0, shape.u0, shape.u1, shape.u1}, vs[4] = {shape.v0, shape.v0, shape.v1, shape.v1};
    // A pixel more in, where the pixel on the line turns out to take a texel outside the block.
    for (int inset = 0; inset < 2; ++inset) {
        if (edge > 0 || inset > 0) {
            const int low = tx0 + edge + inset, high = tx1 - edge - inset;
            line(shape.x0, shape.x1, shape.u0, shape.u1, static_cast<float>(mirrored ? high : low) / tw,
                 xs[1], us[1]);
            line(shape.x0, shape.x1, shape.u0, shape.u1, static_cast<float>(mirrored ? low : high) / tw,
                 xs[2], us[2]);
        }
        // The block's first and last texel rows, each where the block stops short of the picture's edge.
        const bool low = top > ty0 || inset > 0, high = bottom < ty1 || inset > 0;
        const int lowRow = top + inset, highRow = bottom - inset;
        if (upsideDown ? high : low)
            line(shape.y0, shape.y1, shape.v0, shape.v1,
                 static_cast<float>(upsideDown ? highRow : lowRow) / th, ys[1], vs[1]);
        if (upsideDown ? low : high)
            line(shape.y0, shape.y1, shape.v0, shape.v1,
                 static_cast<float>(upsideDown ? lowRow : highRow) / th, ys[2], vs[2]);
        if (xs[1] < shape.x0 || xs[2] > shape.x1 || ys[1] < shape.y0 || ys[2] > shape.y1) return false;
        if (!(xs[2] > xs[1]) || !(ys[2] > ys[1])) return false;
        const QuadShape core{xs[1], ys[1], xs[2], ys[2], us[1], vs[1], us[2], vs[2], true};
        if (!OpaqueTexelForPixel(core)) continue;
        BatchVertex corner = six[0];
        const auto at = [&](int i, int j) {
            corner.x = xs[i], corner.y = ys[j], corner.u = us[i], corner.v = vs[j];
            return corner;
        };
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    out.insert(out.end(), {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j),
                                           at(i + 1, j + 1), at(i, j + 1)});
        return true;
    }
    return false;
}

void SdlRenderBackend::LeaveOutCoveredRows() {
    std::vector<bool> covered;
    for (size_t j = 6; j + 6 <= batch_.size(); j += 6) {
        QuadShape cover;
        if (batch_[j].a != 255 || !QuadRect(&batch_[j], cover) ||
            (cover.x1 - cover.x0) * (cover.y1 - cover.y0) < kOpaqueBlockMinArea ||
            !OpaqueTexelForPixel(cover))
            continue;
        // An opaque picture drawn texel for pixel replaces every pixel it covers, whatever was drawn there
        // before: earlier rectangles as wide or narrower lose the rows it covers at their top or bottom.
        for (size_t i = 0; i < j; i += 6) {
            QuadShape shape;
            BatchVertex* six = &batch_[i];
            if (!QuadRect(six, shape) || !shape.straight || cover.x0 > shape.x0 || cover.x1 < shape.x1 ||
                cover.y1 <= shape.y0 || cover.y0 >= shape.y1)
                continue;
            if (cover.y0 <= shape.y0 && cover.y1 >= shape.y1) {
                if (covered.empty()) covered.assign(batch_.size() / 6, false);
                covered[i / 6] = true;
                continue;
            }
            // The new edge is the cover's own, so the pixels on it go to one or the other as before.
            float y0 = shape.y0, y1 = shape.y1;
            if (cover.y0 > shape.y0 && cover.y1 >= shape.y1)
                y1 = cover.y0;
            else if (cover.y1 < shape.y1 && cover.y0 <= shape.y0)
                y0 = cover.y1;
            else
                continue;  // a band across the middle: both parts stay
            const auto v = [&](float y) {
                return shape.v0 + (y - shape.y0) / (shape.y1 - shape.y0) * (shape.v1 - shape.v0);
            };
            const float v0 = v(y0), v1 = v(y1);
            for (int k = 0; k < 6; ++k) {
                const bool bottom = six[k].y == shape.y1;
                six[k].y = bottom ? y1 : y0;
                six[k].v = bottom ? v1 : v0;
            }
        }
    }
    if (covered.empty()) return;
    size_t kept = 0;
    for (size_t i = 0; i + 6 <= batch_.size(); i += 6) {
        if (covered[i / 6]) continue;
        if (kept != i)
            std::copy_n(batch_.begin() + static_cast<std::ptrdiff_t>(i), 6,
                        batch_.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += 6;
    }
    for (size_t i = batch_.size() / 6 * 6; i < batch_.size(); ++i) batch_[kept++] = batch_[i];
    batch_.resize(kept);
}

void SdlRenderBackend::ReplaceQuads(std::vector<BatchVertex>& scratch, const QuadReplacement& replace) {
    scratch.clear();
    bool any = false;
    size_t i = 0;
    for (; i + 6 <= batch_.size(); i += 6) {
        if (replace(&batch_[i], scratch)) {
            // The batch is copied only from the first rectangle replaced.
            if (!any)
                scratch.insert(scratch.begin(), batch_.begin(),
                               batch_.begin() + static_cast<std::ptrdiff_t>(i));
            any = true;
        } else if (any) {
            scratch.insert(scratch.end(), batch_.begin() + static_cast<std::ptrdiff_t>(i),
                           batch_.begin() + static_cast<std::ptrdiff_t>(i + 6));
        }
    }
    if (!any) return;
    scratch.insert(scratch.end(), batch_.begin() + static_cast<std::ptrdiff_t>(i), batch_.end());
    batch_.swap(scratch);
}

bool SdlRenderBackend::UseFiltering(SDL_Texture* texture, bool nearest, double covers) {
    FilterUse& use = filterUse_[texture];
    if (!nearest) use.filteredFrame = frame_;
    const bool queued = use.queuedGeneration == flushGeneration_;
    use.queuedGeneration = flushGeneration_;  // the run is drawn right after
    const SDL_ScaleMode wanted = nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode current = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(texture, &current) != 0) return false;
    if (current == wanted) return nearest;
    // A picture drawn texel for pixel and put on the pixel grid looks the same filtered, only dearer to
    // sample: it keeps the filter where switching would flush the frame's draws so far, or where the
    // texture was filtered in this frame or the last (switching back would flush then).
    if (nearest && covers < kNearestRunWorthAFlush && (queued || use.filteredFrame + 1 >= frame_))
        return false;
    // SDL changes a texture's filter at once, not in the order of its queued draws: what was queued
    // with this texture before is drawn first, with the filter it was queued with.
    if (queued) {
        SDL_RenderFlush(renderer_);
        ++flushGeneration_;
        use.queuedGeneration = flushGeneration_;
        ++stats_.filterFlushes;
    }
    SDL_SetTextureScaleMode(texture, wanted);
    ++stats_.filterSwitches;
    return nearest;
}

void SdlRenderBackend::OntoPixelGrid(std::span<BatchVertex> run) {
    for (size_t i = 0; i + 6 <= run.size(); i += 6) {
        QuadShape shape;
        if (!QuadRect(&run[i], shape)) continue;
        // The pixels whose centres the rectangle covers stay the same: the first is the one at or right
        // of x0 - 1/2. Moved onto that pixel's edge, each pixel centre falls on the centre of the texel
        // it lay on, which filtering then takes alone.
        const float dx = std::ceil(shape.x0 - 0.5f) - shape.x0, dy = std::ceil(shape.y0 - 0.5f) - shape.y0;
        for (size_t k = i; k < i + 6; ++k) run[k].x += dx, run[k].y += dy;
    }
}

void SdlRenderBackend::DrawFilteredBatch(SDL_Texture* texture, int blendMode) {
    const auto mode = static_cast<SDL_BlendMode>(blendMode);
    // Runs of rectangles drawn texel for pixel (opaque ones apart, without blending where the batch
    // draws over) and runs of anything else, each with its own filter.
    enum Kind { Filtered, Nearest, NearestOpaque };
    const bool over = batchBlend_ == BatchBlend::SrcOver;
    if (over && mode != SDL_BLENDMODE_NONE) {
        // Large pictures opaque but for their edge: the inside drawn without blending.
        ReplaceQuads(splitBatch_, [this](const BatchVertex* six, std::vector<BatchVertex>& out) {
            return SplitOpaqueCore(six, out);
        });
    }
    if (over) LeaveOutCoveredRows();
    std::vector<BatchVertex>& run = filterRun_;
    size_t start = 0;
    Kind kind = Filtered;
    const auto drawRun = [&](size_t end) {
        if (end <= start) return;
        const bool nearest =
            UseFiltering(texture, kind != Filtered,
                         kind != Filtered ? TriangleArea(std::span(batch_).subspan(start, end - start)) : 0);
        const SDL_BlendMode runMode = kind == NearestOpaque ? SDL_BLENDMODE_NONE : mode;
        // SDL takes the blend mode with each queued draw.
        SDL_SetTextureBlendMode(texture, runMode);
        if (runMode == SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_NONE) ++stats_.opaqueFlushes;
        if (kind != Filtered && !nearest) {
            run.assign(batch_.begin() + static_cast<std::ptrdiff_t>(start),
                       batch_.begin() + static_cast<std::ptrdiff_t>(end));
            OntoPixelGrid(run);
            DrawGeometry(texture, run);
        } else if (start == 0 && end == batch_.size()) {
            DrawGeometry(texture, batch_);
        } else {
            run.assign(batch_.begin() + static_cast<std::ptrdiff_t>(start),
                       batch_.begin() + static_cast<std::ptrdiff_t>(end));
            DrawGeometry(texture, run);
        }
        start = end;
    };
    size_t i = 0;
    for (; i + 6 <= batch_.size(); i += 6) {
        const BatchVertex* six = &batch_[i];
        QuadShape shape;
        const bool exact = QuadRect(six, shape) && TexelForPixel(shape);
        const Kind next =
            !exact ? Filtered
            : over && mode != SDL_BLENDMODE_NONE && six[0].a == 255 && OpaqueTexelForPixel(shape)
                ? NearestOpaque
                : Nearest;
        if (next != kind) {
            drawRun(i);
            kind = next;
        }
    }
    if (i < batch_.size() && kind != Filtered) {  // triangles left over are filtered
        drawRun(i);
        kind = Filtered;
    }
    drawRun(batch_.size());
}

void SdlRenderBackend::ApplyPendingClear() {
    if (!pendingClear_) return;
    const Color c = *pendingClear_;
    pendingClear_.reset();
    SDL_SetRenderDrawColor(renderer_, c.R, c.G, c.B, c.A);
    SDL_RenderClear(renderer_);
    ++stats_.clears;
}

void SdlRenderBackend::FlushBatch() {
    if (batch_.empty()) return;
    UprightTurnedAlikePictures();
    LeaveOutEmptyParts();
    ReplaceQuads(bandBatch_, [this](const BatchVertex* six, std::vector<BatchVertex>& out) {
        return CutToShowingBands(six, out);
    });
    FanTurnedPictures();
    if (batch_.empty()) return;
    SDL_Texture* texture = batchTexture_ ? batchTexture_->Texture() : nullptr;
    // The software driver's textured batches are drawn by the engine's rasteriser (DrawSoftwareBatch).
    const bool softwareBatch = !customBlend_ && texture;
    if (pendingClear_) {
        if (BatchCoversOutput()) {
            pendingClear_.reset();
            ++stats_.clearsSkipped;
        } else if (!softwareBatch) {
            EndLeadingLayers();
            ApplyPendingClear();
        }
        // Else the software batch skips or fills it.
    }
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    // An opaque picture (or no picture) in opaque colours replaces what it covers: drawing it without
    // blending spares the rasteriser reading the destination.
    const bool opaque = batchColorsOpaque_ && (!batchTexture_ || batchTexture_->Opaque());
    if (batchBlend_ == BatchBlend::SrcOver && !opaque)
        mode = customBlend_ ? PremultipliedOver() : SDL_BLENDMODE_BLEND;
    else if (batchBlend_ == BatchBlend::Plus)
        mode = customBlend_ ? PremultipliedAdd() : SDL_BLENDMODE_ADD;
    if (mode == SDL_BLENDMODE_NONE) ++stats_.opaqueFlushes;
    if (texture)
        SDL_SetTextureBlendMode(texture, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    if (softwareBatch) {
        DrawSoftwareBatch(texture);
    } else {
        if (texture)
            DrawFilteredBatch(texture, mode);
        else
            DrawGeometry(texture, batch_);
    }
    batch_.clear();
    batchColorsOpaque_ = true;
}

void SdlRenderBackend::FlushQuads() {
    // Whoever asks draws outside the batch next, over a cleared surface.
    FlushBatch();
    EndLeadingLayers();
    ApplyPendingClear();
}

// ---- Scissor

SdlRenderBackend::PixelRect SdlRenderBackend::ToPixels(float x0, float y0, float x1, float y1) const {
    const int left = static_cast<int>(std::lround(std::min(x0, x1) * viewScale_));
    const int top = static_cast<int>(std::lround(std::min(y0, y1) * viewScale_));
    const int right = static_cast<int>(std::lround(std::max(x0, x1) * viewScale_));
    const int bottom = static_cast<int>(std::lround(std::max(y0, y1) * viewScale_));
    const int originX = surface_ ? surface_->x : 0, originY = surface_ ? surface_->y : 0;
    return {left + originX, top + originY, std::max(0, right - left), std::max(0, bottom - top)};
}

std::optional<SdlRenderBackend::PixelRect> SdlRenderBackend::EffectiveClip() const {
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
    return clip;
}

void SdlRenderBackend::ApplyClip() {
    const std::optional<PixelRect> clip = EffectiveClip();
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
    FlushBatch();
    scissor_ = ToPixels(x, y, x + w, y + h);
    ApplyClip();
}

void SdlRenderBackend::EndScissor() {
    DropClip(scissor_);
}

void SdlRenderBackend::DropClip(std::optional<PixelRect>& clip) {
    if (!clip) return;
    FlushBatch();
    clip.reset();
    ApplyClip();
}

void SdlRenderBackend::PushClip(float x, float y, float w, float h) {
    FlushBatch();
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
    DropClip(textClip_);
}

// ---- Targets and frames

void SdlRenderBackend::TargetWindow() {
    if (SDL_GetRenderTarget(renderer_) == nullptr) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    ApplyClip();
}

void SdlRenderBackend::DropRenderTarget() {
    scissor_.reset();
    textClip_.reset();
    surface_.reset();
}

std::optional<Rectangle> SdlRenderBackend::VisibleArea() const {
    if (!surface_ || outputWidth_ < 1 || outputHeight_ < 1 || !(viewScale_ > 0)) return std::nullopt;
    // Every draw lands in the window at the surface's place; what falls beyond the window's pixels is cut.
    constexpr float kMarginPixels = 2;
    const float left = static_cast<float>(surface_->x) + kMarginPixels;
    const float top = static_cast<float>(surface_->y) + kMarginPixels;
    return Rectangle{-left / viewScale_, -top / viewScale_,
                     (static_cast<float>(outputWidth_) + 2 * kMarginPixels) / viewScale_,
                     (static_cast<float>(outputHeight_) + 2 * kMarginPixels) / viewScale_};
}

void SdlRenderBackend::SetViewport(int x, int y, int width, int height) {
    if (width < 1 || height < 1) return;
    FlushBatch();
    // The frame is drawn straight into the window at the surface's place on every driver: an offscreen
    // target would cost the rasteriser a clear and a full-screen copy each frame (about a fifth of a
    // level's frame on Mesa's). A new surface forgets the scissor, as a new target did.
    const PixelRect rect{x, y, width, height};
    const bool same =
        surface_ && surface_->w == width && surface_->h == height && surface_->x == x && surface_->y == y;
    if (!same) {
        DropRenderTarget();
        surface_ = rect;
        SDL_SetRenderTarget(renderer_, nullptr);
        ApplyClip();
    } else {
        TargetWindow();
    }
    SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
    viewScale_ = ScreenPresentation::Current().PixelScale;
}

void SdlRenderBackend::Clear(int mask) {
    (void)mask;
    FlushBatch();
    Color c{static_cast<uint8_t>(ClearColor >> 16), static_cast<uint8_t>(ClearColor >> 8),
            static_cast<uint8_t>(ClearColor), static_cast<uint8_t>(ClearColor >> 24)};
    if (customBlend_) c = Premultiply(c);
    // Filled with the next flush, unless that flush starts with an opaque picture over everything.
    pendingClear_ = c;
}

std::shared_ptr<ITextureHandle> SdlRenderBackend::DetachRenderTarget() {
    if (!surface_) return nullptr;
    FlushQuads();
    const PixelRect rect = *surface_;
    DropRenderTarget();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A screen grab is rare (a screen change): the frame drawn so far is read back from the window into
    // a texture of its own, which costs less than drawing every frame offscreen.
    SDL_Texture* texture =
        WindowReadback::ToTexture(renderer_, rect.x, rect.y, rect.w, rect.h, TextureAccessFor(renderer_));
    if (!texture) return nullptr;
    return std::make_shared<SdlTexture>(texture, rect.w, rect.h, registry_ ? registry_->TrackTransient() : 0,
                                        true);
}

void SdlRenderBackend::ResetRenderTarget() {
    FlushQuads();
    DropRenderTarget();
    ApplyClip();
}

void SdlRenderBackend::CopyFromRenderTargetToScreen() {
    // The frame is already in the window: only what is still batched is drawn.
    FlushQuads();
}

void SdlRenderBackend::BeginFrame() {
    // The last frame's draws went with its present.
    EndLeadingLayers();
    leadingOpen_ = !customBlend_;
    steadyChecked_ = false;
    ++frame_;
    ++flushGeneration_;
    batch_.clear();
    batchColorsOpaque_ = true;
    // Every frame starts from black unless the game clears to a colour of its own: what the last frame
    // (or the swap chain) left behind never shows, and no one else clears the window first.
    pendingClear_ = Color{0, 0, 0, 255};
    if (surface_) TargetWindow();
}

void SdlRenderBackend::EndFrame() {
    FlushQuads();
    EndScissor();
    SDL_RenderFlush(renderer_);
}

void SdlRenderBackend::DiscardDeviceResources() {
    DropKeptLayers();
    filterUse_.clear();
    preparedPictures_.Clear();
    batch_.clear();
    pendingClear_.reset();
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
    DropKeptLayers();
    filterUse_.clear();
    batch_.clear();
    batchColorsOpaque_ = true;
    boundTexture_.reset();
    boundStale_ = false;
    batchTexture_.reset();
    scissor_.reset();
    textClip_.reset();
    surface_.reset();
    pendingClear_.reset();
    renderer_ = sdl->Renderer();
    customBlend_ = sdl->SupportsCustomBlendModes();
}

}  // namespace corvx

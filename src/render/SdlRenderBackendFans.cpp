// Large turned pictures that are mostly see-through drawn as fans about their middle that reach only as
// far as the picture shows (the menu's turning rays cover the screen but show on a third of it).
#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "render/SdlRenderBackend.h"
#include "render/SdlTexture.h"
#include "render/TurnedPictureFan.h"

namespace corvx {

namespace {

// Two triangles making a parallelogram onto which a rectangle of texture coordinates [u0, u1] × [v0, v1] is
// mapped: the point (u, v) lies at origin + (u − u0) / (u1 − u0) · alongU + (v − v0) / (v1 − v0) · alongV.
struct Parallelogram {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    double ox = 0, oy = 0, ux = 0, uy = 0, vx = 0, vy = 0;
    double Area() const { return std::abs(ux * vy - uy * vx); }
};

bool IsParallelogram(const RasterVertex* six, Parallelogram& shape) {
    float uLo = six[0].u, uHi = uLo, vLo = six[0].v, vHi = vLo;
    for (int i = 0; i < 6; ++i) {
        const RasterVertex& v = six[i];
        if (v.r != six[0].r || v.g != six[0].g || v.b != six[0].b || v.a != six[0].a) return false;
        uLo = std::min(uLo, v.u), uHi = std::max(uHi, v.u), vLo = std::min(vLo, v.v),
        vHi = std::max(vHi, v.v);
    }
    if (!(uHi > uLo) || !(vHi > vLo)) return false;
    // Each corner of the texture rectangle at one place, and each triangle leaving out the corner opposite
    // the one the other leaves out.
    const RasterVertex* at[4] = {};
    unsigned missing[2] = {};
    for (int t = 0; t < 2; ++t) {
        unsigned seen = 0;
        for (int k = 0; k < 3; ++k) {
            const RasterVertex& v = six[t * 3 + k];
            if ((v.u != uLo && v.u != uHi) || (v.v != vLo && v.v != vHi)) return false;
            const int corner = (v.v == vHi ? 2 : 0) + (v.u == uHi ? 1 : 0);
            if (at[corner] && (at[corner]->x != v.x || at[corner]->y != v.y)) return false;
            at[corner] = &v;
            seen |= 1u << corner;
        }
        if (std::popcount(seen) != 3) return false;
        missing[t] = static_cast<unsigned>(std::countr_zero(~seen & 15u));
    }
    if (missing[0] + missing[1] != 3) return false;
    shape = {uLo,
             vLo,
             uHi,
             vHi,
             at[0]->x,
             at[0]->y,
             at[1]->x - at[0]->x,
             at[1]->y - at[0]->y,
             at[2]->x - at[0]->x,
             at[2]->y - at[0]->y};
    // The fourth corner where the other three put it (a hundredth of a pixel either way).
    return std::abs(shape.ox + shape.ux + shape.vx - at[3]->x) < 0.01 &&
           std::abs(shape.oy + shape.uy + shape.vy - at[3]->y) < 0.01;
}

}  // namespace

bool SdlRenderBackend::TurnedPictureAsFan(const BatchVertex* six, std::vector<BatchVertex>& out) const {
    Parallelogram shape;
    QuadShape upright;
    if (!IsParallelogram(six, shape) || shape.Area() < kFanMinArea ||
        (QuadRect(six, upright) && upright.straight))
        return false;
    const float tw = static_cast<float>(batchTexture_->TexelWidth()),
                th = static_cast<float>(batchTexture_->TexelHeight());
    const TexelBounds bounds{shape.u0 * tw, shape.v0 * th, shape.u1 * tw, shape.v1 * th};
    const std::vector<FanPoint>* found = batchTexture_->FanAbout(bounds);
    if (!found) return false;
    const std::vector<FanPoint>& fan = *found;
    if (FanArea(fan) > kFanMaxShare * (bounds.x1 - bounds.x0) * (bounds.y1 - bounds.y0)) return false;
    BatchVertex vertex = six[0];
    const double du = shape.u1 - shape.u0, dv = shape.v1 - shape.v0;
    for (const FanPoint& point : fan) {
        // The same texture coordinate at the same place as on the quad.
        const double u = point.x / tw, v = point.y / th;
        const double across = (u - shape.u0) / du, down = (v - shape.v0) / dv;
        vertex.x = static_cast<float>(shape.ox + across * shape.ux + down * shape.vx);
        vertex.y = static_cast<float>(shape.oy + across * shape.uy + down * shape.vy);
        vertex.u = std::clamp(static_cast<float>(u), shape.u0, shape.u1);
        vertex.v = std::clamp(static_cast<float>(v), shape.v0, shape.v1);
        out.push_back(vertex);
    }
    // The batch's later passes take it six vertices (one rectangle) at a time: a triangle of one point
    // keeps them in step and covers nothing.
    if (fan.size() % 6 != 0) out.insert(out.end(), 3, out.back());
    return true;
}

void SdlRenderBackend::FanTurnedPictures() {
    // Blending nothing over what is there changes nothing; replacing it with nothing would. The engine's
    // own rasteriser (the "software" driver) pays more for the fan's edges than it saves.
    if (!customBlend_ || !batchTexture_ || batchTexture_->Opaque() || !batchTexture_->Alpha().Measured() ||
        batchBlend_ == BatchBlend::Src)
        return;
    ReplaceQuads(fanBatch_, [this](const BatchVertex* six, std::vector<BatchVertex>& out) {
        return TurnedPictureAsFan(six, out);
    });
}

bool SdlRenderBackend::TurnedAlikeUpright(const BatchVertex* six, std::vector<BatchVertex>& out) const {
    Parallelogram shape;
    QuadShape upright;
    if (!IsParallelogram(six, shape) || shape.Area() < kUprightMinArea ||
        (QuadRect(six, upright) && upright.straight))
        return false;
    // A square turned: its sides at right angles and the picture scaled alike both ways.
    const double alongU = std::hypot(shape.ux, shape.uy), alongV = std::hypot(shape.vx, shape.vy);
    const float tw = static_cast<float>(batchTexture_->TexelWidth()),
                th = static_cast<float>(batchTexture_->TexelHeight());
    const double texelsU = (shape.u1 - shape.u0) * tw, texelsV = (shape.v1 - shape.v0) * th;
    if (std::abs(shape.ux * shape.vx + shape.uy * shape.vy) > 1e-3 * alongU * alongV ||
        std::abs(alongU / texelsU - alongV / texelsV) > 1e-3 * alongU / texelsU)
        return false;
    SDL_Texture* texture = batchTexture_->Texture();
    uint32_t format = 0;
    int access = 0, w = 0, h = 0, bpp = 0;
    uint32_t r = 0, g = 0, b = 0, a = 0;
    if (SDL_QueryTexture(texture, &format, &access, &w, &h) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        !SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) || bpp != 32 || a != 0xFF000000u)
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    // Locking a streaming texture of the software renderer hands out its own pixels, not a copy.
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    const TexelBounds bounds{shape.u0 * tw, shape.v0 * th, shape.u1 * tw, shape.v1 * th};
    const bool alike =
        batchTexture_->TurnedAlikeAbout(bounds, static_cast<const uint32_t*>(pixels), pitch / 4);
    SDL_UnlockTexture(texture);
    if (!alike) return false;
    // The same square about the same middle, upright, each corner keeping its texture coordinate. The
    // middle is put on whole pixels and the sides on 1/64 of one: a picture turning about a place that
    // wanders a little as it turns (its turning point a hair off its middle) then lands on the same pixels
    // frame after frame, and the window its layers leave can be kept.
    const auto onGrid = [](double value) { return std::round(value * 64) / 64; };
    const double middleX = std::round(shape.ox + (shape.ux + shape.vx) / 2),
                 middleY = std::round(shape.oy + (shape.uy + shape.vy) / 2);
    const double halfU = onGrid(alongU / 2), halfV = onGrid(alongV / 2);
    BatchVertex corner = six[0];
    const auto at = [&](bool right, bool down) {
        corner.x = static_cast<float>(middleX + (right ? halfU : -halfU));
        corner.y = static_cast<float>(middleY + (down ? halfV : -halfV));
        corner.u = right ? shape.u1 : shape.u0;
        corner.v = down ? shape.v1 : shape.v0;
        return corner;
    };
    out.insert(out.end(), {at(false, false), at(true, false), at(false, true), at(true, false),
                           at(true, true), at(false, true)});
    return true;
}

void SdlRenderBackend::UprightTurnedAlikePictures() {
    // Blended only: upright, the square covers other pixels, where a picture alike turned shows nothing.
    if (customBlend_ || !batchTexture_ || !batchTexture_->Texture() || batchTexture_->Opaque() ||
        batchBlend_ == BatchBlend::Src)
        return;
    ReplaceQuads(uprightBatch_, [this](const BatchVertex* six, std::vector<BatchVertex>& out) {
        return TurnedAlikeUpright(six, out);
    });
}

}  // namespace corvx

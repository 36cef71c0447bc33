// The software device's rasteriser against a plain per-pixel reference in floating point: turned and
// scaled pictures in every blend, tints, clips, byte orders, filters, shared edges and hostile coordinates.
#include "render/software/SoftwareRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace corvx {
namespace {

struct Rgba8 {
    int r = 0, g = 0, b = 0, a = 0;
};

// 32-bit pixels in one of the two byte orders the rasteriser knows.
struct Buffer {
    int width = 0, height = 0;
    bool redLow = false;
    std::vector<uint32_t> pixels;

    Buffer(int w, int h, bool low) : width(w), height(h), redLow(low), pixels(static_cast<size_t>(w) * h) {}

    RasterPixels View() {
        return {reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4, redLow};
    }
    Rgba8 At(int x, int y) const {
        const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
        const int low = static_cast<int>(p & 0xFF), high = static_cast<int>((p >> 16) & 0xFF);
        return {redLow ? low : high, static_cast<int>((p >> 8) & 0xFF), redLow ? high : low,
                static_cast<int>(p >> 24)};
    }
    void Set(int x, int y, Rgba8 c) {
        const uint32_t low = static_cast<uint32_t>(redLow ? c.r : c.b);
        const uint32_t high = static_cast<uint32_t>(redLow ? c.b : c.r);
        pixels[static_cast<size_t>(y) * width + x] =
            low | static_cast<uint32_t>(c.g) << 8 | high << 16 | static_cast<uint32_t>(c.a) << 24;
    }
};

// A background with every channel varying, alpha included.
Buffer Background(int width, int height, bool redLow) {
    Buffer b(width, height, redLow);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.Set(x, y, {(x * 37) & 255, (y * 53) & 255, ((x + y) * 11) & 255, 120 + ((x * y) & 127)});
    return b;
}

// A small picture with opaque, translucent and fully transparent texels; the transparent ones carry a
// loud colour that must never show.
Buffer Picture(bool redLow) {
    Buffer t(12, 10, redLow);
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            if ((x + y * 3) % 5 == 0)
                t.Set(x, y, {255, 0, 255, 0});
            else if ((x * y) % 3 == 0)
                t.Set(x, y, {x * 20, y * 25, 128, 255});
            else
                t.Set(x, y, {200, 40 + x * 10, y * 20, 60 + x * 12});
        }
    }
    return t;
}

// The rectangle of `texture` (or of nothing) turned and scaled about a centre, as two triangles the way
// the backend batches a quad: top-left, top-right, bottom-left, then top-right, bottom-right, bottom-left.
struct Quad {
    double cx = 32, cy = 24;
    double width = 12, height = 10;  // before scaling, in pixels
    double degrees = 0, scaleX = 1, scaleY = 1;
    double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    std::array<Rgba8, 4> colors{Rgba8{255, 255, 255, 255}, Rgba8{255, 255, 255, 255},
                                Rgba8{255, 255, 255, 255}, Rgba8{255, 255, 255, 255}};

    std::vector<RasterVertex> Triangles() const {
        const double turn = degrees * std::numbers::pi / 180;
        const double c = std::cos(turn), s = std::sin(turn);
        RasterVertex corners[4];
        for (int k = 0; k < 4; ++k) {
            const double lx = (k % 2 ? 0.5 : -0.5) * width * scaleX,
                         ly = (k / 2 ? 0.5 : -0.5) * height * scaleY;
            const Rgba8& col = colors[static_cast<size_t>(k)];
            corners[k] = {static_cast<float>(cx + lx * c - ly * s),
                          static_cast<float>(cy + lx * s + ly * c),
                          static_cast<uint8_t>(col.r),
                          static_cast<uint8_t>(col.g),
                          static_cast<uint8_t>(col.b),
                          static_cast<uint8_t>(col.a),
                          static_cast<float>(k % 2 ? u1 : u0),
                          static_cast<float>(k / 2 ? v1 : v0)};
        }
        return {corners[0], corners[1], corners[2], corners[1], corners[3], corners[2]};
    }
};

double Clamp255(double v) {
    return std::clamp(v, 0.0, 255.0);
}

struct Reference {
    const Buffer* texture;  // null: colour only
    RasterBlend blend;
    RasterFilter filter;

    // The picture at a texture coordinate, premultiplied for the blends; nothing when a nearest sample
    // lies too close to the middle between two texels to call.
    std::optional<std::array<double, 4>> Sample(double u, double v) const {
        const double tx = u * texture->width - 0.5, ty = v * texture->height - 0.5;
        const auto texel = [&](double x, double y) {
            const Rgba8 c = texture->At(std::clamp(static_cast<int>(x), 0, texture->width - 1),
                                        std::clamp(static_cast<int>(y), 0, texture->height - 1));
            const double k = blend == RasterBlend::Copy ? 1.0 : c.a / 255.0;
            return std::array<double, 4>{c.r * k, c.g * k, c.b * k, static_cast<double>(c.a)};
        };
        if (filter == RasterFilter::Nearest) {
            const double fx = tx - std::floor(tx), fy = ty - std::floor(ty);
            if (std::abs(fx - 0.5) < 0.02 || std::abs(fy - 0.5) < 0.02) return std::nullopt;
            return texel(std::floor(tx + 0.5), std::floor(ty + 0.5));
        }
        const double x0 = std::floor(tx), y0 = std::floor(ty), fx = tx - x0, fy = ty - y0;
        const auto a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
        std::array<double, 4> out{};
        for (int k = 0; k < 4; ++k)
            out[k] = (a[k] * (1 - fx) + b[k] * fx) * (1 - fy) + (c[k] * (1 - fx) + d[k] * fx) * fy;
        return out;
    }

    // The pixel expected where a triangle with these interpolated values covers `dst`.
    std::optional<Rgba8> Pixel(double u, double v, const std::array<double, 4>& color, Rgba8 dst) const {
        std::array<double, 4> src{255, 255, 255, 255};
        if (texture) {
            const auto sampled = Sample(u, v);
            if (!sampled) return std::nullopt;
            src = *sampled;
        }
        const bool premultiplied = blend != RasterBlend::Copy;
        for (int k = 0; k < 3; ++k) src[k] *= color[k] / 255 * (premultiplied ? color[3] / 255 : 1);
        src[3] *= color[3] / 255;
        const double d[4] = {static_cast<double>(dst.r), static_cast<double>(dst.g),
                             static_cast<double>(dst.b), static_cast<double>(dst.a)};
        double out[4];
        for (int k = 0; k < 4; ++k) {
            if (blend == RasterBlend::Copy)
                out[k] = src[k];
            else if (blend == RasterBlend::Over)
                out[k] = src[k] + d[k] * (1 - src[3] / 255);
            else
                out[k] = k < 3 ? src[k] + d[k] : d[k];
        }
        return Rgba8{
            static_cast<int>(std::lround(Clamp255(out[0]))), static_cast<int>(std::lround(Clamp255(out[1]))),
            static_cast<int>(std::lround(Clamp255(out[2]))), static_cast<int>(std::lround(Clamp255(out[3])))};
    }
};

// Where the centre of a pixel lies in a list of triangles: the values interpolated there, or nothing when
// it is outside all of them or too close to an outer edge to call.
struct Hit {
    bool inside = false;
    bool ambiguous = false;
    double u = 0, v = 0;
    std::array<double, 4> color{};
};

Hit Locate(const std::vector<RasterVertex>& tris, double px, double py) {
    Hit hit;
    for (size_t i = 0; i + 3 <= tris.size(); i += 3) {
        const RasterVertex &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
        const double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (std::abs(det) < 1e-9) continue;
        const double w1 = ((px - a.x) * (c.y - a.y) - (c.x - a.x) * (py - a.y)) / det;
        const double w2 = ((b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y)) / det;
        const double w0 = 1 - w1 - w2;
        // Distances to the three edges in pixels.
        const auto distance = [&](const RasterVertex& p, const RasterVertex& q, double w) {
            const double length = std::hypot(q.x - p.x, q.y - p.y);
            return w * std::abs(det) / length;
        };
        const double d0 = distance(b, c, w0), d1 = distance(c, a, w1), d2 = distance(a, b, w2);
        if (std::min({d0, d1, d2}) < -0.05) continue;
        if (std::min({d0, d1, d2}) < 0.05) {
            hit.ambiguous = true;
            continue;
        }
        hit.inside = true;
        hit.u = w0 * a.u + w1 * b.u + w2 * c.u;
        hit.v = w0 * a.v + w1 * b.v + w2 * c.v;
        const auto mix = [&](uint8_t RasterVertex::*m) { return w0 * a.*m + w1 * b.*m + w2 * c.*m; };
        hit.color = {mix(&RasterVertex::r), mix(&RasterVertex::g), mix(&RasterVertex::b),
                     mix(&RasterVertex::a)};
        return hit;
    }
    return hit;
}

std::string Text(Rgba8 c) {
    std::ostringstream out;
    out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    return out.str();
}

struct Case {
    const char* name;
    Quad quad;
    bool textured = true;
    RasterBlend blend = RasterBlend::Over;
    RasterFilter filter = RasterFilter::Bilinear;
    bool textureRedLow = true;
    bool targetRedLow = false;
    RasterClip clip{0, 0, 64, 48};
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

Quad Turned(double degrees, double scale) {
    Quad q;
    q.degrees = degrees;
    q.scaleX = q.scaleY = scale;
    return q;
}

Quad Tinted(Quad q, Rgba8 color) {
    q.colors = {color, color, color, color};
    return q;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"upright copy of an opaque region", Turned(0, 1), true, RasterBlend::Copy});
    cases.push_back({"turned 30 degrees, magnified", Turned(30, 2.5)});
    cases.push_back({"turned 200 degrees, shrunk", Turned(200, 0.7)});
    cases.push_back({"a quarter turn", Turned(90, 2)});
    cases.push_back({"tinted", Tinted(Turned(-25, 1.8), {200, 120, 60, 255})});
    cases.push_back({"faded", Tinted(Turned(45, 1.3), {255, 255, 255, 100})});
    cases.push_back(
        {"added, faded and tinted", Tinted(Turned(75, 2), {90, 255, 180, 180}), true, RasterBlend::Add});
    cases.push_back({"copied straight, translucent texels", Turned(10, 3), true, RasterBlend::Copy});
    {
        Case clipped{"clipped to a rectangle", Turned(120, 3.2)};
        clipped.clip = {20, 11, 45, 40};
        cases.push_back(clipped);
    }
    {
        Quad q = Turned(15, 2.2);
        q.colors = {Rgba8{255, 0, 0, 255}, Rgba8{0, 255, 0, 200}, Rgba8{0, 0, 255, 160},
                    Rgba8{0, 255, 255, 105}};
        cases.push_back({"colours across the corners, textured", q});
        cases.push_back({"colours across the corners, no picture", q, false});
        cases.push_back({"colours across the corners, no picture, copied", q, false, RasterBlend::Copy});
        cases.push_back({"colours across the corners, no picture, added", q, false, RasterBlend::Add});
    }
    cases.push_back({"one colour, no picture", Tinted(Turned(33, 2.7), {10, 200, 90, 140}), false});
    cases.push_back({"nearest texels", Turned(33, 4), true, RasterBlend::Over, RasterFilter::Nearest});
    cases.push_back(
        {"nearest texels, copied", Turned(-60, 3), true, RasterBlend::Copy, RasterFilter::Nearest});
    cases.push_back({"byte orders the same", Turned(21, 2.4), true, RasterBlend::Over, RasterFilter::Bilinear,
                     false, false});
    cases.push_back(
        {"both red-low", Turned(21, 2.4), true, RasterBlend::Over, RasterFilter::Bilinear, true, true});
    {
        Quad q = Turned(160, 2.1);
        q.scaleX = -2.1;  // mirrored: the triangles wind the other way
        cases.push_back({"mirrored", q});
    }
    {
        Quad q = Turned(-37, 2.6);
        q.u0 = 2.0 / 12, q.v0 = 3.0 / 10, q.u1 = 9.0 / 12, q.v1 = 8.0 / 10;  // an atlas frame
        cases.push_back({"a region of the picture", q});
    }
    {
        Quad q = Turned(50, 2.2);
        q.u0 = -0.5, q.v0 = -0.3, q.u1 = 1.6, q.v1 = 1.2;  // the border texels stretch beyond the picture
        cases.push_back({"coordinates beyond the picture", q});
    }
    {
        Quad q = Turned(8, 1);
        q.scaleX = 5, q.scaleY = 0.4;  // squashed: shrinks one way, grows the other
        cases.push_back({"stretched unevenly", q});
    }
    // Upright pictures, whose rows each mix one row of texel columns: magnified (a backdrop layer, a
    // glow added over the scene), copied, mirrored, about texel for pixel and a little shrunk.
    cases.push_back({"upright, magnified", Turned(0, 2.7)});
    cases.push_back({"upright glow, added and tinted", Tinted(Turned(0, 3.3), {255, 230, 190, 150}), true,
                     RasterBlend::Add});
    cases.push_back({"upright, magnified and faded", Tinted(Turned(0, 2.2), {255, 255, 255, 120})});
    cases.push_back({"upright copy, magnified", Turned(0, 2.4), true, RasterBlend::Copy});
    {
        Quad q = Turned(0, 1.15);
        q.scaleX = -1.15;
        cases.push_back({"upright and mirrored", Tinted(q, {180, 220, 255, 255})});
    }
    cases.push_back({"upright, a little shrunk", Turned(0, 0.93)});
    return cases;
}

class SoftwareRasterizerCaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(SoftwareRasterizerCaseTest, MatchesThePerPixelReference) {
    const Case& c = GetParam();
    Buffer target = Background(64, 48, c.targetRedLow);
    const Buffer before = target;
    Buffer texture = Picture(c.textureRedLow);
    RasterPixels texels = texture.View();
    const std::vector<RasterVertex> tris = c.quad.Triangles();
    SoftwareRasterizer::DrawTriangles(target.View(), c.textured ? &texels : nullptr, tris, c.blend, c.filter,
                                      c.clip);
    const Reference reference{c.textured ? &texture : nullptr, c.blend, c.filter};
    int compared = 0, covered = 0;
    for (int y = 0; y < target.height; ++y) {
        for (int x = 0; x < target.width; ++x) {
            const Rgba8 actual = target.At(x, y), old = before.At(x, y);
            const bool clipped = x < c.clip.left || x >= c.clip.right || y < c.clip.top || y >= c.clip.bottom;
            const Hit hit = Locate(tris, x + 0.5, y + 0.5);
            std::optional<Rgba8> expected = old;
            if (hit.ambiguous && !hit.inside) continue;
            if (hit.inside && !clipped) expected = reference.Pixel(hit.u, hit.v, hit.color, old);
            if (!expected) continue;
            ++compared;
            covered += hit.inside && !clipped;
            const int worst = std::max({std::abs(actual.r - expected->r), std::abs(actual.g - expected->g),
                                        std::abs(actual.b - expected->b), std::abs(actual.a - expected->a)});
            ASSERT_LE(worst, 4) << c.name << ": pixel (" << x << ", " << y << ") is " << Text(actual)
                                << ", expected " << Text(*expected) << " over " << Text(old);
        }
    }
    EXPECT_GT(covered, 20) << c.name << ": the case drew too little to show anything";
    EXPECT_GT(compared, 64 * 48 * 3 / 4) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SoftwareRasterizerCaseTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

struct BlitCase {
    const char* name;
    RasterColor color;
    RasterBlend blend;
    bool textureRedLow;
};

void PrintTo(const BlitCase& c, std::ostream* out) {
    *out << c.name;
}

class SoftwareRasterizerBlitTest : public ::testing::TestWithParam<BlitCase> {};

// A rectangle copied texel for pixel is what the triangles draw for the same upright quad, and what the
// reference says; texels and pixels beyond the picture, the clip or the target are left alone.
TEST_P(SoftwareRasterizerBlitTest, CopiesTexelForPixelAsTheTrianglesWould) {
    const BlitCase& c = GetParam();
    Buffer texture = Picture(c.textureRedLow);
    RasterPixels texels = texture.View();
    Buffer blitted = Background(64, 48, false);
    const Buffer before = blitted;
    Buffer drawn = before;
    SoftwareRasterizer::Blit(blitted.View(), texels, {2, 1, 9, 7}, 20, 13, c.color, c.blend, {0, 0, 64, 48});
    Quad q;
    q.cx = 20 + 4.5, q.cy = 13 + 3.5, q.width = 9, q.height = 7;
    q.u0 = 2.0 / 12, q.v0 = 1.0 / 10, q.u1 = 11.0 / 12, q.v1 = 8.0 / 10;
    const Rgba8 tint{c.color.r, c.color.g, c.color.b, c.color.a};
    q.colors = {tint, tint, tint, tint};
    SoftwareRasterizer::DrawTriangles(drawn.View(), &texels, q.Triangles(), c.blend, RasterFilter::Bilinear,
                                      {0, 0, 64, 48});
    const Reference reference{&texture, c.blend, RasterFilter::Bilinear};
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(blitted.pixels[static_cast<size_t>(y) * 64 + x],
                      drawn.pixels[static_cast<size_t>(y) * 64 + x])
                << c.name << ": pixel (" << x << ", " << y << ")";
            std::optional<Rgba8> expected = before.At(x, y);
            if (x >= 20 && x < 29 && y >= 13 && y < 20)
                expected = reference.Pixel((2 + x - 20 + 0.5) / 12, (1 + y - 13 + 0.5) / 10,
                                           {double(tint.r), double(tint.g), double(tint.b), double(tint.a)},
                                           before.At(x, y));
            const Rgba8 actual = blitted.At(x, y);
            const int worst = std::max({std::abs(actual.r - expected->r), std::abs(actual.g - expected->g),
                                        std::abs(actual.b - expected->b), std::abs(actual.a - expected->a)});
            ASSERT_LE(worst, 3) << c.name << ": pixel (" << x << ", " << y << ") is " << Text(actual)
                                << ", expected " << Text(*expected);
        }
    }

    // Half the rectangle beyond the picture's left and bottom edges, the rest beyond the target's corner
    // and a clip: only texels that exist land, only inside both.
    Buffer edge = Background(64, 48, false);
    SoftwareRasterizer::Blit(edge.View(), texels, {-3, 6, 20, 9}, 50, 40, c.color, c.blend, {0, 0, 60, 46});
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int tx = -3 + x - 50, ty = 6 + y - 40;
            const bool lands =
                x >= 50 && y >= 40 && tx >= 0 && tx < 12 && ty >= 0 && ty < 10 && x < 60 && y < 46;
            if (!lands) {
                ASSERT_EQ(edge.pixels[static_cast<size_t>(y) * 64 + x],
                          before.pixels[static_cast<size_t>(y) * 64 + x])
                    << c.name << ": pixel (" << x << ", " << y << ") changed";
            } else {
                const Rgba8 expected = *reference.Pixel(
                    (tx + 0.5) / 12, (ty + 0.5) / 10,
                    {double(tint.r), double(tint.g), double(tint.b), double(tint.a)}, before.At(x, y));
                const Rgba8 actual = edge.At(x, y);
                ASSERT_LE(std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                                    std::abs(actual.b - expected.b)}),
                          3)
                    << c.name << ": pixel (" << x << ", " << y << ") is " << Text(actual) << ", expected "
                    << Text(expected);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoftwareRasterizerBlitTest,
    ::testing::Values(BlitCase{"over", {255, 255, 255, 255}, RasterBlend::Over, true},
                      BlitCase{"over_same_order", {255, 255, 255, 255}, RasterBlend::Over, false},
                      BlitCase{"over_tinted", {250, 100, 30, 255}, RasterBlend::Over, true},
                      BlitCase{"over_faded", {255, 255, 255, 90}, RasterBlend::Over, true},
                      BlitCase{"copy", {255, 255, 255, 255}, RasterBlend::Copy, true},
                      BlitCase{"copy_same_order", {255, 255, 255, 255}, RasterBlend::Copy, false},
                      BlitCase{"copy_tinted", {30, 200, 255, 128}, RasterBlend::Copy, true},
                      BlitCase{"copy_tinted_same_order", {90, 70, 200, 255}, RasterBlend::Copy, false},
                      BlitCase{"add", {255, 255, 255, 255}, RasterBlend::Add, true},
                      BlitCase{"add_tinted", {255, 60, 120, 200}, RasterBlend::Add, false}),
    [](const ::testing::TestParamInfo<BlitCase>& info) { return std::string(info.param.name); });

struct MirroredBlitCase {
    const char* name;
    RasterMirror mirror;
    RasterColor color;
    RasterBlend blend;
    bool textureRedLow;
    RasterRect source;  // reaching past the picture in some cases
    RasterClip clip;
};

void PrintTo(const MirroredBlitCase& c, std::ostream* out) {
    *out << c.name;
}

class SoftwareRasterizerMirroredBlitTest : public ::testing::TestWithParam<MirroredBlitCase> {};

// A rectangle turned over and copied texel for pixel takes each pixel's texel from the other end of its
// row or column: what the triangles draw for the quad with those texture coordinates swapped, pixel for
// pixel (to within the triangles' rounding), where the texels exist; texels beyond the picture, the clip or
// the target leave their pixels.
TEST_P(SoftwareRasterizerMirroredBlitTest, TakesTheTexelsFromTheOtherEndAsTheTrianglesWould) {
    const MirroredBlitCase& c = GetParam();
    Buffer texture = Picture(c.textureRedLow);
    RasterPixels texels = texture.View();
    constexpr int kX = 20, kY = 13;
    const Buffer before = Background(64, 48, false);
    Buffer blitted = before;
    SoftwareRasterizer::Blit(blitted.View(), texels, c.source, kX, kY, c.color, c.blend, c.clip, c.mirror);
    // The triangles draw the part of the rectangle that lies on the picture, turned over within the whole
    // rectangle.
    const int sx0 = std::max(c.source.x, 0), sx1 = std::min(c.source.x + c.source.w, 12);
    const int sy0 = std::max(c.source.y, 0), sy1 = std::min(c.source.y + c.source.h, 10);
    ASSERT_LT(sx0, sx1);
    ASSERT_LT(sy0, sy1);
    const int left = c.mirror.x ? kX + (c.source.x + c.source.w - sx1) : kX + (sx0 - c.source.x);
    const int top = c.mirror.y ? kY + (c.source.y + c.source.h - sy1) : kY + (sy0 - c.source.y);
    Quad q;
    q.width = sx1 - sx0, q.height = sy1 - sy0;
    q.cx = left + q.width / 2, q.cy = top + q.height / 2;
    q.u0 = (c.mirror.x ? sx1 : sx0) / 12.0, q.u1 = (c.mirror.x ? sx0 : sx1) / 12.0;
    q.v0 = (c.mirror.y ? sy1 : sy0) / 10.0, q.v1 = (c.mirror.y ? sy0 : sy1) / 10.0;
    const Rgba8 tint{c.color.r, c.color.g, c.color.b, c.color.a};
    q.colors = {tint, tint, tint, tint};
    Buffer drawn = before;
    SoftwareRasterizer::DrawTriangles(drawn.View(), &texels, q.Triangles(), c.blend, RasterFilter::Bilinear,
                                      c.clip);
    // The triangles' sample lands on a texel's centre only to within floating point, which may mix in a
    // 256th of its neighbour: one step in a channel apart at most.
    int changed = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const size_t at = static_cast<size_t>(y) * 64 + x;
            const Rgba8 b = blitted.At(x, y), d = drawn.At(x, y);
            ASSERT_LE(std::max({std::abs(b.r - d.r), std::abs(b.g - d.g), std::abs(b.b - d.b),
                                std::abs(b.a - d.a)}),
                      1)
                << c.name << ": pixel (" << x << ", " << y << ") is " << Text(b) << ", the triangles drew "
                << Text(d);
            changed += blitted.pixels[at] != before.pixels[at];
        }
    EXPECT_GT(changed, 4) << c.name;  // the rectangle was drawn at all

    // The texel at a corner pixel by hand: the first pixel of the first row takes the texel at the other
    // end of the rectangle's row or column when turned over.
    if (c.blend == RasterBlend::Copy && c.color.r == 255 && c.color.g == 255 && c.color.b == 255 &&
        c.clip.left <= left && c.clip.top <= top) {
        const int tx = c.mirror.x ? sx1 - 1 : sx0, ty = c.mirror.y ? sy1 - 1 : sy0;
        const Rgba8 expected = texture.At(tx, ty), actual = blitted.At(left, top);
        EXPECT_EQ(actual.r, expected.r) << c.name;
        EXPECT_EQ(actual.g, expected.g) << c.name;
        EXPECT_EQ(actual.b, expected.b) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SoftwareRasterizerMirroredBlitTest,
                         ::testing::Values(MirroredBlitCase{"columns_copy",
                                                            {true, false},
                                                            {255, 255, 255, 255},
                                                            RasterBlend::Copy,
                                                            true,
                                                            {2, 1, 9, 7},
                                                            {0, 0, 64, 48}},
                                           MirroredBlitCase{"rows_copy",
                                                            {false, true},
                                                            {255, 255, 255, 255},
                                                            RasterBlend::Copy,
                                                            true,
                                                            {2, 1, 9, 7},
                                                            {0, 0, 64, 48}},
                                           MirroredBlitCase{"both_copy_same_order",
                                                            {true, true},
                                                            {255, 255, 255, 255},
                                                            RasterBlend::Copy,
                                                            false,
                                                            {0, 0, 12, 10},
                                                            {0, 0, 64, 48}},
                                           MirroredBlitCase{"columns_over",
                                                            {true, false},
                                                            {255, 255, 255, 255},
                                                            RasterBlend::Over,
                                                            true,
                                                            {1, 0, 11, 10},
                                                            {0, 0, 64, 48}},
                                           MirroredBlitCase{"both_over_tinted",
                                                            {true, true},
                                                            {250, 100, 30, 200},
                                                            RasterBlend::Over,
                                                            true,
                                                            {2, 1, 9, 7},
                                                            {0, 0, 64, 48}},
                                           MirroredBlitCase{"rows_add",
                                                            {false, true},
                                                            {255, 60, 120, 200},
                                                            RasterBlend::Add,
                                                            false,
                                                            {2, 1, 9, 7},
                                                            {0, 0, 64, 48}},
                                           MirroredBlitCase{"columns_past_the_picture",
                                                            {true, false},
                                                            {255, 255, 255, 255},
                                                            RasterBlend::Copy,
                                                            true,
                                                            {-3, 2, 20, 5},
                                                            {0, 0, 64, 48}},
                                           MirroredBlitCase{"both_past_the_picture_over",
                                                            {true, true},
                                                            {255, 255, 255, 255},
                                                            RasterBlend::Over,
                                                            true,
                                                            {5, -2, 10, 15},
                                                            {0, 0, 64, 48}},
                                           MirroredBlitCase{"columns_clipped",
                                                            {true, false},
                                                            {255, 255, 255, 255},
                                                            RasterBlend::Copy,
                                                            true,
                                                            {0, 0, 12, 10},
                                                            {23, 15, 29, 21}},
                                           MirroredBlitCase{"both_clipped_over",
                                                            {true, true},
                                                            {255, 255, 255, 255},
                                                            RasterBlend::Over,
                                                            false,
                                                            {0, 0, 12, 10},
                                                            {24, 0, 64, 18}}),
                         [](const ::testing::TestParamInfo<MirroredBlitCase>& info) {
                             return std::string(info.param.name);
                         });

// A fan of thin triangles round one point, in a translucent colour: every pixel it covers is mixed exactly
// once, none twice along an edge two triangles share and none left out.
TEST(SoftwareRasterizerTest, TrianglesSharingEdgesMixEachPixelOnce) {
    Buffer target(64, 64, false);
    for (uint32_t& p : target.pixels) p = 0xFF204060u;
    std::vector<RasterVertex> fan;
    const int slices = 13;
    for (int k = 0; k < slices; ++k) {
        const double a0 = 2 * std::numbers::pi * k / slices + 0.1,
                     a1 = 2 * std::numbers::pi * (k + 1) / slices + 0.1;
        fan.push_back({31.3f, 30.7f, 250, 250, 250, 128, 0, 0});
        fan.push_back({static_cast<float>(31.3 + 27 * std::cos(a0)),
                       static_cast<float>(30.7 + 27 * std::sin(a0)), 250, 250, 250, 128, 0, 0});
        fan.push_back({static_cast<float>(31.3 + 27 * std::cos(a1)),
                       static_cast<float>(30.7 + 27 * std::sin(a1)), 250, 250, 250, 128, 0, 0});
    }
    SoftwareRasterizer::DrawTriangles(target.View(), nullptr, fan, RasterBlend::Over, RasterFilter::Bilinear,
                                      {0, 0, 64, 64});
    const Rgba8 once = target.At(31, 30);
    EXPECT_NEAR(once.r, 0x20 + (250 - 0x20) / 2, 2);
    int mixed = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const double r = std::hypot(x + 0.5 - 31.3, y + 0.5 - 30.7);
            const Rgba8 p = target.At(x, y);
            if (r < 25) {  // well inside the polygon: every pixel is one of its triangles'
                ASSERT_EQ(p.r, once.r) << "pixel (" << x << ", " << y << ")";
                ASSERT_EQ(p.g, once.g) << "pixel (" << x << ", " << y << ")";
                ++mixed;
            } else if (r > 28) {
                ASSERT_EQ(target.pixels[static_cast<size_t>(y) * 64 + x], 0xFF204060u)
                    << "pixel (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_GT(mixed, 1800);
}

// Squares with their corners on pixel centres, each cut along a diagonal: the shared edges run through
// rows, columns and diagonals of centres, and each such centre still belongs to one triangle only.
TEST(SoftwareRasterizerTest, EdgesThroughPixelCentresBelongToOneTriangle) {
    Buffer target(32, 32, false);
    for (uint32_t& p : target.pixels) p = 0xFF000000u;
    std::vector<RasterVertex> grid;
    const auto corner = [](int i, int j) {
        return RasterVertex{
            4.5f + 5 * static_cast<float>(i), 4.5f + 5 * static_cast<float>(j), 255, 255, 255, 128, 0, 0};
    };
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            if ((i + j) % 2 == 0)
                grid.insert(grid.end(), {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j),
                                         corner(i + 1, j + 1), corner(i, j + 1)});
            else
                grid.insert(grid.end(), {corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1),
                                         corner(i, j), corner(i + 1, j), corner(i, j + 1)});
        }
    }
    SoftwareRasterizer::DrawTriangles(target.View(), nullptr, grid, RasterBlend::Over, RasterFilter::Bilinear,
                                      {0, 0, 32, 32});
    const Rgba8 once = target.At(6, 7);
    EXPECT_NEAR(once.r, 128, 2);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Centres on the outer top and left edges are the grid's; on the bottom and right ones not.
            const bool inside = x >= 4 && x < 24 && y >= 4 && y < 24;
            ASSERT_EQ(target.At(x, y).r, inside ? once.r : 0) << "pixel (" << x << ", " << y << ")";
        }
    }
}

// Coordinates that are not numbers drop their own triangle only; far-off ones are drawn clipped.
TEST(SoftwareRasterizerTest, HostileCoordinatesNeverReachOutsideTheTarget) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Buffer target(32, 16, false);
    std::vector<RasterVertex> tris{
        {nan, 1, 255, 0, 0, 255, 0, 0}, {30, 1, 255, 0, 0, 255, 0, 0},  {1, 15, 255, 0, 0, 255, 0, 0},
        {1, 1, 255, 0, 0, 255, 0, 0},   {inf, 1, 255, 0, 0, 255, 0, 0}, {1, 15, 255, 0, 0, 255, 0, 0},
        {1, 1, 0, 0, 255, 255, nan, 0}, {30, 1, 0, 0, 255, 255, 0, 0},  {1, 15, 0, 0, 255, 255, 0, 0},
    };
    Buffer texture = Picture(true);
    RasterPixels texels = texture.View();
    SoftwareRasterizer::DrawTriangles(target.View(), &texels, tris, RasterBlend::Copy, RasterFilter::Bilinear,
                                      {0, 0, 32, 16});
    for (uint32_t p : target.pixels) ASSERT_EQ(p, 0u);

    // Three corners far beyond any window: the triangle covers the whole target and no more.
    Buffer framed(40, 20, false);
    RasterPixels inner = framed.View();
    inner.pixels += 4 * (2 * 40 + 2);  // a 36 by 16 window two pixels inside the buffer
    inner.width = 36, inner.height = 16;
    const std::vector<RasterVertex> huge{{-1e30f, -1, 0, 255, 0, 255, 0, 0},
                                         {1e30f, -1, 0, 255, 0, 255, 0, 0},
                                         {20, 1e30f, 0, 255, 0, 255, 0, 0}};
    SoftwareRasterizer::DrawTriangles(inner, nullptr, huge, RasterBlend::Copy, RasterFilter::Bilinear,
                                      {-100, -100, 1000, 1000});
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 2 && x < 38 && y >= 2 && y < 18;
            ASSERT_EQ(framed.pixels[static_cast<size_t>(y) * 40 + x], inside ? 0xFF00FF00u : 0u)
                << "pixel (" << x << ", " << y << ")";
        }
    }
}

// A picture wider than the sampler addresses, or an empty one, draws nothing rather than reading wrong.
TEST(SoftwareRasterizerTest, PicturesItCannotAddressAreRefused) {
    std::vector<uint32_t> row(SoftwareRasterizer::kMaxTextureSide + 1, 0xFFFFFFFFu);
    for (const int width : {SoftwareRasterizer::kMaxTextureSide + 1, 0}) {
        Buffer target(16, 16, false);
        RasterPixels texels{reinterpret_cast<uint8_t*>(row.data()), width, 1,
                            static_cast<int>(row.size() * 4), true};
        Quad q;
        q.cx = q.cy = 8;
        const std::vector<RasterVertex> quad = q.Triangles();
        SoftwareRasterizer::DrawTriangles(target.View(), &texels, quad, RasterBlend::Copy,
                                          RasterFilter::Bilinear, {0, 0, 16, 16});
        for (uint32_t p : target.pixels) ASSERT_EQ(p, 0u) << "width " << width;
    }
}

// A picture of 24 x 20 texels, opaque, translucent and transparent ones (those in a loud colour), more
// texels than twice a 64-pixel row: drawn a row at a time, the rasteriser samples it texel by texel; drawn
// whole and magnified, from a copy it prepares once.
Buffer LargerPicture(bool redLow) {
    Buffer t(24, 20, redLow);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            if ((x * 3 + y * 7) % 11 == 0)
                t.Set(x, y, {255, 0, 255, 0});
            else if ((x + y) % 4 == 0)
                t.Set(x, y, {x * 10, 255 - y * 12, 90, 255});
            else
                t.Set(x, y, {230 - x * 9, 30 + y * 11, (x * y) & 255, 1 + (x * 23 + y * 41) % 255});
        }
    return t;
}

struct TurnedCase {
    const char* name;
    double degrees, scale;
    Rgba8 tint;
    RasterBlend blend;
    bool textureRedLow;
    bool clearBand = false;  // the picture's middle columns transparent (rays have gaps between them)
};

void PrintTo(const TurnedCase& c, std::ostream* out) {
    *out << c.name;
}

class SoftwareRasterizerTurnedTest : public ::testing::TestWithParam<TurnedCase> {};

// A picture turned and magnified over the target (the menus' turning shadow) is drawn two pixels at a
// time from texels prepared once, and kept prepared for the next draws; drawn a row at a time, each row
// too small to be worth preparing, the same picture is sampled texel by texel. Both come out the same,
// bit for bit, and so does a draw from the kept picture, until the picture's texels change.
TEST_P(SoftwareRasterizerTurnedTest, PreparedPictureDrawsAsTheTexelByTexelSampling) {
    const TurnedCase& c = GetParam();
    Buffer texture = LargerPicture(c.textureRedLow);
    if (c.clearBand)
        for (int y = 0; y < texture.height; ++y)
            for (int x = 7; x < 16; ++x) texture.Set(x, y, {255, 0, 255, 0});
    RasterPixels texels = texture.View();
    Quad q = Tinted(Turned(c.degrees, c.scale), c.tint);
    q.width = 24, q.height = 20;
    q.cx = 31.3, q.cy = 23.6;
    const std::vector<RasterVertex> tris = q.Triangles();
    const Buffer before = Background(64, 48, false);
    const auto draw = [&](RasterPreparedPictures* kept) {
        Buffer whole = before;
        SoftwareRasterizer::DrawTriangles(whole.View(), &texels, tris, c.blend, RasterFilter::Bilinear,
                                          {0, 0, 64, 48}, kept);
        return whole;
    };
    Buffer rows = before;
    for (int y = 0; y < 48; ++y)
        SoftwareRasterizer::DrawTriangles(rows.View(), &texels, tris, c.blend, RasterFilter::Bilinear,
                                          {0, y, 64, y + 1});
    const Buffer whole = draw(nullptr);
    int changed = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i) {
        ASSERT_EQ(whole.pixels[i], rows.pixels[i])
            << c.name << ": pixel (" << i % 64 << ", " << i / 64 << ")";
        changed += whole.pixels[i] != before.pixels[i];
    }
    EXPECT_GT(changed, 64 * 48 / 2) << c.name << ": the picture should cover most of the target";

    RasterPreparedPictures kept;
    EXPECT_EQ(draw(&kept).pixels, whole.pixels) << c.name << ": prepared and kept";
    EXPECT_EQ(draw(&kept).pixels, whole.pixels) << c.name << ": drawn from the kept picture";
    // A texel written since: the kept picture no longer serves.
    texture.Set(11, 9, {0, 255, 0, 255});
    const Buffer changedTexel = draw(nullptr);
    ASSERT_NE(changedTexel.pixels, whole.pixels) << c.name;
    EXPECT_EQ(draw(&kept).pixels, changedTexel.pixels) << c.name << ": after a texel changed";
    // Within a round (the halves of one draw) the picture is compared once; a texel written between
    // rounds is seen by the next.
    kept.BeginRound();
    EXPECT_EQ(draw(&kept).pixels, changedTexel.pixels) << c.name << ": first in a round";
    EXPECT_EQ(draw(&kept).pixels, changedTexel.pixels) << c.name << ": again in the round";
    kept.EndRound();
    texture.Set(3, 4, {255, 255, 0, 200});
    const Buffer nextRound = draw(nullptr);
    kept.BeginRound();
    EXPECT_EQ(draw(&kept).pixels, nextRound.pixels) << c.name << ": in the next round";
    kept.EndRound();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoftwareRasterizerTurnedTest,
    ::testing::Values(
        TurnedCase{"over", 33, 2.6, {255, 255, 255, 255}, RasterBlend::Over, true},
        TurnedCase{"over_same_order", 33, 2.6, {255, 255, 255, 255}, RasterBlend::Over, false},
        TurnedCase{"over_nearly_a_quarter_turn", 86.5, 2, {255, 255, 255, 255}, RasterBlend::Over, true},
        TurnedCase{"over_turned_back", -140, 3.1, {255, 255, 255, 255}, RasterBlend::Over, true},
        TurnedCase{"over_tinted_and_faded", 12, 2.2, {240, 180, 90, 170}, RasterBlend::Over, true},
        TurnedCase{"added", 58, 2.4, {255, 255, 255, 255}, RasterBlend::Add, true},
        TurnedCase{"added_tinted", 201, 2.9, {120, 255, 200, 140}, RasterBlend::Add, false},
        TurnedCase{"over_with_a_clear_band", 33, 2.6, {255, 255, 255, 255}, RasterBlend::Over, true, true},
        TurnedCase{
            "added_tinted_with_a_clear_band", 201, 2.9, {120, 255, 200, 140}, RasterBlend::Add, false, true}),
    [](const ::testing::TestParamInfo<TurnedCase>& info) { return std::string(info.param.name); });

// A row of 128 texels, again and again: runs of transparent texels (carrying a loud colour), of opaque
// ones and of translucent ones, so that eight pixels in a row find nothing, all opaque or a mix.
Buffer TexelRow(bool redLow, int copies) {
    Buffer t(128, copies, redLow);
    for (int y = 0; y < copies; ++y)
        for (int x = 0; x < t.width; ++x) {
            const int k = x % 24;
            if (k < 4 || (k >= 15 && k < 18))
                t.Set(x, y, {255, 0, 255, 0});
            else if (k < 10)
                t.Set(x, y, {k * 25, 255 - x, 40 + k * 7, 255});
            else
                t.Set(x, y, {250 - k * 9, 20 + x, (x * 37) & 255, 3 + (x * 61) % 253});
        }
    return t;
}

struct MagnifiedCase {
    const char* name;
    double left;           // the quad's left edge, in pixels; it reaches 250 pixels to the right
    double magnification;  // pixels a texel: turned over (stepping left) when negative
    double firstTexel;     // the texture coordinate at its left edge, in texels
    Rgba8 tint;
    RasterBlend blend;
    bool textureRedLow;
};

void PrintTo(const MagnifiedCase& c, std::ostream* out) {
    *out << c.name;
}

class SoftwareRasterizerMagnifiedTest : public ::testing::TestWithParam<MagnifiedCase> {};

// An upright picture magnified along rows of pixels. From a picture one texel row high, every row of pixels
// samples that row clamped (a row of texels has no second row to mix with inside the picture), pixel by
// pixel. From a picture of the same row twice over, the rows of pixels sample between the two rows, inside
// the picture: the texel columns are mixed down once and the pixels made from them several at a time
// (eight at a time where they are magnified far enough). Both mix the same columns at the same samples,
// so the two come out the same, bit for bit, at every magnification, offset, blend, tint and byte order.
TEST_P(SoftwareRasterizerMagnifiedTest, RowsMixedSeveralPixelsAtATimeDrawAsThePerPixelSampling) {
    const MagnifiedCase& c = GetParam();
    Buffer single = TexelRow(c.textureRedLow, 1), doubled = TexelRow(c.textureRedLow, 2);
    RasterPixels singleTexels = single.View(), doubledTexels = doubled.View();
    constexpr double kWidth = 250;
    Quad q = Tinted(Quad{}, c.tint);
    q.cx = c.left + kWidth / 2, q.cy = 2;
    q.width = kWidth, q.height = 4;
    q.u0 = c.firstTexel / single.width;
    q.u1 = (c.firstTexel + kWidth / c.magnification) / single.width;
    q.v0 = 0.3, q.v1 = 0.7;  // between the middles of the doubled picture's two rows
    const std::vector<RasterVertex> tris = q.Triangles();
    const Buffer before = Background(256, 4, false);
    const auto draw = [&](const RasterPixels& texels) {
        Buffer target = before;
        SoftwareRasterizer::DrawTriangles(target.View(), &texels, tris, c.blend, RasterFilter::Bilinear,
                                          {0, 0, 256, 4});
        return target;
    };
    const Buffer perPixel = draw(singleTexels), mixedDown = draw(doubledTexels);
    int changed = 0;
    for (size_t i = 0; i < perPixel.pixels.size(); ++i) {
        ASSERT_EQ(mixedDown.pixels[i], perPixel.pixels[i])
            << c.name << ": pixel (" << i % 256 << ", " << i / 256 << ")";
        changed += perPixel.pixels[i] != before.pixels[i];
    }
    EXPECT_GT(changed, 256 * 4 / 2) << c.name << ": the picture should cover most of the rows";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoftwareRasterizerMagnifiedTest,
    ::testing::Values(
        // A glow stretched twelve times over the window, added.
        MagnifiedCase{"added_twelve_times", 0, 12, 40, {255, 255, 255, 255}, RasterBlend::Add, true},
        MagnifiedCase{
            "added_tinted_seven_times", 3.37, 7.3, 20.6, {255, 210, 120, 160}, RasterBlend::Add, false},
        // Just magnified enough for eight pixels at a time, and just not.
        MagnifiedCase{"over_at_the_eight_pixel_limit",
                      1.5,
                      7.0 / 3,
                      9.2,
                      {255, 255, 255, 255},
                      RasterBlend::Over,
                      true},
        MagnifiedCase{"over_just_short_of_it", 1.5, 2.3, 9.2, {255, 255, 255, 255}, RasterBlend::Over, true},
        MagnifiedCase{"over_tinted_and_faded_three_times",
                      5.8,
                      3.1,
                      0.75,
                      {200, 240, 90, 130},
                      RasterBlend::Over,
                      false},
        MagnifiedCase{"copied_five_times", 0.61, 5, 31.4, {255, 255, 255, 255}, RasterBlend::Copy, true},
        MagnifiedCase{
            "copied_tinted_four_times", 4.2, 4, 60.03, {90, 180, 255, 220}, RasterBlend::Copy, false},
        // Turned over: the samples step to the left.
        MagnifiedCase{
            "added_mirrored_nine_times", 4.9, -9, 90.5, {255, 255, 255, 255}, RasterBlend::Add, true},
        MagnifiedCase{"over_mirrored_two_and_a_half_times",
                      0.3,
                      -2.5,
                      120.1,
                      {255, 255, 255, 255},
                      RasterBlend::Over,
                      false},
        // Beyond the picture's sides: the border columns stretch and the run inside is drawn on its own.
        MagnifiedCase{
            "added_beyond_the_left_side", 2.2, 2.5, -10.4, {255, 255, 255, 255}, RasterBlend::Add, true},
        MagnifiedCase{
            "over_beyond_the_right_side", 0, 2, 100.3, {255, 255, 255, 255}, RasterBlend::Over, false}),
    [](const ::testing::TestParamInfo<MagnifiedCase>& info) { return std::string(info.param.name); });

struct AffineCase {
    const char* name;
    // Texels a pixel to the right (a, b) and down (-b, a) in the texture: turned, shrunk or mirrored.
    double a, b;
    double u0, v0;  // the texel coordinate at the target's top-left corner
    Rgba8 tint;
    RasterBlend blend;
    bool textureRedLow;
};

void PrintTo(const AffineCase& c, std::ostream* out) {
    *out << c.name;
}

class SoftwareRasterizerAffineTest : public ::testing::TestWithParam<AffineCase> {};

// A picture turned or shrunk over the whole target, drawn whole (its rows' pixels several at a time) and a
// column of pixels at a time (each pixel on its own). The picture's sides are powers of two and its
// texel coordinates steps of a quarter texel, so every sample is exact wherever its span starts: both
// draws sample the same places and come out the same, bit for bit, pictures beyond the picture's edges
// included.
TEST_P(SoftwareRasterizerAffineTest, SpansDrawnWholeMatchThePixelsDrawnOneByOne) {
    const AffineCase& c = GetParam();
    Buffer texture(128, 64, c.textureRedLow);
    for (int y = 0; y < texture.height; ++y)
        for (int x = 0; x < texture.width; ++x) {
            if ((x * 5 + y * 3) % 13 == 0 || (x >= 40 && x < 56))  // a clear band and clear texels
                texture.Set(x, y, {255, 0, 255, 0});
            else if ((x + y) % 3 == 0)
                texture.Set(x, y, {x * 2, 255 - y * 3, 90, 255});
            else
                texture.Set(x, y, {230 - x, 30 + y * 3, (x * y) & 255, 1 + (x * 23 + y * 41) % 255});
        }
    RasterPixels texels = texture.View();
    constexpr int kWidth = 48, kHeight = 32;
    const auto corner = [&](float x, float y) {
        const Rgba8& t = c.tint;
        const double tx = c.u0 + c.a * x - c.b * y, ty = c.v0 + c.b * x + c.a * y;
        return RasterVertex{x,
                            y,
                            static_cast<uint8_t>(t.r),
                            static_cast<uint8_t>(t.g),
                            static_cast<uint8_t>(t.b),
                            static_cast<uint8_t>(t.a),
                            static_cast<float>((tx + 0.5) / texture.width),
                            static_cast<float>((ty + 0.5) / texture.height)};
    };
    const RasterVertex topLeft = corner(0, 0), topRight = corner(kWidth, 0), bottomLeft = corner(0, kHeight),
                       bottomRight = corner(kWidth, kHeight);
    const std::vector<RasterVertex> tris{topLeft, topRight, bottomLeft, topRight, bottomRight, bottomLeft};
    const Buffer before = Background(kWidth, kHeight, false);
    Buffer whole = before, oneByOne = before;
    SoftwareRasterizer::DrawTriangles(whole.View(), &texels, tris, c.blend, RasterFilter::Bilinear,
                                      {0, 0, kWidth, kHeight});
    for (int x = 0; x < kWidth; ++x)
        SoftwareRasterizer::DrawTriangles(oneByOne.View(), &texels, tris, c.blend, RasterFilter::Bilinear,
                                          {x, 0, x + 1, kHeight});
    int changed = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i) {
        ASSERT_EQ(whole.pixels[i], oneByOne.pixels[i])
            << c.name << ": pixel (" << i % kWidth << ", " << i / kWidth << ")";
        changed += whole.pixels[i] != before.pixels[i];
    }
    EXPECT_GT(changed, kWidth * kHeight / 2) << c.name << ": the picture should cover most of the target";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoftwareRasterizerAffineTest,
    ::testing::Values(
        AffineCase{"turned_over", 0.75, 0.5, 18, 4, {255, 255, 255, 255}, RasterBlend::Over, true},
        AffineCase{
            "turned_over_same_order", 0.75, 0.5, 18, 4, {255, 255, 255, 255}, RasterBlend::Over, false},
        AffineCase{"turned_back_added_tinted",
                   0.75,
                   -0.625,
                   3.25,
                   33.5,
                   {120, 255, 200, 140},
                   RasterBlend::Add,
                   true},
        AffineCase{"shrunk_turned_over_tinted_and_faded",
                   1.25,
                   0.5,
                   20.75,
                   2,
                   {240, 180, 90, 170},
                   RasterBlend::Over,
                   false},
        AffineCase{
            "nearly_a_quarter_turn", 0.125, 0.875, 35.5, 1.25, {255, 255, 255, 255}, RasterBlend::Over, true},
        AffineCase{"mirrored", -0.75, 0.5, 60.25, 3, {255, 255, 255, 255}, RasterBlend::Over, true},
        // Upright and shrunk too far for its columns to be mixed down once.
        AffineCase{"upright_shrunk", 2.5, 0, 3.5, 7.75, {255, 255, 255, 255}, RasterBlend::Over, true},
        AffineCase{"upright_shrunk_added", 2.5, 0, 3.5, 7.75, {255, 255, 255, 255}, RasterBlend::Add, false},
        // Reaching past the picture's sides: the pixels there clamp.
        AffineCase{"turned_past_the_edges", 1.5, 1, -10, -20, {255, 255, 255, 255}, RasterBlend::Over, true}),
    [](const ::testing::TestParamInfo<AffineCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvx

// Pixel tests of the SDL backend on both drivers: blend families, scissor, render-target copies and
// texture-coordinate clamping, probed with a tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "content/FileContentStore.h"
#include "content/Resources.h"
#include "core/ScreenPresentation.h"
#include "graphics/Texture2D.h"
#include "platform/PlatformServices.h"
#include "render/RenderTestDevice.h"
#include "render/SdlAssetPlatform.h"
#include "render/SdlFont.h"
#include "render/SdlFontCache.h"
#include "render/SdlTexture.h"
#include "support/TempContentFolder.h"

namespace corvx::testing {
namespace {

// A texel drawn with normal blending over an opaque colour, rounded as the drawing rounds.
Rgba Over(const Color& c, const Rgba& under) {
    const auto mix = [&](int value, int below) {
        return static_cast<int>(std::lround((value * c.A + below * (255 - c.A)) / 255.0));
    };
    return {mix(c.R, under.r), mix(c.G, under.g), mix(c.B, under.b)};
}

// A picture drawn turned, worked out pixel by pixel: where each pixel centre falls in it, and linear
// filtering of its colours weighted by their alpha, composed over the clear colour.
class ExpectedTurnedPicture {
public:
    // `placed`: the model-view the rectangle [x0, x1] × [y0, y1] (design units) was drawn under.
    ExpectedTurnedPicture(const DecodedImage& image, const Matrix& placed, float x0, float y0, float x1,
                          float y1)
        : image_(image), scale_(ScreenPresentation::Current().PixelScale) {
        origin_ = placed.TransformPoint({x0, y0, 0});
        const Vector3 across = placed.TransformPoint({x1, y0, 0}), down = placed.TransformPoint({x0, y1, 0});
        ax_ = (across.X - origin_.X) * scale_, ay_ = (across.Y - origin_.Y) * scale_;
        bx_ = (down.X - origin_.X) * scale_, by_ = (down.Y - origin_.Y) * scale_;
    }

    struct Pixel {
        bool onEdge = false;  // within `edge` of the picture's edge, where the drivers differ
        bool inside = false;  // its centre falls in the picture
        double alpha = 0;     // the filtered alpha there
        Rgba colour;
    };

    // Pixel (x, y); `edge` is in texture coordinates.
    Pixel At(int x, int y, Rgba clear, double edge) const {
        const double px = x + 0.5 - origin_.X * scale_, py = y + 0.5 - origin_.Y * scale_;
        const double det = ax_ * by_ - bx_ * ay_;
        const double u = (px * by_ - bx_ * py) / det, v = (ax_ * py - px * ay_) / det;
        Pixel pixel;
        pixel.colour = clear;
        if (u > -edge && u < 1 + edge && v > -edge && v < 1 + edge &&
            !(u > edge && u < 1 - edge && v > edge && v < 1 - edge)) {
            pixel.onEdge = true;
            return pixel;
        }
        if (!(u > 0 && u < 1 && v > 0 && v < 1)) return pixel;
        pixel.inside = true;
        const double tx = u * image_.width - 0.5, ty = v * image_.height - 0.5;
        const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
        const double fx = tx - x0, fy = ty - y0;
        const auto a = Texel(x0, y0), b = Texel(x0 + 1, y0), c = Texel(x0, y0 + 1), d = Texel(x0 + 1, y0 + 1);
        double s[4];
        for (int k = 0; k < 4; ++k)
            s[k] = (a[k] * (1 - fx) + b[k] * fx) * (1 - fy) + (c[k] * (1 - fx) + d[k] * fx) * fy;
        const double keep = 1 - s[3] / 255;
        pixel.alpha = s[3];
        pixel.colour = {static_cast<int>(std::lround(s[0] + clear.r * keep)),
                        static_cast<int>(std::lround(s[1] + clear.g * keep)),
                        static_cast<int>(std::lround(s[2] + clear.b * keep))};
        return pixel;
    }

private:
    // Premultiplied colour and alpha of a texel, the edge texels standing in past the edge.
    std::array<double, 4> Texel(int x, int y) const {
        x = std::clamp(x, 0, image_.width - 1), y = std::clamp(y, 0, image_.height - 1);
        const uint8_t* p = &image_.rgba[static_cast<size_t>(y * image_.width + x) * 4];
        return {p[0] * p[3] / 255.0, p[1] * p[3] / 255.0, p[2] * p[3] / 255.0, static_cast<double>(p[3])};
    }

    const DecodedImage& image_;
    float scale_;
    Vector3 origin_;
    double ax_ = 0, ay_ = 0, bx_ = 0, by_ = 0;
};

class SdlRenderBackendPixelTest : public RenderDeviceTest {
protected:
    // A texture of one straight-alpha colour, loaded the way the game loads images.
    std::shared_ptr<Texture2D> SolidTexture(const std::string& name, Color straight, int width = 4,
                                            int height = 4) {
        DecodedImage image{width, height, {}};
        for (int i = 0; i < width * height; ++i)
            image.rgba.insert(image.rgba.end(), {straight.R, straight.G, straight.B, straight.A});
        return Loaded(name, image);
    }

    // A texture whose left half is `left` and right half `right`.
    std::shared_ptr<Texture2D> HalvesTexture(const std::string& name, Color left, Color right) {
        DecodedImage image{4, 4, {}};
        for (int i = 0; i < 16; ++i) {
            const Color c = i % 4 < 2 ? left : right;
            image.rgba.insert(image.rgba.end(), {c.R, c.G, c.B, c.A});
        }
        return Loaded(name, image);
    }

    // A 64x32 picture in four columns (red, green, blue, white), its lower half at half brightness when
    // `dimLowerHalf`, uploaded at the window's scale (0.1 here: 8 texels wide) as the game uploads pictures.
    std::shared_ptr<Texture2D> QuartersAtWindowScale(bool dimLowerHalf) {
        assets = std::make_shared<SdlAssetPlatform>(PlatformServices::GetContentStore(), device->Renderer(),
                                                    backend->PremultipliedTextures(), registry, 1);
        assets->SetUploadScale(ScreenPresentation::Current().PixelScale);
        const Color quarters[4] = {
            {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        DecodedImage image{64, 32, {}};
        for (int i = 0; i < 64 * 32; ++i) {
            const Color c = quarters[(i % 64) / 16];
            const uint8_t dim = dimLowerHalf && i / 64 >= 16 ? 2 : 1;
            image.rgba.insert(image.rgba.end(),
                              {static_cast<uint8_t>(c.R / dim), static_cast<uint8_t>(c.G / dim),
                               static_cast<uint8_t>(c.B / dim), c.A});
        }
        return Loaded("quarters", image);
    }

    // `image` saved as a PNG in the content folder and loaded the way the game loads images.
    std::shared_ptr<Texture2D> Loaded(const std::string& name, const DecodedImage& image) {
        std::filesystem::create_directories(content.Root() / "images");
        SdlAssetPlatform::SavePng(image, (content.Root() / "images" / (name + ".png")).string());
        if (!assets) {
            assets =
                std::make_shared<SdlAssetPlatform>(PlatformServices::GetContentStore(), device->Renderer(),
                                                   backend->PremultipliedTextures(), registry, 1);
        }
        auto texture = std::make_shared<Texture2D>();
        texture->handle = assets->Load("images/" + name);
        return texture;
    }

    void TearDown() override {
        assets.reset();
        RenderDeviceTest::TearDown();
    }

    TempContentFolder content;
    std::shared_ptr<SdlAssetPlatform> assets;
};

TEST_P(SdlRenderBackendPixelTest, PremultipliedOverBlendsByTheTexelsAlpha) {
    auto red = SolidTexture("red", {255, 0, 0, 128});
    BeginFrame({0, 0, 255, 255});
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(red);
    DrawTexturedRect(200, 200, 1000, 1000);
    FinishFrame();
    EXPECT_TRUE(Near(Probe(60, 60), {128, 0, 127}));
    EXPECT_TRUE(Near(Probe(150, 60), {0, 0, 255}));  // outside the quad
}

TEST_P(SdlRenderBackendPixelTest, OpaqueTextureUnderATranslucentTintStillBlends) {
    auto white = SolidTexture("white", {255, 255, 255, 255});
    BeginFrame({0, 0, 255, 255});
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(white);
    DrawTexturedRect(200, 200, 1000, 1000);  // opaque: a plain copy
    backend->CurrentColor = {255, 255, 255, 128};
    DrawTexturedRect(1200, 200, 2000, 1000);  // half transparent: must blend with the blue
    FinishFrame();
    EXPECT_TRUE(Near(Probe(60, 60), {255, 255, 255}));
    EXPECT_TRUE(Near(Probe(160, 60), {128, 128, 255}));
}

// Translucent pictures and colours over a grey background: a texel's alpha and the colour's alpha each
// count once, on every driver, and white never darkens what it covers.
struct TranslucentCase {
    const char* name;
    Color texel;  // straight; alpha 0 draws an untextured rectangle in `color` instead
    Color color;  // the tint, or the explicit vertex colour without a texture
    int src, dst;
    Color background;
    Rgba expected;
};

TEST_P(SdlRenderBackendPixelTest, TranslucentPicturesComposeTheSameOnEveryDriver) {
    const TranslucentCase cases[] = {
        {"white picture at alpha 40 (menu rays)",
         {255, 255, 255, 40},
         {255, 255, 255, 255},
         770,
         771,
         {101, 101, 101, 255},
         {125, 125, 125}},
        {"the same picture under (1, 771)",
         {255, 255, 255, 40},
         {255, 255, 255, 255},
         1,
         771,
         {101, 101, 101, 255},
         {125, 125, 125}},
        {"white picture at alpha 40 over white",
         {255, 255, 255, 40},
         {255, 255, 255, 255},
         770,
         771,
         {255, 255, 255, 255},
         {255, 255, 255}},
        {"opaque picture, white tint at half alpha",
         {255, 255, 255, 255},
         {255, 255, 255, 128},
         770,
         771,
         {200, 200, 200, 255},
         {228, 228, 228}},
        {"opaque picture, green tint at half alpha",
         {255, 255, 255, 255},
         {0, 255, 0, 128},
         770,
         771,
         {0, 0, 0, 255},
         {0, 128, 0}},
        {"additive picture at alpha 40",
         {255, 255, 255, 40},
         {255, 255, 255, 255},
         770,
         1,
         {101, 101, 101, 255},
         {141, 141, 141}},
        {"untextured white at alpha 40",
         {0, 0, 0, 0},
         {255, 255, 255, 40},
         770,
         771,
         {101, 101, 101, 255},
         {125, 125, 125}},
        {"untextured premultiplied white at alpha 40",
         {0, 0, 0, 0},
         {40, 40, 40, 40},
         1,
         771,
         {101, 101, 101, 255},
         {125, 125, 125}},
    };
    int index = 0;
    for (const TranslucentCase& c : cases) {
        auto texture = c.texel.A ? SolidTexture("t" + std::to_string(index++), c.texel) : nullptr;
        BeginFrame(c.background);
        backend->SetBlendFunc(c.src, c.dst);
        if (texture) {
            backend->CurrentColor = c.color;
            backend->BindTexture(texture);
            DrawTexturedRect(200, 200, 1000, 1000);
            backend->BindTexture(nullptr);
        } else {
            FillRect(200, 200, 1000, 1000, c.color);
        }
        FinishFrame();
        EXPECT_TRUE(Near(Probe(60, 60), c.expected, 3)) << c.name;
        backend->CurrentColor = Color::White;
    }
}

struct AdditiveCase {
    int src;
    int dst;
};

TEST_P(SdlRenderBackendPixelTest, AdditiveAddsToWhatIsThere) {
    auto orange = SolidTexture("orange", {100, 50, 0, 255});
    for (const AdditiveCase c : {AdditiveCase{1, 1}, AdditiveCase{770, 1}}) {
        BeginFrame({0, 0, 100, 255});
        backend->SetBlendFunc(c.src, c.dst);
        backend->BindTexture(orange);
        DrawTexturedRect(200, 200, 1000, 1000);
        DrawTexturedRect(600, 200, 1400, 1000);  // overlaps the first: added twice there
        FinishFrame();
        EXPECT_TRUE(Near(Probe(40, 60), {100, 50, 100})) << c.src << ", " << c.dst;
        EXPECT_TRUE(Near(Probe(80, 60), {200, 100, 100})) << c.src << ", " << c.dst;
    }
}

TEST_P(SdlRenderBackendPixelTest, BlendingOffReplacesTheDestination) {
    auto half = SolidTexture("half", {0, 200, 0, 255});
    BeginFrame({200, 0, 0, 255});
    backend->BlendingEnabled = false;
    backend->BindTexture(half);
    DrawTexturedRect(200, 200, 1000, 1000);
    FinishFrame();
    EXPECT_TRUE(Near(Probe(60, 60), {0, 200, 0}));
}

TEST_P(SdlRenderBackendPixelTest, ScissorClipsToTheDesignRectangleInPixels) {
    BeginFrame({0, 0, 0, 255});
    backend->SetScissor(500, 500, 1000, 500);  // pixels (50, 50) to (150, 100)
    FillRect(0, 0, 2560, 1440, {255, 255, 255, 255});
    backend->EndScissor();
    FillRect(0, 1200, 100, 1300, {255, 0, 0, 255});  // drawn after the scissor ended
    FinishFrame();
    EXPECT_TRUE(Near(Probe(100, 75), {255, 255, 255}));
    EXPECT_TRUE(Near(Probe(51, 51), {255, 255, 255}));
    EXPECT_TRUE(Near(Probe(48, 75), {0, 0, 0}));
    EXPECT_TRUE(Near(Probe(152, 75), {0, 0, 0}));
    EXPECT_TRUE(Near(Probe(100, 102), {0, 0, 0}));
    EXPECT_TRUE(Near(Probe(5, 125), {255, 0, 0}));
}

TEST_P(SdlRenderBackendPixelTest, DetachedRenderTargetDrawsWhatWasDrawnIntoIt) {
    BeginFrame({0, 0, 0, 255});
    FillRect(0, 0, 1280, 1440, {0, 255, 0, 255});  // left half green, right half black
    backend->EndFrame();
    auto grab = std::make_shared<Texture2D>();
    grab->handle = backend->DetachRenderTarget();
    ASSERT_NE(grab->handle, nullptr);
    EXPECT_EQ(backend->DetachRenderTarget(), nullptr);

    BeginFrame({0, 0, 255, 255});  // a fresh target
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(grab);
    DrawTexturedRect(0, 0, 1280, 720);  // the grab at half size in the top-left quarter
    FinishFrame();
    EXPECT_TRUE(Near(Probe(30, 30), {0, 255, 0}));
    EXPECT_TRUE(Near(Probe(100, 30), {0, 0, 0}));
    EXPECT_TRUE(Near(Probe(200, 30), {0, 0, 255}));
    EXPECT_TRUE(Near(Probe(30, 120), {0, 0, 255}));
}

TEST_P(SdlRenderBackendPixelTest, CoordinatesJustOutsideTheTextureStillDraw) {
    auto white = SolidTexture("white", {255, 255, 255, 255});
    BeginFrame({0, 0, 0, 255});
    backend->BindTexture(white);
    const VertexPositionNormalTexture vertices[4] = {{{200, 200, 0}, {}, {-0.0001f, 0}},
                                                     {{1000, 200, 0}, {}, {1.0001f, 0}},
                                                     {{200, 1000, 0}, {}, {0, 1.0001f}},
                                                     {{1000, 1000, 0}, {}, {1.0001f, 1.0001f}}};
    backend->DrawTriangleStrip(std::span<const VertexPositionNormalTexture>(vertices), 4);
    FinishFrame();
    EXPECT_TRUE(Near(Probe(60, 60), {255, 255, 255}));
}

TEST_P(SdlRenderBackendPixelTest, QuarterTurnedPicturesAreDrawnTurned) {
    // A picture turned by a quarter or three still fills an upright rectangle; its left half (red) must
    // come out on top or at the bottom, never left as drawn unturned.
    auto halves = HalvesTexture("halves", {255, 0, 0, 255}, {0, 0, 255, 255});
    const Rgba red{255, 0, 0}, blue{0, 0, 255};
    for (const float degrees : {90.0f, 270.0f, -90.0f}) {
        SCOPED_TRACE(degrees);
        BeginFrame({0, 0, 0, 255});
        backend->BindTexture(halves);
        backend->Matrices.Push();
        backend->Matrices.Translate(600, 600, 0);
        backend->Matrices.RotateDegrees(degrees, 0, 0, 1);
        DrawTexturedRect(-400, -400, 400, 400);
        backend->Matrices.Pop();
        FinishFrame();
        const Rgba top = degrees == 90.0f ? red : blue, bottom = degrees == 90.0f ? blue : red;
        EXPECT_TRUE(Near(Probe(35, 30), top));
        EXPECT_TRUE(Near(Probe(85, 30), top));
        EXPECT_TRUE(Near(Probe(35, 90), bottom));
        EXPECT_TRUE(Near(Probe(85, 90), bottom));
    }
}

TEST_P(SdlRenderBackendPixelTest, ModelViewIsAppliedToVertices) {
    BeginFrame({0, 0, 0, 255});
    backend->Matrices.Translate(1000, 0, 0);
    backend->Matrices.Scale(2, 1, 1);  // acts first: the 200-unit square becomes 400 wide, then moves
    FillRect(0, 0, 200, 200, {255, 255, 0, 255});
    FinishFrame();
    EXPECT_TRUE(Near(Probe(105, 10), {255, 255, 0}));
    EXPECT_TRUE(Near(Probe(135, 10), {255, 255, 0}));
    EXPECT_TRUE(Near(Probe(10, 10), {0, 0, 0}));
    EXPECT_TRUE(Near(Probe(145, 10), {0, 0, 0}));
}

TEST_P(SdlRenderBackendPixelTest, LineStripsAreOneDesignUnitWideInTheFirstVertexColour) {
    BeginFrame({0, 0, 0, 255});
    // A layout of 1440 pixels on the short side makes one design unit one pixel.
    ScreenPresentation::SetSurfaceSize(2560, 1440, 1);
    backend->SetViewport(0, 0, Width, Height);
    backend->Clear(0);
    const VertexPositionColor line[3] = {{{20.5f, 10, 0}, {255, 0, 0, 255}},
                                         {{20.5f, 60.5f, 0}, {0, 255, 0, 255}},
                                         {{100, 60.5f, 0}, {0, 0, 255, 255}}};
    backend->DrawLineStrip(std::span<const VertexPositionColor>(line), 3);
    backend->EndFrame();  // probed on the render target itself, which is not scaled to the window
    EXPECT_TRUE(Near(Probe(20, 30), {255, 0, 0}, 60));
    EXPECT_TRUE(Near(Probe(22, 30), {0, 0, 0}));
    EXPECT_TRUE(Near(Probe(60, 60), {0, 255, 0}, 60));
    EXPECT_TRUE(Near(Probe(60, 62), {0, 0, 0}));
}

TEST_P(SdlRenderBackendPixelTest, BadIndicesDropTheWholeDraw) {
    BeginFrame({0, 0, 0, 255});
    const VertexPositionColor vertices[3] = {{{0, 0, 0}, {255, 255, 255, 255}},
                                             {{2560, 0, 0}, {255, 255, 255, 255}},
                                             {{0, 1440, 0}, {255, 255, 255, 255}}};
    const uint16_t outOfRange[6] = {0, 1, 2, 0, 1, 3};
    backend->DrawTriangleList(std::span<const VertexPositionColor>(vertices),
                              std::span<const uint16_t>(outOfRange), 6);
    // A count past the index array is cut to what the array holds.
    const uint16_t inRange[3] = {0, 1, 2};
    backend->SetScissor(0, 0, 300, 300);
    backend->DrawTriangleList(std::span<const VertexPositionColor>(vertices),
                              std::span<const uint16_t>(inRange), 9);
    backend->EndScissor();
    FinishFrame();
    EXPECT_TRUE(Near(Probe(10, 10), {255, 255, 255}));
    EXPECT_TRUE(Near(Probe(60, 10), {0, 0, 0}));  // the refused list would have covered this
    EXPECT_EQ(backend->Stats().droppedDraws, 1);
}

TEST_P(SdlRenderBackendPixelTest, TexturesOfAReplacedDeviceAreNotDrawn) {
    auto white = SolidTexture("white", {255, 255, 255, 255});
    registry->Invalidate();
    BeginFrame({0, 0, 0, 255});
    backend->BindTexture(white);
    DrawTexturedRect(200, 200, 1000, 1000);
    FillRect(1200, 200, 1400, 400, {0, 0, 255, 255});  // untextured draws go on
    FinishFrame();
    EXPECT_TRUE(Near(Probe(60, 60), {0, 0, 0}));
    EXPECT_TRUE(Near(Probe(130, 30), {0, 0, 255}));
}

TEST_P(SdlRenderBackendPixelTest, SoftwareDriverFallsBackToBuiltInModes) {
    // The software driver refuses composed blend modes; the backend must still draw there.
    EXPECT_EQ(device->SupportsCustomBlendModes(), GetParam() != "software");
}

// Each frame fills the window once: with the game's clear colour, or black when the game asks for no
// clear, and not at all when an opaque picture covers everything. Nothing of an earlier frame shows.
TEST_P(SdlRenderBackendPixelTest, AFrameIsClearedOnceAndNeverWhereAnOpaquePictureCoversIt) {
    auto opaque = SolidTexture("opaque", {0, 200, 0, 255});
    auto translucent = SolidTexture("translucent", {0, 200, 0, 128});
    const auto clears = [&] { return backend->Stats().clears; };
    const auto skipped = [&] { return backend->Stats().clearsSkipped; };

    backend->ResetStats();
    BeginFrame({200, 0, 0, 255});
    FillRect(200, 200, 400, 400, {0, 0, 255, 255});
    FinishFrame();
    EXPECT_EQ(clears(), 1);
    EXPECT_EQ(skipped(), 0);
    EXPECT_TRUE(Near(Probe(100, 100), {200, 0, 0}));
    EXPECT_TRUE(Near(Probe(30, 30), {0, 0, 255}));

    // The whole surface under an opaque picture: its clear is left out and the picture is all there is.
    backend->ResetStats();
    BeginFrame({200, 0, 0, 255});
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(opaque);
    DrawTexturedRect(0, 0, ScreenPresentation::DesignWidth, ScreenPresentation::DesignHeight);
    FinishFrame();
    EXPECT_EQ(clears(), 0);
    EXPECT_EQ(skipped(), 1);
    EXPECT_TRUE(Near(Probe(100, 100), {0, 200, 0}));

    // A translucent picture over everything still needs the clear under it.
    backend->ResetStats();
    BeginFrame({200, 0, 0, 255});
    backend->BindTexture(translucent);
    DrawTexturedRect(0, 0, ScreenPresentation::DesignWidth, ScreenPresentation::DesignHeight);
    FinishFrame();
    EXPECT_EQ(clears(), 1);
    EXPECT_EQ(skipped(), 0);
    EXPECT_TRUE(Near(Probe(100, 100), {100, 100, 0}, 6));

    // A frame whose game draws only a small shape and never clears: black around it, no green left over.
    backend->ResetStats();
    backend->BeginFrame();
    backend->SetViewport(0, 0, surfaceWidth, surfaceHeight);
    FillRect(200, 200, 400, 400, {0, 0, 255, 255});
    FinishFrame();
    EXPECT_EQ(clears(), 1);
    EXPECT_TRUE(Near(Probe(100, 100), {0, 0, 0}));
    EXPECT_TRUE(Near(Probe(30, 30), {0, 0, 255}));
}

// Pictures uploaded at the window's scale keep their coordinates: a region given in fractions of the
// picture shows the same colours, whether the driver draws triangles or blits rectangles.
TEST_P(SdlRenderBackendPixelTest, PicturesShrunkToTheWindowShowTheSameRegions) {
    auto picture = QuartersAtWindowScale(false);
    const auto uploaded = std::dynamic_pointer_cast<SdlTexture>(picture->handle);
    ASSERT_NE(uploaded, nullptr);
    ASSERT_EQ(uploaded->TexelWidth(), 8);  // the picture is 64 pixels wide and shown at a tenth
    const auto drawRegion = [&](float x0, float x1, float u0, float u1) {
        const float y0 = 0, y1 = ScreenPresentation::DesignHeight;
        const VertexPositionNormalTexture vertices[4] = {{{x0, y0, 0}, {0, 0, 1}, {u0, 0}},
                                                         {{x1, y0, 0}, {0, 0, 1}, {u1, 0}},
                                                         {{x0, y1, 0}, {0, 0, 1}, {u0, 1}},
                                                         {{x1, y1, 0}, {0, 0, 1}, {u1, 1}}};
        backend->DrawTriangleStrip(std::span<const VertexPositionNormalTexture>(vertices), 4);
    };
    BeginFrame({0, 0, 0, 255});
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(picture);
    drawRegion(0, 1280, 0.5f, 0.75f);     // the blue quarter on the left half of the window
    drawRegion(1280, 2560, 0.0f, 0.25f);  // the red one on the right half
    FinishFrame();
    for (int y : {10, 72, 130}) {
        EXPECT_TRUE(Near(Probe(64, y), {0, 0, 255})) << y;
        EXPECT_TRUE(Near(Probe(192, y), {255, 0, 0})) << y;
    }
}

// A picture turned over (its texture coordinates running right to left, or bottom to top) and drawn
// texel for pixel shows its texels in reverse order, each whole; the software driver copies it as it
// copies an upright one, with no filtering.
TEST_P(SdlRenderBackendPixelTest, PicturesTurnedOverTexelForPixelShowTheirTexelsReversed) {
    auto picture = QuartersAtWindowScale(true);
    const auto uploaded = std::dynamic_pointer_cast<SdlTexture>(picture->handle);
    ASSERT_NE(uploaded, nullptr);
    ASSERT_EQ(uploaded->TexelWidth(), 8);
    ASSERT_EQ(uploaded->TexelHeight(), 4);
    const auto draw = [&](float x0, float y0, float u0, float v0, float u1, float v1) {
        const float x1 = x0 + 80, y1 = y0 + 40;  // 8 x 4 pixels: texel for pixel
        const VertexPositionNormalTexture vertices[4] = {{{x0, y0, 0}, {0, 0, 1}, {u0, v0}},
                                                         {{x1, y0, 0}, {0, 0, 1}, {u1, v0}},
                                                         {{x0, y1, 0}, {0, 0, 1}, {u0, v1}},
                                                         {{x1, y1, 0}, {0, 0, 1}, {u1, v1}}};
        backend->DrawTriangleStrip(std::span<const VertexPositionNormalTexture>(vertices), 4);
    };
    backend->ResetStats();
    BeginFrame({0, 0, 0, 255});
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(picture);
    draw(0, 0, 1, 0, 0, 1);    // pixels (0..7, 0..3): right to left
    draw(100, 0, 0, 1, 1, 0);  // pixels (10..17, 0..3): upside down
    draw(200, 0, 1, 1, 0, 0);  // pixels (20..27, 0..3): both
    FinishFrame();
    const Rgba red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    const Rgba darkRed{127, 0, 0}, darkGreen{0, 127, 0}, darkBlue{0, 0, 127}, grey{127, 127, 127};
    const Rgba upper[8] = {red, red, green, green, blue, blue, white, white};
    const Rgba lower[8] = {darkRed, darkRed, darkGreen, darkGreen, darkBlue, darkBlue, grey, grey};
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(Near(Probe(x, 0), upper[7 - x], 2));
        EXPECT_TRUE(Near(Probe(x, 3), lower[7 - x], 2));
        EXPECT_TRUE(Near(Probe(10 + x, 0), lower[x], 2));
        EXPECT_TRUE(Near(Probe(10 + x, 3), upper[x], 2));
        EXPECT_TRUE(Near(Probe(20 + x, 0), lower[7 - x], 2));
        EXPECT_TRUE(Near(Probe(20 + x, 3), upper[7 - x], 2));
    }
    if (GetParam() == "software") {
        EXPECT_EQ(backend->Stats().blits, 3);
    }
}

// A picture drawn texel for pixel takes the texel each pixel lies on, even a quarter pixel off the grid
// (where filtering would mix two texels); a scaled one stays filtered, also when it was drawn earlier in
// the same frame with the same texture, and again in the frame after; and no switch of the texture's
// filter makes SDL draw what it had queued in the middle of the frame.
TEST_P(SdlRenderBackendPixelTest, PicturesDrawnTexelForPixelTakeTheirTexelsAndScaledOnesStayFiltered) {
    auto halves = HalvesTexture("halves", {255, 0, 0, 255}, {0, 0, 255, 255});
    const bool filters = GetParam() == "opengl";  // the software driver stretches upright pictures as is
    const auto mixed = [](Rgba pixel) { return pixel.r > 60 && pixel.b > 60; };
    backend->ResetStats();
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        BeginFrame({0, 0, 0, 255});
        backend->SetBlendFunc(1, 771);
        backend->BindTexture(halves);
        DrawTexturedRect(0, 0, 1000, 400);                          // four texels over 100 pixels
        if (frame == 0) DrawTexturedRect(1202.5f, 0, 1242.5f, 40);  // texel for pixel from x 120.25
        FinishFrame();
        if (filters) {
            EXPECT_TRUE(mixed(Probe(50, 20))) << Probe(50, 20).r << "," << Probe(50, 20).b;
        }
        EXPECT_TRUE(Near(Probe(10, 20), {255, 0, 0}));
        if (frame == 0) {
            EXPECT_TRUE(Near(Probe(121, 2), {255, 0, 0}, 2));
            EXPECT_TRUE(Near(Probe(122, 2), {0, 0, 255}, 2));
        }
    }
    EXPECT_EQ(backend->Stats().filterFlushes, 0);
}

// A picture that is see-through but for a block is drawn only about the block: the same pixels, filtering
// at the block's edge included, for less area.
TEST_P(SdlRenderBackendPixelTest, SeeThroughPartsOfAPictureAreLeftOut) {
    DecodedImage image{64, 64, std::vector<uint8_t>(64 * 64 * 4, 0)};
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x) {
            uint8_t* texel = &image.rgba[static_cast<size_t>(y * 64 + x) * 4];
            texel[0] = 255, texel[3] = 255;
        }
    auto block = Loaded("block", image);
    backend->ResetStats();
    BeginFrame({0, 0, 255, 255});
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(block);
    DrawTexturedRect(0, 0, 2560, 2560);  // four pixels a texel: the block covers pixels 32 to 63
    FinishFrame();
    EXPECT_LT(backend->Stats().area, 256.0 * 144 / 4);
    EXPECT_TRUE(Near(Probe(40, 40), {255, 0, 0}));
    EXPECT_TRUE(Near(Probe(20, 40), {0, 0, 255}));
    EXPECT_TRUE(Near(Probe(40, 100), {0, 0, 255}));
    if (GetParam() == "opengl") {
        // Pixel 31's centre lies 1/8 texel outside the block: filtering gives it 3/8 of the block.
        EXPECT_TRUE(Near(Probe(31, 40), {96, 0, 159}, 6));
        EXPECT_TRUE(Near(Probe(40, 31), {96, 0, 159}, 6));
    }
}

// Where the texels drawn texel for pixel are all opaque, the picture replaces what is under it, and over
// the whole surface the clear is left out, although its edge texels are see-through.
TEST_P(SdlRenderBackendPixelTest, OpaquePartsOfAPictureDrawnTexelForPixelReplaceWhatIsThere) {
    if (GetParam() != "opengl") GTEST_SKIP() << "the software driver blits, which blends only what shows";
    DecodedImage image{Width + 2, Height + 2, {}};
    for (int y = 0; y < Height + 2; ++y)
        for (int x = 0; x < Width + 2; ++x) {
            const bool edge = x == 0 || y == 0 || x == Width + 1 || y == Height + 1;
            image.rgba.insert(image.rgba.end(), {0, 200, 0, static_cast<uint8_t>(edge ? 0 : 255)});
        }
    auto framed = Loaded("framed", image);
    backend->ResetStats();
    BeginFrame({200, 0, 0, 255});
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(framed);
    DrawTexturedRect(-10, -10, (Width + 1) * 10, (Height + 1) * 10);  // the see-through edge off the surface
    FinishFrame();
    EXPECT_EQ(backend->Stats().clears, 0);
    EXPECT_EQ(backend->Stats().clearsSkipped, 1);
    EXPECT_EQ(backend->Stats().opaqueFlushes, 1);
    for (const auto& [x, y] : {std::pair{0, 0}, {Width - 1, Height - 1}, {100, 70}})
        EXPECT_TRUE(Near(Probe(x, y), {0, 200, 0})) << x << "," << y;

    // Drawn one pixel further in, its see-through edge shows the clear.
    backend->ResetStats();
    BeginFrame({200, 0, 0, 255});
    backend->BindTexture(framed);
    DrawTexturedRect(0, 0, (Width + 2) * 10, (Height + 2) * 10);
    FinishFrame();
    EXPECT_EQ(backend->Stats().clears, 1);
    EXPECT_TRUE(Near(Probe(0, 0), {200, 0, 0}));
    EXPECT_TRUE(Near(Probe(100, 70), {0, 200, 0}));
}

// A picture turned by 30 degrees and magnified twelve times, with translucent texels and a transparent
// one of a loud colour, matches the picture worked out pixel by pixel: linear filtering of colours
// weighted by their alpha, composed over the clear colour, on every driver.
TEST_P(SdlRenderBackendPixelTest, TurnedPicturesMatchTheExpectedPicture) {
    constexpr int kWide = 8, kHigh = 6;
    DecodedImage image{kWide, kHigh, {}};
    for (int y = 0; y < kHigh; ++y) {
        for (int x = 0; x < kWide; ++x) {
            const bool hole = x == 5 && y == 2;
            const uint8_t alpha = hole ? 0 : (x + y) % 3 == 0 ? 128 : 255;
            image.rgba.insert(
                image.rgba.end(),
                {static_cast<uint8_t>(hole ? 255 : 30 * x), static_cast<uint8_t>(hole ? 0 : 255 - 40 * y),
                 static_cast<uint8_t>(hole ? 255 : (x * y * 13) % 256), alpha});
        }
    }
    auto picture = Loaded("turned", image);
    const Rgba clear{40, 60, 90};
    BeginFrame({40, 60, 90, 255});
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(picture);
    backend->Matrices.Push();
    backend->Matrices.Translate(1280, 720, 0);
    backend->Matrices.RotateDegrees(30, 0, 0, 1);
    const Matrix placed = backend->Matrices.ModelView;
    DrawTexturedRect(-500, -375, 500, 375);  // 100 by 75 pixels
    backend->Matrices.Pop();
    FinishFrame();

    const ExpectedTurnedPicture expected(image, placed, -500, -375, 500, 375);
    const std::vector<uint8_t> screen = Screen();
    int inside = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // A pixel and a half either side of the picture's edge is left out: the drivers' edges
            // differ.
            const ExpectedTurnedPicture::Pixel pixel = expected.At(x, y, clear, 1.5 / 75);
            if (pixel.onEdge) continue;
            if (pixel.inside) ++inside;
            const uint8_t* got = &screen[static_cast<size_t>(y * Width + x) * 4];
            ASSERT_TRUE(Near({got[0], got[1], got[2]}, pixel.colour, 6))
                << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_GT(inside, 6000);
}

// An upright picture reaching far past the window is drawn over the part that shows, not dropped.
TEST_P(SdlRenderBackendPixelTest, AnUprightPictureReachingFarPastTheWindowShowsWhereItCovers) {
    auto red = SolidTexture("red", {255, 0, 0, 255});
    for (const float far : {1e9f, 1e30f}) {
        SCOPED_TRACE(far);
        BeginFrame({0, 0, 255, 255});
        backend->SetBlendFunc(1, 771);
        backend->BindTexture(red);
        DrawTexturedRect(1000, 200, far, 1000);
        FinishFrame();
        EXPECT_TRUE(Near(Probe(50, 50), {0, 0, 255}));
        EXPECT_TRUE(Near(Probe(150, 50), {255, 0, 0}));
        EXPECT_TRUE(Near(Probe(Width - 1, 50), {255, 0, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlRenderBackendPixelTest, ::testing::ValuesIn(kRenderDrivers), DriverName);

// A full-screen background on a 1920 × 1080 window: the software rasteriser, given two triangles that
// large, drew nothing but a band of noise.
class LargeSurfacePixelTest : public SdlRenderBackendPixelTest {
protected:
    LargeSurfacePixelTest() {
        surfaceWidth = 1920;
        surfaceHeight = 1080;
    }

    // Fails at the first pixel of the window that is not `expected`'s within `tolerance` (the picture's
    // own edge, within `edge` in texture coordinates, is left to the drivers: it is see-through there
    // anyway); answers the pixels that show the picture (alpha above 20) up to there.
    int ExpectWindowShows(const ExpectedTurnedPicture& expected, Rgba clear, double edge, int tolerance) {
        const std::vector<uint8_t> screen = Screen();
        int lit = 0;
        for (int y = 0; y < surfaceHeight; ++y) {
            for (int x = 0; x < surfaceWidth; ++x) {
                const ExpectedTurnedPicture::Pixel pixel = expected.At(x, y, clear, edge);
                if (pixel.onEdge) continue;
                if (pixel.alpha > 20) ++lit;
                const uint8_t* got = &screen[static_cast<size_t>(y * surfaceWidth + x) * 4];
                if (!Near({got[0], got[1], got[2]}, pixel.colour, tolerance)) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
                    return lit;
                }
            }
        }
        return lit;
    }

    // Begins a frame (black, the statistics reset) with two layers: `backdrop` over the whole window and
    // `veil` over the window's columns `veilLeft` to `veilRight`, blended over.
    void BeginOnBackdropAndVeil(const std::shared_ptr<Texture2D>& backdrop,
                                const std::shared_ptr<Texture2D>& veil, float veilLeft, float veilRight) {
        const float scale = ScreenPresentation::Current().PixelScale;
        backend->ResetStats();
        BeginFrame({0, 0, 0, 255});
        backend->SetBlendFunc(1, 771);
        backend->BindTexture(backdrop);
        DrawTexturedRect(0, 0, ScreenPresentation::DesignWidth, ScreenPresentation::DesignHeight);
        backend->BindTexture(veil);
        DrawTexturedRect(veilLeft / scale, 0, veilRight / scale, 1080 / scale);
    }

    // Ends a frame after what follows its layers: a small white square at (10, 10).
    void FinishAfterASquare() {
        const float scale = ScreenPresentation::Current().PixelScale;
        backend->BindTexture(nullptr);
        FillRect(10 / scale, 10 / scale, 30 / scale, 30 / scale, {255, 255, 255, 255});
        FinishFrame();
    }

    // Draws `picture` as a square of half-side `half` (in design units) turned by `degrees` about the
    // window point (x, y), within one frame begun on `clear`; answers the model-view matrix it was drawn
    // with, for the expected picture.
    Matrix DrawTurnedSquare(const std::shared_ptr<Texture2D>& picture, Rgba clear, float x, float y,
                            float degrees, float half) {
        BeginFrame({static_cast<uint8_t>(clear.r), static_cast<uint8_t>(clear.g),
                    static_cast<uint8_t>(clear.b), 255});
        backend->SetBlendFunc(1, 771);
        backend->BindTexture(picture);
        const float scale = ScreenPresentation::Current().PixelScale;
        backend->Matrices.Push();
        backend->Matrices.Translate(x / scale, y / scale, 0);
        backend->Matrices.RotateDegrees(degrees, 0, 0, 1);
        const Matrix placed = backend->Matrices.ModelView;
        DrawTexturedRect(-half, -half, half, half);
        backend->Matrices.Pop();
        FinishFrame();
        return placed;
    }
};

TEST_P(LargeSurfacePixelTest, AFullScreenTexturedQuadCoversTheWholeSurface) {
    auto green = SolidTexture("green", {0, 200, 0, 255}, 2560, 1440);  // a background's size
    BeginFrame({0, 0, 0, 255});
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(green);
    DrawTexturedRect(0, 0, ScreenPresentation::DesignWidth, ScreenPresentation::DesignHeight);
    FinishFrame();
    for (const auto& [x, y] : {std::pair{5, 5}, {960, 300}, {960, 540}, {1900, 1070}, {100, 1000}})
        EXPECT_TRUE(Near(Probe(x, y), {0, 200, 0})) << x << "," << y;
}

// Large pictures drawn texel for pixel that are opaque but for part of them, upright, mirrored left to
// right or turned half round (the far half of a symmetric backdrop): on OpenGL their opaque block is drawn
// without blending, and every pixel, on the lines where the parts meet too, is what blending the whole
// picture gives.
struct OpaqueBlockCase {
    const char* name;
    int alphaAt(int x, int y) const {
        switch (kind) {
            case 0:  // an atlas frame whose edge texels were shrunk with the padding
                return x == 0 || y == 0 || x == kWide - 1 || y == kHigh - 1 ? 128 : 255;
            default:  // a layer see-through at the top, hills in the middle, opaque at the bottom
                return y < 150 ? 0 : y < 250 ? (x / 40 % 2 ? 255 : 60) : x == kWide - 1 ? 100 : 255;
        }
    }
    int kind;
    static constexpr int kWide = 600, kHigh = 400;
};

TEST_P(LargeSurfacePixelTest, TheOpaqueBlockOfAPictureIsDrawnTheSameWithoutBlending) {
    constexpr int kWide = OpaqueBlockCase::kWide, kHigh = OpaqueBlockCase::kHigh, kLeft = 100, kTop = 60;
    struct Placing {
        const char* name;
        bool mirrored, upsideDown;
    };
    for (const auto& [picture, placing] :
         {std::pair{OpaqueBlockCase{"frame", 0}, Placing{"upright", false, false}},
          {OpaqueBlockCase{"layer", 1}, Placing{"upright", false, false}},
          {OpaqueBlockCase{"frame", 0}, Placing{"mirrored", true, false}},
          {OpaqueBlockCase{"layer", 1}, Placing{"mirrored", true, false}},
          {OpaqueBlockCase{"frame", 0}, Placing{"turned", true, true}},
          {OpaqueBlockCase{"layer", 1}, Placing{"turned", true, true}}}) {
        SCOPED_TRACE(std::string(picture.name) + ", " + placing.name);
        DecodedImage image{kWide, kHigh, {}};
        const auto texel = [&](int x, int y) {
            return Color{static_cast<uint8_t>(x * 7 % 256), static_cast<uint8_t>(y * 5 % 256),
                         static_cast<uint8_t>((x + y) % 256), static_cast<uint8_t>(picture.alphaAt(x, y))};
        };
        for (int y = 0; y < kHigh; ++y)
            for (int x = 0; x < kWide; ++x) {
                const Color c = texel(x, y);
                image.rgba.insert(image.rgba.end(), {c.R, c.G, c.B, c.A});
            }
        auto texture = Loaded(std::string(picture.name) + "_" + placing.name, image);
        const Rgba clear{20, 40, 200};
        backend->ResetStats();
        BeginFrame({20, 40, 200, 255});
        backend->SetBlendFunc(1, 771);
        backend->BindTexture(texture);
        const float scale = ScreenPresentation::Current().PixelScale;
        DrawTexturedRect(kLeft / scale, kTop / scale, (kLeft + kWide) / scale, (kTop + kHigh) / scale,
                         placing.mirrored, placing.upsideDown);
        FinishFrame();
        if (GetParam() == "opengl") {
            EXPECT_EQ(backend->Stats().opaqueFlushes, 1);
        }
        const std::vector<uint8_t> screen = Screen();
        for (int y = kTop - 2; y < kTop + kHigh + 2; ++y) {
            for (int x = kLeft - 2; x < kLeft + kWide + 2; ++x) {
                Rgba expected = clear;
                if (x >= kLeft && x < kLeft + kWide && y >= kTop && y < kTop + kHigh) {
                    const Color c = texel(placing.mirrored ? kLeft + kWide - 1 - x : x - kLeft,
                                          placing.upsideDown ? kTop + kHigh - 1 - y : y - kTop);
                    expected = Over(c, clear);
                }
                const uint8_t* got = &screen[static_cast<size_t>(y * surfaceWidth + x) * 4];
                ASSERT_TRUE(Near({got[0], got[1], got[2]}, expected, 3))
                    << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

// A backdrop drawn as two halves texel for pixel, the right one mirrored (the pack strip's and the level
// grid's), its edge texels see-through (shrunk with the atlas padding): the frame's clear is filled only
// where the halves do not replace what is there (their seam, the window's edge, a gap between them), and
// every pixel is the picture over the clear colour, as filling the whole window first gives.
TEST_P(LargeSurfacePixelTest, ABackdropInHalvesIsClearedOnlyWhereItsTexelsAreSeeThrough) {
    constexpr int kHalf = 960, kHigh = 1080;
    DecodedImage image{kHalf, kHigh, {}};
    const auto texel = [](int x, int y) {
        const bool edge = x == 0 || y == 0 || x == kHalf - 1 || y == kHigh - 1;
        return Color{static_cast<uint8_t>(x * 7 % 256), static_cast<uint8_t>(y * 5 % 256),
                     static_cast<uint8_t>((x + y) % 256), static_cast<uint8_t>(edge ? 128 : 255)};
    };
    for (int y = 0; y < kHigh; ++y)
        for (int x = 0; x < kHalf; ++x) {
            const Color c = texel(x, y);
            image.rgba.insert(image.rgba.end(), {c.R, c.G, c.B, c.A});
        }
    auto backdrop = Loaded("backdrop_half", image);
    const Rgba clear{20, 40, 200};
    const float scale = ScreenPresentation::Current().PixelScale;
    for (const int gap : {0, 40}) {
        SCOPED_TRACE(::testing::Message() << "a gap of " << gap << " pixels between the halves");
        backend->ResetStats();
        BeginFrame({20, 40, 200, 255});
        backend->SetBlendFunc(1, 771);
        backend->BindTexture(backdrop);
        // The left half pushed left by the gap (partly off the window), the right half mirrored.
        DrawTexturedRect(static_cast<float>(-gap) / scale, 0, static_cast<float>(kHalf - gap) / scale,
                         kHigh / scale);
        DrawTexturedRect(kHalf / scale, 0, 2 * kHalf / scale, kHigh / scale, true);
        FinishFrame();
        if (GetParam() == "software") {
            EXPECT_EQ(backend->Stats().clears, 0);
            EXPECT_EQ(backend->Stats().clearsSkipped, 1);
        }
        const std::vector<uint8_t> screen = Screen();
        for (int y = 0; y < kHigh; ++y) {
            for (int x = 0; x < 2 * kHalf; ++x) {
                Rgba expected = clear;
                if (x < kHalf - gap || x >= kHalf) {
                    const Color c = x < kHalf ? texel(x + gap, y) : texel(2 * kHalf - 1 - x, y);
                    expected = Over(c, clear);
                }
                const uint8_t* got = &screen[static_cast<size_t>(y * surfaceWidth + x) * 4];
                ASSERT_TRUE(Near({got[0], got[1], got[2]}, expected, 3))
                    << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

// An opaque picture drawn texel for pixel over the lower part of an earlier one of the same texture
// replaces it there: on OpenGL the earlier one is drawn only down to where the later one starts (or not at
// all when covered whole), and every pixel is the one drawn last.
TEST_P(LargeSurfacePixelTest, RowsALaterOpaquePictureCoversAreLeftOut) {
    constexpr int kWide = 600, kHigh = 400, kLeft = 100;
    DecodedImage image{kWide, kHigh, {}};
    const auto texel = [](int x, int y) { return Rgba{x * 7 % 256, y * 5 % 256, (x + y) % 256}; };
    for (int y = 0; y < kHigh; ++y)
        for (int x = 0; x < kWide; ++x) {
            const Rgba c = texel(x, y);
            image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                                 static_cast<uint8_t>(c.b), 255});
        }
    auto picture = Loaded("opaque", image);
    const float scale = ScreenPresentation::Current().PixelScale;
    const auto draw = [&](int top) {
        DrawTexturedRect(kLeft / scale, static_cast<float>(top) / scale, (kLeft + kWide) / scale,
                         static_cast<float>(top + kHigh) / scale);
    };
    backend->ResetStats();
    BeginFrame({20, 40, 200, 255});
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(picture);
    draw(700);  // covered whole by the last one
    draw(60);
    draw(300);  // covers the second one's lower 160 rows
    draw(700);
    FinishFrame();
    if (GetParam() == "opengl") {
        EXPECT_NEAR(backend->Stats().area, kWide * (kHigh + kHigh + 240.0), 1);
    }
    const std::vector<uint8_t> screen = Screen();
    for (int y = 58; y < 1080; ++y) {
        for (int x = kLeft - 2; x < kLeft + kWide + 2; ++x) {
            Rgba expected{20, 40, 200};
            if (x >= kLeft && x < kLeft + kWide) {
                const int top = y >= 700 ? 700 : y >= 300 ? 300 : y >= 60 ? 60 : -1;
                if (top >= 0 && y < top + kHigh) expected = texel(x - kLeft, y - top);
            }
            const uint8_t* got = &screen[static_cast<size_t>(y * surfaceWidth + x) * 4];
            ASSERT_TRUE(Near({got[0], got[1], got[2]}, expected, 2)) << "pixel (" << x << ", " << y << ")";
        }
    }
}

// A large turned picture that shows only in thin rays (the menu's turning shadow) is drawn on OpenGL as a
// fan that covers about half of it, and on every driver every pixel, on the fan's inner edges too, is the
// picture filtered and composed over the clear colour as the whole quad gave it.
TEST_P(LargeSurfacePixelTest, ATurnedPictureOfRaysIsDrawnOnlyWhereItShows) {
    constexpr int kSize = 480;
    DecodedImage image{kSize, kSize, {}};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double dx = x + 0.5 - kSize / 2.0, dy = y + 0.5 - kSize / 2.0;
            double degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
            if (degrees < 0) degrees += 360;
            const bool ray = std::hypot(dx, dy) <= kSize / 2.0 && std::fmod(degrees, 22.5) < 10;
            image.rgba.insert(image.rgba.end(), {255, 255, 255, static_cast<uint8_t>(ray ? 40 : 0)});
        }
    auto rays = Loaded("rays", image);
    const Rgba clear{30, 90, 160};
    backend->ResetStats();
    const float half = kSize / ScreenPresentation::Current().PixelScale;  // drawn at twice its size
    const Matrix placed = DrawTurnedSquare(rays, clear, 960, 540, 30, half);
    if (GetParam() == "opengl") {
        const double quadArea = 4.0 * kSize * kSize;
        EXPECT_LT(backend->Stats().area, 0.7 * quadArea);
        EXPECT_GT(backend->Stats().area, 0.35 * quadArea);
    }

    const ExpectedTurnedPicture expected(image, placed, -half, -half, half, half);
    EXPECT_GT(ExpectWindowShows(expected, clear, 1.5 / (2 * kSize), 4), 200000);  // the rays are there
}

// A large picture drawn texel for pixel takes its nearest texels although the same texture was drawn
// scaled, and so filtered, earlier in the frame: on OpenGL that costs one flush (a small one keeps the
// filter and costs none, as above), and every pixel is the texel under it.
TEST_P(LargeSurfacePixelTest, ALargePictureDrawnTexelForPixelSamplesNearestAfterAScaledOneOfItsTexture) {
    constexpr int kWide = 400, kHigh = 200, kLeft = 300;
    DecodedImage image{kWide, kHigh, {}};
    for (int y = 0; y < kHigh; ++y)
        for (int x = 0; x < kWide; ++x)
            image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(x % 2 ? 0 : 255), 0,
                                                 static_cast<uint8_t>(x % 2 ? 255 : 0), 255});
    auto stripes = Loaded("stripes", image);
    const float scale = ScreenPresentation::Current().PixelScale;
    backend->ResetStats();
    BeginFrame({0, 0, 0, 255});
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(stripes);
    DrawTexturedRect(0, 0, 100 / scale, 50 / scale);  // a quarter of its size: filtered
    // Texel for pixel, a quarter pixel off the grid: each pixel centre lies inside one texel.
    DrawTexturedRect((kLeft + 0.25f) / scale, 400 / scale, (kLeft + 0.25f + kWide) / scale,
                     (400.0f + kHigh) / scale);
    FinishFrame();
    if (GetParam() == "opengl") {
        EXPECT_EQ(backend->Stats().filterFlushes, 1);
    }
    for (int x = kLeft + 1; x < kLeft + 40; ++x) {
        const Rgba expected = (x - kLeft) % 2 ? Rgba{0, 0, 255} : Rgba{255, 0, 0};
        EXPECT_TRUE(Near(Probe(x, 500), expected, 2)) << "pixel " << x;
    }
}

// Large upright pictures that show on part of their square, magnified: a round glow, and a shelf (a narrow
// post on a wide board, where one row shows far wider than the row above). On OpenGL they are drawn in
// bands cut to where they show (the glow about its disc), and on every driver every pixel, on the bands'
// edges too, is the picture filtered and composed over the clear colour as the whole quad gave it.
TEST_P(LargeSurfacePixelTest, PicturesThatShowOnPartOfTheirSquareAreDrawnOnlyThere) {
    constexpr int kSize = 160;
    struct Shape {
        const char* name;
        std::function<int(int, int)> alphaAt;
        double minShare, maxShare;  // of the square drawn, on OpenGL
    };
    const Shape shapes[] = {
        {"glow",
         [](int x, int y) {
             const double r = std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0) / (kSize / 2.0);
             return r < 1 ? static_cast<int>(std::lround(200 * (1 - r))) : 0;
         },
         0.78, 0.88},
        {"shelf", [](int x, int y) { return y >= kSize / 2 || x < 16 ? 220 : 0; }, 0.5, 0.65},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        DecodedImage image{kSize, kSize, {}};
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                image.rgba.insert(image.rgba.end(),
                                  {255, 230, 140, static_cast<uint8_t>(shape.alphaAt(x, y))});
        auto picture = Loaded(shape.name, image);
        const Rgba clear{30, 40, 90};
        backend->ResetStats();
        BeginFrame({30, 40, 90, 255});
        backend->SetBlendFunc(1, 771);
        backend->BindTexture(picture);
        const float scale = ScreenPresentation::Current().PixelScale;
        const Matrix placed = backend->Matrices.ModelView;
        // Five pixels a texel, reaching past the window's top edge.
        const float left = 500 / scale, top = -100 / scale, side = 5.0f * kSize / scale;
        DrawTexturedRect(left, top, left + side, top + side);
        FinishFrame();
        if (GetParam() == "opengl") {
            const double square = 5.0 * kSize * 5.0 * kSize;
            EXPECT_LT(backend->Stats().area, shape.maxShare * square);
            EXPECT_GT(backend->Stats().area, shape.minShare * square);
        }
        const ExpectedTurnedPicture expected(image, placed, left, top, left + side, top + side);
        EXPECT_GT(ExpectWindowShows(expected, clear, 1.5 / kSize, 3), 200000);  // the picture is there
    }
}

// A round light turned about its middle, as the menus turn their shadow, shows as the turned picture worked
// out pixel by pixel on every driver (the software driver draws it upright: it looks the same).
TEST_P(LargeSurfacePixelTest, ARoundPictureTurnedShowsAsTheTurnedPicture) {
    constexpr int kSize = 160;
    DecodedImage image{kSize, kSize, {}};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double r = std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0) / (kSize / 2.0 - 2);
            const auto alpha = static_cast<uint8_t>(r < 1 ? std::lround(150 * (1 - r)) : 0);
            image.rgba.insert(image.rgba.end(), {255, 240, 200, alpha});
        }
    auto picture = Loaded("round", image);
    const Rgba clear{30, 40, 90};
    const float half = 2.5f * kSize / ScreenPresentation::Current().PixelScale;  // five pixels a texel
    const Matrix placed = DrawTurnedSquare(picture, clear, 900, 500, 37, half);
    const ExpectedTurnedPicture expected(image, placed, -half, -half, half, half);
    EXPECT_GT(ExpectWindowShows(expected, clear, 1.5 / kSize, 3), 200000);
}

// A frame's first layers (a backdrop and a translucent veil over half of it) drawn the same frame after
// frame: the software driver keeps the window they leave and copies it a few frames on, and every frame
// shows what drawing them gives, also once the veil moves and once the backdrop changes.
TEST_P(LargeSurfacePixelTest, LeadingLayersDrawnAgainShowTheSameAndChangeWithTheirPictures) {
    auto green = SolidTexture("backdrop_green", {0, 160, 0, 255}, 64, 36);
    auto blue = SolidTexture("backdrop_blue", {0, 0, 200, 255}, 64, 36);
    const Color veilColour{255, 0, 0, 128};
    auto veil = SolidTexture("veil", veilColour, 32, 32);
    const float scale = ScreenPresentation::Current().PixelScale;
    const auto frame = [&](const std::shared_ptr<Texture2D>& backdrop, float veilLeft) {
        BeginOnBackdropAndVeil(backdrop, veil, veilLeft, veilLeft + 960);
        FinishAfterASquare();
    };
    const bool software = GetParam() == "software";
    frame(green, 0);
    const std::vector<uint8_t> first = Screen();
    for (int i = 0; i < 3; ++i) frame(green, 0);
    if (software) {
        EXPECT_EQ(backend->Stats().layersKept, 2);
    }
    EXPECT_EQ(Screen(), first);
    EXPECT_TRUE(Near(Probe(20, 20), {255, 255, 255}));
    EXPECT_TRUE(Near(Probe(480, 540), Over(veilColour, {0, 160, 0})));
    EXPECT_TRUE(Near(Probe(1440, 540), {0, 160, 0}));
    // The veil moves: the backdrop, left to the copy, is drawn after all, then the veil where it is now.
    frame(green, 960);
    EXPECT_TRUE(Near(Probe(20, 20), {255, 255, 255}));
    EXPECT_TRUE(Near(Probe(480, 540), {0, 160, 0}));
    EXPECT_TRUE(Near(Probe(1440, 540), Over(veilColour, {0, 160, 0})));
    for (int i = 0; i < 3; ++i) frame(green, 960);
    if (software) {
        EXPECT_EQ(backend->Stats().layersKept, 2);
    }
    EXPECT_TRUE(Near(Probe(1440, 540), Over(veilColour, {0, 160, 0})));
    // Another backdrop under the same veil.
    for (int i = 0; i < 3; ++i) {
        frame(blue, 960);
        EXPECT_TRUE(Near(Probe(480, 540), {0, 0, 200})) << "frame " << i;
        EXPECT_TRUE(Near(Probe(1440, 540), Over(veilColour, {0, 0, 200}))) << "frame " << i;
        EXPECT_TRUE(Near(Probe(20, 20), {255, 255, 255})) << "frame " << i;
    }
    // A picture moving from frame to frame after the steady layers: those are kept all the same.
    auto spark = SolidTexture("spark", {255, 255, 0, 255});
    for (int i = 0; i < 5; ++i) {
        const float x = 100.0f + 40.0f * static_cast<float>(i);
        BeginOnBackdropAndVeil(blue, veil, 960, 1920);
        backend->BindTexture(spark);
        DrawTexturedRect(x / scale, 300 / scale, (x + 20) / scale, 320 / scale);
        FinishFrame();
        EXPECT_TRUE(Near(Probe(static_cast<int>(x) + 10, 310), {255, 255, 0})) << "frame " << i;
        EXPECT_TRUE(Near(Probe(static_cast<int>(x) - 30, 310), {0, 0, 200})) << "frame " << i;
        EXPECT_TRUE(Near(Probe(1440, 540), Over(veilColour, {0, 0, 200}))) << "frame " << i;
    }
    if (software) {
        EXPECT_EQ(backend->Stats().layersKept, 2);
    }
    // The veil shown every other frame only: the frames with it get the copy of both layers, those
    // without it the backdrop drawn.
    for (int i = 0; i < 8; ++i) {
        backend->ResetStats();
        BeginFrame({0, 0, 0, 255});
        backend->SetBlendFunc(1, 771);
        backend->BindTexture(blue);
        DrawTexturedRect(0, 0, ScreenPresentation::DesignWidth, ScreenPresentation::DesignHeight);
        if (i % 2 == 0) {
            backend->BindTexture(veil);
            DrawTexturedRect(960 / scale, 0, 1920 / scale, 1080 / scale);
        }
        FinishAfterASquare();
        const Rgba right = i % 2 == 0 ? Over(veilColour, {0, 0, 200}) : Rgba{0, 0, 200};
        EXPECT_TRUE(Near(Probe(1440, 540), right)) << "frame " << i;
        EXPECT_TRUE(Near(Probe(480, 540), {0, 0, 200})) << "frame " << i;
        if (software && i >= 4) {
            EXPECT_EQ(backend->Stats().layersKept, i % 2 == 0 ? 2 : 1) << "frame " << i;
        }
    }
}

// Text over a steady backdrop at a size its glyphs were rounded to whole pixels for: every glyph is copied
// texel for pixel (not stretched by the rounding), the text is kept with the backdrop frame after frame
// (the software driver copies the window they leave), and new glyphs written into the atlas show at once.
TEST_P(LargeSurfacePixelTest, StillTextOverASteadyBackdropIsCopiedTexelForPixelAndKeptWithIt) {
    SdlFontCache fonts(std::make_shared<FileContentStore>(CORVX_CONTENT_DIR));
    FontConfiguration config;
    config.fontFile = Resources::FontConfig::CjkFontFile;
    config.fontHeight = 300;
    config.textColor = Color::White;
    config.effects = {};
    auto font = fonts.Load(config);
    auto backdrop = SolidTexture("backdrop_green", {0, 90, 0, 255}, 64, 36);
    auto veil = SolidTexture("veil", {0, 0, 160, 100}, 32, 32);
    const float scale = ScreenPresentation::Current().PixelScale;
    const auto frame = [&](const std::u32string& text) {
        const std::vector<FormattedString> lines(6, FormattedString(text, font->StringWidth(text)));
        BeginOnBackdropAndVeil(backdrop, veil, 0, 1920);
        TextDrawCall call;
        call.lines = lines;
        call.x = 123.4f / scale;  // off the pixel grid
        call.y = 200.3f / scale;
        call.width = 1;
        call.scale = 0.137f;  // lines about 31 pixels high, rounded from 30.8
        call.color = {1, 1, 1, 1};
        font->DrawText(call);
        FinishAfterASquare();
        return Screen();
    };
    const auto inkPixels = [&](const std::vector<uint8_t>& screen) {
        int ink = 0;
        for (int y = 150; y < 500; ++y)
            for (int x = 100; x < 400; ++x)
                ink += screen[static_cast<size_t>(y * surfaceWidth + x) * 4 + 1] > 200;
        return ink;
    };
    const bool software = GetParam() == "software";
    const std::vector<uint8_t> first = frame(U"文字表示");
    if (software) {
        // Each of the 24 glyphs (the backdrop and the veil are stretched).
        EXPECT_EQ(backend->Stats().blits, 24);
    }
    EXPECT_GT(inkPixels(first), 1000);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(U"文字表示"), first) << "frame " << i;
    if (software) {
        EXPECT_EQ(backend->Stats().layersKept, 3);
    }
    // Glyphs not drawn before are written into the atlas: the first frame with them shows them as the
    // frames after it do.
    const std::vector<uint8_t> changed = frame(U"新鮮果物");
    EXPECT_NE(changed, first);
    EXPECT_GT(inkPixels(changed), 1000);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(U"新鮮果物"), changed) << "frame " << i;
    if (software) {
        EXPECT_EQ(backend->Stats().layersKept, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, LargeSurfacePixelTest, ::testing::ValuesIn(kRenderDrivers), DriverName);

}  // namespace
}  // namespace corvx::testing

// Premultiplied-alpha encodings: explicit vertex colours, the renderer tint, pixel tinting and baking.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/PremultipliedTint.h"
#include "graphics/QuadBaking.h"
#include "graphics/VertexColorEncoding.h"

using namespace corvx;

// Straightening divides each colour channel by alpha and rounds: 100 * 255 / 128 = 199.2 gives
// 199, and 50 gives 99.6, so 100. Only the factor pair 1 and 771 does this; with the other pairs
// the colour passes through.
TEST(VertexColorEncoding, ExplicitVertexColoursAreStraightenedOnlyForPremultipliedOver) {
    struct Case {
        Color in;
        int src, dst;
        Color out;
    };
    const Case cases[] = {
        {{100, 50, 0, 128}, 1, 771, {199, 100, 0, 128}},
        {{200, 10, 30, 0}, 1, 771, {0, 0, 0, 0}},
        {{200, 10, 30, 255}, 1, 771, {200, 10, 30, 255}},
        {{255, 255, 255, 1}, 1, 771, {255, 255, 255, 1}},  // clamped to 255
        {{100, 50, 0, 128}, 770, 771, {100, 50, 0, 128}},
        {{100, 50, 0, 128}, 1, 1, {100, 50, 0, 128}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VertexColorEncoding::ForExplicitVertex(c.in, c.src, c.dst), c.out) << c.in << " " << c.src;
    // Zero alpha has no straight colour, so the result is 0 and nothing is divided.
    EXPECT_EQ(VertexColorEncoding::Unpremultiply(10, 0), 0);
}

TEST(VertexColorEncoding, RendererTintIsPremultipliedForSourceAlpha) {
    // 255 * 128 / 255 = 128 in each colour channel; alpha itself is not multiplied again.
    EXPECT_EQ(VertexColorEncoding::ForRendererTint({255, 255, 255, 128}, 770), (Color{128, 128, 128, 128}));
    EXPECT_EQ(VertexColorEncoding::ForRendererTint({255, 255, 255, 128}, 1), (Color{255, 255, 255, 128}));
    EXPECT_EQ(VertexColorEncoding::ForRendererTint({255, 100, 0, 255}, 770), (Color{255, 100, 0, 255}));
}

TEST(PremultipliedTint, ReplacesColourAndKeepsAlphaShape) {
    std::vector<uint8_t> pixels{9, 9, 9, 255, 1, 2, 3, 128, 50, 60, 70, 0, 7, 8};  // with a partial pixel
    // The old colour is discarded and each channel becomes tint times alpha: 0.5 * 255 = 127.5
    // gives 128, and 0.5 * 128 gives 64. The two trailing bytes are no whole pixel and stay.
    PremultipliedTint::Apply(pixels, 1.0f, 0.5f, 0.0f);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{255, 128, 0, 255, 128, 64, 0, 128, 0, 0, 0, 0, 7, 8}));

    std::vector<uint8_t> bright{0, 0, 0, 255};
    PremultipliedTint::Apply(bright, 2.0f, -1.0f, 0.2f);  // out-of-range tints clamp
    EXPECT_EQ(bright, (std::vector<uint8_t>{255, 0, 51, 255}));
}

TEST(QuadBaking, TransformsPositionKeepsCoordinateAndDropsNormal) {
    MatrixStack stack;
    stack.Translate(10, 20, 0);
    stack.Scale(2, 3, 1);
    VertexPositionNormalTexture vertex{{1, 1, 0}, {0, 0, 1}, {0.25f, 0.75f}};
    // The vertex is scaled first and then moved: 1 * 2 + 10 = 12 and 1 * 3 + 20 = 23.
    VertexPositionColorTexture baked = QuadBaking::Bake(vertex, stack.ModelView, {1, 2, 3, 4});
    EXPECT_EQ(baked, (VertexPositionColorTexture{{12, 23, 0}, {1, 2, 3, 4}, {0.25f, 0.75f}}));
}

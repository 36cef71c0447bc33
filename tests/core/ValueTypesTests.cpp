// Value types: equality, text forms, quad corners and colour conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ValueTypes.h"

using namespace corvx;

TEST(ValueTypes, VectorTextFormUsesShortestNumbers) {
    EXPECT_EQ(Vector({1.5f, -2.0f}).ToString(), "Vector(x=1.5,y=-2)");
    EXPECT_EQ(Vector({0.1f, 1e30f}).ToString(), "Vector(x=0.1,y=1e+30)");
}

TEST(ValueTypes, EqualityIsFieldByField) {
    EXPECT_EQ((Rectangle{1, 2, 3, 4}), (Rectangle{1, 2, 3, 4}));
    EXPECT_NE((Rectangle{1, 2, 3, 4}), (Rectangle{1, 2, 3, 5}));
    EXPECT_NE((Color{1, 2, 3, 4}), (Color{1, 2, 3, 5}));
    VertexPositionColorTexture a{{1, 2, 3}, Color::White, {0.5f, 0.25f}};
    VertexPositionColorTexture b = a;
    EXPECT_EQ(a, b);
    // One changed coordinate in a nested field is enough to make the whole vertices differ.
    b.textureCoordinate.Y = 0.5f;
    EXPECT_NE(a, b);
}

TEST(ValueTypes, ColorPacksRIntoTheLowByteAndAIntoTheHighByte) {
    // Read from the low end, the bytes are R 0x11, G 0x22, B 0x33 and A 0x44, which gives
    // 0x44332211.
    EXPECT_EQ((Color{0x11, 0x22, 0x33, 0x44}).PackedValue(), 0x44332211u);
    EXPECT_EQ(Color::White, (Color{255, 255, 255, 255}));
    EXPECT_EQ(Color::Black, (Color{0, 0, 0, 255}));
}

TEST(ValueTypes, QuadCornersAreInStripOrder) {
    // The arguments are x, y, width and height, so the right edge is 10 + 30 = 40 and the lower
    // edge 20 + 40 = 60. The corners run top left, top right, bottom left, bottom right.
    Quad2D q(10, 20, 30, 40);
    EXPECT_EQ(q.ToString(), "Quad2D(tlX=10,tlY=20,trX=40,trY=20,blX=10,blY=60,brX=40,brY=60)");

    Quad3D box = Quad3D::MakeQuad3D(10, 20, 5, 30, 40);
    EXPECT_EQ(box, (Quad3D{10, 20, 5, 40, 20, 5, 10, 60, 5, 40, 60, 5}));

    // This form takes the four corners as x, y pairs in the same order and sets each z to 0.
    Quad3D free = Quad3D::MakeQuad3DEx(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(free, (Quad3D{1, 2, 0, 3, 4, 0, 5, 6, 0, 7, 8, 0}));
}

// Channels are multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, and 0.999 gives
// 254. Values outside 0..1 go to the nearer end. NaN becomes 0 and must be caught before the cast,
// since converting it to an integer is undefined.
TEST(ValueTypes, ToColorTruncatesAndClamps) {
    struct Case {
        RGBAColor in;
        Color out;
    };
    const Case cases[] = {
        {{1, 0.5f, -0.2f, 2}, {255, 127, 0, 255}},
        {{0.999f, 0, 0, 1}, {254, 0, 0, 255}},
        {{std::nanf(""), 0.1f, 0.2f, 0.3f}, {0, 25, 51, 76}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.in.ToColor(), c.out) << c.in;
    // Only the alpha survives, 0.5 becoming 127; the colour channels are replaced by full white.
    EXPECT_EQ((RGBAColor{0.1f, 0.2f, 0.3f, 0.5f}).ToWhiteAlphaColor(), (Color{255, 255, 255, 127}));
}

// ToColor cuts the fraction, so v / 255 * 255 must not fall just below v, or the channel would
// come back one too low.
TEST(ValueTypes, RendererColorRoundTrips) {
    for (int v : {0, 1, 127, 128, 254, 255}) {
        Color c{uint8_t(v), uint8_t(255 - v), uint8_t(v / 2), uint8_t(v)};
        EXPECT_EQ(RGBAColor::FromRendererColor(c).ToColor(), c) << c;
    }
    EXPECT_TRUE(RGBAColor::RGBAEqual(RGBAColor::MakeRGBA(1, 0, 0, 1), {1, 0, 0, 1}));
    EXPECT_FALSE(RGBAColor::RGBAEqual(RGBAColor::MakeRGBA(1, 0, 0, 1), {1, 0, 0, 0.5f}));
}

// Tests of images: sizing by quad or untrimmed frame, what they draw, hit testing, the draw-quad
// action, the quad geometry helpers and the tiled images.
#include "visual/Image.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/RecordingRenderBackend.h"
#include "visual/KeyFrame.h"
#include "visual/TextureKit.h"
#include "visual/TiledImage.h"

namespace corvx {
namespace {

using testing::MakeTexture;
using testing::ReadQuad;
using testing::ScopedRecordingBackend;

// An atlas of 512 x 256 with four trimmed frames of a 300 x 200 untrimmed picture.
std::shared_ptr<Texture2D> TrimmedAtlas() {
    auto texture =
        MakeTexture(512, 256, {{0, 0, 100, 80}, {100, 0, 120, 60}, {220, 0, 50, 50}, {0, 100, 64, 32}});
    // Offsets share their index with the rectangles above: quad 1 is a 120 x 60 piece that sits at
    // (30, 40) inside the 300 x 200 picture. A test that adds a rectangle needs an offset at the
    // same index.
    texture->quadOffsets = {{10, 20}, {30, 40}, {0, 0}, {5, 6}};
    texture->preCutSize = {300, 200};
    return texture;
}

// GoogleTest builds a new fixture for each test, so recorded calls do not carry over. The backend
// is declared before the image and is therefore constructed first and destroyed last.
class ImageTest : public ::testing::Test {
protected:
    ScopedRecordingBackend backend;
    std::shared_ptr<Image> image = std::make_shared<Image>();

    // Reads the most recent strip only, so call it straight after the Draw under test; a second
    // Draw hides the first one's quad.
    testing::DrawnQuad LastQuad() { return ReadQuad(backend->Last("DrawTriangleStrip").texturedVertices); }
};

TEST_F(ImageTest, StartsOnQuadZeroOrTheWholeTexture) {
    auto atlas = TrimmedAtlas();
    EXPECT_EQ(image->InitWithTexture(atlas), image);
    // A texture with rectangles starts on quad 0, and the element takes that quad's 100 x 80
    // rather than the atlas size.
    EXPECT_EQ(image->quadToDraw, 0);
    EXPECT_EQ(image->width, 100);
    EXPECT_EQ(image->height, 80);

    auto background = MakeTexture(640, 360);
    auto plain = std::make_shared<Image>();
    plain->InitWithTexture(background);
    // -1 stands for the whole texture, which is what a texture without rectangles gets.
    EXPECT_EQ(plain->quadToDraw, -1);
    EXPECT_EQ(plain->width, 640);
    EXPECT_EQ(plain->height, 360);
    plain->x = 7;
    plain->Draw();
    EXPECT_EQ(LastQuad().position, (Rectangle{7, 0, 640, 360}));
}

TEST_F(ImageTest, AMissingTextureFailsLoudly) {
    // Caught by hand instead of with EXPECT_THROW because the message is compared too. FAIL() is
    // reached only when InitWithTexture returns normally.
    try {
        image->InitWithTexture(nullptr);
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(
            error.what(),
            "Failed to initialize Image: texture is null. The texture resource may not exist or failed "
            "to load.");
    }
}

TEST_F(ImageTest, RestoredCutTransparencyDrawsEachQuadAtItsTrimOffset) {
    image->InitWithTexture(TrimmedAtlas());
    image->x = 1000;
    image->y = 500;
    // The element's size changes from the trimmed 100 x 80 to the untrimmed 300 x 200, while the
    // quad keeps its own size and moves by its offset: 1000 + 10 and 500 + 20 for quad 0, 1000 +
    // 30 and 500 + 40 for quad 1.
    image->DoRestoreCutTransparency();
    EXPECT_TRUE(image->restoreCutTransparency);
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->height, 200);

    image->Draw();
    const auto first = LastQuad();
    EXPECT_EQ(first.position, (Rectangle{1010, 520, 100, 80}));

    image->SetDrawQuad(1);
    EXPECT_EQ(image->width, 300) << "the untrimmed size stays while restoring";
    image->Draw();
    const auto second = LastQuad();
    EXPECT_EQ(second.position, (Rectangle{1030, 540, 120, 60}));
    // Texture coordinates are fractions of the 512 wide atlas, not of the untrimmed picture: quad
    // 1 starts at 100 and ends at 100 + 120 = 220.
    EXPECT_FLOAT_EQ(second.left, 100.0f / 512);
    EXPECT_FLOAT_EQ(second.right, 220.0f / 512);
}

TEST_F(ImageTest, PerQuadUntrimmedSizesWinOverTheTexturesOwn) {
    auto atlas = TrimmedAtlas();
    // The atlas still has its common size of 300 x 200, so the 150 x 90 expected below can only
    // come from this list. Fractions are cut off: 40.7 x 30.2 gives 40 x 30.
    atlas->preCutSizes = {{150, 90}, {0, 70}, {40.7f, 30.2f}};
    image->InitWithTexture(atlas);
    image->DoRestoreCutTransparency();
    EXPECT_EQ(image->width, 150);
    EXPECT_EQ(image->height, 90);

    struct Case {
        int quad;
        bool applies;
        int width, height;
    };
    // Quad 1 has a non-positive component and quad 3 lies past the list: the size stays as it was.
    const Case cases[] = {{2, true, 40, 30}, {1, false, 40, 30}, {3, false, 40, 30}, {-1, false, 40, 30}};
    // The cases share one image and depend on their order: the first sets 40 x 30, and the refused
    // ones must leave exactly that behind.
    for (const Case& c : cases) {
        EXPECT_EQ(image->ApplyPerQuadPreCutSize(c.quad), c.applies) << c.quad;
        EXPECT_EQ(image->width, c.width) << c.quad;
        EXPECT_EQ(image->height, c.height) << c.quad;
    }
}

TEST_F(ImageTest, WithoutAnUntrimmedSizeRestoringChangesNothing) {
    auto plain = MakeTexture(64, 64, {{0, 0, 32, 16}});
    image->InitWithTexture(plain);
    // With no untrimmed size on the texture the request is refused: the flag stays false and the
    // element keeps the size of quad 0.
    image->DoRestoreCutTransparency();
    EXPECT_FALSE(image->restoreCutTransparency);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 16);
}

TEST_F(ImageTest, SetDrawQuadActionSwitchesAndResizes) {
    image->InitWithTexture(TrimmedAtlas());
    ActionData action{"ACTION_SET_DRAWQUAD", 3, 0, 3, 0};
    EXPECT_TRUE(image->HandleAction(action));
    EXPECT_EQ(image->quadToDraw, 3);
    // Cut transparency is not restored here, so the element's size follows the chosen quad; quad 3
    // is 64 x 32.
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 32);

    EXPECT_TRUE(image->HandleAction({"ACTION_SET_VISIBLE", 0, 0, 0, 0})) << "base actions still work";
    EXPECT_FALSE(image->visible);
    EXPECT_FALSE(image->HandleAction({"ACTION_UNKNOWN", 0, 0, 0, 0}));
}

TEST_F(ImageTest, QuadZeroOfABackgroundImageIsTheWholePicture) {
    image->InitWithTexture(MakeTexture(640, 360));
    // The texture has no rectangle to look up for index 0, so sizing, drawing and hit testing must
    // all fall back to the full 640 x 360.
    image->SetDrawQuad(0);
    EXPECT_EQ(image->width, 640);
    image->Draw();
    EXPECT_EQ(LastQuad().position, (Rectangle{0, 0, 640, 360}));
    EXPECT_TRUE(image->PointInDrawQuad(640, 360));
}

TEST_F(ImageTest, PointInDrawQuadIncludesAllEdges) {
    image->InitWithTexture(TrimmedAtlas());
    image->x = 10;
    image->y = 20;
    struct Case {
        float x, y;
        bool inside;
    };
    // Quad 0 spans 10 to 110 across and 20 to 100 down. The first two points are its corners; each
    // of the others lies 0.01 outside a different edge.
    const Case cases[] = {{10, 20, true},     {110, 100, true},     {110.01f, 50, false},
                          {9.99f, 50, false}, {50, 100.01f, false}, {60, 19.99f, false}};
    for (const Case& c : cases) EXPECT_EQ(image->PointInDrawQuad(c.x, c.y), c.inside) << c.x << ", " << c.y;

    image->DoRestoreCutTransparency();
    // Quad 0 now starts at (10 + 10, 20 + 20) = (20, 40) and ends at (120, 120). The point (15,
    // 25) is inside the element and was inside the quad before restoring, but now falls in the
    // cut-away margin.
    EXPECT_TRUE(image->PointInDrawQuad(120, 120)) << "the trimmed quad sits at its offset";
    EXPECT_FALSE(image->PointInDrawQuad(15, 25));

    // The field is written directly, so no setter has a chance to check the index; the atlas has
    // quads 0 to 3 only.
    image->quadToDraw = 9;
    EXPECT_FALSE(image->PointInDrawQuad(20, 30)) << "a quad outside the texture answers false";
    EXPECT_FALSE(std::make_shared<Image>()->PointInDrawQuad(0, 0));
}

TEST_F(ImageTest, TintWithColorTintsTheWholeColour) {
    image->InitWithTexture(MakeTexture(8, 8));
    image->color = {1, 0.5f, 0, 0.5f};
    image->Draw();
    // Without tinting only the alpha of the colour reaches the backend: 0.5 * 255 = 127.5 is cut
    // to 127, and the other channels stay white.
    EXPECT_EQ(backend->Last("DrawTriangleStrip").currentColor, (Color{255, 255, 255, 127}));

    image->tintWithColor = true;
    image->Draw();
    // Green 0.5 becomes 127 in the same way, and red stays 255 at half alpha, so the channels are
    // not multiplied by alpha.
    EXPECT_EQ(backend->Last("DrawTriangleStrip").currentColor, (Color{255, 127, 0, 127}));
    EXPECT_EQ(backend->CurrentColor, Color::White) << "restored after drawing";
}

TEST_F(ImageTest, DisposeDropsOnlyTheReference) {
    auto texture = MakeTexture(8, 8);
    image->InitWithTexture(texture);
    image->Dispose();
    EXPECT_EQ(image->texture, nullptr);
    // Several images can share one texture, so disposing one of them must leave the texture
    // registered and its handle in place.
    EXPECT_TRUE(texture->IsRegistered());
    EXPECT_NE(texture->handle, nullptr);
}

TEST(ImageQuadGeometryTest, SizesOffsetsAndCentres) {
    auto atlas = TrimmedAtlas();
    EXPECT_EQ(Image::GetQuadSize(*atlas, 1), (Vector{120, 60}));
    EXPECT_EQ(Image::GetQuadOffset(*atlas, 3), (Vector{5, 6}));
    // Quad 2 has the offset (0, 0), so its centre is just half its size: 25.5 becomes 26 and 24.5
    // becomes 25.
    atlas->quadRects[2] = {0, 0, 51, 49};
    EXPECT_EQ(Image::GetQuadCenter(*atlas, 2), (Vector{26, 25})) << "halves round up";
    // The result is the second quad's offset minus the first one's: (30 - 10, 40 - 20).
    EXPECT_EQ(Image::GetRelativeQuadOffset(*atlas, 0, 1), (Vector{20, 20}));

    BaseElement element;
    Image::SetElementPositionWithQuadOffset(element, *atlas, 1);
    EXPECT_EQ(element.x, 30);
    EXPECT_EQ(element.y, 40);
    // The position is replaced, not added to: the element stood at (30, 40) and ends at (5 - 30, 6
    // - 40) = (-25, -34).
    Image::SetElementPositionWithRelativeQuadOffset(element, *atlas, 1, 3);
    EXPECT_EQ(element.x, -25);
    EXPECT_EQ(element.y, -34);

    auto background = MakeTexture(640, 360);
    EXPECT_EQ(Image::GetQuadSize(*background, 5), (Vector{640, 360})) << "no rectangles: the whole texture";
    EXPECT_EQ(Image::GetQuadOffset(*background, 0), (Vector{0, 0}));
}

// ---- Tiled images

TEST_F(ImageTest, TiledImageCoversItsRectangle) {
    auto tiled = std::make_shared<TiledImage>();
    tiled->InitWithTexture(MakeTexture(400, 200, {{0, 0, 10, 10}, {200, 100, 100, 50}}));
    tiled->tileQuad = 1;
    tiled->width = 250;
    tiled->height = 50;
    tiled->Draw();
    // Tiles of 100 x 50 across 250 x 50 make two full ones and a half one, three quads of four
    // vertices. Quad 0 with its 10 x 10 would need far more.
    EXPECT_EQ(backend->Last("DrawTriangleList").texturedVertices.size(), 12u);
}

class HorizontallyTiledImageTest : public ImageTest {
protected:
    // Left end 60 x 40, centre 10 x 20, right end 60 x 30.
    std::shared_ptr<HorizontallyTiledImage> bar = std::make_shared<HorizontallyTiledImage>();

    void SetUp() override {
        bar->InitWithTexture(MakeTexture(256, 64, {{0, 0, 60, 40}, {60, 0, 10, 20}, {70, 0, 60, 30}}));
        bar->SetTileHorizontallyLeftCenterRight(0, 1, 2);
    }
};

TEST_F(HorizontallyTiledImageTest, TakesTheTallestPieceAndCentresTheOthers) {
    EXPECT_EQ(bar->height, 40);
    // The order is left, centre, right. Each piece is centred in the height of 40: (40 - 20) / 2 =
    // 10 for the centre and (40 - 30) / 2 = 5 for the right end.
    EXPECT_EQ(bar->tileOffsetsY, (std::array<float, 3>{0, 10, 5}));
}

TEST_F(HorizontallyTiledImageTest, WideBarDrawsEndsAndARepeatedCentre) {
    // The two ends take 120 of the 150 units, which leaves 30 for the centre: three tiles at 60,
    // 70 and 80. The right end starts at 150 - 60 = 90.
    bar->width = 150;
    bar->Draw();
    const auto strips = backend->Find("DrawTriangleStrip");
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(ReadQuad(strips[0]->texturedVertices).position, (Rectangle{0, 0, 60, 40}));
    EXPECT_EQ(ReadQuad(strips[1]->texturedVertices).position, (Rectangle{90, 5, 60, 30}));
    const auto& centre = backend->Last("DrawTriangleList").texturedVertices;
    ASSERT_EQ(centre.size(), 12u);
    EXPECT_EQ(ReadQuad(centre, 0).position, (Rectangle{60, 10, 10, 20}));
    // The second argument is a vertex index, four per quad, so 8 is the start of the third tile.
    EXPECT_EQ(ReadQuad(centre, 8).position, (Rectangle{80, 10, 10, 20}));
}

TEST_F(HorizontallyTiledImageTest, NarrowBarShowsTheOuterPartsOfItsEnds) {
    // The ends need 120 units together, so at 100 each gets 50 and no room is left for the centre.
    // The right piece covers 70 to 130 in the texture and keeps its last 50 units, from 80 on.
    bar->width = 100;
    bar->Draw();
    EXPECT_EQ(backend->Count("DrawTriangleList"), 0);
    const auto strips = backend->Find("DrawTriangleStrip");
    ASSERT_EQ(strips.size(), 2u);
    const auto left = ReadQuad(strips[0]->texturedVertices);
    const auto right = ReadQuad(strips[1]->texturedVertices);
    EXPECT_EQ(left.position, (Rectangle{0, 0, 50, 40}));
    EXPECT_FLOAT_EQ(left.left, 0);
    EXPECT_FLOAT_EQ(left.right, 50.0f / 256);
    EXPECT_EQ(right.position, (Rectangle{50, 5, 50, 30}));
    EXPECT_FLOAT_EQ(right.left, 80.0f / 256) << "the right end's right part";
    EXPECT_FLOAT_EQ(right.right, 130.0f / 256);
}

}  // namespace
}  // namespace corvx

// Tests of tile maps: which tile parts a camera position puts into the batches, with and without
// repetition and parallax, and maps that have nothing to place.
#include "visual/TileMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/RecordingRenderBackend.h"
#include "visual/Image.h"
#include "visual/ImageMultiDrawer.h"
#include "visual/TextureKit.h"

namespace corvx {
namespace {

using testing::MakeTexture;
using testing::ScopedRecordingBackend;

// One batched tile part: where it lands and the pixel rectangle of the texture it shows.
struct Part {
    Rectangle position;
    Rectangle pixels;

    // Equality compares floats exactly, so an expected part matches only when dividing by the
    // texture size and multiplying back loses nothing. The sizes used here allow that, for example
    // 188 / 512 * 512 and 250 / 400 * 400.
    bool operator==(const Part&) const = default;
};

// Lets a failed EXPECT_EQ on parts print both rectangles in readable form. It sits in the same
// namespace as Part so that GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Part& p) {
    return os << "at " << p.position << " showing " << p.pixels;
}

// Turns a drawer's batch back into pixels. Only the first numberOfQuadsToDraw entries are read,
// because that count, not the length of the arrays, says what belongs to the current batch.
// Texture coordinates are fractions of the whole texture, so they are scaled by its width and
// height. The drawer must still have its image, so this cannot be used after Dispose.
std::vector<Part> Parts(const ImageMultiDrawer& drawer) {
    const Texture2D& texture = *drawer.image->texture;
    std::vector<Part> parts;
    for (int i = 0; i < drawer.numberOfQuadsToDraw; ++i) {
        const Quad3D& v = drawer.vertices[i];
        const Quad2D& t = drawer.texCoordinates[i];
        const float w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
        parts.push_back({{v.tlX, v.tlY, v.brX - v.tlX, v.brY - v.tlY},
                         {t.tlX * w, t.tlY * h, (t.brX - t.tlX) * w, (t.brY - t.tlY) * h}});
    }
    return parts;
}

// Gives a grid with no tiles registered. Its cells start at -1, as
// FillingPastTheGridLeavesTheOutsideAlone shows, until a fill writes a tile id into them.
std::shared_ptr<TileMap> MakeMap(int rows, int columns) {
    auto map = std::make_shared<TileMap>();
    map->InitWithRowsColumns(rows, columns);
    return map;
}

// The camera at 700 lies 700 - 512 = 188 pixels inside the second copy of the tile. The first part
// therefore shows the remaining 324 pixels, from 700 to 1024. Four whole copies follow at 1024,
// 1536, 2048 and 2560, and the last part is cut to 188 pixels, ending at 3260, which is 2560 to
// the right of the camera.
TEST(TileMapTest, RepeatingStripStartsInsideTheTileUnderTheCamera) {
    auto map = MakeMap(1, 1);
    // Quad -1 stands for the whole texture, and the last argument is the tile id that the fill on
    // the next line refers to.
    map->AddTileQuadwithID(MakeTexture(512, 256), -1, 0);
    map->FillStartAtRowColumnRowsColumnswithTile(0, 0, 1, 1, 0);
    map->SetRepeatHorizontally(1);
    map->UpdateWithCameraPos(700, 0);

    ASSERT_EQ(map->drawers.size(), 1u);
    const auto parts = Parts(*map->drawers[0]);
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts[0], (Part{{700, 0, 324, 256}, {188, 0, 324, 256}}));
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(parts[i], (Part{{512.0f * (i + 1), 0, 512, 256}, {0, 0, 512, 256}})) << i;
    EXPECT_EQ(parts[5], (Part{{3072, 0, 188, 256}, {0, 0, 188, 256}}))
        << "cropped at the camera's right edge";
}

TEST(TileMapTest, RepetitionAndParallaxFindTheTileUnderTheCamera) {
    struct Case {
        const char* name;
        float camX, camY, ratio;
        bool vertical;
        float u, v;  // pixel origin of the first part inside the tile
    };
    // The wrap must yield a non-negative offset for negative positions too: -100 gives 512 - 100 =
    // 412 and -300 gives 2 * 256 - 300 = 212. Further down, 1000 - 3 * 256 = 232. With a parallax
    // ratio of 2, 1001 becomes 500.5 and 1003 becomes 501.5, and ties go to the even neighbour,
    // hence 500 and 502.
    const Case cases[] = {
        {"horizontal, camera left of the map", -100, 0, 1, false, 412, 0},
        {"vertical, camera above the map", 0, -300, 1, true, 0, 212},
        {"vertical, camera far below", 0, 1000, 1, true, 0, 232},
        {"parallax halves to even, down", 1001, 0, 2, false, 500, 0},
        {"parallax halves to even, up", 1003, 0, 2, false, 502, 0},
    };
    for (const Case& c : cases) {
        auto map = MakeMap(1, 1);
        map->AddTileQuadwithID(MakeTexture(512, 256), -1, 7);
        map->FillStartAtRowColumnRowsColumnswithTile(0, 0, 1, 1, 7);
        map->parallaxRatio = c.ratio;
        if (c.vertical)
            map->SetRepeatVertically(1);
        else
            map->SetRepeatHorizontally(1);
        map->UpdateWithCameraPos(c.camX, c.camY);
        const auto parts = Parts(*map->drawers[0]);
        ASSERT_FALSE(parts.empty()) << c.name;
        EXPECT_EQ(parts[0].pixels.x, c.u) << c.name;
        EXPECT_EQ(parts[0].pixels.y, c.v) << c.name;
        EXPECT_EQ(parts[0].position.x, c.camX) << c.name << ": parts are placed from the camera itself";
    }
}

// Fixture for a map without repetition that mixes two textures. Columns 0 and 1 show the atlas
// through drawer 0, columns 2 and 3 the background through drawer 1. The 200 x 100 view is smaller
// than the 400 x 300 map, so tiles get cropped on several sides.
class TileGridTest : public ::testing::Test {
protected:
    // 3 rows x 4 columns of 100 x 100 tiles: tile 1 is quad 0 of an atlas, at (200, 100) in it; tile 2
    // a whole background image; cell (2, 1) stays empty.
    std::shared_ptr<Texture2D> atlas = MakeTexture(400, 400, {{200, 100, 100, 100}});
    std::shared_ptr<Texture2D> background = MakeTexture(100, 100);
    std::shared_ptr<TileMap> map = MakeMap(3, 4);

    void SetUp() override {
        map->AddTileQuadwithID(atlas, 0, 1);
        map->AddTileQuadwithID(background, -1, 2);
        map->FillStartAtRowColumnRowsColumnswithTile(0, 0, 3, 2, 1);
        map->FillStartAtRowColumnRowsColumnswithTile(0, 2, 3, 2, 2);
        // The matrix is indexed by column first, so this clears column 2, row 1, whose tile would
        // cover (200, 100) to (300, 200). It must come after the fills, which would overwrite it.
        map->matrix[2][1] = TileMap::EmptyCell;
        map->cameraViewWidth = 200;
        map->cameraViewHeight = 100;
        // Run last, once the view size has been assigned, because writing the two fields runs no
        // code of the map by itself.
        map->UpdateVars();
    }
};

TEST_F(TileGridTest, OnlyTheVisiblePartsOfTheVisibleTilesAreBatched) {
    EXPECT_EQ(map->width, 400);
    EXPECT_EQ(map->height, 300);
    ASSERT_EQ(map->drawers.size(), 2u);

    // The view now spans x 150 to 350 and y 50 to 150, touching columns 1 to 3 and rows 0 and 1.
    map->UpdateWithCameraPos(150, 50);
    // Column 1 is cut at its left edge by 50 pixels, and row 0 at its top by 50. In the atlas the
    // quad starts at (200, 100), so the first part reads from (250, 150) and the second, in row 1,
    // from (250, 100).
    EXPECT_EQ(Parts(*map->drawers[0]), (std::vector<Part>{{{150, 50, 50, 50}, {250, 150, 50, 50}},
                                                          {{150, 100, 50, 50}, {250, 100, 50, 50}}}));
    EXPECT_EQ(Parts(*map->drawers[1]), (std::vector<Part>{{{200, 50, 100, 50}, {0, 50, 100, 50}},
                                                          {{300, 50, 50, 50}, {0, 50, 50, 50}},
                                                          {{300, 100, 50, 50}, {0, 0, 50, 50}}}))
        << "the empty cell (2, 1) draws nothing";
}

TEST_F(TileGridTest, DrawingSendsOneListPerTexture) {
    ScopedRecordingBackend backend;
    map->UpdateWithCameraPos(150, 50);
    map->Draw();
    const auto binds = backend->Find("BindTexture");
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[0]->texture, atlas);
    EXPECT_EQ(binds[1]->texture, background);
    const auto lists = backend->Find("DrawTriangleList");
    ASSERT_EQ(lists.size(), 2u);
    // Each quad takes two triangles, so six indices: two atlas parts give 12 and three background
    // parts give 18.
    EXPECT_EQ(lists[0]->indices.size(), 12u);
    EXPECT_EQ(lists[1]->indices.size(), 18u);
}

TEST_F(TileGridTest, ACameraThatMissesTheMapKeepsTheLastBatches) {
    map->UpdateWithCameraPos(150, 50);
    const auto before = Parts(*map->drawers[1]);
    // The map ends at x 400, so nothing is visible from 5000 and the update leaves the batches as
    // they were instead of emptying them.
    map->UpdateWithCameraPos(5000, 50);
    EXPECT_EQ(Parts(*map->drawers[1]), before);
    // Here the view spans -50 to 150 by -50 to 50 and overlaps the map, so the batches are
    // rebuilt: columns 0 and 1 of row 0 give two atlas parts, and the background batch drops to
    // zero.
    map->UpdateWithCameraPos(-50, -50);
    EXPECT_EQ(map->drawers[1]->numberOfQuadsToDraw, 0) << "the top-left corner shows only atlas tiles";
    EXPECT_EQ(map->drawers[0]->numberOfQuadsToDraw, 2);
}

// Drawers are matched by texture, so registering a known texture under another id adds none. Tile
// 1 moves from the atlas, quad 0, to the background's drawer, and its quad changes with it.
TEST_F(TileGridTest, AReusedTextureSharesItsBatchAndALaterTileIdReplacesAnEarlierOne) {
    map->AddTileQuadwithID(atlas, 0, 3);
    map->AddTileQuadwithID(background, -1, 1);
    EXPECT_EQ(map->drawers.size(), 2u);
    EXPECT_EQ(map->tiles.at(3).drawerIndex, 0);
    EXPECT_EQ(map->tiles.at(1).drawerIndex, 1);
    EXPECT_EQ(map->tiles.at(1).quad, -1);
}

// Repetition needs a map size to step by, and each of these maps lacks one for a different reason:
// no tile, a tile of 0 x 0 pixels, or no cells. Updating must still return, and drawing must send
// no triangle list.
TEST(TileMapEmptyTest, MapsWithNothingToPlaceDrawNothing) {
    ScopedRecordingBackend backend;

    auto noTiles = MakeMap(2, 2);
    noTiles->SetRepeatHorizontally(1);
    noTiles->SetRepeatVertically(1);
    noTiles->UpdateWithCameraPos(10, 10);
    noTiles->Draw();

    auto zeroSize = MakeMap(2, 2);
    zeroSize->AddTileQuadwithID(MakeTexture(0, 0), -1, 0);
    zeroSize->FillStartAtRowColumnRowsColumnswithTile(0, 0, 2, 2, 0);
    zeroSize->SetRepeatHorizontally(1);
    zeroSize->SetRepeatVertically(1);
    zeroSize->UpdateWithCameraPos(10, 10);
    zeroSize->Draw();

    auto noCells = MakeMap(0, 0);
    noCells->AddTileQuadwithID(MakeTexture(64, 64), -1, 0);
    noCells->SetRepeatHorizontally(1);
    noCells->UpdateWithCameraPos(10, 10);
    noCells->Draw();

    EXPECT_EQ(backend->Count("DrawTriangleList"), 0) << backend->Summary();
}

// The texture has no quads of its own, so asking for quad 0 must fall back to the full 300 x 200
// image and take the tile size from it.
TEST(TileMapEmptyTest, QuadZeroOfABackgroundTileIsTheWholeImage) {
    auto map = MakeMap(1, 1);
    map->AddTileQuadwithID(MakeTexture(300, 200), 0, 0);
    map->FillStartAtRowColumnRowsColumnswithTile(0, 0, 1, 1, 0);
    EXPECT_EQ(map->tileWidth, 300);
    map->UpdateWithCameraPos(0, 0);
    EXPECT_EQ(Parts(*map->drawers[0]), (std::vector<Part>{{{0, 0, 300, 200}, {0, 0, 300, 200}}}));
}

TEST(TileMapEmptyTest, FillingPastTheGridLeavesTheOutsideAlone) {
    auto map = MakeMap(2, 2);
    // The request covers rows -1 to 3 and columns 1 to 5, of which only rows 0 and 1 of column 1
    // exist. As the outer vector holds columns, the second inner vector is the one that changes.
    map->FillStartAtRowColumnRowsColumnswithTile(-1, 1, 5, 5, 4);
    EXPECT_EQ(map->matrix, (std::vector<std::vector<int>>{{-1, -1}, {4, 4}}));
}

TEST(TileMapEmptyTest, DisposeDisposesTheBatches) {
    auto map = MakeMap(1, 1);
    map->AddTileQuadwithID(MakeTexture(8, 8), -1, 0);
    // Holds its own reference, since Dispose empties the drawers vector and the drawer could not
    // be examined afterwards.
    auto drawer = map->drawers[0];
    map->Dispose();
    EXPECT_TRUE(map->drawers.empty());
    EXPECT_TRUE(map->tiles.empty());
    EXPECT_EQ(drawer->image, nullptr);
}

}  // namespace
}  // namespace corvx

// Tests of the quad batch: storing and mapping quads, growing, and the indexed lists it draws.
#include "visual/ImageMultiDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/RecordingRenderBackend.h"
#include "visual/Image.h"
#include "visual/TextureKit.h"

namespace corvx {
namespace {

using testing::MakeTexture;
using testing::ReadQuad;
using testing::ScopedRecordingBackend;

class ImageMultiDrawerTest : public ::testing::Test {
protected:
    ScopedRecordingBackend backend;
    // Members are built in the order they are declared, and the drawer's initialiser uses this
    // texture, so it has to stay above the drawer.
    std::shared_ptr<Texture2D> texture = MakeTexture(200, 100, {{0, 0, 20, 10}, {100, 50, 40, 30}});
    std::shared_ptr<ImageMultiDrawer> drawer = [this] {
        auto image = std::make_shared<Image>();
        image->InitWithTexture(texture);
        auto d = std::make_shared<ImageMultiDrawer>();
        // Room for two quads; the tests that map further ones depend on the batch growing.
        d->InitWithImageandCapacity(image, 2);
        return d;
    }();
};

TEST_F(ImageMultiDrawerTest, MapsQuadsAtTheirOffsetsAndGrowsOnDemand) {
    texture->quadOffsets[1] = {3, 4};
    drawer->MapTextureQuadAtXYatIndex(1, 10, 20, 0);
    // Index 4 lies beyond the capacity of 2, so the batch grows. The count becomes the highest
    // index plus one, 5, gaps included, with six indices for each quad: 30.
    drawer->MapTextureQuadAtXYatIndex(0, 0, 0, 4);
    EXPECT_EQ(drawer->totalQuads, 5);
    EXPECT_EQ(drawer->indices.size(), 30u);
    // The quad's offset (3, 4) is added to the position asked for, (10, 20).
    EXPECT_EQ(drawer->vertices[0], Quad3D::MakeQuad3D(13, 24, 0, 40, 30));
    EXPECT_EQ(drawer->texCoordinates[0], texture->quads[1]);

    drawer->ResizeCapacity(1);
    EXPECT_EQ(drawer->vertices.size(), 1u);
    EXPECT_EQ(drawer->vertices[0], Quad3D::MakeQuad3D(13, 24, 0, 40, 30)) << "quads that fit are kept";
    // Two triangles share the corners 1 and 2, so a quad needs four vertices and six indices.
    EXPECT_EQ(drawer->indices, (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
}

TEST_F(ImageMultiDrawerTest, DrawsTheChosenNumberOfQuadsAtItsPosition) {
    drawer->MapTextureQuadAtXYatIndex(0, 0, 0, 0);
    drawer->MapTextureQuadAtXYatIndex(1, 100, 0, 1);
    drawer->x = 5;
    drawer->y = 6;

    struct Case {
        int numberOfQuadsToDraw;
        int indexCount;  // -1: nothing drawn
    };
    // Two quads are mapped, so -1 draws both (12 indices), 1 draws the first, 0 draws nothing and
    // 7 is cut down to the two there are.
    for (const Case& c : {Case{-1, 12}, Case{1, 6}, Case{0, -1}, Case{7, 12}}) {
        backend->ClearCalls();
        drawer->numberOfQuadsToDraw = c.numberOfQuadsToDraw;
        drawer->Draw();
        if (c.indexCount < 0) {
            EXPECT_EQ(backend->Count("DrawTriangleList"), 0) << c.numberOfQuadsToDraw;
            continue;
        }
        const auto& list = backend->Last("DrawTriangleList");
        EXPECT_EQ(list.indices.size(), static_cast<size_t>(c.indexCount)) << c.numberOfQuadsToDraw;
        EXPECT_EQ(backend->Last("BindTexture").texture, texture);
        ASSERT_EQ(list.texturedVertices.size(), static_cast<size_t>(c.indexCount) / 6 * 4);
        // The last vertex is the bottom-right corner of the last quad drawn: (100 + 40, 30) for
        // the second and (20, 10) for the first, before the drawer's (5, 6) is added.
        const Vector3 placed = list.modelView.TransformPoint(list.texturedVertices.back().position);
        const float right = c.indexCount == 12 ? 140 : 20;
        EXPECT_EQ(placed, (Vector3{5 + right, 6 + (c.indexCount == 12 ? 30.0f : 10.0f), 0}))
            << "the batch is drawn at the drawer's position";
    }
    EXPECT_EQ(backend->Matrices.ModelView, Matrix::Identity());
    EXPECT_EQ(backend->Matrices.SavedCount(), 0);
}

TEST_F(ImageMultiDrawerTest, MoreQuadsThanSixteenBitIndicesReachAreSplitIntoLists) {
    const int quads = 2 * ImageMultiDrawer::MaxQuadsPerDraw + 5;
    // Quad i sits at x = i, so the x of a list's first vertex tells which quad the list begins
    // with.
    for (int i = 0; i < quads; ++i) drawer->MapTextureQuadAtXYatIndex(0, static_cast<float>(i), 0, i);
    // Each list has its own vertices numbered from 0, so one set of indices for a full list does
    // for all of them.
    EXPECT_EQ(drawer->indices.size(), 6u * ImageMultiDrawer::MaxQuadsPerDraw) << "indices serve every list";

    drawer->DrawAllQuads();
    const auto lists = backend->Find("DrawTriangleList");
    ASSERT_EQ(lists.size(), 3u);
    const size_t quadsPerList[3] = {8192, 8192, 5};
    int first = 0;
    for (int k = 0; k < 3; ++k) {
        const auto& list = *lists[k];
        ASSERT_EQ(list.texturedVertices.size(), 4 * quadsPerList[k]) << k;
        ASSERT_EQ(list.indices.size(), 6 * quadsPerList[k]) << k;
        // The highest index has to point at the list's last vertex: 32767 for a full list and 19
        // for the final five quads.
        EXPECT_EQ(*std::max_element(list.indices.begin(), list.indices.end()), 4 * quadsPerList[k] - 1) << k;
        EXPECT_EQ(ReadQuad(list.texturedVertices).position.x, static_cast<float>(first))
            << "list " << k << " starts with its own first quad";
        first += static_cast<int>(quadsPerList[k]);
    }
}

TEST_F(ImageMultiDrawerTest, DisposeDropsTheBatchButNotTheTexture) {
    drawer->MapTextureQuadAtXYatIndex(0, 0, 0, 0);
    drawer->Dispose();
    drawer->Dispose();
    EXPECT_EQ(drawer->image, nullptr);
    EXPECT_EQ(drawer->totalQuads, 0);
    // Drawing after disposal must be harmless, and the empty call list also shows that mapping and
    // disposing drew nothing.
    drawer->DrawAllQuads();
    EXPECT_TRUE(backend->calls.empty());
    // The texture may be in use elsewhere, so its handle has to outlive the batch.
    EXPECT_NE(texture->handle, nullptr);
}

}  // namespace
}  // namespace corvx

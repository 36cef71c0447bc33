// Images and quad geometry by texture resource name, over a real content folder read by a fresh
// resource manager on the headless platform.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "support/RecordingRenderBackend.h"
#include "support/TempContentFolder.h"
#include "visual/Image.h"

namespace corvx {
namespace {

class ImageByNameTest : public ::testing::Test {
protected:
    testing::TempResourceFolder content;

    // Each test works on files written just for it. Both frames of quennet_hand have offsets of
    // their own, so a mix-up of the two shows in the results.
    void SetUp() override {
        content.Write("images/image_dimensions.json",
                      R"({"images": {"quennet_hand": {"w": 256, "h": 128}, "hud_ui": {"w": 64, "h": 32}}})");
        content.Write("images/quennet_hand.json", R"({"frames": [
            {"frame": {"x": 0, "y": 0, "w": 100, "h": 80}, "spriteSourceSize": {"x": 10, "y": 20}},
            {"frame": {"x": 100, "y": 0, "w": 41, "h": 30}, "spriteSourceSize": {"x": 40, "y": 70}}]})");
        content.Write("images/hud_ui.json", R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 6, "h": 10}}]})");
        // Comes after the writes, since the tests load textures by name straight away.
        content.ServeResources();
    }
};

TEST_F(ImageByNameTest, FromResourceShowsTheWholeTextureEvenOfAnAtlas) {
    auto image = Image::FromResource("quennet_hand");
    ASSERT_TRUE(image->texture);
    // -1 stands for the whole texture, so the size is that of the texture and not the 100 x 80 of
    // the first frame.
    EXPECT_EQ(image->quadToDraw, -1);
    EXPECT_EQ(image->width, image->texture->realWidth);
    EXPECT_EQ(image->height, image->texture->realHeight);
}

TEST_F(ImageByNameTest, InitializeFromResourceShowsTheQuadAsked) {
    auto image = std::make_shared<Image>();
    EXPECT_EQ(image->InitializeFromResource("quennet_hand", 1), image);
    EXPECT_EQ(image->quadToDraw, 1);
    EXPECT_EQ(image->width, 41);
    EXPECT_EQ(image->height, 30);
    // Initialising the same image again replaces the earlier choice of quad.
    image->InitializeFromResource("quennet_hand", -1);
    EXPECT_EQ(image->quadToDraw, -1);
}

TEST_F(ImageByNameTest, QuadGeometryByName) {
    EXPECT_EQ(Image::GetQuadSize("quennet_hand", 0), (Vector{100, 80}));
    EXPECT_EQ(Image::GetQuadOffset("quennet_hand", 1), (Vector{40, 70}));
    // The centre is the offset plus half the size: half of 41 is 20.5, which becomes 21, and half
    // of 30 is 15, giving (61, 85).
    EXPECT_EQ(Image::GetQuadCenter("quennet_hand", 1), (Vector{40 + 21, 70 + 15}));  // halves round up
    // The second quad's offset minus the first's: (40 - 10, 70 - 20).
    EXPECT_EQ(Image::GetRelativeQuadOffset("quennet_hand", 0, 1), (Vector{30, 50}));
    // Quad -1 is the whole texture: its size, no offset.
    const Vector whole = Image::GetQuadSize("quennet_hand", -1);
    EXPECT_GT(whole.X, 100);
    EXPECT_EQ(Image::GetQuadOffset("quennet_hand", -1), (Vector{0, 0}));

    BaseElement element;
    Image::SetElementPositionWithQuadOffset(element, "quennet_hand", 0);
    EXPECT_EQ(element.x, 10);
    EXPECT_EQ(element.y, 20);
    // The position is replaced, not added to: adding to the (10, 20) set above would give (40,
    // 70).
    Image::SetElementPositionWithRelativeQuadOffset(element, "quennet_hand", 0, 1);
    EXPECT_EQ(element.x, 30);
    EXPECT_EQ(element.y, 50);
}

TEST_F(ImageByNameTest, AnUnknownNameFailsLoudlyNamingIt) {
    // Caught by hand instead of with EXPECT_THROW because the message is checked too: it has to
    // contain the name that was not found.
    try {
        Image::FromResource("no_such_picture");
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("no_such_picture"), std::string::npos);
    }
    EXPECT_THROW(Image::GetQuadSize("no_such_picture", 0), std::logic_error);
}

}  // namespace
}  // namespace corvx

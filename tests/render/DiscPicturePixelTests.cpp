// A rotating disc drawn by the game on a real device looks as its pictures drawn whole, one over the other
// in the disc's order (label, glares, halves, handles, hub), though it leaves out their empty parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "content/ResourceMgr.h"
#include "core/MatrixStack.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "mechanisms/discs/RotatedCircle.h"
#include "platform/IAssetPlatform.h"
#include "platform/PlatformServices.h"
#include "render/RenderTestDevice.h"
#include "render/SdlAssetPlatform.h"
#include "support/TempContentFolder.h"
#include "visual/Image.h"

namespace corvx::testing {
namespace {

class DiscPicturePixelTest : public RenderDeviceTest {
protected:
    // Half a pixel a design unit: a disc of size 100 (radius 300) is 300 pixels across.
    DiscPicturePixelTest() { surfaceWidth = 1280, surfaceHeight = 720; }
};

std::shared_ptr<Image> Picture(const std::shared_ptr<Texture2D>& texture, int quad, int8_t anchor, float x,
                               float y, float scaleX, float scaleY) {
    auto image = std::make_shared<Image>();
    image->InitWithTexture(texture);
    image->SetDrawQuad(quad);
    image->anchor = anchor;
    image->x = x, image->y = y, image->scaleX = scaleX, image->scaleY = scaleY;
    return image;
}

// The disc's pictures each drawn whole where the disc puts them: scale s = size / 167, the halves at
// max(s, 0.4) about the centre (one pixel in from it each side), the glares' corners at the centre.
void DrawWhole(const std::shared_ptr<Texture2D>& texture, Vector c, float size, float degrees) {
    const float s = size / RotatedCircle::ArtSize, hs = std::max(s, 0.4f), ks = std::max(s, 0.75f);
    const Rectangle glare = texture->QuadRectAt(RotatedCircle::GlareQuad);
    const float dx = std::trunc(glare.w * (1 - s) / 2), dy = std::trunc(glare.h * (1 - s) / 2);
    const float radius = glare.w * size / RotatedCircle::ArtSize;
    const Rectangle handle = texture->QuadRectAt(RotatedCircle::HandleQuad);
    const float offset = radius - FrameworkTypes::RTPD(67.5f - 0.09f * size) + (1 - ks) * handle.w / 2;
    auto left = Picture(texture, RotatedCircle::HalfQuad, Anchor::CenterRight, c.X + 1, c.Y, hs, hs);
    auto right = Picture(texture, RotatedCircle::HalfQuad, Anchor::CenterRight, c.X - 1, c.Y, -hs, hs);
    for (const auto& half : {left, right}) half->rotationCenterX = static_cast<float>(half->width) / 2;
    auto first = Picture(texture, RotatedCircle::HandleQuad, Anchor::Center, c.X - offset, c.Y, ks, ks);
    auto second = Picture(texture, RotatedCircle::HandleQuad, Anchor::Center, c.X + offset, c.Y, ks, ks);
    first->rotation = 90, second->rotation = -90;
    const auto turned = [&](auto draw) {
        Renderer::PushMatrix();
        Renderer::Backend()->Matrices.Translate(c.X, c.Y, 0);
        Renderer::Backend()->Matrices.RotateDegrees(degrees, 0, 0, 1);
        Renderer::Backend()->Matrices.Translate(-c.X, -c.Y, 0);
        draw();
        Renderer::PopMatrix();
    };
    turned([&] { Picture(texture, RotatedCircle::LabelQuad, Anchor::Center, c.X, c.Y, s, s)->Draw(); });
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    Picture(texture, RotatedCircle::GlareQuad, Anchor::TopRight, c.X + dx, c.Y - dy, s, s)->Draw();
    Picture(texture, RotatedCircle::GlareQuad, Anchor::TopLeft, c.X - dx, c.Y - dy, -s, s)->Draw();
    turned([&] {
        for (const auto& image : {left, right, first, second}) image->Draw();
    });
    const float hub = 1 - (1 - hs) / 2;
    Picture(texture, RotatedCircle::HubQuad, Anchor::Center, c.X, c.Y, hub, hub)->Draw();
}

TEST_P(DiscPicturePixelTest, DiscLooksAsItsPicturesDrawnWhole) {
    // The game's own record picture, loaded as the game loads it.
    TempContentFolder content;
    std::filesystem::create_directories(content.Root() / "images");
    for (const char* file : {"obj_vinil.png", "obj_vinil.json"})
        std::filesystem::copy_file(std::filesystem::path(CORVX_CONTENT_DIR) / "images" / file,
                                   content.Root() / "images" / file);
    auto assets = std::make_shared<SdlAssetPlatform>(PlatformServices::GetContentStore(), device->Renderer(),
                                                     backend->PremultipliedTextures(), registry, 1);
    const auto previous = AssetPlatform::Current;
    AssetPlatform::Current = assets;
    {
        ResourceMgr resources;
        resources.InitLoading();
        resources.LoadPack({"obj_vinil"});
        resources.LoadImmediately();
        auto texture = std::dynamic_pointer_cast<Texture2D>(resources.resources["obj_vinil"]);
        ASSERT_NE(texture, nullptr);

        // Sizes about the one the halves stop shrinking at, one whose halves are drawn larger than their art,
        // and turns that put the halves' cut anywhere.
        struct Case {
            float size, degrees;
        };
        for (const Case& disc :
             {Case{100, 0}, Case{100, 37}, Case{150, 200}, Case{60, 95}, Case{30, -60}, Case{200, 140}}) {
            SCOPED_TRACE(::testing::Message() << "size " << disc.size << ", turned " << disc.degrees);
            const Vector centre{1280, 720};
            RotatedCircle record;
            record.Init(texture, centre, disc.size, disc.degrees, false);
            // A patterned ground, so that a picture left out or drawn twice shows.
            const auto ground = [&] {
                for (int k = 0; k < 16; ++k)
                    FillRect(static_cast<float>(k) * 160, 0, static_cast<float>(k) * 160 + 80, 1440,
                             Color{static_cast<uint8_t>(40 + k * 12), 160, static_cast<uint8_t>(220 - k * 9),
                                   255});
            };
            BeginFrame({230, 210, 180, 255});
            ground();
            Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
            record.DrawDisc({});
            FinishFrame();
            const std::vector<uint8_t> drawn = Screen();
            BeginFrame({230, 210, 180, 255});
            ground();
            Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
            DrawWhole(texture, centre, disc.size, disc.degrees);
            Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
            FinishFrame();
            const std::vector<uint8_t> whole = Screen();
            ASSERT_EQ(drawn.size(), whole.size());
            // Texture coordinates stepped from other corners may round a channel by one or two.
            int worst = 0, off = 0, changed = 0;
            for (size_t i = 0; i < drawn.size(); ++i) {
                const int d = std::abs(int{drawn[i]} - int{whole[i]});
                worst = std::max(worst, d);
                off += d > 2;
                changed += d > 0;
            }
            // And the disc is there: most of its round differs from the bare ground.
            BeginFrame({230, 210, 180, 255});
            ground();
            FinishFrame();
            const std::vector<uint8_t> bare = Screen();
            size_t covered = 0;
            for (size_t i = 0; i < drawn.size(); i += 4)
                covered += drawn[i] != bare[i] || drawn[i + 1] != bare[i + 1];
            const double radius = 3 * disc.size / 2;  // pixels
            EXPECT_GT(static_cast<double>(covered), 0.8 * 3.14159 * radius * radius);
            EXPECT_LE(worst, 3) << changed << " channels differ";
            EXPECT_EQ(off, 0);
        }
    }
    AssetPlatform::Current = previous;
    assets->Dispose();
}

INSTANTIATE_TEST_SUITE_P(Drivers, DiscPicturePixelTest, ::testing::ValuesIn(kRenderDrivers), DriverName);

}  // namespace
}  // namespace corvx::testing

// A picture larger than one upload band, loaded from a real file and drawn: every band reaches the
// device premultiplied as it should, and the see-through parts are measured from the picture before its
// memory is given back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "graphics/Texture2D.h"
#include "platform/PlatformServices.h"
#include "render/RenderTestDevice.h"
#include "render/SdlAssetPlatform.h"
#include "render/SdlTexture.h"
#include "support/TempContentFolder.h"

namespace corvx::testing {
namespace {

class SdlAssetUploadTest : public RenderDeviceTest {};

TEST_P(SdlAssetUploadTest, APictureOfSeveralBandsDrawsWholeWithItsSeeThroughPartsLeftOut) {
    // 600 by 600: the top half opaque red, the bottom half blue at half alpha, and the first 100
    // columns see-through. 2400 bytes a row: the first band ends at row 436, inside the blue half.
    constexpr int Side = 600;
    static_assert(SdlAssetPlatform::UploadBandBytes / (Side * 4) < Side);
    std::vector<uint8_t> rgba(static_cast<size_t>(Side) * Side * 4, 0);
    for (int y = 0; y < Side; ++y)
        for (int x = 100; x < Side; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * Side + x) * 4];
            if (y < Side / 2)
                p[0] = 255, p[3] = 255;
            else
                p[2] = 255, p[3] = 128;
        }
    TempContentFolder content;
    std::filesystem::create_directories(content.Root() / "images");
    SdlAssetPlatform::SavePng({Side, Side, rgba}, (content.Root() / "images" / "big.png").string());
    SdlAssetPlatform assets(PlatformServices::GetContentStore(), device->Renderer(),
                            backend->PremultipliedTextures(), registry, 1);
    assets.SetUploadScale(1.0f);
    auto texture = std::dynamic_pointer_cast<SdlTexture>(assets.Load("images/big"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->TexelHeight(), Side);
    EXPECT_FALSE(texture->Opaque());
    ASSERT_TRUE(texture->Alpha().Measured());

    auto picture = std::make_shared<Texture2D>();
    picture->handle = texture;
    BeginFrame({0, 0, 0, 255});
    backend->SetBlendFunc(backend->PremultipliedTextures() ? 1 : 770, 771);
    backend->BindTexture(picture);
    DrawTexturedRect(0, 0, 2560, 1440);  // the whole window: 600 rows over 144
    FinishFrame();
    EXPECT_TRUE(Near(Probe(200, 30), {255, 0, 0}));      // first band
    EXPECT_TRUE(Near(Probe(200, 90), {0, 0, 128}, 6));   // first band, blue half
    EXPECT_TRUE(Near(Probe(200, 130), {0, 0, 128}, 6));  // second band
    EXPECT_TRUE(Near(Probe(10, 30), {0, 0, 0}));         // see-through columns
    EXPECT_TRUE(Near(Probe(10, 130), {0, 0, 0}));
    assets.Dispose();
}

// Pictures asked for ahead, a broken one among them: the others load with their own sizes once decoded,
// and the broken one's load names it.
TEST_P(SdlAssetUploadTest, PicturesPreparedAheadAllLoadAndABrokenOneIsNamed) {
    TempContentFolder content;
    std::filesystem::create_directories(content.Root() / "images");
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        const int width = 8 + i;
        const std::vector<uint8_t> rgba(static_cast<size_t>(width) * 4 * 4, 200);
        paths.push_back("images/p" + std::to_string(i));
        SdlAssetPlatform::SavePng({width, 4, rgba}, (content.Root() / (paths.back() + ".png")).string());
    }
    content.Write("images/broken.png", "\x89PNG\r\n\x1a\n not a picture");
    paths.insert(paths.begin() + 2, "images/broken");
    SdlAssetPlatform assets(PlatformServices::GetContentStore(), device->Renderer(),
                            backend->PremultipliedTextures(), registry, 2);
    assets.SetUploadScale(1.0f);
    for (const auto& path : paths) assets.PrepareImage(path);
    for (size_t i = 0; i < paths.size(); ++i) {
        while (!assets.IsImageReady(paths[i])) std::this_thread::yield();
        if (paths[i] == "images/broken") {
            try {
                assets.Load(paths[i]);
                ADD_FAILURE() << "a broken picture loaded";
            } catch (const std::exception& error) {
                EXPECT_NE(std::string(error.what()).find("images/broken"), std::string::npos) << error.what();
            }
            continue;
        }
        auto texture = std::dynamic_pointer_cast<SdlTexture>(assets.Load(paths[i]));
        ASSERT_NE(texture, nullptr) << paths[i];
        EXPECT_EQ(texture->TexelWidth(), 8 + std::stoi(paths[i].substr(8))) << paths[i];
        EXPECT_EQ(texture->TexelHeight(), 4);
    }
    assets.Dispose();
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlAssetUploadTest, ::testing::ValuesIn(kRenderDrivers), DriverName);

}  // namespace
}  // namespace corvx::testing

// Device generations, video frames (whole and by rows) and the asset platform's loading, freeing and content
// root.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "content/ResourceMgr.h"
#include "core/BoundedFile.h"
#include "core/ImageHeader.h"
#include "core/ScreenPresentation.h"
#include "platform/PlatformServices.h"
#include "render/RenderTestDevice.h"
#include "render/SdlAssetPlatform.h"
#include "render/SdlResourceRegistry.h"
#include "render/SdlTexture.h"
#include "render/SdlVideoFrameTexture.h"
#include "support/CapturingLog.h"
#include "support/TempContentFolder.h"

namespace corvx::testing {
namespace {

TEST(SdlResourceRegistryTest, InvalidateMakesOlderTexturesStaleAndTracksPathsAgain) {
    SdlResourceRegistry registry;
    EXPECT_EQ(registry.TrackDurable("images/a"), 1);
    EXPECT_EQ(registry.TrackTransient(), 1);
    EXPECT_EQ(registry.Invalidate(), std::vector<std::string>{"images/a"});
    EXPECT_TRUE(registry.IsStale(1));
    EXPECT_FALSE(registry.IsStale(0));
    EXPECT_EQ(registry.TrackDurable("images/a"), 2);
    EXPECT_EQ(registry.TransientCount(), 0);
    EXPECT_THROW(registry.TrackDurable(""), std::invalid_argument);
    registry.Invalidate();
    EXPECT_TRUE(registry.Invalidate().empty());
    EXPECT_EQ(registry.Generation(), 4);
}

TEST(SdlVideoFrameTextureTest, FrameSizesFromAFileAreCheckedIn64Bits) {
    // Four bytes a pixel, counted in 64 bits.
    EXPECT_EQ(SdlVideoFrameTexture::FrameBytes(1920, 1080), 1920 * 1080 * 4);
    EXPECT_EQ(SdlVideoFrameTexture::FrameBytes(5, 3), 60);
    EXPECT_EQ(SdlVideoFrameTexture::FrameBytes(8192, 8192), int64_t{8192} * 8192 * 4);
    for (auto [w, h] : std::vector<std::pair<int, int>>{
             {0, 10}, {10, -1}, {8193, 2}, {46341, 46341}, {INT32_MAX, INT32_MAX}}) {
        EXPECT_EQ(SdlVideoFrameTexture::FrameBytes(w, h), -1) << w << "x" << h;
        EXPECT_THROW(SdlVideoFrameTexture(nullptr, w, h), std::length_error) << w << "x" << h;
    }
}

// Tests that need a renderer use the software driver, which starts everywhere.
class SdlSoftwareDeviceTest : public RenderDeviceTest {};

TEST_P(SdlSoftwareDeviceTest, VideoFrameNeedsExactlyOneFrameOfBytes) {
    SdlVideoFrameTexture frame(device->Renderer(), 4, 2);
    std::vector<uint8_t> pixels(32, 7);
    frame.Update(pixels);
    pixels.pop_back();
    try {
        frame.Update(pixels);
        FAIL() << "a short frame was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "pixels: A 4x2 frame needs exactly 32 bytes, not 31.");
    }
    // Written in place, rows `pitch` apart, then copied into the window as it is.
    frame.Write([](uint8_t* rows, int pitch) {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                uint8_t* pixel = rows + y * pitch + x * 4;
                pixel[0] = 0x30, pixel[1] = 0x20, pixel[2] = static_cast<uint8_t>(0x40 * x), pixel[3] = 0xFF;
            }
    });
    SDL_SetRenderTarget(device->Renderer(), nullptr);
    const SDL_Rect to{0, 0, 4, 2};
    SDL_RenderCopy(device->Renderer(), frame.Texture(), nullptr, &to);
    uint32_t argb = 0;
    const SDL_Rect at{3, 1, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(device->Renderer(), &at, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0);
    EXPECT_EQ(argb & 0xFFFFFFu, 0xC02030u);
    frame.Dispose();
    frame.Dispose();
    EXPECT_THROW(frame.Update(pixels), std::logic_error);
    EXPECT_THROW(frame.Write([](uint8_t*, int) {}), std::logic_error);
}

// A frame written a band of rows at a time (a static texture: no copy of the picture beside the
// driver's) shows each band where it was written, on every driver.
class SdlVideoRowsTest : public RenderDeviceTest {};

TEST_P(SdlVideoRowsTest, BandsOfRowsLandWhereTheyAreWritten) {
    using Access = SdlVideoFrameTexture::Access;
    SDL_Renderer* renderer = device->Renderer();
    SdlVideoFrameTexture frame(renderer, 5, 7, Access::Rows);
    EXPECT_EQ(frame.GetAccess(), Access::Rows);
    // Bands of three rows (the last of one), each its own colour, rows padded as a converter pads them.
    const uint32_t colours[] = {0xFFC02030u, 0xFF20A040u, 0xFF3040D0u};
    for (int band = 0; band < 3; ++band) {
        const int rows = band < 2 ? 3 : 1;
        std::vector<uint32_t> pixels(8 * static_cast<size_t>(rows), colours[band]);
        frame.WriteRows(band * 3, rows, reinterpret_cast<const uint8_t*>(pixels.data()), 8 * 4);
    }
    SDL_SetRenderTarget(renderer, nullptr);
    const SDL_Rect to{0, 0, 5, 7};
    ASSERT_EQ(SDL_RenderCopy(renderer, frame.Texture(), nullptr, &to), 0) << SDL_GetError();
    for (int y = 0; y < 7; ++y) {
        uint32_t argb = 0;
        const SDL_Rect at{4, y, 1, 1};
        ASSERT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0);
        EXPECT_EQ(argb & 0xFFFFFFu, colours[y / 3] & 0xFFFFFFu) << "row " << y;
    }
    // Bands inside the frame only, with whole rows; the whole-picture calls belong to the other kind.
    std::vector<uint8_t> pixels(5 * 4 * 8, 7);
    EXPECT_THROW(frame.WriteRows(5, 3, pixels.data(), 20), std::invalid_argument);
    EXPECT_THROW(frame.WriteRows(-1, 2, pixels.data(), 20), std::invalid_argument);
    EXPECT_THROW(frame.WriteRows(0, 0, pixels.data(), 20), std::invalid_argument);
    EXPECT_THROW(frame.WriteRows(0, 2, pixels.data(), 16), std::invalid_argument);
    EXPECT_THROW(frame.Update(pixels), std::logic_error);
    EXPECT_THROW(frame.Write([](uint8_t*, int) {}), std::logic_error);
    SdlVideoFrameTexture whole(renderer, 5, 7);
    EXPECT_THROW(whole.WriteRows(0, 1, pixels.data(), 20), std::logic_error);
    frame.Dispose();
    EXPECT_THROW(frame.WriteRows(0, 1, pixels.data(), 20), std::logic_error);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlVideoRowsTest, ::testing::ValuesIn(kRenderDrivers), DriverName);

TEST_P(SdlSoftwareDeviceTest, AssetPlatformLoadsCachesFreesAndReportsMissingImages) {
    TempContentFolder content;
    std::filesystem::create_directories(content.Root() / "images");
    SdlAssetPlatform::SavePng({3, 2, std::vector<uint8_t>(24, 200)},
                              (content.Root() / "images" / "box.png").string());
    content.Write("images/broken.png", "not a png");
    SdlAssetPlatform assets(PlatformServices::GetContentStore(), device->Renderer(),
                            backend->PremultipliedTextures(), registry, 1);

    auto first = assets.Load("images/box");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(assets.Load("images/box"), first);
    EXPECT_EQ(assets.ImageDimensions("images/box"), (PixelSize{3, 2}));

    ScopedLogCapture log;
    EXPECT_EQ(assets.Load("images/none"), nullptr);
    EXPECT_EQ(assets.Load("images/none"), nullptr);
    int missing = 0;
    for (const auto& entry : log->Entries()) missing += entry.eventName == "TextureMissing";
    EXPECT_EQ(missing, 2);
    EXPECT_FALSE(assets.ImageDimensions("images/none").has_value());
    try {
        assets.Load("images/broken");
        FAIL() << "a broken PNG loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "images/broken.png is not a PNG image");
    }

    // A prepared image is taken from the background decode.
    assets.FreeImage("images/box");
    EXPECT_EQ(std::dynamic_pointer_cast<SdlTexture>(first)->Texture(), nullptr);
    assets.PrepareImage("images/box");
    auto again = std::dynamic_pointer_cast<SdlTexture>(assets.Load("images/box"));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(assets.TakePeakPreparedPixelBytes(), 24);
    EXPECT_TRUE(assets.IsImageReady("images/box"));

    // After a device loss the image is uploaded again under the new generation.
    assets.DiscardDeviceResources();
    registry->Invalidate();
    auto reloaded = std::dynamic_pointer_cast<SdlTexture>(assets.Load("images/box"));
    EXPECT_EQ(reloaded->Generation(), registry->Generation());

    EXPECT_EQ(assets.TintedRegion(reloaded, 2, 0, 2, 2, {1, 0, 0, 1}), nullptr);  // outside the image
    EXPECT_NE(assets.TintedRegion(reloaded, 1, 0, 2, 2, {1, 0, 0, 1}), nullptr);
    assets.Dispose();
    EXPECT_THROW(assets.Load("images/box"), std::logic_error);
}

// Pictures are uploaded no larger than the window shows them, while the engine keeps seeing their file
// size; a larger window uploads them again into the same texture objects, a smaller one leaves them.
TEST_P(SdlSoftwareDeviceTest, AssetPlatformUploadsPicturesAtTheWindowsScale) {
    TempContentFolder content;
    std::filesystem::create_directories(content.Root() / "images");
    for (const char* name : {"atlas", "ahead", "late"}) {
        SdlAssetPlatform::SavePng({64, 32, std::vector<uint8_t>(64 * 32 * 4, 255)},
                                  (content.Root() / "images" / (std::string(name) + ".png")).string());
    }
    SdlAssetPlatform assets(PlatformServices::GetContentStore(), device->Renderer(),
                            backend->PremultipliedTextures(), registry, 1);
    const auto texelSize = [](const std::shared_ptr<SdlTexture>& texture) {
        EXPECT_NE(texture->Texture(), nullptr);
        return PixelSize{texture->TexelWidth(), texture->TexelHeight()};
    };
    // A 1920 by 1080 window shows the 1440 design units of its height in 1080 pixels.
    assets.SetUploadScale(ViewportLayout::Compute(1920, 1080, 1).PixelScale);
    EXPECT_FLOAT_EQ(assets.UploadScale(), 0.75f);
    auto atlas = std::dynamic_pointer_cast<SdlTexture>(assets.Load("images/atlas"));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(texelSize(atlas), (PixelSize{48, 24}));
    EXPECT_EQ(assets.ImageDimensions("images/atlas"), (PixelSize{64, 32}));
    EXPECT_EQ(atlas->Width(), 64);
    EXPECT_TRUE(atlas->Opaque());

    // Decoded ahead: shrunk on the decoding thread, so only the small picture waits for upload.
    assets.PrepareImage("images/ahead");
    auto ahead = std::dynamic_pointer_cast<SdlTexture>(assets.Load("images/ahead"));
    EXPECT_EQ(texelSize(ahead), (PixelSize{48, 24}));
    EXPECT_EQ(assets.TakePeakPreparedPixelBytes(), 48 * 24 * 4);

    // Decoded for a 720-line window, taken after the window grew to full size: read again at full size.
    SDL_Texture* shrunk = atlas->Texture();
    assets.SetUploadScale(0.5f);
    assets.PrepareImage("images/late");
    while (!assets.IsImageReady("images/late")) std::this_thread::yield();
    assets.SetUploadScale(1.0f);
    auto late = std::dynamic_pointer_cast<SdlTexture>(assets.Load("images/late"));
    EXPECT_EQ(texelSize(late), (PixelSize{64, 32}));

    // The window grew: the same texture objects now hold full-size uploads (the engine keeps its handles).
    EXPECT_EQ(texelSize(atlas), (PixelSize{64, 32}));
    EXPECT_NE(atlas->Texture(), shrunk);
    EXPECT_EQ(texelSize(ahead), (PixelSize{64, 32}));
    // A smaller window again keeps them as they are.
    assets.SetUploadScale(0.5f);
    EXPECT_EQ(texelSize(atlas), (PixelSize{64, 32}));
    EXPECT_EQ(assets.ImageDimensions("images/atlas"), (PixelSize{64, 32}));
}

// A level's pictures load largest first, and no more than one large picture waits decoded for its upload:
// uploading holds a picture's pixels beside its new texture for a moment, so with the large ones first,
// and none decoded far ahead, that moment comes while little else is loaded.
TEST_P(SdlSoftwareDeviceTest, APackLoadsItsLargestPicturesFirstWithOneLargePictureDecodedAhead) {
    TempContentFolder content;
    const struct {
        const char* name;
        const char* file;
        int width, height;
    } pictures[] = {{"menu_buttons", "images/menu_buttons", 64, 64},
                    {"hud_ui", "images/hud_ui", 200, 100},
                    {"obj_bubble", "images/obj_bubble", 1100, 1000},
                    {"bgr_01_p1", "images/backgrounds/bgr_01_p1", 1200, 1000}};
    for (const auto& picture : pictures) {
        std::filesystem::create_directories((content.Root() / picture.file).parent_path());
        SdlAssetPlatform::SavePng(
            {picture.width, picture.height,
             std::vector<uint8_t>(static_cast<size_t>(picture.width) * picture.height * 4, 90)},
            (content.Root() / (std::string(picture.file) + ".png")).string());
        if (std::string(picture.file).find("backgrounds") == std::string::npos) {
            content.Write(std::string(picture.file) + ".json",
                          R"({"frames":[{"frame":{"x":0,"y":0,"w":10,"h":10}}]})");
        }
    }
    auto assets = std::make_shared<SdlAssetPlatform>(PlatformServices::GetContentStore(), device->Renderer(),
                                                     backend->PremultipliedTextures(), registry, 1);
    const auto previous = AssetPlatform::Current;
    AssetPlatform::Current = assets;
    ScopedLogCapture log;
    {
        ResourceMgr resources;
        resources.InitLoading();
        resources.LoadPack({"menu_buttons", "hud_ui", "tap", "obj_bubble", "bgr_01_p1"});
        resources.LoadImmediately();
        for (const auto& picture : pictures) EXPECT_TRUE(resources.resources.contains(picture.name));
    }
    AssetPlatform::Current = previous;
    assets->Dispose();

    std::vector<std::string> order;
    double peakMiB = -1;
    const std::regex peak("awaiting upload ([0-9.]+) MiB");
    for (const auto& entry : log->Entries()) {
        if (entry.eventName == "ResourceLoading") {
            order.push_back(entry.message.substr(entry.message.find('\'') + 1));
            order.back().pop_back();
        }
        std::smatch found;
        if (entry.eventName == "BatchLoaded" && std::regex_search(entry.message, found, peak))
            peakMiB = std::stod(found[1]);
    }
    // Largest first; what is no picture keeps its place after them.
    EXPECT_EQ(order, (std::vector<std::string>{"bgr_01_p1", "obj_bubble", "hud_ui", "menu_buttons", "tap"}));
    // The background (4.6 MiB) with at most the small pictures, never it and the bubble together (8.8 MiB).
    EXPECT_GE(peakMiB, 4.5);
    EXPECT_LT(peakMiB, 6.0);
}

// A small file claiming a huge picture, and a file far larger than any content file, are refused by name
// before anything is decoded or read whole, on the background decode as on the synchronous load.
TEST_P(SdlSoftwareDeviceTest, AssetPlatformRefusesPictureBombsAndHugeFilesByName) {
    TempContentFolder content;
    // 69 bytes: signature, a header chunk claiming 20000x20000, a data chunk and the end chunk.
    const unsigned char bytes[] = {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1a, '\n',  // signature
                                   0,    0,    0,    13,   'I',  'H',  'D',  'R',  0,    0,    0x4e, 0x20,
                                   0,    0,    0x4e, 0x20, 8,    6,    0,    0,    0,  // 20000x20000
                                   0x0b, 0xd8, 0x8c, 0x63,  // checksums are never reached
                                   0,    0,    0,    12,   'I',  'D',  'A',  'T',  0x78, 0x9c, 0xed, 0xc1,
                                   1,    1,    0,    0,    0,    0x80, 0x90, 0xfe, 0,    0,    0,    0,
                                   0,    0,    0,    0,    'I',  'E',  'N',  'D',  0xae, 0x42, 0x60, 0x82};
    const std::string bomb(reinterpret_cast<const char*>(bytes), sizeof bytes);
    ASSERT_EQ(bomb.size(), 69u);
    content.Write("images/bomb.png", bomb);
    content.Write("images/huge.png", "\x89PNG");
    std::filesystem::resize_file(content.Root() / "images" / "huge.png", BoundedFile::ContentFileLimit + 1);
    SdlAssetPlatform assets(PlatformServices::GetContentStore(), device->Renderer(),
                            backend->PremultipliedTextures(), registry, 1);
    for (const bool prepared : {true, false}) {
        if (prepared) {
            assets.PrepareImage("images/bomb");
            assets.PrepareImage("images/huge");
        }
        try {
            assets.Load("images/bomb");
            ADD_FAILURE() << "the bomb loaded";
        } catch (const ImageRefusedError& error) {
            EXPECT_STREQ(error.what(),
                         "images/bomb.png claims 20000x20000 pixels; the largest picture this game "
                         "can use is 8192x8192");
        }
        try {
            assets.Load("images/huge");
            ADD_FAILURE() << "the huge file loaded";
        } catch (const UnreadableFileError& error) {
            EXPECT_NE(std::string(error.what()).find("huge.png is 67108865 bytes"), std::string::npos)
                << error.what();
        }
    }
    assets.Dispose();
}

INSTANTIATE_TEST_SUITE_P(Software, SdlSoftwareDeviceTest, ::testing::Values(std::string("software")),
                         DriverName);

TEST(SdlAssetPlatformTest, ContentRootInsideAnAppBundleOrBesideTheProgram) {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    struct Case {
        std::filesystem::path folder;
        std::filesystem::path expected;
    };
    const std::vector<Case> cases{
        {base / "Game.APP" / "Contents" / "MacOS", base / "Game.APP" / "Contents" / "Resources" / "content"},
        {base / "Game.app" / "contents" / "MacOS", base / "Game.app" / "contents" / "MacOS" / "content"},
        {base / "games" / "corvx", base / "games" / "corvx" / "content"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlAssetPlatform::ResolveContentRoot(c.folder.string()), c.expected.string()) << c.folder;
    }
}

}  // namespace
}  // namespace corvx::testing

// Headless asset platform: image sizes from the manifest, its error cases, fonts, and a whole pack
// of the generated content loaded without a window.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/HeadlessAssetPlatform.h"
#include "audio/SoundMgr.h"
#include "content/LocalizationManager.h"
#include "content/ResourceMgr.h"
#include "core/LanguageHelper.h"
#include "core/TimerManager.h"
#include "graphics/Texture2D.h"
#include "platform/PlatformServices.h"
#include "support/FakeAudioBackend.h"
#include "support/TempContentFolder.h"
#include "visual/HeadlessFont.h"

namespace corvx {
namespace {

using testing::TempContentFolder;

TEST(HeadlessAssetPlatform, SizesComeFromTheManifestByImagePath) {
    TempContentFolder content;
    content.Write("images/image_dimensions.json",
                  R"({"images":{"hud_ui":{"w":512,"h":256},"backgrounds/bgr_01_p1":{"w":2560,"h":1440},)"
                  R"("hud_ui":{"w":64,"h":32}}})");
    HeadlessAssetPlatform platform(content.Root().string());
    const struct {
        const char* path;
        std::optional<PixelSize> size;
    } cases[] = {
        {"hud_ui", PixelSize{64, 32}},  // a later entry of the same name wins
        {"images/hud_ui", PixelSize{64, 32}},
        {"images\\hud_ui", PixelSize{64, 32}},
        {"Images/hud_ui", std::nullopt},
        {"images/HUD_UI", std::nullopt},
        {"images/backgrounds/bgr_01_p1", PixelSize{2560, 1440}},
        {"images\\backgrounds\\bgr_01_p1", PixelSize{2560, 1440}},
        {"images/menu_buttons", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(platform.ImageDimensions(c.path), c.size) << c.path;
}

TEST(HeadlessAssetPlatform, AMissingManifestKnowsNoImage) {
    TempContentFolder content;
    HeadlessAssetPlatform platform(content.Root().string());
    EXPECT_EQ(platform.ImageDimensions("images/hud_ui"), std::nullopt);
    // Read once for the process: a manifest written later is not seen.
    content.Write("images/image_dimensions.json", R"({"images":{"hud_ui":{"w":1,"h":1}}})");
    EXPECT_EQ(platform.ImageDimensions("images/hud_ui"), std::nullopt);
}

TEST(HeadlessAssetPlatform, AMalformedManifestRaisesOnEverySizeAsked) {
    enum Kind { KeyMissing, WrongForm, BadJson };
    const struct {
        const char* json;
        Kind kind;
    } cases[] = {
        {R"({})", KeyMissing},
        {R"([1,2])", KeyMissing},
        {R"({"images":[]})", WrongForm},
        {R"({"images":{"hud_ui":{"h":1}}})", KeyMissing},
        {R"({"images":{"hud_ui":{"w":1}}})", KeyMissing},
        {R"({"images":{"hud_ui":{"w":1.5,"h":1}}})", WrongForm},
        {R"({"images":{"hud_ui":{"w":"1","h":1}}})", WrongForm},
        {R"({"images":{"hud_ui":{"w":1,"h":4294967296}}})", WrongForm},
        {R"({"images":{)", BadJson},
    };
    for (const auto& c : cases) {
        TempContentFolder content;
        content.Write("images/image_dimensions.json", c.json);
        HeadlessAssetPlatform platform(content.Root().string());
        for (int attempt = 0; attempt < 2; ++attempt) {
            switch (c.kind) {
                case KeyMissing:
                    EXPECT_THROW(platform.ImageDimensions("hud_ui"), KeyNotFoundError) << c.json;
                    break;
                case WrongForm:
                    EXPECT_THROW(platform.ImageDimensions("hud_ui"), FormatError) << c.json;
                    break;
                case BadJson:
                    EXPECT_THROW(platform.ImageDimensions("hud_ui"), std::exception) << c.json;
                    break;
            }
        }
    }
}

TEST(HeadlessAssetPlatform, FontsAreHeadlessAndOnlyForFontNames) {
    HeadlessAssetPlatform platform(CORVX_CONTENT_DIR);
    EXPECT_TRUE(std::dynamic_pointer_cast<HeadlessFont>(platform.Font("big_font")));
    try {
        platform.Font("menu_buttons");
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("Unknown font: menu_buttons"), std::string::npos);
    }
    EXPECT_TRUE(platform.IsImageReady("images/hud_ui"));
    EXPECT_EQ(platform.Load("images/hud_ui"), nullptr);
    EXPECT_EQ(platform.TakePeakPreparedPixelBytes(), 0);
}

// The generated content, loaded as the headless run does: sizes from the manifest, quads from the
// frame lists, fonts whose placeholder glyph comes from hud_ui.
TEST(HeadlessAssetPlatform, LoadsAGeneratedPackWithoutAWindow) {
    PlatformServices::Reset();
    TimerManager::Reset();
    LanguageHelper::CurrentLanguage = Language::LANGEN;
    AssetPlatform::Current = std::make_shared<HeadlessAssetPlatform>();
    SoundMgr::Shared(std::make_shared<SoundMgr>());
    SoundMgr::AudioBackend = std::make_shared<testing::FakeAudioBackend>(CORVX_CONTENT_DIR);
    ResourceMgr::Shared(std::make_shared<ResourceMgr>());
    ResourceMgr& mgr = *ResourceMgr::Shared();

    mgr.InitLoading();
    mgr.LoadPack({"menu_buttons", "hud_ui", "bgr_01_p1", "small_font", "tap", "menu_strings"});
    mgr.LoadImmediately();

    const auto hud = std::dynamic_pointer_cast<Texture2D>(mgr.resources.at("hud_ui"));
    ASSERT_TRUE(hud);
    EXPECT_GT(hud->width, 0);
    EXPECT_GE(hud->quadsCount, ResourceMgr::GetHudButtonQuadOffset() + 1);
    const auto background = std::dynamic_pointer_cast<Texture2D>(mgr.resources.at("bgr_01_p1"));
    ASSERT_TRUE(background);
    EXPECT_EQ(background->width, 2560);
    EXPECT_EQ(background->quadsCount, 0);
    const auto font = std::dynamic_pointer_cast<HeadlessFont>(mgr.resources.at("small_font"));
    ASSERT_TRUE(font);
    EXPECT_NE(font->GlyphImage(), nullptr);
    EXPECT_TRUE(SoundMgr::Shared()->sounds.contains("tap"));
    EXPECT_NE(LocalizationManager::GetString("PLAY", "en"), "PLAY");

    mgr.FreePacks({{"menu_buttons", "hud_ui", "bgr_01_p1", "small_font", "tap", "menu_strings"}});
    EXPECT_TRUE(mgr.resources.empty());
    ResourceMgr::Shared(nullptr);
    SoundMgr::Shared(nullptr);
    SoundMgr::AudioBackend.reset();
    AssetPlatform::Current.reset();
    LocalizationManager::ClearCache();
}

}  // namespace
}  // namespace corvx

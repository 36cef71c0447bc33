// The cursor service: base sizes for high-density images, resampling, image loading failures, the
// clear-input action, and a video driver without cursors.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "host/input/SdlCursorService.h"
#include "host/input/SdlInputRouter.h"
#include "render/SdlAssetPlatform.h"
#include "render/SdlRenderDevice.h"
#include "support/CapturingLog.h"
#include "support/TempContentFolder.h"

namespace corvx::testing {
namespace {

// Exercises the cursor service from its plain helpers up to a live cursor. The size and resampling
// tests need no window, the loading test uses files in a temporary folder, and the input test
// joins the service to a router through the action it is given. Only the last test starts video,
// and it skips itself unless the driver is the offscreen one.
TEST(SdlCursorServiceSizes, TheBaseSizeIsHalfRoundedToEven) {
    // Halves go to the even neighbour: 33 gives 16.5 and so 16, while 35 gives 17.5 and so 18. For
    // 1 the half would round to 0, so the result is held at 1.
    const std::pair<int32_t, int32_t> cases[] = {{64, 32}, {33, 16}, {35, 18}, {1, 1}, {2, 1}, {3, 2}};
    for (const auto& [side, base] : cases) EXPECT_EQ(SdlCursorService::GetBaseSize(side), base) << side;
}

TEST(SdlCursorServiceSizes, ResamplingKeepsAnEvenColourAndTransparentEdgesLendNoColour) {
    SdlCursorService::Surface image(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_NE(image, nullptr);
    // Left half opaque orange, right half fully transparent white.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            static_cast<uint32_t*>(image->pixels)[y * image->pitch / 4 + x] =
                x < 32 ? 0xFFFF8000u : 0x00FFFFFFu;
    const auto small = SdlCursorService::ToSurface(image.get(), 32, 32);
    ASSERT_EQ(small->w, 32);
    ASSERT_EQ(small->h, 32);
    const auto* pixels = static_cast<const uint32_t*>(small->pixels);
    // The pitch is in bytes, so dividing by 4 gives pixels per row; this is row 5, column 4, well
    // inside the orange half.
    EXPECT_EQ(pixels[5 * small->pitch / 4 + 4], 0xFFFF8000u);
    // The two pixels that straddle the border blend coverage, and the colour stays orange.
    const uint32_t edge = pixels[5 * small->pitch / 4 + 15];
    // Column 15 covers source columns 30 and 31, both orange, and column 16 covers 32 and 33, both
    // clear. Partial coverage in both means that the filter reaches past its own pair.
    EXPECT_GT(edge >> 24, 0x80u);
    EXPECT_LT(edge >> 24, 0xFFu);
    const uint32_t outside = pixels[5 * small->pitch / 4 + 16];
    EXPECT_GT(outside >> 24, 0u);
    EXPECT_LT(outside >> 24, 0x80u);
    // Colour has to be weighted by coverage. A plain average of orange and the hidden white would
    // lift blue from 0 to about 0x80, and the cursor would get a pale fringe.
    EXPECT_EQ(edge >> 16 & 0xFF, 0xFFu);
    EXPECT_NEAR(static_cast<int>(edge >> 8 & 0xFF), 0x80, 8);
    EXPECT_LE(edge & 0xFF, 8u);
    EXPECT_EQ(pixels[5 * small->pitch / 4 + 28] >> 24, 0u);
}

TEST(SdlCursorServiceLoad, MissingOrUndecodableImagesFailWithTheirPath) {
    TempContentFolder content;
    std::filesystem::create_directories(content.Root() / "images");
    const std::string normal = (content.Root() / "images" / "cursor.png").string();
    const std::string broken = (content.Root() / "images" / "cursor_active.png").string();
    // Four by four pixels of four bytes make the 64 bytes, all opaque white.
    SdlAssetPlatform::SavePng({4, 4, std::vector<uint8_t>(64, 255)}, normal);
    content.Write("images/cursor_active.png", "not a picture");

    SdlCursorService cursor(nullptr);
    // The failing image is once the second and once the first, so the error must name the file at
    // fault and not simply the first one.
    for (const auto& [first, second, failing] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {normal, broken, broken}, {normal + ".none", normal, normal + ".none"}}) {
        try {
            cursor.Load(first, second);
            FAIL() << "loaded " << failing;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), failing);
        }
    }
    // The same service must still load good images after two failures.
    cursor.Load(normal, normal);
}

TEST(SdlCursorServiceInput, ResetInputReleasesTheRoutersPointers) {
    SdlInputRouter router;
    std::vector<TouchLocation> touches;
    router.Touches = [&](const TouchLocation& touch) { touches.push_back(touch); };
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    router.HandleEvent(press);
    // The action refers to the router, which is declared first and so outlives the service.
    SdlCursorService cursor([&] { router.ClearInput(); });
    cursor.ResetInput();
    // One touch comes from the press and one from the reset. The release is reported at the
    // cleared position, not where the press was.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[1].State, TouchLocation::Released);
    EXPECT_EQ(touches[1].Position.X, SdlInputRouter::ClearedPosition);
}

TEST(SdlCursorServiceDriver, ADriverWithoutCursorsKeepsTheSystemPointerAndSaysSoOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    if (!SdlRenderDevice::KeepVideoStarted(error)) GTEST_SKIP() << error;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "cursors may work on this driver";
    TempContentFolder content;
    const std::string path = (content.Root() / "cursor.png").string();
    SdlAssetPlatform::SavePng({4, 4, std::vector<uint8_t>(64, 255)}, path);
    // Capturing starts before the service is created, so a notice given too early would be caught
    // as well.
    ScopedLogCapture log;
    auto cursor = SdlCursorService::Create(nullptr, path, path);
    cursor->Update(false);  // hidden: nothing is built
    EXPECT_TRUE(log->Entries().empty());
    cursor->Visible(true);
    // Two visible updates with different arguments both need a cursor the driver cannot make, yet
    // only the first may log it.
    cursor->Update(false);
    cursor->Update(true);
    int notices = 0;
    for (const auto& entry : log->Entries()) notices += entry.eventName == "CursorUnavailable";
    EXPECT_EQ(notices, 1);
    cursor->Visible(false);
}

}  // namespace
}  // namespace corvx::testing

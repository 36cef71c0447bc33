// A screen grab read back a band of rows at a time: every band lands in its own rows of the texture, and
// the window's alpha never makes the grab see-through.
#include <gtest/gtest.h>

#include "graphics/Texture2D.h"
#include "render/RenderTestDevice.h"
#include "render/SdlTexture.h"
#include "render/WindowReadback.h"
#include "render/software/SoftwareTextureAccess.h"

namespace corvx::testing {
namespace {

class WindowReadbackTest : public RenderDeviceTest {};

TEST_P(WindowReadbackTest, BandsOfRowsLandWhereTheyWereDrawn) {
    // Stripes 10 pixels high (100 design units), red, green and blue in turn, down the whole window.
    const Color stripes[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    BeginFrame({0, 0, 0, 255});
    for (int i = 0; i * 100 < 1440; ++i)
        FillRect(0, static_cast<float>(i * 100), 2560, static_cast<float>(i * 100 + 100), stripes[i % 3]);
    backend->EndFrame();
    backend->ResetRenderTarget();
    // Bands of 7 rows: they never line up with the stripes, and the last band is a short one.
    SDL_Texture* read =
        WindowReadback::ToTexture(backend->Renderer(), 0, 0, Width, Height,
                                  TextureAccessFor(backend->Renderer()), static_cast<size_t>(Width) * 4 * 7);
    ASSERT_NE(read, nullptr);
    auto grab = std::make_shared<Texture2D>();
    grab->handle = std::make_shared<SdlTexture>(read, Width, Height, 0, true);

    BeginFrame({255, 255, 255, 255});  // anything the grab left see-through would show white
    backend->SetBlendFunc(1, 771);
    backend->BindTexture(grab);
    DrawTexturedRect(0, 0, 2560, 1440);
    FinishFrame();
    for (int y = 2; y < Height; y += 5) {
        const Color& c = stripes[(y / 10) % 3];
        if (y % 10 == 0 || y % 10 == 9) continue;  // stripe edges may blend under linear sampling
        EXPECT_TRUE(Near(Probe(Width / 2, y), {c.R, c.G, c.B})) << "row " << y;
    }
}

TEST_P(WindowReadbackTest, NothingIsMadeOfAnEmptyArea) {
    EXPECT_EQ(WindowReadback::ToTexture(backend->Renderer(), 0, 0, 0, Height, 0), nullptr);
    EXPECT_EQ(WindowReadback::ToTexture(nullptr, 0, 0, Width, Height, 0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowReadbackTest, ::testing::ValuesIn(kRenderDrivers), DriverName);

}  // namespace
}  // namespace corvx::testing

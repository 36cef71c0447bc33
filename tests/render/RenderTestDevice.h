// A small window and SDL renderer on one driver for pixel tests, with the backend installed as the
// process's render backend and the layout set to the window size.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/SdlRenderBackend.h"
#include "render/SdlRenderDevice.h"
#include "render/SdlResourceRegistry.h"

namespace corvx::testing {

// The drivers every pixel test runs on.
inline const std::vector<std::string> kRenderDrivers{"opengl", "software"};

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// Base fixture parameterised by driver name. A driver that cannot start here is skipped with its reason.
class RenderDeviceTest : public ::testing::TestWithParam<std::string> {
protected:
    // 256 × 144 pixels by default: one design unit is a tenth of a pixel. A fixture may set a larger
    // surface in its constructor.
    static constexpr int Width = 256;
    static constexpr int Height = 144;
    int surfaceWidth = Width;
    int surfaceHeight = Height;

    void SetUp() override;
    void TearDown() override;

    // Starts a frame on the offscreen target, cleared to an opaque colour.
    void BeginFrame(Color clear);
    // Ends the frame and copies it to the window, whose pixels Probe and Screen read.
    void FinishFrame();
    Rgba Probe(int x, int y) const;
    std::vector<uint8_t> Screen() const;

    // Draws an axis-aligned rectangle in design units with the bound texture (whole texture) in
    // CurrentColor.
    // The whole texture in the rectangle; `mirrored` turns it left to right, `upsideDown` top to bottom
    // (both: a half turn).
    void DrawTexturedRect(float x0, float y0, float x1, float y1, bool mirrored = false,
                          bool upsideDown = false);
    void FillRect(float x0, float y0, float x1, float y1, Color color);

    std::unique_ptr<SdlRenderDevice> device;
    std::shared_ptr<SdlResourceRegistry> registry;
    std::shared_ptr<SdlRenderBackend> backend;
};

// Fails the test unless every channel is within `tolerance` of the expected one.
::testing::AssertionResult Near(Rgba actual, Rgba expected, int tolerance = 4);

std::string DriverName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace corvx::testing

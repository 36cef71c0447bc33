// Window, renderer and backend set-up for the render pixel tests.
#include "render/RenderTestDevice.h"

#include <cstdlib>

#include "core/ScreenPresentation.h"
#include "platform/PlatformServices.h"

namespace corvx::testing {

// Returning early with a skip leaves the later members null and the process-wide state untouched.
// GoogleTest still runs TearDown after a skip, which works because resetting an empty pointer does
// nothing. The zero passed to setenv keeps a video driver already chosen in the environment.
void RenderDeviceTest::SetUp() {
    // Without a display the offscreen video driver still gives "opengl" (Mesa llvmpipe).
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    // Video stays up between tests: starting it again reloads the GL drivers, whose allocations then
    // outlive their unloaded libraries and cannot be told apart from the game's own leaks.
    if (!SdlRenderDevice::KeepVideoStarted(error)) GTEST_SKIP() << "SDL video cannot start here: " << error;
    device = SdlRenderDevice::Create(GetParam(), surfaceWidth, surfaceHeight, error);
    if (!device) GTEST_SKIP() << "The '" << GetParam() << "' render driver is not available here: " << error;
    registry = std::make_shared<SdlResourceRegistry>();
    backend =
        std::make_shared<SdlRenderBackend>(device->Renderer(), device->SupportsCustomBlendModes(), registry);
    // The global slot shares ownership with the fixture, so TearDown has to clear both before the
    // backend can go.
    PlatformServices::RenderBackend = backend;
    ScreenPresentation::SetSurfaceSize(surfaceWidth, surfaceHeight, 1);
}

// Releases in reverse order of creation: the backend was built on the device's renderer, so both
// references held here are dropped before the device. The surface size is process-wide too, and
// goes back to the design size for whatever test runs next.
void RenderDeviceTest::TearDown() {
    PlatformServices::RenderBackend.reset();
    ScreenPresentation::SetSurfaceSize(ScreenPresentation::DesignWidth, ScreenPresentation::DesignHeight, 1);
    backend.reset();
    device.reset();
}

void RenderDeviceTest::BeginFrame(Color clear) {
    backend->BeginFrame();
    backend->SetViewport(0, 0, surfaceWidth, surfaceHeight);
    // Packs the colour as ARGB: A 255, R 16, G 32, B 48 gives 0xFF102030. Widening to 32 bits
    // first keeps an alpha of 128 or more from overflowing a signed int when shifted by 24.
    backend->ClearColor =
        uint32_t{clear.A} << 24 | uint32_t{clear.R} << 16 | uint32_t{clear.G} << 8 | clear.B;
    backend->Clear(0);
}

void RenderDeviceTest::FinishFrame() {
    backend->EndFrame();
    backend->CopyFromRenderTargetToScreen();
}

Rgba RenderDeviceTest::Probe(int x, int y) const {
    const std::vector<uint8_t> pixel = device->ReadPixels(x, y, 1, 1);
    // Minus one is a value no byte channel can hold, so it marks a read that did not return
    // exactly one RGBA pixel.
    if (pixel.size() != 4) return {-1, -1, -1, -1};
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

std::vector<uint8_t> RenderDeviceTest::Screen() const {
    return device->ReadPixels(0, 0, surfaceWidth, surfaceHeight);
}

void RenderDeviceTest::DrawTexturedRect(float x0, float y0, float x1, float y1, bool mirrored,
                                        bool upsideDown) {
    // Only the texture coordinates swap; the corners stay put. Mirrored gives left 1 and right 0.
    const float left = mirrored ? 1.0f : 0.0f, right = 1 - left;
    const float top = upsideDown ? 1.0f : 0.0f, bottom = 1 - top;
    const VertexPositionNormalTexture vertices[4] = {{{x0, y0, 0}, {0, 0, 1}, {left, top}},
                                                     {{x1, y0, 0}, {0, 0, 1}, {right, top}},
                                                     {{x0, y1, 0}, {0, 0, 1}, {left, bottom}},
                                                     {{x1, y1, 0}, {0, 0, 1}, {right, bottom}}};
    backend->DrawTriangleStrip(std::span<const VertexPositionNormalTexture>(vertices), 4);
}

void RenderDeviceTest::FillRect(float x0, float y0, float x1, float y1, Color color) {
    // Strip order is a zigzag, so the two triangles share the diagonal from the second corner to
    // the third.
    const VertexPositionColor vertices[4] = {
        {{x0, y0, 0}, color}, {{x1, y0, 0}, color}, {{x0, y1, 0}, color}, {{x1, y1, 0}, color}};
    backend->DrawTriangleStrip(std::span<const VertexPositionColor>(vertices), 4);
}

::testing::AssertionResult Near(Rgba actual, Rgba expected, int tolerance) {
    // The bound is inclusive: with tolerance 4, 124 matches 128 and 123 does not. Alpha is not
    // compared.
    const auto close = [&](int a, int e) { return std::abs(a - e) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b << ") is not within " << tolerance
           << " of (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// GoogleTest appends this to the test's name, so each driver name must be unique and use only
// letters, digits or underscores.
std::string DriverName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

}  // namespace corvx::testing

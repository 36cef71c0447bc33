// Graphics devices as the host makes them: each kind that exists here validates with a drawn frame and
// reports a loss at its next flush; the kinds this build cannot make fail naming the kind; hints set for
// a device's set-up are put back; OpenGL draws without SDL's programs.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "host/HostOptions.h"
#include "host/SdlDesktopHost.h"
#include "render/DrawCheck.h"
#include "render/GlHintScope.h"
#include "render/SdlGraphicsDevice.h"
#include "render/SdlRenderDevice.h"
#include "render/UsableProcessors.h"
#include "render/opengl/FixedFunctionTexturing.h"
#include "render/opengl/SoftwareGlThreads.h"

namespace corvx {
namespace {

using K = GraphicsBackendKind;

void StartVideo() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    // Video stays up for the rest of the test process, as in the render pixel tests.
    if (!SdlRenderDevice::KeepVideoStarted(error)) GTEST_SKIP() << "SDL video cannot start here: " << error;
}

class HostDevice : public ::testing::TestWithParam<K> {};

TEST_P(HostDevice, ValidatesWithADrawnFrameAndReportsALossAtTheNextFlush) {
    StartVideo();
    if (IsSkipped()) return;
    CandidateLifetime lifetime;
    std::shared_ptr<SdlGraphicsDevice> device;
    try {
        device = SdlDesktopHost::CreateDevice(GetParam(), lifetime);
    } catch (const std::exception& ex) {
        GTEST_SKIP() << KindName(GetParam()) << " is not available here: " << ex.what();
    }
    EXPECT_EQ(device->Kind(), GetParam());
    if (GetParam() == K::OpenGL) {
        // The window has no depth or stencil buffer: nothing draws with them.
        using GetAttachment = void (*)(unsigned, unsigned, unsigned, int*);
        const auto get =
            reinterpret_cast<GetAttachment>(SDL_GL_GetProcAddress("glGetFramebufferAttachmentParameteriv"));
        ASSERT_NE(get, nullptr);
        constexpr unsigned kFramebuffer = 0x8D40, kDepth = 0x1801, kStencil = 0x1802, kObjectType = 0x8CD0;
        for (const unsigned attachment : {kDepth, kStencil}) {
            int type = -1;
            get(kFramebuffer, attachment, kObjectType, &type);
            EXPECT_EQ(type, 0) << "attachment " << attachment;  // GL_NONE
        }
    }
    EXPECT_NO_THROW(SdlDesktopHost::ValidateDevice(*device));
    EXPECT_GT(device->Width(), 0);
    device->MarkLost("gone for the test");
    try {
        device->Flush();
        FAIL() << "a lost device flushed";
    } catch (const GraphicsDeviceLostException& loss) {
        EXPECT_STREQ(loss.what(), "gone for the test");
    }
    lifetime.Dispose();
    EXPECT_TRUE(device->IsDisposed());
    EXPECT_EQ(device->Window(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostDevice, ::testing::Values(K::Software, K::OpenGL),
                         [](const auto& info) { return KindName(info.param); });

// The OpenGL device asks llvmpipe for one thread more than the usable processors before its window is made,
// and leaves a count the player chose.
TEST(HostDevices, TheOpenGlDeviceAsksLlvmpipeForAThreadMoreUnlessThePlayerChose) {
    StartVideo();
    if (IsSkipped()) return;
    const char* before = std::getenv(SoftwareGlThreads::Variable);
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    const std::pair<const char*, std::string> cases[] = {
        {nullptr, std::to_string(UsableProcessorCount() + 1)},
        {"1", "1"},
    };
    for (const auto& [set, expected] : cases) {
        SCOPED_TRACE(set ? set : "(unset)");
        if (set)
            setenv(SoftwareGlThreads::Variable, set, 1);
        else
            unsetenv(SoftwareGlThreads::Variable);
        CandidateLifetime lifetime;
        try {
            SdlDesktopHost::CreateDevice(K::OpenGL, lifetime);
        } catch (const std::exception& ex) {
            lifetime.Dispose();
            GTEST_SKIP() << "OpenGL is not available here: " << ex.what();
        }
        lifetime.Dispose();
        const char* now = std::getenv(SoftwareGlThreads::Variable);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(std::string(now), expected);
    }
    if (saved)
        setenv(SoftwareGlThreads::Variable, saved->c_str(), 1);
    else
        unsetenv(SoftwareGlThreads::Variable);
}

// The OpenGL device draws with OpenGL's fixed texturing, not SDL's GLSL programs (it then offers no YUV
// pictures), and puts the hint back; a choice the player made in the environment is followed instead.
TEST(HostDevices, TheOpenGlDeviceLeavesOutSdlsProgramsUnlessThePlayerChose) {
    StartVideo();
    if (IsSkipped()) return;
    ASSERT_EQ(std::getenv(FixedFunctionTexturing::Hint), nullptr);
    const std::pair<const char*, bool> cases[] = {{nullptr, true}, {"1", false}, {"0", true}};
    for (const auto& [set, fixed] : cases) {
        SCOPED_TRACE(set ? set : "(unset)");
        if (set) setenv(FixedFunctionTexturing::Hint, set, 1);
        CandidateLifetime lifetime;
        std::shared_ptr<SdlGraphicsDevice> device;
        try {
            device = SdlDesktopHost::CreateDevice(K::OpenGL, lifetime);
        } catch (const std::exception& ex) {
            lifetime.Dispose();
            unsetenv(FixedFunctionTexturing::Hint);
            GTEST_SKIP() << "OpenGL is not available here: " << ex.what();
        }
        EXPECT_EQ(FixedFunctionTexturing::InUse(device->Renderer()), fixed);
        device.reset();
        lifetime.Dispose();
        unsetenv(FixedFunctionTexturing::Hint);
        EXPECT_EQ(SDL_GetHint(FixedFunctionTexturing::Hint), nullptr) << "the hint was put back";
    }
    CandidateLifetime lifetime;
    auto software = SdlDesktopHost::CreateDevice(K::Software, lifetime);
    EXPECT_FALSE(FixedFunctionTexturing::InUse(software->Renderer()));
    software.reset();
    lifetime.Dispose();
}

TEST(HostDevices, KindsThisBuildCannotMakeFailNamingTheKind) {
    StartVideo();
    if (IsSkipped()) return;
    const std::pair<K, std::string> cases[] = {
        {K::Vulkan, "Vulkan device is not available"},
        {K::Metal, "Metal device is not available"},
        {K::Angle, "The ANGLE libraries are not installed beside the game."},
    };
    for (const auto& [kind, message] : cases) {
        CandidateLifetime lifetime;
        try {
            SdlDesktopHost::CreateDevice(kind, lifetime);
            ADD_FAILURE() << KindName(kind) << " was made";
        } catch (const DeviceNotSupportedError& refusal) {
            EXPECT_EQ(std::string(refusal.what()).rfind(message, 0), 0u) << refusal.what();
        }
    }
}

TEST(HostDevices, RequestsMapToKindsAndTheTitleNamesTheKindInUse) {
    EXPECT_EQ(HostOptions::KindOf(RendererRequest::Auto), std::nullopt);
    EXPECT_EQ(HostOptions::KindOf(RendererRequest::OpenGl), K::OpenGL);
    EXPECT_EQ(HostOptions::KindOf(RendererRequest::Software), K::Software);
    EXPECT_EQ(HostOptions::KindOf(RendererRequest::Angle), K::Angle);
    // The version as the about view shows it: a commit named after "+" is cut to seven digits.
    const std::string version = AppVersion::Abbreviate(AppVersion::Current());
    EXPECT_EQ(SdlDesktopHost::TitleFor(K::OpenGL), "Corvanta v" + version + " | OpenGL");
    EXPECT_EQ(SdlDesktopHost::TitleFor(K::Software), "Corvanta v" + version + " | Software");
    const size_t plus = version.find('+');
    if (plus != std::string::npos) {
        EXPECT_EQ(version.size() - plus - 1, 7u) << version;
    }
}

TEST(HostDevices, AWindowlessDriverIsUsedOnlyWhenAskedFor) {
    const struct {
        const char *driver, *display, *wayland, *inUse;
        bool missing;
        const char* named;  // the display the message names
    } cases[] = {
        {"", "", "", "", true, ""},                       // over SSH: no display at all
        {"", ":0", "", "", false, ""},                    // an X display
        {"", "", "wayland-0", "", false, ""},             // a Wayland one
        {"offscreen", "", "", "", false, ""},             // the tests ask for a driver by name
        {"", "", "", "x11", false, ""},                   // SDL opened a real display
        {"", ":9", "", "offscreen", true, "DISPLAY=:9"},  // SDL fell to the windowless driver on its own
        {"", ":9", "", "dummy", true, "DISPLAY=:9"},
        {"", "", "wayland-7", "dummy", true, "WAYLAND_DISPLAY=wayland-7"},
        {"", ":9", "w-1", "offscreen", true, "DISPLAY=:9 or WAYLAND_DISPLAY=w-1"},
        {"", "", "", "offscreen", true, ""},
        {"Offscreen", "", "", "offscreen", false, ""},
        {"dummy", "", "", "dummy", false, ""},
        {"x11", ":9", "", "offscreen", true, "DISPLAY=:9"},
    };
    for (const auto& c : cases) {
        const auto found = SdlDesktopHost::MissingDisplay(c.driver, c.display, c.wayland, c.inUse);
        EXPECT_EQ(found.has_value(), c.missing)
            << c.driver << "/" << c.display << "/" << c.wayland << "/" << c.inUse;
        if (!found) continue;
        // A display that was set but could not be opened is named; "not set" would be false.
        if (std::string(c.named).empty())
            EXPECT_EQ(*found, SdlDesktopHost::NoDisplayMessage);
        else
            EXPECT_EQ(*found, "Could not open the display " + std::string(c.named) +
                                  " (no display server answers there): start the game from a desktop "
                                  "session, or run it without a window with --headless.");
    }
}

TEST(HostDevices, DrawCheckAcceptsAnyVisibleColour) {
    EXPECT_FALSE(DrawCheck::Drew(0xFF000000u));
    EXPECT_FALSE(DrawCheck::Drew(0x00FF0000u));
    EXPECT_FALSE(DrawCheck::Drew(0x00000000u));
    EXPECT_TRUE(DrawCheck::Drew(0xFF800080u));
    EXPECT_TRUE(DrawCheck::Drew(0x01000000u));
}

TEST(HostDevices, AHintScopePutsBackWhatWasThereLastSetFirst) {
    SDL_SetHint("CORVX_TEST_HINT", "before");
    SDL_ResetHint("CORVX_TEST_UNSET");
    {
        GlHintScope hints;
        hints.Set("CORVX_TEST_HINT", "one");
        hints.Set("CORVX_TEST_HINT", "two");
        hints.Set("CORVX_TEST_UNSET", "set");
        EXPECT_STREQ(SDL_GetHint("CORVX_TEST_HINT"), "two");
        hints.Dispose();
        EXPECT_THROW(hints.Set("CORVX_TEST_HINT", "late"), std::logic_error);
    }
    EXPECT_STREQ(SDL_GetHint("CORVX_TEST_HINT"), "before");
    EXPECT_EQ(SDL_GetHint("CORVX_TEST_UNSET"), nullptr);
    GlHintScope other;
    EXPECT_THROW(other.Set("", "x"), std::invalid_argument);
}

}  // namespace
}  // namespace corvx

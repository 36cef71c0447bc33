// Loading the OpenGL libraries ahead of the device: which files, from where, and that a warm-up that
// finds nothing, or everything, leaves the device that follows as it would have been.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "host/HostDeviceOrSkip.h"
#include "host/posix/GlLibraryWarmUp.h"
#include "save/PreferencesFixture.h"

namespace corvx {
namespace {

using Places = GlLibraryWarmUp::Places;
using Files = std::vector<std::string>;

TEST(GlLibraryWarmUp, FilesFollowSdlsLibraryAndMesasDriverFolder) {
    const struct {
        Places places;
        std::string vendorFolder;
        Files files;
    } cases[] = {
        // Before the vendor library is open its folder is unknown: no driver yet.
        {{"", ""}, "", {"libGL.so.1", "libGLX_mesa.so.0"}},
        {{"", ""}, "/usr/lib/x", {"libGL.so.1", "libGLX_mesa.so.0", "/usr/lib/x/dri/swrast_dri.so"}},
        // SDL loads the library its variable names instead of libGL.
        {{"/opt/gl/libGL.so", ""}, "", {"/opt/gl/libGL.so", "libGLX_mesa.so.0"}},
        // Mesa's own variable wins over the vendor's folder; its first folder is the one searched first.
        {{"", "/drivers/a:/drivers/b"},
         "/usr/lib/x",
         {"libGL.so.1", "libGLX_mesa.so.0", "/drivers/a/swrast_dri.so"}},
        {{"", "/drivers/a"}, "", {"libGL.so.1", "libGLX_mesa.so.0", "/drivers/a/swrast_dri.so"}},
        // An empty first entry falls back to the vendor's folder.
        {{"", ":/drivers/b"},
         "/usr/lib/x",
         {"libGL.so.1", "libGLX_mesa.so.0", "/usr/lib/x/dri/swrast_dri.so"}},
        // Without a graphics card nothing is opened, whatever the variables say.
        {{"/opt/gl/libGL.so", "/drivers/a", false}, "/usr/lib/x", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.places.OpenGlLibrary + " | " + c.places.DriversPath + " | " + c.vendorFolder);
        EXPECT_EQ(GlLibraryWarmUp::Files(c.places, c.vendorFolder), c.files);
    }
}

// A graphics card shows as a device node; a folder of other devices (a container, a machine without a
// card) has none. Regular files stand in for the nodes: only the names count.
TEST(GlLibraryWarmUp, AGraphicsCardIsSeenByItsDeviceNode) {
    const struct {
        std::vector<std::string> entries;  // folders end in '/'
        bool card;
    } cases[] = {
        {{}, false},
        {{"null", "tty0", "fuse"}, false},
        {{"dri/"}, false},
        {{"dri/by-path/"}, false},
        {{"dri/renderD128"}, true},
        {{"dri/card0"}, true},
        {{"dri/by-path/", "dri/card1", "dri/renderD129"}, true},
        {{"nvidiactl"}, true},
        {{"nvidia-uvm"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.entries));
        testing::TempFolder dev;
        for (const std::string& entry : c.entries) {
            if (entry.ends_with('/'))
                std::filesystem::create_directories(dev.Path() / entry);
            else
                testing::WriteTextFile(dev.Path() / entry, "");
        }
        EXPECT_EQ(GlLibraryWarmUp::GraphicsCardPresent(dev.Path()), c.card);
    }
    EXPECT_FALSE(GlLibraryWarmUp::GraphicsCardPresent("/nonexistent/dev"));
}

TEST(GlLibraryWarmUp, WithoutACardOnlyTheLoadingThatFollowsRuns) {
    int runs = 0;
    GlLibraryWarmUp warmUp;
    warmUp.Start({"", "", false}, [&] { ++runs; });
    EXPECT_EQ(warmUp.Finish(), Files{});
    EXPECT_EQ(runs, 1);
}

TEST(GlLibraryWarmUp, FilesThatAreMissingAreSkippedWithoutAFailure) {
    GlLibraryWarmUp warmUp;
    warmUp.Start({"/nonexistent/libGL.so.1", "/nonexistent/dri"});
    const Files opened = warmUp.Finish();
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "/nonexistent/libGL.so.1"), 0);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "/nonexistent/dri/swrast_dri.so"), 0);
    // Asked again, the same answer; a second start does nothing.
    warmUp.Start({"", ""});
    EXPECT_EQ(warmUp.Finish(), opened);
}

TEST(GlLibraryWarmUp, TheLoadingThatFollowsRunsOnceAndMayFail) {
    int runs = 0;
    GlLibraryWarmUp warmUp;
    warmUp.Start({"/nonexistent/libGL.so.1", "/nonexistent/dri"}, [&] {
        ++runs;
        throw std::runtime_error("the audio library is missing");
    });
    warmUp.Start({"", ""}, [&] { ++runs; });
    const Files opened = warmUp.Finish();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "/nonexistent/libGL.so.1"), 0);
}

TEST(GlLibraryWarmUp, ADestroyedWarmUpWaitsForItsThread) {
    // No Finish: the destructor joins (a thread left running would end the process).
    GlLibraryWarmUp warmUp;
    warmUp.Start({"/nonexistent/libGL.so.1", "/nonexistent/dri"});
}

TEST(GlLibraryWarmUp, AnOpenGlDeviceAfterTheWarmUpValidates) {
    GlLibraryWarmUp warmUp;
    warmUp.Start({"", ""});
    const Files opened = warmUp.Finish();
    if (std::find(opened.begin(), opened.end(), "libGL.so.1") == opened.end())
        GTEST_SKIP() << "no OpenGL library here";
    CandidateLifetime lifetime;
    std::string skip;
    const std::shared_ptr<SdlGraphicsDevice> device =
        HostDeviceOrSkip(GraphicsBackendKind::OpenGL, lifetime, skip);
    if (!device) GTEST_SKIP() << skip;
    EXPECT_NO_THROW(SdlDesktopHost::ValidateDevice(*device));
    lifetime.Dispose();
}

}  // namespace
}  // namespace corvx

// The window service: fitting to the display, the remembered maximised state, and the window's size and
// states kept in the preferences, on a real SDL window of the offscreen video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "core/ScreenPresentation.h"
#include "host/input/SdlInputRouter.h"
#include "host/input/SdlWindowService.h"
#include "render/SdlRenderDevice.h"
#include "save/PreferenceKeys.h"
#include "save/PreferencesFixture.h"

namespace corvx::testing {
namespace {

using Fit = std::pair<int32_t, int32_t>;

// The room inside the borders wins over the minimum size: a 300 x 400 display gives 300 x 400,
// though the minimum is 320 x 480. A size of zero means that nothing is remembered, so it is
// replaced before the limits apply. Where the borders leave nothing, each side still ends at 1.
TEST(SdlWindowServiceFit, SizesAreClampedToTheMinimumAndTheRoomInsideTheBorders) {
    const SdlWindowService::DisplayRect fullHd{0, 0, 1920, 1080};
    struct Case {
        int32_t width, height;
        SdlWindowService::DisplayRect usable;
        // The first and third numbers come off the height, the second and fourth off the width.
        // With {30, 2, 4, 6} on the full HD display, 1920 - 2 - 6 = 1912 and 1080 - 30 - 4 = 1046.
        SdlWindowService::Borders borders;
        Fit expected;
    };
    const Case cases[] = {
        {0, 0, fullHd, {}, {1820, 980}},                     // nothing remembered: usable less 100
        {100, 100, fullHd, {}, {320, 480}},                  // below the minimum
        {5000, 5000, fullHd, {30, 2, 4, 6}, {1912, 1046}},   // the room inside the borders
        {1280, 720, fullHd, {}, {1280, 720}},                // fits as it is
        {800, 600, {0, 0, 300, 400}, {}, {300, 400}},        // a display smaller than the minimum
        {800, 600, {0, 0, 0, 0}, {10, 10, 10, 10}, {1, 1}},  // no room at all still gives a size
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlWindowService::FitToDisplay(c.width, c.height, c.usable, c.borders), c.expected)
            << c.width << "x" << c.height;
}

// The first flag of the state is what gets remembered, the second whether the window was last seen
// maximised. They differ when a window is maximised without growing: the result is {false, true}.
// Full screen and minimised windows leave both flags as they were, so passing through those states
// does not lose the player's choice.
TEST(SdlWindowServiceMaximized, ThePlayersMaximisingIsRememberedUnlessTheWindowDidNotGrow) {
    using State = SdlWindowService::MaximizedState;
    struct Case {
        State before;
        uint32_t flags;
        // The current width alone decides whether the window grew, since the call below fixes the
        // current height at 600 and the earlier size at 800 x 600. So 1900 counts as growth and
        // 800 does not.
        int32_t width;
        State expected;
    };
    const Case cases[] = {
        {{false, false}, SDL_WINDOW_MAXIMIZED, 1900, {true, true}},  // maximised by hand
        {{false, false}, SDL_WINDOW_MAXIMIZED, 800, {false, true}},  // no bigger
        {{true, true}, 0, 800, {false, false}},                      // restored
        {{true, true}, SDL_WINDOW_MAXIMIZED, 1900, {true, true}},    // unchanged
        {{false, false}, SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN, 1900, {false, false}},  // full screen
        {{true, true}, SDL_WINDOW_MINIMIZED, 800, {true, true}},                               // minimised
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlWindowService::NextMaximizedState(c.before, c.flags, c.width, 600, 800, 600), c.expected)
            << c.flags << " " << c.width;
}

// A hidden window of the offscreen driver, whose display offers 1024 x 768 without borders.
class SdlWindowServiceTest : public PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        // The last argument 0 keeps a driver already chosen in the environment. The variable has
        // to be set before video starts, because SDL reads it when it picks the driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        // A skip here leaves SetUp at once and the test body does not run, but TearDown still
        // does. It therefore has to cope with a null window and an empty service.
        if (!SdlRenderDevice::KeepVideoStarted(error))
            GTEST_SKIP() << "SDL video cannot start here: " << error;
        window = SDL_CreateWindow("corvx-test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!window) GTEST_SKIP() << "No window here: " << SDL_GetError();
        // Zeroed first, so a failed query leaves an empty rectangle instead of random numbers.
        SDL_Rect usable{};
        SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable);
        display = {usable.x, usable.y, usable.w, usable.h};
    }
    void TearDown() override {
        // The service was given the raw window pointer, so the fixture lets go of it before the
        // window is destroyed.
        service.reset();
        if (window) SDL_DestroyWindow(window);
        // The surface size is shared by the whole program. Setting it back to the design size
        // keeps this window's size out of later tests.
        ScreenPresentation::SetSurfaceSize(ScreenPresentation::DesignWidth, ScreenPresentation::DesignHeight,
                                           1);
        PreferencesTest::TearDown();
    }

    // Owned by the fixture and destroyed in TearDown; the service only receives the pointer.
    SDL_Window* window = nullptr;
    SdlWindowService::DisplayRect display;
    // Created by each test instead of SetUp, because each one initialises it with its own size and
    // states.
    std::shared_ptr<SdlWindowService> service;
};

TEST_F(SdlWindowServiceTest, FirstStartFitsTheDisplayAndStoresTheSizeInThePreferences) {
    service = SdlWindowService::Create(window);
    service->Initialize(0, 0, false, false);

    // Computed from the display SDL reported, so the test also holds under another driver without
    // borders. For 1024 x 768 it gives 924 x 668.
    const Fit expected = SdlWindowService::FitToDisplay(0, 0, display, {});
    EXPECT_EQ(Fit(service->WindowWidth(), service->WindowHeight()), expected);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::WindowWidth), expected.first);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::WindowHeight), expected.second);
    EXPECT_FALSE(Preferences::GetBooleanForKey(PreferenceKeys::WindowFullscreen));
    EXPECT_FALSE(Preferences::GetBooleanForKey(PreferenceKeys::WindowMaximized));
    EXPECT_TRUE(Preferences::GameSaveRequested);
    // SetUp made the window hidden, so this flag shows that Initialize made it visible.
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
    // The game was told the surface.
    EXPECT_EQ(ScreenPresentation::Current().SurfaceWidth, service->PixelWidth());
    EXPECT_EQ(ScreenPresentation::Current().SurfaceHeight, service->PixelHeight());
}

TEST_F(SdlWindowServiceTest, ThePlayersResizeIsRememberedAndFullScreenKeepsTheWindowedSize) {
    service = SdlWindowService::Create(window);
    service->Initialize(700, 500, false, false);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::WindowWidth), 700);

    // This changes the window behind the service's back; the new size reaches the preferences only
    // through the RefreshSurface call that follows.
    SDL_SetWindowSize(window, 900, 600);  // the player drags the frame
    service->RefreshSurface();            // the host's resized callback
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::WindowWidth), 900);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::WindowHeight), 600);

    service->ToggleFullScreen();
    // Fatal, because the way back to 900 x 600 means nothing if full screen was never entered.
    ASSERT_TRUE(service->IsFullScreen()) << "the driver refused full screen";
    EXPECT_TRUE(Preferences::GetBooleanForKey(PreferenceKeys::WindowFullscreen));
    // The stored width must stay 900 while the window fills the display, or leaving full screen
    // would have no windowed size to return to.
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::WindowWidth), 900);

    service->ToggleFullScreen();
    EXPECT_FALSE(Preferences::GetBooleanForKey(PreferenceKeys::WindowFullscreen));
    int width = 0;
    int height = 0;
    // Asks SDL and not the service, so the real window is shown to be back at its size.
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(Fit(width, height), Fit(900, 600));
}

TEST_F(SdlWindowServiceTest, AStartInFullScreenLeavesTheWindowedSizeAlone) {
    service = SdlWindowService::Create(window);
    // The third argument starts in full screen. The 800 x 520 passed with it must be stored
    // unchanged, not replaced by the size of the display.
    service->Initialize(800, 520, true, false);
    EXPECT_TRUE(service->IsFullScreen());
    EXPECT_TRUE(Preferences::GetBooleanForKey(PreferenceKeys::WindowFullscreen));
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::WindowWidth), 800);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::WindowHeight), 520);
}

// Events pushed into SDL's queue for the window come back as touches in view pixels.
TEST_F(SdlWindowServiceTest, PushedMouseEventsBecomeTouchesInViewPixels) {
    service = SdlWindowService::Create(window);
    service->Initialize(640, 480, false, false);
    SdlInputRouter router;
    router.WindowId = SDL_GetWindowID(window);
    router.MapToView = [this](float x, float y) { return service->MapWindowToView(x, y); };
    std::vector<TouchLocation> touches;
    router.Touches = [&](const TouchLocation& touch) { touches.push_back(touch); };

    // Creating and showing the window can queue events of its own. They are dropped so that the
    // loop below sees the pushed ones.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // SDL_Event is a union, so just the member that belongs to the type may be filled in: motion
    // for a move, button for a press or release.
    const auto push = [&](uint32_t type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = router.WindowId;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = router.WindowId;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
        }
        // SDL copies the event into its queue, so the local one may go away. The result is 1 when
        // it was added, 0 when a filter dropped it and negative on an error. A failed assertion
        // leaves only this lambda, not the test.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    push(SDL_MOUSEBUTTONDOWN, 320, 240);
    push(SDL_MOUSEMOTION, 330, 250);
    push(SDL_MOUSEBUTTONUP, 330, 250);
    SDL_Event event;
    while (SDL_PollEvent(&event)) router.HandleEvent(event);

    // Pixels per window unit, which is above 1 on a high density display. With 640 units and 1280
    // pixels the scale is 2, and the press at (320, 240) is expected at (640, 480).
    const float scale = static_cast<float>(service->PixelWidth()) / service->WindowWidth();
    const std::vector<TouchLocation> expected{{0, TouchLocation::Pressed, {320 * scale, 240 * scale}},
                                              {0, TouchLocation::Moved, {330 * scale, 250 * scale}},
                                              {0, TouchLocation::Released, {330 * scale, 250 * scale}}};
    EXPECT_EQ(touches, expected);
}

}  // namespace
}  // namespace corvx::testing

// The input seam the windowed host is built with: SDL events handed to its event sink reach the game's
// root screen as hover, wheel and back, and back first ends a playing cut-scene.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/HeadlessAssetPlatform.h"
#include "app/RootController.h"
#include "audio/MovieMgr.h"
#include "core/LanguageHelper.h"
#include "core/ScreenPresentation.h"
#include "host/DesktopHostServices.h"
#include "host/DesktopMediaServices.h"
#include "host/HostEventSink.h"
#include "platform/IVideoPlayer.h"
#include "platform/PlatformServices.h"
#include "support/FrameState.h"
#include "support/PlayingMovie.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

// A root screen that writes down the pointer moves and wheel turns it is given.
class PointerScreen : public TwoViewScreen {
public:
    using TwoViewScreen::TwoViewScreen;
    // Keeps the coordinates as they arrive, after the host has turned window pixels into game
    // units.
    bool MouseMoved(float x, float y) override {
        moves.push_back({x, y});
        return true;
    }
    bool HandleMouseWheel(int32_t delta) override {
        wheel.push_back(delta);
        return true;
    }
    std::vector<Vector> moves;
    std::vector<int32_t> wheel;
};

// Boots the game without a window, makes a PointerScreen the active menu child, and lets
// DesktopMediaServices fill the services. The cases then feed SDL events in at one end and read
// the screen or the movie at the other.
class HostSinkTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Set before Initialize so that the factory is in place during start-up. It hands out the
        // fixture's own movie, which lets a case see what was done to the player.
        PlatformServices::VideoPlayerFactory = [this] { return movie; };
        GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), nullptr, 1280, 720,
                                  Language::LANGEN, 1);
        // The root controller is fetched after Initialize, and the screen needs it as its parent,
        // so this order is fixed.
        root = Application::CurrentRootController();
        screen = std::make_shared<PointerScreen>(root.get());
        root->InstallChild(RootController::MenuChild, screen);
        root->ActivateChild(RootController::MenuChild);
        root->transitionType = RootController::NoTransition;
        // Fills in the EventSink and PointerDown that the cases use; the returned state is held
        // until TearDown.
        media = DesktopMediaServices::AddTo(services);
    }
    void TearDown() override {
        // Everything is let go in the reverse of the order it was set up, before the base class
        // takes its own part down.
        services = {};
        media.reset();
        screen.reset();
        root.reset();
        FrameTest::TearDown();
    }
    // Goes straight to the sink, so no window and no SDL event queue are involved.
    void Send(SDL_Event event) { services.EventSink->HandleEvent(event); }

    std::shared_ptr<PlayingMovie> movie = std::make_shared<PlayingMovie>();
    std::shared_ptr<RootController> root;
    std::shared_ptr<PointerScreen> screen;
    DesktopHostServices services;
    std::shared_ptr<DesktopMediaState> media;
};

TEST_F(HostSinkTest, HoverAndWheelReachTheActiveScreenInGameUnits) {
    ASSERT_EQ(root->activeController, screen.get());
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The two coordinates differ, so swapped axes would show.
    motion.motion.x = 640;
    motion.motion.y = 180;
    Send(motion);
    ASSERT_EQ(screen->moves.size(), 1u);
    // The expected value comes from the same transform the game uses, so the check does not depend
    // on a particular scale.
    EXPECT_FLOAT_EQ(screen->moves[0].X, ScreenPresentation::TransformViewToGameX(640));
    EXPECT_FLOAT_EQ(screen->moves[0].Y, ScreenPresentation::TransformViewToGameY(180));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Only the precise value is set; the whole-number y stays 0 from the initialiser. A full notch
    // is 120 units, so -1 gives -120 and 0.25 gives 30.
    wheel.wheel.preciseY = -1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Send(wheel);
    wheel.wheel.preciseY = 0.25f;  // a smooth wheel's quarter notch
    Send(wheel);
    EXPECT_EQ(screen->wheel, (std::vector<int32_t>{-120, 30}));
}

TEST_F(HostSinkTest, EscapeEndsAPlayingCutSceneAndIsTheBackKey) {
    Application::SharedMovieMgr()->PlayURL("intro", false);
    // Without a movie running, the stop counted below would prove nothing.
    ASSERT_TRUE(movie->playing);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Send(key);
    // One key press does both: it stops the movie and still reaches the screen as back.
    EXPECT_EQ(movie->stops, 1);
    EXPECT_EQ(screen->backs, 1);
}

TEST_F(HostSinkTest, APressHeldOnTheWindowIsWhatTheCutScenePressReads) {
    // Checks that the callback was filled in before the case calls it.
    ASSERT_TRUE(services.PointerDown);
    EXPECT_FALSE(services.PointerDown());
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 10;
    press.button.y = 10;
    Send(press);
    EXPECT_TRUE(services.PointerDown());
    // The same event is sent again with only its type changed, so the release has the button and
    // place of the press.
    press.type = SDL_MOUSEBUTTONUP;
    Send(press);
    EXPECT_FALSE(services.PointerDown());
}

}  // namespace

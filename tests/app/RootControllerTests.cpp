// The root controller on its own: when a leaving screen is disposed, how input is routed and
// swallowed, and the fade through black between two views.
#include <gtest/gtest.h>

#include "app/RootController.h"
#include "game/GameController.h"
#include "graphics/Texture2D.h"
#include "menus/LoadingController.h"
#include "support/FrameState.h"
#include "support/RecordingRenderBackend.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

// Each test starts with a new root whose menu child is active and shows its view 1. That is why
// the tests read recorders[1] and switch to view 2 to cause a change.
class RootControllerTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        root = std::make_shared<RootController>();
        screen = std::make_shared<TwoViewScreen>(root.get());
        root->InstallChild(RootController::MenuChild, screen);
        root->ActivateChild(RootController::MenuChild);
    }
    // The test lets go of its own reference first, so the screen, which was given a plain pointer
    // to the root, is not kept alive here beyond it.
    void TearDown() override {
        screen.reset();
        root->Dispose();
        root.reset();
        FrameTest::TearDown();
    }
    // A running fade whose progress is `progress`.
    void FadeAt(float progress) {
        root->transitionType = RootController::FadeTransition;
        root->transitionClock = 0;
        // Progress is expressed through the time left, with the clock at 0. Of a 0.4 s fade,
        // progress 0.25 leaves 0.4 * 0.75 = 0.3 s.
        root->transitionEndTime = root->transitionDuration * (1 - progress);
    }
    static std::shared_ptr<Texture2D> Picture() {
        auto texture = std::make_shared<Texture2D>();
        texture->InitWithHandle(std::make_shared<RecordingTextureHandle>(), 64, 32);
        return texture;
    }

    std::shared_ptr<RootController> root;
    std::shared_ptr<TwoViewScreen> screen;
    const TouchList press{{1, TouchLocation::Pressed, {5, 6}}};
};

// ---- Disposal of a leaving screen

// Leaves straight from its own update and then still looks at itself.
class ImpatientGame : public GameController {
public:
    ImpatientGame(ViewController* parentController, int* viewsSeenAfterLeaving)
        : GameController(parentController), viewsSeen(viewsSeenAfterLeaving) {}
    // The base update is not called, so no level has to be loaded. Reading the views after the
    // deactivation is the point: it works only if the screen has not been taken apart yet.
    void Update(float) override {
        exitCode = ExitToMainMenu;
        DeactivateImmediately();
        *viewsSeen = static_cast<int>(views.size());
    }
    // Points at an int owned by the test, which can still be read after the screen is gone.
    int* viewsSeen;
};

TEST_F(RootControllerTest, AScreenThatLeavesFromItsOwnUpdateIsDisposedOnlyAtTheEndOfTheTick) {
    // The fixture's tree has only a menu. This test needs a root with a loading child, because
    // that is the child that becomes active when the game leaves.
    root->Dispose();
    root = std::make_shared<RootController>();
    root->InstallChild(RootController::LoadingChild, std::make_shared<LoadingController>(root.get()));
    // No view count can be -1, so the later check also proves that the update ran.
    int viewsSeen = -1;
    auto game = std::make_shared<ImpatientGame>(root.get(), &viewsSeen);
    game->CreateGameView();
    std::weak_ptr<ImpatientGame> alive = game;
    // The test gives up its own reference here and keeps only the weak one, which can then tell
    // when the screen is really freed.
    root->InstallChild(RootController::GameChild, std::move(game));
    root->ActivateChild(RootController::GameChild);
    ASSERT_EQ(root->activeController, alive.lock().get());

    root->PerformTick(0.016f);
    EXPECT_EQ(viewsSeen, 1);  // still whole while its update ran on
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(root->RetiredCount(), 0u);
    EXPECT_EQ(root->activeChildID, RootController::LoadingChild);
}

TEST_F(RootControllerTest, AReplacedChildIsKeptUntilTheEndOfTheTick) {
    std::weak_ptr<ViewController> old = root->GetChild(RootController::MenuChild);
    // The fixture's reference has to go as well, or the old screen would outlive the tick whatever
    // the root does.
    screen.reset();
    root->InstallChild(RootController::MenuChild, std::make_shared<TwoViewScreen>(root.get()));
    // The slot already holds the new screen, so it is the root that still keeps the old one alive.
    EXPECT_FALSE(old.expired());
    EXPECT_EQ(root->activeController, nullptr);  // the replaced screen was the active one
    root->PerformTick(0.016f);
    EXPECT_TRUE(old.expired());
}

// ---- Input

TEST_F(RootControllerTest, InputReachesTheActiveScreenInDesignUnits) {
    EXPECT_TRUE(root->TouchesBeganwithEvent(press));
    EXPECT_EQ(screen->recorders[1]->touches, (std::vector<std::string>{"down 5,6"}));
    EXPECT_TRUE(root->BackButtonPressed());
    EXPECT_EQ(screen->backs, 1);
    EXPECT_TRUE(root->MouseMoved(1, 2));
}

// Swallowed means reported as handled without reaching the screen: the calls return true, while
// the recorder and the back counter stay empty. Moves and the wheel return false.
TEST_F(RootControllerTest, DuringAFadeTouchesAndBackAreSwallowedAndPointerMovesRefused) {
    FadeAt(0.5f);
    EXPECT_TRUE(root->TouchesBeganwithEvent(press));
    EXPECT_TRUE(root->TouchesEndedwithEvent({{1, TouchLocation::Released, {5, 6}}}));
    EXPECT_TRUE(root->BackButtonPressed());
    EXPECT_FALSE(root->MouseMoved(1, 2));
    EXPECT_FALSE(root->HandleMouseWheel(120));
    EXPECT_TRUE(screen->recorders[1]->touches.empty());
    EXPECT_EQ(screen->backs, 0);
}

TEST_F(RootControllerTest, WithoutAnActiveScreenOrWhileSuspendedInputIsNotHandled) {
    root->suspended = true;
    EXPECT_FALSE(root->TouchesBeganwithEvent(press));
    // While suspended, back still counts as handled although the screen never sees it, whereas
    // touches do not. With no active screen, both return false.
    EXPECT_TRUE(root->BackButtonPressed());
    EXPECT_EQ(screen->backs, 0);
    root->suspended = false;
    root->activeController = nullptr;
    EXPECT_FALSE(root->TouchesBeganwithEvent(press));
    EXPECT_FALSE(root->BackButtonPressed());
    EXPECT_FALSE(root->EnsurePaused());
}

// ---- Fades

TEST_F(RootControllerTest, SwitchingViewsWithTheFadeOnGrabsBothPicturesOneAtATimeAndStartsTheFade) {
    ScopedRecordingBackend backend;
    root->transitionType = RootController::FadeTransition;
    screen->ShowView(2);
    EXPECT_NE(root->outgoingGrab, nullptr);
    EXPECT_EQ(root->incomingGrab, nullptr);
    // Each grab detaches its render target once, so this count is the number of pictures taken so
    // far.
    EXPECT_EQ(backend->Count("DetachRenderTarget"), 1);
    EXPECT_TRUE(root->TransitionRunning());
    EXPECT_FLOAT_EQ(root->transitionEndTime, root->transitionClock + 0.4f);

    // The first half darkens the old picture; at the middle it goes and the new view is grabbed.
    FadeAt(0.25f);
    root->PerformDraw();
    EXPECT_NE(root->outgoingGrab, nullptr);
    EXPECT_EQ(root->incomingGrab, nullptr);
    // The exact middle already belongs to the second half: this one draw releases the old picture,
    // grabs the new view and shows it.
    FadeAt(0.5f);
    root->PerformDraw();
    EXPECT_EQ(root->outgoingGrab, nullptr);
    EXPECT_NE(root->incomingGrab, nullptr);
    EXPECT_EQ(backend->Count("DetachRenderTarget"), 2);
    EXPECT_EQ(backend->Last("BindTexture").texture, root->incomingGrab);
}

TEST_F(RootControllerTest, AViewShownWithTheFadeOffGrabsNothingButTheNextShowFades) {
    ScopedRecordingBackend backend;
    screen->ShowView(2);
    EXPECT_EQ(backend->Count("DetachRenderTarget"), 0);
    EXPECT_FALSE(root->TransitionRunning());
    EXPECT_EQ(root->lastHiddenView, screen->views[1].get());

    root->transitionType = RootController::FadeTransition;
    // The root is told of the show directly, with no hide before it, so all it has is the view
    // remembered from the earlier switch.
    root->OnControllerViewShow(screen->views[2].get());
    EXPECT_TRUE(root->TransitionRunning());
    FadeAt(0.75f);
    root->PerformDraw();
    EXPECT_NE(root->incomingGrab, nullptr);
}

// One moment of the fade: whether the old picture is the one shown, and how opaque the black over
// it must be.
struct FadeFrame {
    float progress;
    bool outgoing;
    uint8_t blackAlpha;
};

class FadeDrawing : public RootControllerTest, public ::testing::WithParamInterface<FadeFrame> {};

TEST_P(FadeDrawing, DrawsTheRightPictureUnderBlackOfTheRightAlpha) {
    ScopedRecordingBackend backend;
    // Both pictures are in place beforehand and are different textures, so drawing the wrong one
    // is noticed.
    root->outgoingGrab = Picture();
    root->incomingGrab = Picture();
    FadeAt(GetParam().progress);
    root->PerformDraw();

    const RenderCall& bind = backend->Last("BindTexture");
    EXPECT_EQ(bind.texture, GetParam().outgoing ? root->outgoingGrab : root->incomingGrab);
    const auto strips = backend->Find("DrawTriangleStrip");
    ASSERT_EQ(strips.size(), 2u);  // the picture, then the black rectangle over it
    ASSERT_EQ(strips[1]->colorVertices.size(), 4u);
    // The last corner of the strip is compared with the full 2560 by 1440, which shows that the
    // black reaches the far edge of the screen.
    const Color black = strips[1]->colorVertices[3].color;
    EXPECT_EQ(black.R, 0);
    EXPECT_EQ(black.A, GetParam().blackAlpha);
    EXPECT_EQ(strips[1]->colorVertices[3].position.X, 2560);
    EXPECT_EQ(strips[1]->colorVertices[3].position.Y, 1440);
    // The screen itself is not drawn while the fade runs.
    EXPECT_TRUE(screen->recorders[1]->touches.empty());
}

// The alpha rises to 255 at the middle and falls again. At 0.25 it is 255 * 0.5 = 127.5, cut to
// 127, and 0.75 mirrors that. At 0.5 the new picture is chosen, but full black covers it.
INSTANTIATE_TEST_SUITE_P(Progress, FadeDrawing,
                         ::testing::Values(FadeFrame{0.25f, true, 127}, FadeFrame{0.75f, false, 127},
                                           FadeFrame{0.0f, true, 0}, FadeFrame{0.5f, false, 255}));

TEST_F(RootControllerTest, AFadeWithoutItsPictureClearsToBlack) {
    ScopedRecordingBackend backend;
    FadeAt(0.25f);
    root->PerformDraw();
    // FadeAt sets only the type and the times, so there is no picture to bind and the frame is
    // just the clear.
    EXPECT_EQ(backend->Count("BindTexture"), 0);
    EXPECT_EQ(backend->Count("Clear"), 1);
    EXPECT_EQ(backend->ClearColor, 0xFF000000u);
}

TEST_F(RootControllerTest, AtSixtyTicksAndFramesASecondAFadeLastsTwentyFiveTicks) {
    ScopedRecordingBackend backend;
    root->transitionType = RootController::FadeTransition;
    screen->switchAtNextUpdate = true;
    int ticks = 0;
    // No fade is running before the first tick, so the condition can only be tested afterwards.
    // The limit of 100 ends the loop if the fade never does.
    do {
        root->PerformTick(1.0f / 60.0f);
        ++ticks;
        // The draw has to stay in the loop: without a drawn frame between ticks the fade clock
        // would stand still.
        root->PerformDraw();
    } while (root->TransitionRunning() && ticks < 100);
    // The first tick makes the switch that starts the fade. The 0.4 s then take 24 more steps of
    // 1/60 s, which gives 25.
    EXPECT_EQ(ticks, 25);
    // When it ends both pictures are released.
    EXPECT_EQ(root->outgoingGrab, nullptr);
    EXPECT_EQ(root->incomingGrab, nullptr);
}

TEST_F(RootControllerTest, TheFadeClockAdvancesAtMostOncePerDrawnFrame) {
    FadeAt(0.0f);
    root->PerformTick(0.1f);
    EXPECT_EQ(root->transitionClock, 0);
    root->PerformDraw();
    // Ten ticks add up to 1 s, more than the whole fade, but only one follows the single drawn
    // frame. The clock stops at 0.1 s, and 0.1 / 0.4 is a progress of 0.25.
    for (int i = 0; i < 10; ++i) root->PerformTick(0.1f);
    EXPECT_FLOAT_EQ(root->transitionClock, 0.1f);
    EXPECT_NEAR(root->TransitionProgress(), 0.25f, 1e-6);
}

TEST_F(RootControllerTest, DroppingTheCapturesReleasesTheirDeviceTextures) {
    root->outgoingGrab = Picture();
    // The test holds on to the handle so that it can still count disposals after the texture has
    // been released.
    const auto handle = std::dynamic_pointer_cast<RecordingTextureHandle>(root->outgoingGrab->handle);
    EXPECT_EQ(root->DropTransitionCaptures(), 1);
    EXPECT_EQ(handle->disposeCount, 1);
    EXPECT_EQ(root->outgoingGrab, nullptr);
    // The return value is the number of pictures dropped, so a second call with nothing left gives
    // 0 and disposes nothing again.
    EXPECT_EQ(root->DropTransitionCaptures(), 0);
}

}  // namespace

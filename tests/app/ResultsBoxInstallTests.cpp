// The application gives the game screen the menus' results box: the box the root's game screen shows is
// a BoxOpenClose made for that screen, and leaving a level through the box deactivates the screen once.
#include "app/ResultsBoxInstall.h"

#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/HeadlessAssetPlatform.h"
#include "app/HeadlessHost.h"
#include "app/RootController.h"
#include "app/playtest/CustomLevelSession.h"
#include "content/PackConfig.h"
#include "game/GameController.h"
#include "game/ResultsBox.h"
#include "menus/BoxOpenClose.h"
#include "screens/View.h"
#include "support/FrameState.h"
#include "support/HeadlessJourney.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

class TheResultsBox : public FrameTest {
protected:
    static std::shared_ptr<RootController> Root() { return Application::CurrentRootController(); }
    static std::shared_ptr<GameController> Game() {
        return std::dynamic_pointer_cast<GameController>(Root()->GetChild(RootController::GameChild));
    }
    static std::shared_ptr<BoxOpenClose> Box() {
        return std::dynamic_pointer_cast<BoxOpenClose>(Game()->Box());
    }
    static void Tick(int count = 1) { TickFrames(count); }
    // The first level of a pack of six, started from the level grid as the player does.
    static void StartFirstLevel() {
        PackConfig::ReplacePacks({{0, 6, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}}});
        GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), nullptr, 2560, 1440,
                                  Language::LANGEN, 1);
        GoToLevel(0, 0);
    }
};

TEST_F(TheResultsBox, IsTheMenusBoxMadeForTheGameScreen) {
    StartFirstLevel();
    const auto box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Game()->views.at(GameController::GameView)->GetChild(GameController::ResultsBoxChild), box);
    EXPECT_EQ(box->boxMode, BoxOpenClose::FirstStart);  // the level's start opened it

    // A win reaches the box through the game screen: stars, title and the count-up.
    Game()->LevelWon(LevelResult{10, 3, 3000, 2000, 5000});
    EXPECT_EQ(box->boxMode, BoxOpenClose::Won);
    EXPECT_EQ(box->levelResult, (BoxLevelResult{10, 3, 3000, 2000, 5000}));
    EXPECT_TRUE(box->confettiWanted);
    EXPECT_FALSE(box->stampWanted);  // a first win is no record
    Tick(60);
    EXPECT_EQ(box->confettiLayer->ChildsCount(), BoxOpenClose::ConfettiCount);
}

TEST_F(TheResultsBox, APlaytestBoxShowsOnlyReplay) {
    StartFirstLevel();
    ResultsBox::Create = nullptr;
    CustomLevelSession::Activate("/nowhere/level.xml");
    InstallResultsBox();
    const auto box = std::dynamic_pointer_cast<BoxOpenClose>(ResultsBox::Make({}, nullptr));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->playtest);
    box->Dispose();
}

// Quitting from the pause menu: the box closes and then leaves through the game screen; the menu that
// follows stays (a second deactivation would take it down as well).
TEST_F(TheResultsBox, QuittingLeavesOnceTheBoxHasClosedAndOnlyOnce) {
    StartFirstLevel();
    const auto game = Game();
    game->OnButtonPressed(GameController::PauseButton);
    game->OnButtonPressed(GameController::LevelSelectButton);
    EXPECT_EQ(Box()->boxMode, BoxOpenClose::Quit);
    Tick(15);  // 0.24 s: still closing
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "game");
    TickUntilScreen("menu");
    Tick(120);
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "menu");
}

// MENU on the shown result: the game screen leaves by itself; the box does not close for quitting, so
// nothing deactivates a second time.
TEST_F(TheResultsBox, MenuOnTheResultLeavesOnce) {
    StartFirstLevel();
    Game()->LevelWon(LevelResult{10, 2, 2000, 0, 2500});
    Tick(60);
    Game()->OnButtonPressed(GameController::ResultsMenuButton);
    EXPECT_NE(Box()->boxMode, BoxOpenClose::Quit);
    TickUntilScreen("menu");
    Tick(120);
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "menu");
}

}  // namespace

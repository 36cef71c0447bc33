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
#include "menus/LoadingController.h"
#include "presentation/MenuTheme.h"
#include "screens/View.h"
#include "support/FrameState.h"
#include "support/HeadlessJourney.h"
#include "visual/Image.h"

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

// In the vantrel look the box is the loading screen's sheet: on the level's first start it slides up off the
// level carrying the candy machine where the loading screen showed it, with the candy it showed last; after a
// win it slides back down, without the machine, and the confetti follows once it is down.
TEST_F(TheResultsBox, InTheVantrelLookTheLoadingSheetSlidesOffTheLevelAndBackDownOverAWin) {
    MenuTheme::Value = MenuTheme::Vantrel;
    StartFirstLevel();
    const auto box = Box();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->openCloseLayer, nullptr);
    ASSERT_EQ(box->openCloseLayer->ChildsCount(), 1);
    const auto sheet = box->openCloseLayer->GetChild(0);
    EXPECT_EQ(sheet->width, 2560);
    EXPECT_EQ(sheet->height, 1440);
    ASSERT_EQ(sheet->ChildsCount(), 3);  // backdrop, machine, roll
    const auto machine = sheet->GetChild(1);
    ASSERT_EQ(machine->ChildsCount(), 8);
    // Scaled about its middle, its top-left corner stands where the loading screen drew it.
    const auto cornerX = machine->x + static_cast<float>(machine->width) / 2 * (1 - machine->scaleX);
    const auto cornerY = machine->y + static_cast<float>(machine->height) / 2 * (1 - machine->scaleY);
    EXPECT_NEAR(cornerX, 680, 0.01f);
    EXPECT_NEAR(cornerY, -17, 0.01f);
    const auto candy = std::dynamic_pointer_cast<Image>(machine->GetChild(7));
    ASSERT_NE(candy, nullptr);
    EXPECT_GE(LoadingView::LastCandyFrame, LoadingView::FirstCandyFrame);
    EXPECT_LT(LoadingView::LastCandyFrame, LoadingView::FirstCandyFrame + LoadingView::CandyFrames);
    EXPECT_EQ(candy->quadToDraw, LoadingView::LastCandyFrame);

    // Opening: the sheet rises from where it lies to above the window, then the layer goes.
    const float hidden = -(LoadingView::VantrelSheetOverhang() + 1440);
    const float before = sheet->y;
    Tick(5);
    EXPECT_LT(sheet->y, before);
    EXPECT_GT(sheet->y, hidden);
    Tick(60);
    EXPECT_EQ(box->openCloseLayer, nullptr);

    // A win brings it down again, bare, in 0.65 s; three stars shower confetti once it is down.
    Game()->LevelWon(LevelResult{10, 3, 3000, 2000, 5000});
    ASSERT_NE(box->openCloseLayer, nullptr);
    const auto blind = box->openCloseLayer->GetChild(0);
    ASSERT_EQ(blind->ChildsCount(), 2);  // backdrop and roll
    Tick(1);
    EXPECT_LT(blind->y, 0);
    EXPECT_GT(blind->y, hidden);
    Tick(30);  // 0.5 s: still sliding, no confetti yet
    EXPECT_LT(blind->y, 0);
    EXPECT_EQ(box->confettiLayer->ChildsCount(), 0);
    Tick(30);
    EXPECT_FLOAT_EQ(blind->y, 0);
    EXPECT_EQ(box->confettiLayer->ChildsCount(), BoxOpenClose::ConfettiCount);
}

}  // namespace

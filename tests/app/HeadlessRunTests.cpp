// The headless run: its summary line and its exit code.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Application.h"
#include "app/HeadlessHost.h"
#include "app/HeadlessRun.h"
#include "app/RootController.h"
#include "app/playtest/CustomLevelSession.h"
#include "content/PackConfig.h"
#include "menus/MenuController.h"
#include "support/FrameState.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

class HeadlessRunTest : public FrameTest {};

TEST_F(HeadlessRunTest, TheHeadlessRunReachesTheMainMenuWithExitCodeZero) {
    std::ostringstream out;
    EXPECT_EQ(HeadlessRun::Run(out), 0);
    EXPECT_EQ(out.str(), "[headless] ran 600 frames, active controller = menu\n");
    // Loading, the bar and the whole splash fit in the run; the menu opens on its main view.
    const auto menu = std::dynamic_pointer_cast<MenuController>(
        Application::CurrentRootController()->GetChild(RootController::MenuChild));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->activeViewID, MenuController::MainMenuView);
}

TEST_F(HeadlessRunTest, AHeadlessPlaytestThatReachesTheGameEndsWithExitCodeZero) {
    PackConfig::ReplacePacks({{0, 6, 0, true}});
    CustomLevelSession::Activate(std::string(CORVX_CONTENT_DIR) + "/maps/1_1.xml");
    std::ostringstream out;
    EXPECT_EQ(HeadlessRun::Run(out), 0);
    EXPECT_EQ(out.str(), "[headless] ran 600 frames, active controller = game\n");
    EXPECT_TRUE(Application::CurrentRootController()->currentMap);
}

TEST_F(HeadlessRunTest, AHeadlessPlaytestAwayFromTheGameScreenEndsWithExitCodeOne) {
    CustomLevelSession::Activate(std::string(CORVX_CONTENT_DIR) + "/maps/1_1.xml");
    HeadlessRun::Start();
    const auto root = Application::CurrentRootController();
    // The game screen named without a level built on it has played nothing either (a level played to the
    // game screen ends with 0: the test above).
    for (const auto& [child, code] : {std::pair{RootController::LoadingChild, 1}, std::pair{-1, 1},
                                      std::pair{RootController::GameChild, 1}}) {
        root->activeChildID = child;
        EXPECT_EQ(HeadlessRun::ExitCode(), code) << "child " << child;
    }
    CustomLevelSession::Reset();
    root->activeChildID = RootController::StartupChild;
    EXPECT_EQ(HeadlessRun::ExitCode(), 0);
}

}  // namespace

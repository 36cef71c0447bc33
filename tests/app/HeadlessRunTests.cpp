// The headless run: its summary line and its exit code.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Application.h"
#include "app/HeadlessHost.h"
#include "app/HeadlessRun.h"
#include "app/RootController.h"
#include "app/playtest/CustomLevelSession.h"
#include "content/PackConfig.h"
#include "support/FrameState.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

class HeadlessRunTest : public FrameTest {};

TEST_F(HeadlessRunTest, TheHeadlessRunEndsOnTheStartupScreenWithExitCodeZero) {
    std::ostringstream out;
    EXPECT_EQ(HeadlessRun::Run(out), 0);
    EXPECT_EQ(out.str(), "[headless] ran 600 frames, active controller = startup\n");
    // The menu was built behind the start-up screen while it showed.
    EXPECT_NE(Application::CurrentRootController()->prebuiltMenu, nullptr);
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
    for (const auto& [child, code] : {std::pair{RootController::LoadingChild, 1}, std::pair{-1, 1},
                                      std::pair{RootController::GameChild, 0}}) {
        root->activeChildID = child;
        EXPECT_EQ(HeadlessRun::ExitCode(), code) << "child " << child;
    }
    CustomLevelSession::Reset();
    root->activeChildID = RootController::StartupChild;
    EXPECT_EQ(HeadlessRun::ExitCode(), 0);
}

}  // namespace

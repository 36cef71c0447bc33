// The mechanism families tell the level's tutorials what happened: a prompt waiting for a pump's puff, a
// valve tap or a hat taking the candy starts when the player makes it happen in a played level, and not
// before.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/tutorials/SceneTutorials.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

class TutorialCue : public testing::MechanismSceneFixture {};

TEST_F(TutorialCue, APromptStartsWhenItsMechanismActs) {
    struct Case {
        std::string name;
        std::string objects;
        std::string event;
        std::vector<Vector> taps;  // level positions, tapped from tick 30 on
    };
    const std::string hanging = R"(<candy x="426" y="250"/><grab x="426" y="150" length="100" radius="-1"/>)";
    for (const Case& c : {
             Case{"pump", hanging + R"(<pump x="426" y="400" angle="-90"/>)", "pumpFire", {{426, 400}}},
             Case{"steam",
                  R"(<candy x="426" y="150"/><steamTube x="426" y="330"/>)",
                  "steamBurst",
                  {{426, 358}}},
             Case{"hat",
                  R"(<candy x="200" y="60"/><sock group="0" x="200" y="200" angle="-90"/>)"
                  R"(<sock group="0" x="600" y="300" angle="0"/>)",
                  "sockCatch",
                  {}},
         }) {
        auto player = Play(c.objects + R"(<tutorialText locale="en" text="x" showOn=")" + c.event + R"("/>)");
        GameScene& scene = player->Scene();
        const auto tutorials = scene.Mechanisms().InRole<SceneTutorials>();
        ASSERT_EQ(tutorials.size(), 1u) << c.name;
        const auto& prompts = tutorials[0]->Director().All();
        ASSERT_EQ(prompts.size(), 1u) << c.name;
        if (!c.taps.empty()) {
            player->Run(30, false);
            EXPECT_EQ(prompts[0]->State(), TutorialPromptState::Armed) << c.name << ": before the tap";
            int tick = 30;
            for (const Vector at : c.taps) player->Tap(tick++, at);
        }
        player->Run(120, false);
        EXPECT_NE(prompts[0]->State(), TutorialPromptState::Armed) << c.name;
    }
}

}  // namespace
}  // namespace corvx

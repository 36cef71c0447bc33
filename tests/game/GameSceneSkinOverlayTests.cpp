// A monster drawn by a Flash-XML skin in a played level: the scene keeps the skin's overlays at the
// monster every step (the pirate's bubbles rise from where it stands, the sleep overlay sits on it and
// plays) and leaves them still while time is frozen.
#include <gtest/gtest.h>

#include "game/GameScene.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "presentation/AtlasSheets.h"
#include "presentation/FlashXmlStageRoot.h"
#include "presentation/FlashXmlTargetAnimationBackend.h"
#include "support/LevelPlayer.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelPlayer;

// An idle loop of one part; a sleep overlay and a bubble that each play a 2 s timeline 0.
const char* const PirateXml = R"(<FlashAnimation width="90" height="90" src="char_animations_smooth">
  <Image name="hull" src="char_animations_smooth" quadToDraw="0">
    <Timeline ID="0"><Pos>0,0(0)@0+0,4(0)@1</Pos></Timeline>
  </Image>
</FlashAnimation>)";
const char* const OverlayXml = R"(<FlashAnimation width="40" height="40" src="char_animations_smooth">
  <Image name="piece" src="char_animations_smooth" quadToDraw="0">
    <Timeline ID="0"><Pos>0,30(0)@0+0,0(0)@2</Pos></Timeline>
  </Image>
  <Timeline ID="0"><Action>AC_SV,self,0,1(0)@0+AC_SV,self,0,1(0)@2</Action></Timeline>
</FlashAnimation>)";

class SkinOverlaysInScene : public ::testing::Test {
protected:
    void SetUp() override {
        sheets.Add("char_animations_smooth", 1);
        sheets.content.Write("images/animations/pirate.xml", PirateXml);
        sheets.content.Write("images/animations/fx_sleep.xml", OverlayXml);
        sheets.content.Write("images/animations/fx_bubbles.xml", OverlayXml);
    }
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    static std::function<void(GameScene&)> PirateMonster() {
        return [](GameScene& scene) {
            scene.createTargetBackend = [](int32_t, bool, bool, bool, bool, bool) {
                MimboSkinDefinition skin;
                skin.Id = FlashXmlTargetAnimationBackend::PirateSkinId;
                skin.AnimationXmlPath = "images/animations/pirate.xml";
                skin.Timelines = {{TargetAnimationState::IdleLoop, 0}};
                return std::shared_ptr<ITargetAnimationBackend>(
                    std::make_shared<FlashXmlTargetAnimationBackend>(skin));
            };
        };
    }

    testing::AtlasSheets sheets;
};

TEST_F(SkinOverlaysInScene, BubblesAndTheSleepOverlayFollowTheMonsterWhileTimeRuns) {
    LevelPlayer player(PirateMonster());
    ASSERT_TRUE(
        player.LoadText(Level(R"(<candy x="150" y="150"/><grab x="150" y="40" length="110" radius="-1"/>)"
                              R"(<target x="600" y="400"/>)")));
    GameScene& scene = player.Scene();
    const auto skin = std::dynamic_pointer_cast<FlashXmlTargetAnimationBackend>(scene.targets.at(0)->backend);
    ASSERT_NE(skin, nullptr);
    const BaseElement& monster = *scene.targets[0]->element;

    // The idle loop started the schedule: the first bubble 0.93 s later, where the monster stands.
    player.Run(50, false);  // 0.8 s
    EXPECT_TRUE(skin->BubbleOverlays.empty());
    player.Run(12, false);
    ASSERT_EQ(skin->BubbleOverlays.size(), 1u);
    EXPECT_FLOAT_EQ(skin->OverlayPosition.X, monster.x);
    EXPECT_FLOAT_EQ(skin->OverlayPosition.Y, monster.y);
    EXPECT_FLOAT_EQ(skin->BubbleOverlays[0].Stage->x, monster.x);
    EXPECT_FLOAT_EQ(skin->BubbleOverlays[0].Stage->y, monster.y);
    const auto bubble = skin->BubbleOverlays[0].Stage;
    ASSERT_NE(bubble->currentTimeline, nullptr);
    const float risen = bubble->currentTimeline->time;
    player.Run(10, false);
    EXPECT_GT(bubble->currentTimeline->time, risen);

    // Shown, the sleep overlay sits on the monster and plays; the bubbles are gone.
    scene.Context().SetTargetSleepOverlay(*scene.targets[0], true);
    EXPECT_TRUE(skin->BubbleOverlays.empty());
    player.Run(10, false);
    const auto& sleep = skin->SleepOverlayRoot;
    EXPECT_FLOAT_EQ(sleep->x, monster.x);
    EXPECT_FLOAT_EQ(sleep->y, monster.y);
    ASSERT_NE(sleep->currentTimeline, nullptr);
    EXPECT_NEAR(sleep->currentTimeline->time, 10 * 0.016f, 0.02f);

    // Frozen time holds the overlay where it is.
    scene.timeFrozen = true;
    const float frozenAt = sleep->currentTimeline->time;
    player.Run(10, false);
    EXPECT_FLOAT_EQ(sleep->currentTimeline->time, frozenAt);
}

}  // namespace
}  // namespace corvx

// The sleep after eating on a day level: with two or more monsters, a skinned monster that ate falls
// asleep two seconds after it began to chew, shows its "Z"s and snores at once; a classic monster, a
// level with one monster and a night level never start it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/TargetStates.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/night/NightSleepState.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/LevelPlayer.h"
#include "support/RecordingTargetBackend.h"
#include "visual/GameObject.h"

namespace corvx {
namespace {

using testing::LevelPlayer;
using testing::RecordingTargetBackend;
using S = TargetAnimationState;

// The left candy drops straight into the left monster; the right one hangs over the other monster, so
// the level goes on after the first is eaten.
const std::string kTwoMonsters =
    R"(<candy x="200" y="300"/><target x="200" y="400"/>)"
    R"(<candy x="620" y="150" candyNumber="2"/><grab x="620" y="40" length="110" radius="-1" candyNumber="2"/>)"
    R"(<target x="620" y="400"/>)";
const std::string kOneMonster = R"(<candy x="200" y="300"/><target x="200" y="400"/>)";

std::string LevelOf(const std::string& objects, bool night) {
    return std::string(
               "<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/>"
               "<gameDesign ropePhysicsSpeed=\"1\" useMobilePhysics=\"false\" nightLevel=\"") +
           (night ? "true" : "false") + "\"/></layer><layer name=\"objects\">" + objects + "</layer></level>";
}

class PostEatSleep : public testing::MechanismSceneFixture {
protected:
    std::unique_ptr<LevelPlayer> PlayWith(const std::string& objects, bool skinned, bool night = false) {
        auto player = std::make_unique<LevelPlayer>([this, skinned](GameScene& scene) {
            scene.textures = LevelPlayer::ShippedTextures();
            scene.effects = effects;
            scene.Monsters().createTargetBackend = [this, skinned](int32_t, bool, bool, bool, bool, bool) {
                auto backend =
                    std::make_shared<RecordingTargetBackend>(std::make_shared<GameObject>(), skinned);
                made.push_back(backend);
                return std::shared_ptr<ITargetAnimationBackend>(backend);
            };
        });
        EXPECT_TRUE(player->LoadText(LevelOf(objects, night)));
        return player;
    }
    int Snores() const {
        return effects->Count("monster_sleep01") + effects->Count("monster_sleep02") +
               effects->Count("monster_sleep03");
    }
    std::vector<std::shared_ptr<RecordingTargetBackend>> made;
};

// Steps until the first monster starts chewing; -1 when it did not within `limit` steps.
int StepsUntilChewing(LevelPlayer& player, int limit) {
    for (int tick = 1; tick <= limit; ++tick) {
        player.Run(1, false);
        if (player.Scene().targets.at(0)->Feeding().Phase() == TargetFeedingState::Chewing) return tick;
    }
    return -1;
}

TEST_F(PostEatSleep, ASkinnedMonsterOfTwoFallsAsleepTwoSecondsAfterItBeganToChewAndSnoresAtOnce) {
    auto player = PlayWith(kTwoMonsters, true);
    GameScene& scene = player->Scene();
    ASSERT_EQ(scene.targets.size(), 2u);
    ASSERT_NE(StepsUntilChewing(*player, 120), -1);
    const auto& eater = *scene.targets.at(0);
    // 1.92 s later it still chews; 0.16 s after that it sleeps.
    player->Run(119, false);
    EXPECT_EQ(eater.Feeding().Phase(), TargetFeedingState::Chewing);
    EXPECT_EQ(Snores(), 0);
    player->Run(10, false);
    EXPECT_EQ(eater.Feeding().Phase(), TargetFeedingState::AsleepAfterEating);
    EXPECT_EQ(made.at(0)->played.back(), S::Sleeping);
    EXPECT_EQ(made.at(0)->overlayVisible.back(), true);
    EXPECT_EQ(Snores(), 1);
    // Then one snore every four seconds; the other monster, still waiting for its candy, stays awake.
    player->Run(300, false);
    EXPECT_EQ(Snores(), 2);
    EXPECT_NE(scene.targets.at(1)->Feeding().Phase(), TargetFeedingState::AsleepAfterEating);
    EXPECT_TRUE(made.at(1)->overlayVisible.empty() || !made.at(1)->overlayVisible.back());
}

TEST_F(PostEatSleep, AClassicMonsterALoneMonsterAndANightLevelNeverStartIt) {
    struct Case {
        const char* what;
        std::string objects;
        bool skinned;
        bool night;
    };
    const std::string bulb =
        R"(<lightBulb x="300" y="380" litRadius="400" bulbNumber="1"/>)"
        R"(<grab x="300" y="360" length="20" radius="-1" bindBulb="true" bulbNumber="1"/>)";
    for (const Case& c :
         {Case{"classic monsters", kTwoMonsters, false, false},
          Case{"one monster",
               kOneMonster + R"(<candy x="620" y="150" candyNumber="2"/>)"
                             R"(<grab x="620" y="40" length="110" radius="-1" candyNumber="2"/>)",
               true, false},
          Case{"night level", bulb + kTwoMonsters, true, true}}) {
        SCOPED_TRACE(c.what);
        made.clear();
        effects->sounds.clear();
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
        auto player = PlayWith(c.objects, c.skinned, c.night);
        ASSERT_NE(StepsUntilChewing(*player, 120), -1);
        player->Run(300, false);
        EXPECT_EQ(player->Scene().targets.at(0)->Feeding().Phase(), TargetFeedingState::Chewing);
        for (const S state : made.at(0)->played) EXPECT_NE(state, S::Sleeping);
        EXPECT_EQ(Snores(), 0);
    }
}

}  // namespace
}  // namespace corvx

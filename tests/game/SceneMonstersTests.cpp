// The monster as the scene plays it through its animation backend: made by the scene's maker when the
// level loads it, greeting, opening its mouth and chewing on a won level, sad on a lost one, blinking and
// fidgeting on its idle loop's key frames, its overlays drawn each frame, the classic monster's "Z"s at its
// place while it sleeps, the vantrel tap idle, taps on the monster and the easter egg they start, and a
// maker that fails leaving a still monster that can still be fed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "game/GameScene.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "presentation/AtlasSheets.h"
#include "presentation/CharAnimations.h"
#include "presentation/MenuTheme.h"
#include "presentation/OriginalTargetAnimationBackend.h"
#include "presentation/TargetAnimationBackendFactory.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "support/RecordingEasterEgg.h"
#include "support/RecordingRenderBackend.h"
#include "support/RecordingTargetBackend.h"
#include "visual/Animation.h"
#include "visual/GameObject.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

using testing::LevelOutcome;
using testing::LevelPlayer;
using testing::RecordingEasterEgg;
using testing::RecordingTargetBackend;
using S = TargetAnimationState;

constexpr int TicksPerSecond = 62;  // 0.016 s steps, rounded down

using testing::Level;

// The candy hangs 250 units above the monster's mouth, out of its reach, until the rope is cut.
const char* const HangingOverMonster =
    R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)"
    R"(<target x="426" y="400" targetType="1"/>)";

struct MadeBackend {
    int32_t targetType = -1;
    bool night = true;
    std::shared_ptr<RecordingTargetBackend> backend;
};

// The scene's maker replaced by one that hands out recording backends and remembers what it was asked.
void InstallRecordingMaker(GameScene& scene, std::vector<MadeBackend>& made) {
    scene.createTargetBackend = [&made](int32_t targetType, bool night, bool, bool, bool, bool) {
        auto backend = std::make_shared<RecordingTargetBackend>(std::make_shared<GameObject>());
        made.push_back({targetType, night, backend});
        return std::shared_ptr<ITargetAnimationBackend>(backend);
    };
}

class GameSceneTargetAnimation : public ::testing::Test {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
};

TEST_F(GameSceneTargetAnimation, AWonLevelGreetsThenOpensTheMouthAsTheCandyNearsAndChews) {
    std::vector<MadeBackend> made;
    LevelPlayer player([&](GameScene& scene) {
        InstallRecordingMaker(scene, made);
        scene.greetingRequested = true;
    });
    ASSERT_TRUE(player.LoadText(Level(HangingOverMonster)));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].targetType, 1);
    EXPECT_FALSE(made[0].night);
    const std::shared_ptr<RecordingTargetBackend> backend = made[0].backend;
    EXPECT_EQ(backend->initializeCount, 1);
    EXPECT_EQ(backend->owner.lock(), player.Scene().Monsters().idleListener);
    EXPECT_EQ(player.Scene().Monsters().MainPicture(), backend->Element());
    EXPECT_FALSE(player.Scene().greetingRequested);  // the first monster took it

    // The greeting comes 1.3 s after the load; the rope is cut after it.
    player.Swipe(2 * TicksPerSecond, {380, 80}, {470, 80}, 3);
    const testing::PlayResult won = player.Run(6 * TicksPerSecond);
    ASSERT_EQ(won.outcome, LevelOutcome::Won) << won.ToString();
    EXPECT_EQ(backend->played, (std::vector<S>{S::Greeting, S::MouthOpening, S::Chewing}));
    // Winning hides the sleep overlays.
    EXPECT_EQ(backend->overlayVisible, std::vector<bool>{false});
}

TEST_F(GameSceneTargetAnimation, ALostLevelMakesTheMonsterSad) {
    std::vector<MadeBackend> made;
    LevelPlayer player([&](GameScene& scene) { InstallRecordingMaker(scene, made); });
    // The candy falls past, 326 units to the side: never near enough for the mouth.
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="150"/><target x="100" y="400"/>)")));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].targetType, 0);  // no "targetType": the player's choice
    const testing::PlayResult lost = player.Run(10 * TicksPerSecond);
    ASSERT_EQ(lost.outcome, LevelOutcome::Lost) << lost.ToString();
    EXPECT_EQ(made[0].backend->played, std::vector<S>{S::Sad});
    EXPECT_EQ(made[0].backend->overlayVisible, std::vector<bool>{false});
}

TEST_F(GameSceneTargetAnimation, OnlyTheIdleLoopsSecondKeyFrameCountsAndItBringsIdleVariants) {
    std::vector<MadeBackend> made;
    LevelPlayer player([&](GameScene& scene) { InstallRecordingMaker(scene, made); });
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="150"/><target x="100" y="400"/>)")));
    GameScene& scene = player.Scene();
    const std::shared_ptr<TargetContext> target = scene.targets.at(0);
    auto idleLoop = std::make_shared<Timeline>(2);
    target->element->AddTimelinewithID(idleLoop, 0);
    auto elsewhere = std::make_shared<Timeline>(2);
    std::make_shared<GameObject>()->AddTimelinewithID(elsewhere, 0);
    const KeyFrame frame = KeyFrame::MakePos(0, 0, 0, 0);

    const int32_t idleBefore = target->idle.IdleCountdown();
    const int32_t blinkBefore = target->idle.BlinkCountdown();
    scene.Monsters().idleListener->TimelinereachedKeyFramewithIndex(idleLoop.get(), frame, 0);
    scene.Monsters().idleListener->TimelinereachedKeyFramewithIndex(idleLoop.get(), frame, 2);
    scene.Monsters().idleListener->TimelinereachedKeyFramewithIndex(elsewhere.get(), frame, 1);
    EXPECT_EQ(target->idle.IdleCountdown(), idleBefore);
    EXPECT_EQ(target->idle.BlinkCountdown(), blinkBefore);

    // The idle countdown starts between 5 and 20 cycles: 20 cycles bring at least one variant, and each
    // variant sets a new countdown of 5 to 20.
    for (int cycle = 0; cycle < 20; ++cycle)
        scene.Monsters().idleListener->TimelinereachedKeyFramewithIndex(idleLoop.get(), frame, 1);
    EXPECT_GE(made[0].backend->idleVariants, 1);
    EXPECT_GE(target->idle.IdleCountdown(), 1);
    EXPECT_LE(target->idle.IdleCountdown(), 20);
}

TEST_F(GameSceneTargetAnimation, EachFrameDrawsTheMonstersOverlaysOnce) {
    std::vector<MadeBackend> made;
    LevelPlayer player([&](GameScene& scene) { InstallRecordingMaker(scene, made); });
    ASSERT_TRUE(player.LoadText(
        Level(R"(<candy x="426" y="150"/><target x="100" y="400"/><target x="700" y="400"/>)")));
    ASSERT_EQ(made.size(), 2u);
    testing::ScopedRecordingBackend renderer;
    player.Scene().Draw();
    EXPECT_EQ(made[0].backend->overlayDraws, 1);
    EXPECT_EQ(made[1].backend->overlayDraws, 1);
}

TEST_F(GameSceneTargetAnimation, AMakerThatFailsLeavesAStillMonsterThatIsLoggedAndStillEats) {
    LevelPlayer player([](GameScene& scene) {
        scene.createTargetBackend = [](int32_t, bool, bool, bool, bool,
                                       bool) -> std::shared_ptr<ITargetAnimationBackend> {
            throw std::logic_error("Texture 'char_animations' could not be loaded.");
        };
    });
    testing::ScopedLogCapture log;
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="300"/><target x="426" y="400"/>)")));
    EXPECT_TRUE(
        log->Contains("The monster's animation could not be made (Texture 'char_animations' could not be "
                      "loaded.)",
                      "TargetAnimationUnavailable"));
    ASSERT_NE(player.Scene().Monsters().MainPicture(), nullptr);
    EXPECT_EQ(player.Scene().targets[0]->backend, nullptr);
    const testing::PlayResult won = player.Run(5 * TicksPerSecond);
    EXPECT_EQ(won.outcome, LevelOutcome::Won) << won.ToString();
}

// The classic monster itself in a scene, its sheets from a temporary content folder.
class ClassicMonsterInScene : public GameSceneTargetAnimation {
protected:
    void SetUp() override { sheets.AddMonsterSheets(); }
    testing::AtlasSheets sheets;
};

TEST_F(ClassicMonsterInScene, IsTheMonsterBlinksEveryThirdIdleCycleAndItsZsSitAboveItWhileAsleep) {
    LevelPlayer player([](GameScene& scene) {
        // As on a night level: the classic monster then has its "Z"s.
        scene.createTargetBackend = [](int32_t type, bool, bool xmas, bool hat, bool greeting, bool vantrel) {
            return TargetAnimationBackendFactory::CreateForTarget(type, true, xmas, hat, greeting, vantrel);
        };
    });
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="150"/><target x="100" y="400"/>)")));
    GameScene& scene = player.Scene();
    const auto classic =
        std::dynamic_pointer_cast<OriginalTargetAnimationBackend>(scene.targets.at(0)->backend);
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<CharAnimations>(scene.Monsters().MainPicture()), classic->Animations);
    const Vector at = scene.Monsters().MainPicture()
                          ? Vector{scene.Monsters().MainPicture()->x, scene.Monsters().MainPicture()->y}
                          : Vector{};

    // The idle loop is the monster's timeline 0 and the scene hears it.
    const auto idle = classic->Animations->timelines.find(0);
    ASSERT_NE(idle, classic->Animations->timelines.end());
    EXPECT_EQ(idle->second->delegate.lock(), scene.Monsters().idleListener);
    const KeyFrame frame = KeyFrame::MakePos(0, 0, 0, 0);
    for (int cycle = 0; cycle < 2; ++cycle)
        scene.Monsters().idleListener->TimelinereachedKeyFramewithIndex(idle->second.get(), frame, 1);
    EXPECT_FALSE(classic->BlinkAnimation->visible);
    scene.Monsters().idleListener->TimelinereachedKeyFramewithIndex(idle->second.get(), frame, 1);
    EXPECT_TRUE(classic->BlinkAnimation->visible);

    ASSERT_NE(classic->ZzzOverlayFirst, nullptr);
    player.Run(TicksPerSecond / 2, false);
    EXPECT_FALSE(classic->ZzzOverlayFirst->visible);  // not shown while awake
    scene.Context().SetTargetSleepOverlay(*scene.targets[0], true);
    player.Run(32, false);  // 0.512 s: both "Z"s in their cycle
    EXPECT_TRUE(classic->ZzzOverlayFirst->visible);
    EXPECT_TRUE(classic->ZzzOverlaySecond->visible);
    EXPECT_FLOAT_EQ(classic->ZzzOverlayFirst->x, at.X + 120);
    EXPECT_FLOAT_EQ(classic->ZzzOverlayFirst->y, at.Y - 120);
    scene.Context().SetTargetSleepOverlay(*scene.targets[0], false);
    EXPECT_FALSE(classic->ZzzOverlayFirst->visible);
    EXPECT_FALSE(classic->ZzzOverlaySecond->visible);
}

TEST_F(ClassicMonsterInScene, ATapPlaysTheVantrelTapIdleOnlyOnTheIdleVantrelMonster) {
    for (const bool vantrel : {false, true}) {
        SCOPED_TRACE(vantrel ? "vantrel idle" : "classic idle");
        LevelPlayer player([vantrel](GameScene& scene) {
            scene.createTargetBackend = [vantrel](int32_t type, bool night, bool xmas, bool hat,
                                                  bool greeting, bool) {
                return TargetAnimationBackendFactory::CreateForTarget(type, night, xmas, hat, greeting,
                                                                      vantrel);
            };
        });
        ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="150"/><target x="100" y="400"/>)")));
        GameScene& scene = player.Scene();
        bool played = false;
        for (int tap = 0; tap < 40 && !played; ++tap) played = scene.Monsters().TryPlayVantrelTapIdle();
        EXPECT_EQ(played, vantrel);
        // Once it plays, the monster no longer idles and a second tap does nothing.
        if (played) {
            EXPECT_FALSE(scene.Monsters().TryPlayVantrelTapIdle());
        }
    }
}

class MonsterTaps : public ClassicMonsterInScene {
protected:
    void TearDown() override {
        MenuTheme::Value = MenuTheme::Classic;
        ClassicMonsterInScene::TearDown();
    }
    // The classic monster (with the vantrel idle sheet when asked) on a level that is not the first of
    // its pack, so that the vantrel theme plays no hand intro.
    static std::function<void(GameScene&)> ClassicMonster(bool vantrelIdle = false) {
        return [vantrelIdle](GameScene& scene) {
            scene.levelStart.level = 1;
            scene.createTargetBackend = [vantrelIdle](int32_t type, bool night, bool xmas, bool hat,
                                                      bool greeting, bool) {
                return TargetAnimationBackendFactory::CreateForTarget(type, night, xmas, hat, greeting,
                                                                      vantrelIdle);
            };
        };
    }
    // A level with the monster at (600, 400) and a candy hanging far from it.
    bool Load(LevelPlayer& player) {
        if (!player.LoadText(
                Level(R"(<candy x="200" y="150"/><grab x="200" y="40" length="110" radius="-1"/>)"
                      R"(<target x="600" y="400"/>)")))
            return false;
        player.Scene().easterEgg = egg;
        return true;
    }
    std::shared_ptr<RecordingEasterEgg> egg = std::make_shared<RecordingEasterEgg>();
};

TEST_F(MonsterTaps, OnlyAPressAndReleaseBothOnTheClassicMonsterTriggerTheEasterEgg) {
    const Vector on{600, 400}, off{300, 400};
    struct Case {
        const char* name;
        Vector down, up;
        bool skinned;
        int triggers;
    };
    for (const Case& c :
         {Case{"tap on the monster", on, on, false, 1}, Case{"pressed beside it", off, on, false, 0},
          Case{"released beside it", on, off, false, 0},
          Case{"a monster drawn by a skin", on, on, true, 0}}) {
        SCOPED_TRACE(c.name);
        LevelPlayer player(ClassicMonster());
        egg = std::make_shared<RecordingEasterEgg>();
        ASSERT_TRUE(Load(player));
        if (c.skinned)
            player.Scene().targets[0]->backend = std::make_shared<testing::RecordingTargetBackend>(
                player.Scene().Monsters().MainPicture(), /*skinned=*/true);
        ASSERT_TRUE(player.Scene().Monsters().PointOnMain(player.ToWorld(on)));
        player.Down(2, 0, c.down);
        player.Up(4, 0, c.up);
        player.Run(6, false);
        EXPECT_EQ(egg->triggers, c.triggers);
        EXPECT_FALSE(player.Scene().Input().easterEggPressed);  // the release always clears the mark
    }
}

TEST_F(MonsterTaps, APressWhileTheEasterEggPlaysOnlyDismissesItAndAReloadStopsIt) {
    LevelPlayer player(ClassicMonster());
    ASSERT_TRUE(Load(player));
    egg->playing = true;
    // A swipe across the rope that starts while the easter egg plays cuts nothing.
    player.Swipe(2, {150, 100}, {250, 100});
    const testing::PlayResult result = player.Run(20, false);
    EXPECT_EQ(egg->cancels, 1);
    EXPECT_EQ(egg->triggers, 0);
    EXPECT_EQ(
        player.Scene().Cutting().CutAlong(player.ToWorld({150, 100}), player.ToWorld({250, 100}), false),
        1);  // the rope was still whole
    EXPECT_EQ(result.outcome, LevelOutcome::Playing);

    egg->playing = true;
    player.Scene().Reload();
    EXPECT_EQ(egg->stops, 1);
    EXPECT_FALSE(egg->playing);
}

TEST_F(MonsterTaps, InTheVantrelThemeATapOnTheMonsterPlaysItsTapIdleInsteadOfTheEasterEgg) {
    MenuTheme::Value = MenuTheme::Vantrel;
    bool played = false;
    for (int attempt = 0; attempt < 40 && !played; ++attempt) {
        LevelPlayer player(ClassicMonster(true));
        ASSERT_TRUE(Load(player));
        const auto classic =
            std::dynamic_pointer_cast<OriginalTargetAnimationBackend>(player.Scene().targets.at(0)->backend);
        ASSERT_NE(classic, nullptr);
        player.Tap(2, {600, 400});
        player.Run(4, false);
        // Half the taps play the tap idle: the monster then no longer plays its idle loop.
        played = !classic->IsPlaying(TargetAnimationState::IdleLoop);
    }
    EXPECT_TRUE(played);
    EXPECT_EQ(egg->triggers, 0);
}

}  // namespace
}  // namespace corvx

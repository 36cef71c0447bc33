// How a level ends, played through the level harness on small levels: a candy that falls off the map
// loses once and the restart fade rebuilds the level a second later; a candy that drops into the
// monster's open mouth wins once and is reported 2 s later; a broken candy loses 0.3 s after the break.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "audio/SoundMgr.h"
#include "game/GameScene.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "presentation/SpecialEvents.h"
#include "save/Preferences.h"
#include "support/FakeAudioBackend.h"
#include "support/LevelPlayer.h"
#include "support/RecordingTargetBackend.h"
#include "visual/AnimationsPool.h"
#include "visual/GameObject.h"

namespace corvx {
namespace {

using testing::FlowChange;
using testing::LevelOutcome;
using testing::LevelPlayer;

constexpr int TicksPerSecond = 62;  // 0.016 s steps, rounded down

using testing::Level;

using RecordingBackend = testing::RecordingTargetBackend;

// A monster with the mouth box the target loader gives a monster picture without a texture.
std::shared_ptr<RecordingBackend> AddMonster(GameScene& scene, Vector at) {
    auto monster = std::make_shared<GameObject>();
    monster->anchor = Anchor::Center;
    monster->x = at.X;
    monster->y = at.Y;
    monster->boundingBox = {-56, 30, 108, 2};
    monster->CalculateTopLeft();
    auto target = std::make_shared<TargetContext>(3, 10);
    auto backend = std::make_shared<RecordingBackend>(monster);
    target->backend = backend;
    target->element = monster;
    scene.targets.push_back(target);
    return backend;
}

int CountChanges(const std::vector<FlowChange>& changes, int32_t from, int32_t to) {
    return static_cast<int>(std::count_if(changes.begin(), changes.end(),
                                          [&](const FlowChange& c) { return c.from == from && c.to == to; }));
}

class GameSceneOutcome : public ::testing::Test {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
};

TEST_F(GameSceneOutcome, ACandyOffTheMapLosesOnceAndTheRestartRebuildsTheLevel) {
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="150"/>)")));
    const testing::PlayResult lost = player.Run(10 * TicksPerSecond);
    ASSERT_EQ(lost.outcome, LevelOutcome::Lost) << lost.ToString();
    EXPECT_EQ(lost.stars, 0);
    EXPECT_GT(player.Scene().Bodies().candies.size(), 0u);

    // The loss is recorded once; the restart dim begins 1.0 s after it, and at its midpoint the level is
    // built again and plays from the start.
    const std::vector<FlowChange>& changes = lost.flowChanges;
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[0].from, LevelFlowState::Playing);
    EXPECT_EQ(changes[0].to, LevelFlowState::LossBegun);
    EXPECT_EQ(changes[1].to, LevelFlowState::RestartAfterLoss);
    EXPECT_EQ(changes[2].to, LevelFlowState::Playing);
    const int dimTick = changes[1].tick - lost.endTick;
    EXPECT_GE(dimTick, 62);  // 1.0 s
    EXPECT_LE(dimTick, 64);
    // The first half of the dim: ten advances, the first in the step whose delayed call began it.
    EXPECT_EQ(changes[2].tick - changes[1].tick, 9);
    EXPECT_EQ(lost.winReports, 0);
    EXPECT_EQ(Preferences::GetIntForKey("PREFS_CANDIES_LOST"), 1);
}

TEST_F(GameSceneOutcome, ACandyInTheOpenMouthWinsOnceAndIsReportedTwoSecondsLater) {
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="300"/>)")));
    const auto backend = AddMonster(player.Scene(), player.ToWorld({426, 400}));
    const testing::PlayResult won = player.Run(5 * TicksPerSecond);
    ASSERT_EQ(won.outcome, LevelOutcome::Won) << won.ToString();
    EXPECT_EQ(won.winReports, 1);
    EXPECT_EQ(CountChanges(won.flowChanges, LevelFlowState::Playing, LevelFlowState::WinBegun), 1);
    EXPECT_EQ(CountChanges(won.flowChanges, LevelFlowState::WinBegun, LevelFlowState::WinComplete), 1);
    const auto report = std::find_if(won.flowChanges.begin(), won.flowChanges.end(),
                                     [](const FlowChange& c) { return c.to == LevelFlowState::WinComplete; });
    ASSERT_NE(report, won.flowChanges.end());
    EXPECT_NEAR(report->tick - won.endTick, 125, 1);  // 2.0 s
    EXPECT_NE(std::find(backend->played.begin(), backend->played.end(), TargetAnimationState::MouthOpening),
              backend->played.end());
    EXPECT_NE(std::find(backend->played.begin(), backend->played.end(), TargetAnimationState::Chewing),
              backend->played.end());
    EXPECT_FALSE(SoundMgr::LoopedSoundsAllowed);

    // Nothing more happens: a won level is not lost, and the report is not repeated.
    const testing::PlayResult later = player.Run(3 * TicksPerSecond, false);
    EXPECT_EQ(later.winReports, 1);
    EXPECT_EQ(player.Scene().Outcome().levelFlow.outcome, LevelFlowState::WinComplete);
}

TEST_F(GameSceneOutcome, TheEatenCandyIsSeenShrinkingIntoTheMouth) {
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="300"/>)")));
    AddMonster(player.Scene(), player.ToWorld({426, 400}));
    GameScene& scene = player.Scene();
    for (int tick = 0;
         tick < 5 * TicksPerSecond && scene.Outcome().levelFlow.outcome != LevelFlowState::WinBegun; ++tick)
        player.Run(1, false);
    ASSERT_EQ(scene.Outcome().levelFlow.outcome, LevelFlowState::WinBegun);
    const std::shared_ptr<BaseElement> candy = scene.Bodies().candies[0]->WholeBody->Visual;
    // The effects pool draws it while the swallow plays: it is shown, and smaller each step.
    EXPECT_TRUE(candy->visible);
    EXPECT_EQ(candy->parent, scene.effectsPool.get());
    float last = candy->scaleX;
    for (int step = 0; step < 3; ++step) {
        player.Run(1, false);
        EXPECT_TRUE(candy->visible);
        EXPECT_LT(candy->scaleX, last);
        last = candy->scaleX;
    }
    EXPECT_GT(last, 0.0f);
}

struct BellCase {
    unsigned month;
    int32_t mimbo;
    bool rings;
};

class GreetingBell : public GameSceneOutcome, public ::testing::WithParamInterface<BellCase> {
protected:
    void SetUp() override {
        Preferences::SetBooleanForKey(true, "SOUND_ON", false);
        SoundMgr::AudioBackend = audio;
        SoundMgr::Shared(std::make_shared<SoundMgr>());
    }
    void TearDown() override {
        SoundMgr::Shared(nullptr);
        SoundMgr::AudioBackend.reset();
        SpecialEvents::OverrideToday.reset();
        GameSceneOutcome::TearDown();
    }
    bool Loaded(const std::string& name) const {
        return std::any_of(audio->soundLoads.begin(), audio->soundLoads.end(),
                           [&](const std::string& path) { return path.find(name) != std::string::npos; });
    }
    std::shared_ptr<testing::FakeAudioBackend> audio = std::make_shared<testing::FakeAudioBackend>();
};

TEST_P(GreetingBell, TheGreetingRingsTheChristmasBellOnlyForTheClassicMonsterInItsSeason) {
    const BellCase& c = GetParam();
    SpecialEvents::OverrideToday =
        std::chrono::local_days{std::chrono::year{2026} / std::chrono::month{c.month} / 20};
    Preferences::SetIntForKey(c.mimbo, "PREFS_SELECTED_MIMBO", false);
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="200"/>)")));
    const auto backend = AddMonster(player.Scene(), player.ToWorld({426, 400}));
    player.Scene().Monsters().ShowGreeting();
    EXPECT_NE(std::find(backend->played.begin(), backend->played.end(), TargetAnimationState::Greeting),
              backend->played.end());
    EXPECT_EQ(Loaded("xmas_bell"), c.rings);
}

INSTANTIATE_TEST_SUITE_P(Seasons, GreetingBell,
                         ::testing::Values(BellCase{12, 0, true}, BellCase{1, 0, true}, BellCase{7, 0, false},
                                           BellCase{12, 2, false}));

TEST_F(GameSceneOutcome, ABrokenCandyLosesAfterThreeTenthsAndASecondBreakChangesNothing) {
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="150"/><candy x="200" y="150"/>)")));
    GameScene& scene = player.Scene();
    scene.Context().BreakCandyBody(scene.Bodies().candies[0]->WholeBody);
    EXPECT_EQ(scene.Outcome().levelFlow.outcome, LevelFlowState::LossScheduled);
    scene.Context().BreakCandyBody(scene.Bodies().candies[1]->WholeBody);
    const testing::PlayResult lost = player.Run(TicksPerSecond);
    ASSERT_EQ(lost.outcome, LevelOutcome::Lost);
    EXPECT_NEAR(lost.endTick, 19, 1);  // 0.3 s
    EXPECT_EQ(CountChanges(lost.flowChanges, LevelFlowState::LossScheduled, LevelFlowState::LossBegun), 1);
}

TEST_F(GameSceneOutcome, AReloadBehindTheDimStartsOneDim) {
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="150"/>)")));
    GameScene& scene = player.Scene();
    scene.Outcome().restartWithDim = true;
    scene.Reload();
    EXPECT_EQ(scene.Outcome().levelFlow.restartDimPhase, LevelFlowState::DimFadingIn);
    scene.Reload();  // a second request while the dim runs is refused, the dim goes on
    EXPECT_EQ(scene.Outcome().levelFlow.restartDimPhase, LevelFlowState::DimFadingIn);
    int rebuilt = 0;
    for (int i = 0; i < 30; ++i) {
        scene.Update(0);
        if (scene.Outcome().levelFlow.restartDimPhase == LevelFlowState::DimFadingOut && rebuilt == 0)
            rebuilt = i + 1;
    }
    EXPECT_EQ(rebuilt, 10);
    EXPECT_EQ(scene.Outcome().levelFlow.restartDimPhase, LevelFlowState::NoDim);
}

}  // namespace
}  // namespace corvx

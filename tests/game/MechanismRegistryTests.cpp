// The scene's mechanism registry and the calls it makes into mechanisms: roles found in registration
// order, the step phases in their fixed order, and a consumed touch that ends the touch's way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/MechanismRegistry.h"
#include "game/MechanismRoles.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelPlayer;

// Writes what it is asked into a shared log, under its name.
class LoggingMechanism : public ILevelMechanism {
public:
    LoggingMechanism(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void Step(MechanismContext& context, MechanismPhase phase, float) override {
        log.push_back(name + ":" + std::to_string(static_cast<int>(phase)));
        if (onStep) onStep(context, phase);
    }
    MechanismTouch TouchDownBeforeGesture(MechanismContext&, Vector, int32_t) override {
        log.push_back(name + ":down");
        return answer;
    }
    std::string name;
    std::vector<std::string>& log;
    MechanismTouch answer = MechanismTouch::Declined;
    std::function<void(MechanismContext&, MechanismPhase)> onStep;
};

class Hazard : public LoggingMechanism, public IWaterVolume {
public:
    using LoggingMechanism::LoggingMechanism;
    bool Submerges(Vector, float) const override { return false; }
};

class MechanismRegistryTest : public ::testing::Test {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    // A level without the game's mechanisms: a candy hanging on one rope.
    static std::unique_ptr<LevelPlayer> HangingCandy() {
        auto player = std::make_unique<LevelPlayer>(LevelMechanismServices{});
        EXPECT_TRUE(player->LoadText(
            Level(R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)")));
        return player;
    }
    std::vector<std::string> log;
};

TEST_F(MechanismRegistryTest, ARoleListsItsMechanismsInRegistrationOrderAndNoOthers) {
    MechanismRegistry registry;
    auto first = std::make_shared<Hazard>("first", log);
    auto plain = std::make_shared<LoggingMechanism>("plain", log);
    auto second = std::make_shared<Hazard>("second", log);
    registry.Add(first);
    registry.Add(nullptr);
    registry.Add(plain);
    registry.Add(second);
    EXPECT_EQ(registry.Size(), 3u);
    const auto hazards = registry.InRole<IWaterVolume>();
    ASSERT_EQ(hazards.size(), 2u);
    EXPECT_EQ(hazards[0].get(), static_cast<IWaterVolume*>(first.get()));
    EXPECT_EQ(hazards[1].get(), static_cast<IWaterVolume*>(second.get()));
    EXPECT_TRUE(registry.InRole<ICandyHolder>().empty());
    registry.Clear();
    EXPECT_TRUE(registry.Empty());
}

TEST_F(MechanismRegistryTest, EachStepRunsThePhasesInOrderAndAMechanismAddedMidStepJoinsTheNextPhase) {
    auto played = HangingCandy();
    LevelPlayer& player = *played;
    auto a = std::make_shared<LoggingMechanism>("a", log);
    auto late = std::make_shared<LoggingMechanism>("late", log);
    a->onStep = [&](MechanismContext& context, MechanismPhase phase) {
        if (phase == MechanismPhase::AfterStars4) context.AddMechanism(late);
    };
    player.Scene().AddMechanism(a);
    player.Run(1);
    // Every row once, in the order MechanismPhase lists them; the mechanism added during a row steps
    // from the next row on.
    std::vector<std::string> expected;
    for (int phase = 0; phase <= static_cast<int>(MechanismPhase::AfterStars11); ++phase) {
        expected.push_back("a:" + std::to_string(phase));
        if (phase > static_cast<int>(MechanismPhase::AfterStars4))
            expected.push_back("late:" + std::to_string(phase));
    }
    EXPECT_EQ(log, expected);
}

TEST_F(MechanismRegistryTest, AConsumedPressGoesToNoLaterMechanismAndCutsNothing) {
    auto played = HangingCandy();
    LevelPlayer& player = *played;
    auto first = std::make_shared<LoggingMechanism>("first", log);
    auto second = std::make_shared<LoggingMechanism>("second", log);
    first->answer = MechanismTouch::Consumed;
    player.Scene().AddMechanism(first);
    player.Scene().AddMechanism(second);
    player.Swipe(5, {300, 90}, {550, 90});  // across the rope
    player.Run(20);
    EXPECT_EQ(std::count(log.begin(), log.end(), "first:down"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "second:down"), 0);
    EXPECT_EQ(player.Scene().ropes->Entries().at(0).rope->cutIndex, -1);
    // Declined, the press goes on to the next mechanism and to the cutting.
    first->answer = MechanismTouch::Declined;
    player.Swipe(30, {300, 90}, {550, 90});
    player.Run(20);
    EXPECT_EQ(std::count(log.begin(), log.end(), "second:down"), 1);
    EXPECT_NE(player.Scene().ropes->Entries().at(0).rope->cutIndex, -1);
}

}  // namespace
}  // namespace corvx

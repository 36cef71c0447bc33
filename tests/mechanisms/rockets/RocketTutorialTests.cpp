// The level's tutorials watch the rockets: a prompt waiting for a rocket's ignition starts once a played
// level's rocket flies and not while it waits or reels in, with the candy that carries it, and a second
// rocket lit after the first went out starts a prompt of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/tutorials/SceneTutorials.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/rockets/Rocket.h"
#include "mechanisms/rockets/RocketMechanism.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using testing::LevelPlayer;
using State = TutorialPromptState;

class RocketTutorial : public testing::MechanismSceneFixture {
protected:
    static std::vector<std::shared_ptr<Rocket>> Rockets(GameScene& scene) {
        for (const auto& rockets : scene.Mechanisms().InRole<RocketMechanism>()) return rockets->Rockets();
        return {};
    }
    static std::shared_ptr<SceneTutorials> Tutorials(GameScene& scene) {
        const auto found = scene.Mechanisms().InRole<SceneTutorials>();
        return found.empty() ? nullptr : found.front();
    }
    static std::string Prompt(const std::string& text, const std::string& area = {}) {
        return R"(<tutorialText locale="en" showOn="rocketIgnite" text=")" + text + "\"" +
               (area.empty() ? std::string() : " inArea=\"" + area + "\"") + "/>";
    }

    // The ticks (from 1) on which each watched thing first happened, -1 when it did not within `limit`.
    struct Firsts {
        std::vector<int> flying;   // per rocket: first tick it was flying after the step
        std::vector<int> started;  // per prompt: first tick it was no longer armed
    };
    static Firsts Watch(LevelPlayer& player, int limit) {
        GameScene& scene = player.Scene();
        const auto rockets = Rockets(scene);
        const auto& prompts = Tutorials(scene)->Director().All();
        Firsts firsts{std::vector<int>(rockets.size(), -1), std::vector<int>(prompts.size(), -1)};
        for (int tick = 1; tick <= limit; ++tick) {
            player.Run(1, false);
            for (size_t i = 0; i < rockets.size(); ++i)
                if (firsts.flying[i] < 0 && rockets[i]->state == Rocket::Flying) firsts.flying[i] = tick;
            for (size_t i = 0; i < prompts.size(); ++i)
                if (firsts.started[i] < 0 && prompts[i]->State() != State::Armed) firsts.started[i] = tick;
        }
        return firsts;
    }
};

TEST_F(RocketTutorial, ATappedRocketThatCatchesTheCandyShowsItsPromptOnceIgnitedAndNotBefore) {
    // The candy hangs beside a rotatable rocket that stands upright, out of its reach; a second candy
    // hangs on the right. A tap turns the rocket 45 degrees into the first candy: it binds, reels in and
    // flies. The prompts wait for the ignition anywhere, around the first candy, and around the second.
    auto player =
        Play(R"(<candy x="300" y="200"/><grab x="300" y="100" length="100" radius="-1"/>)"
             R"(<candy x="700" y="200" candyNumber="2"/>)"
             R"(<grab x="700" y="100" length="100" radius="-1" candyNumber="2"/>)"
             R"(<rocket x="330" y="236" angle="90" impulse="5" isRotatable="true"/>)" +
             Prompt("anywhere") + Prompt("first", "150,100,300,300") + Prompt("second", "600,100,200,200"));
    GameScene& scene = player->Scene();
    ASSERT_EQ(Rockets(scene).size(), 1u);
    const auto rocket = Rockets(scene)[0];
    const auto tutorials = Tutorials(scene);
    ASSERT_TRUE(tutorials);
    const auto& prompts = tutorials->Director().All();
    ASSERT_EQ(prompts.size(), 3u);

    player->Run(60, false);
    EXPECT_EQ(rocket->state, Rocket::Waiting) << "the upright rocket does not reach the candy";
    for (const auto& prompt : prompts) EXPECT_EQ(prompt->State(), State::Armed);
    const auto waiting = tutorials->Rockets();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].RocketId, rocket.get());
    EXPECT_EQ(waiting[0].Body, nullptr) << "no candy carries a waiting rocket";
    EXPECT_EQ(waiting[0].State, 0);

    player->Tap(61, {330, 236});
    const Firsts firsts = Watch(*player, 200);
    ASSERT_GT(firsts.flying[0], 0) << "the turned rocket caught the candy and flew";
    EXPECT_GT(firsts.flying[0], 5) << "it reeled in first";
    EXPECT_GE(firsts.started[0], firsts.flying[0]) << "not before the ignition";
    EXPECT_LE(firsts.started[0], firsts.flying[0] + 1) << "at the ignition";
    EXPECT_EQ(firsts.started[1], firsts.started[0]) << "the carrying candy was in the area";
    EXPECT_EQ(firsts.started[2], -1) << "only the carrying candy counts, not the other one in the area";

    const auto flying = tutorials->Rockets();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0].State, 2);
    EXPECT_EQ(flying[0].Body, scene.Bodies().candies.at(0)->WholeBody.get());
}

TEST_F(RocketTutorial, ARocketLitAfterTheFirstWentOutStartsAPromptThatStillWaits) {
    // The candy sits on the first rocket, which flies it right into the second: the second binds and
    // the first goes out. One prompt waits for any ignition, one for an ignition by the second rocket's
    // place, one for an ignition where no candy goes.
    auto player =
        Play(R"(<candy x="300" y="200"/><rocket x="300" y="200" impulse="15" angle="0"/>)"
             R"(<rocket x="450" y="200" angle="270" impulse="15"/>)" +
             Prompt("any") + Prompt("second", "380,100,160,200") + Prompt("nowhere", "0,400,100,80"));
    GameScene& scene = player->Scene();
    const auto rockets = Rockets(scene);
    ASSERT_EQ(rockets.size(), 2u);
    const auto& prompts = Tutorials(scene)->Director().All();
    ASSERT_EQ(prompts.size(), 3u);

    const Firsts firsts = Watch(*player, 200);
    ASSERT_GT(firsts.flying[0], 0);
    ASSERT_GT(firsts.flying[1], firsts.flying[0]) << "the second rocket flies later";
    EXPECT_EQ(rockets[0]->state, Rocket::Exhausted) << "the second rocket put the first out";
    EXPECT_GE(firsts.started[0], firsts.flying[0]);
    EXPECT_LE(firsts.started[0], firsts.flying[0] + 1);
    EXPECT_GE(firsts.started[1], firsts.flying[1]) << "the first ignition was outside its area";
    EXPECT_LE(firsts.started[1], firsts.flying[1] + 1) << "the second rocket's ignition starts it";
    EXPECT_EQ(firsts.started[2], -1);

    const auto entries = Tutorials(scene)->Rockets();
    ASSERT_EQ(entries.size(), 2u) << "one entry per rocket, in the level's order";
    EXPECT_EQ(entries[0].RocketId, rockets[0].get());
    EXPECT_EQ(entries[1].RocketId, rockets[1].get());
    EXPECT_EQ(entries[1].State, 2);
    EXPECT_EQ(entries[1].Body, scene.Bodies().candies.at(0)->WholeBody.get());
}

}  // namespace
}  // namespace corvx

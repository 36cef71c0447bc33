// Axes and bombs in a played level: they are placed by the same coordinate reader as every element and
// linked to ropes by number; an axe cuts the chains within its reach (one a step, never a one-point chain),
// spins its blade only while time runs and breaks a candy it touches; a bomb goes off when a candy, another
// bomb or a spike touches it, and leaves with its debris.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/RopeRegistry.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/bombs/Axe.h"
#include "mechanisms/bombs/Bomb.h"
#include "mechanisms/bombs/BombMechanism.h"
#include "physics/Bungee.h"
#include "support/LevelPlayer.h"
#include "visual/Image.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

// Plays small levels given as XML text through the real scene and checks how axes and bombs are
// placed, linked, cut and set off. A test builds a level with Play, steps it with Run, then reads
// the outcome back from the candy bodies, the rope registry, the bomb keeper role and the counts
// of sounds. Axes and bombs live in the same list as candies, so a helper picks them out by
// pointer and keeps the list order, which lets a test index them. Positions in the XML are level
// units, three world units each.
class BombScene : public testing::MechanismSceneFixture {
protected:
    // True asks for axes and false for bombs; an ordinary candy carries neither pointer, so it
    // falls out of both lists.
    static std::vector<std::shared_ptr<CandyContext>> Kind(GameScene& scene, bool axes) {
        std::vector<std::shared_ptr<CandyContext>> found;
        for (const auto& candy : scene.Bodies().candies)
            if (axes ? candy->Axe != nullptr : candy->Bomb != nullptr) found.push_back(candy);
        return found;
    }
    static Vector PointOf(const std::shared_ptr<CandyContext>& candy) { return candy->WholeBody->Point->pos; }
    static std::vector<std::shared_ptr<Bungee>> Ropes(GameScene& scene) {
        std::vector<std::shared_ptr<Bungee>> ropes;
        // Keeps the registry's order, which the tests rely on to match ropes[0] and ropes[1] with
        // the first and second grab of the level.
        for (const RopeEntry& entry : scene.Context().Ropes().Entries()) ropes.push_back(entry.rope);
        return ropes;
    }
};

TEST_F(BombScene, AxesAndBombsAreSittingWhereTheSameReaderAsTheStarsPutsThem) {
    // The odd spellings are the point: 300.7 and 200.2 lose their fraction, the spaces around 200
    // are dropped and the plus sign of +500 is accepted.
    auto player = Play(R"(<candy x="100" y="100"/><axe x="300.7" y=" 200 "/><bomb x="+500" y="200.2"/>)");
    GameScene& scene = player->Scene();
    ASSERT_EQ(Kind(scene, true).size(), 1u);
    ASSERT_EQ(Kind(scene, false).size(), 1u);
    EXPECT_EQ(PointOf(Kind(scene, true)[0]), player->ToWorld({300, 200}));
    EXPECT_EQ(PointOf(Kind(scene, false)[0]), player->ToWorld({500, 200}));
    // Both are candy-like bodies of the axe-and-bomb kind, in file order after the candy.
    EXPECT_EQ(scene.Bodies().candies.size(), 3u);
    EXPECT_FALSE(Kind(scene, true)[0]->Capabilities->CanBeEaten);
    EXPECT_EQ(Kind(scene, false)[0]->pairDistance, BombMechanism::BombCollisionRadius);
}

TEST_F(BombScene, ARopeFindsItsAxeAndItsBombByNumberIgnoringCaseAndSpaces) {
    // Each pair of numbers differs both in case and by a stray space, so a plain string comparison
    // would match neither.
    auto player = Play(R"(<axe x="200" y="150" axeNumber="a1"/><bomb x="600" y="150" bombNumber=" B2"/>
        <candy x="426" y="150"/>
        <grab x="200" y="40" length="110" radius="-1" axed="true" axeNumber="A1 "/>
        <grab x="600" y="40" length="110" radius="-1" bombed="true" bombNumber="b2"/>)");
    GameScene& scene = player->Scene();
    const auto ropes = Ropes(scene);
    ASSERT_EQ(ropes.size(), 2u);
    // Compares pointers, not positions: the rope has to end in the body's own point for the two to
    // move as one.
    EXPECT_EQ(ropes[0]->tail, Kind(scene, true)[0]->WholeBody->Point);
    EXPECT_EQ(ropes[1]->tail, Kind(scene, false)[0]->WholeBody->Point);
}

TEST_F(BombScene, AnAxeBesideAChainCutsItWithTheChainSoundButAnOrdinaryRopeStays) {
    // Both ropes hang straight, since 40 + 110 = 150, and each axe sits 24 level units (72 world
    // units) to the right of its rope. With equal distances, only breakable="false" on the first
    // grab can explain a different result.
    auto player = Play(R"(<candy x="426" y="150"/><candy x="600" y="150" candyNumber="2"/>
        <grab x="426" y="40" length="110" radius="-1" breakable="false"/>
        <grab x="600" y="40" length="110" radius="-1" candyNumber="2"/>
        <axe x="450" y="80"/><axe x="624" y="80"/>)");
    GameScene& scene = player->Scene();
    const auto ropes = Ropes(scene);
    ASSERT_EQ(ropes.size(), 2u);
    ASSERT_TRUE(ropes[0]->axeOnly);
    player->Run(2, false);
    // A cutIndex of -1 means the rope is still whole.
    EXPECT_NE(ropes[0]->cutIndex, -1);
    EXPECT_EQ(ropes[0]->cutTime > 0, true);
    EXPECT_EQ(ropes[1]->cutIndex, -1);
    EXPECT_EQ(effects->Count("chain_cut"), 1);
}

TEST_F(BombScene, AnAxeCutsOneChainAStepEvenWhenItTouchesTwo) {
    // The axe starts midway, 16 level units (48 world units) from either chain, so neither is
    // nearer and the rope list decides which goes first.
    auto player = Play(R"(<candy x="426" y="150"/>
        <grab x="410" y="40" length="110" radius="-1" breakable="false"/>
        <grab x="442" y="40" length="110" radius="-1" breakable="false"/>
        <axe x="426" y="60"/>)");
    GameScene& scene = player->Scene();
    const auto ropes = Ropes(scene);
    ASSERT_EQ(ropes.size(), 2u);
    player->Run(1, false);
    // Each comparison adds 1 for a cut rope, so the sum is the number of chains cut after one
    // step.
    const int cutAfterOne = (ropes[0]->cutIndex != -1) + (ropes[1]->cutIndex != -1);
    EXPECT_EQ(cutAfterOne, 1);
    EXPECT_NE(ropes[0]->cutIndex, -1);  // in rope order
    player->Run(1, false);
    EXPECT_NE(ropes[1]->cutIndex, -1);
}

TEST_F(BombScene, TheBladeSpinsWithSpeedAtMostFortyDegreesAStepAndNotWhileTimeIsFrozen) {
    struct Case {
        float vx, vy, degrees;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Below the cap the turn is speed / 30: 300 gives 10 and 900 gives 30, whatever the sign. 1200
    // just reaches the cap of 40, and infinity and NaN must give 40 too, so that a broken velocity
    // cannot make the rotation non-finite.
    for (const Case& c : {Case{0, 0, 0}, Case{300, 0, 10}, Case{0, -900, 30}, Case{1200, 0, 40},
                          Case{30000, 0, 40}, Case{inf, 0, 40}, Case{std::nanf(""), 0, 40}})
        EXPECT_FLOAT_EQ(Axe::RotationStepForVelocity(c.vx, c.vy), c.degrees) << c.vx << "," << c.vy;

    auto player = Play(R"(<candy x="100" y="100"/><axe x="600" y="50"/>)");
    GameScene& scene = player->Scene();
    const auto axe = std::dynamic_pointer_cast<Axe>(Kind(scene, true).at(0)->Axe);
    ASSERT_TRUE(axe);
    ASSERT_TRUE(axe->Blade());
    player->Run(30, false);
    const float spun = axe->Blade()->rotation;
    EXPECT_LT(spun, 0);  // falling turns the blade
    scene.Context().SetTimeFrozen(true);
    player->Run(10, false);
    // Compared exactly, because a frozen step may not add even a tiny turn.
    EXPECT_EQ(axe->Blade()->rotation, spun);
}

TEST_F(BombScene, ACandyFallingOntoABombSetsItOffAndTheBombLeavesWithItsDebris) {
    // The rope of 20 from y 180 holds the bomb at 200, while the candy has no rope and falls the
    // 100 level units onto it.
    auto player = Play(R"(<candy x="426" y="100"/><bomb x="426" y="200" bombNumber="1"/>
        <grab x="426" y="180" length="20" radius="-1" bombed="true" bombNumber="1"/>)");
    GameScene& scene = player->Scene();
    // Holding the shared pointer keeps the body readable after the bomb has left play.
    const auto bomb = Kind(scene, false).at(0);
    const auto keepers = scene.Mechanisms().InRole<IBombKeeper>();
    ASSERT_EQ(keepers.size(), 1u);
    EXPECT_FALSE(keepers[0]->BombDetonated(*bomb->Bomb));
    bool exploded = false;
    // Stops at the very step of the blast, so the rope check below sees the state at that moment;
    // 60 steps bound the wait.
    for (int tick = 0; tick < 60 && !exploded; ++tick) {
        player->Run(1, false);
        exploded = keepers[0]->BombDetonated(*bomb->Bomb);
    }
    ASSERT_TRUE(exploded);
    EXPECT_EQ(effects->Count("explosion"), 1);
    // Its rope let go of it at once; a moment later it leaves play.
    EXPECT_TRUE(Ropes(scene).empty() || Ropes(scene)[0]->tail != bomb->WholeBody->Point ||
                Ropes(scene)[0]->cutIndex != -1);
    player->Run(10, false);
    EXPECT_EQ(bomb->Lifecycle.Presence(), CandyPresence::Removed);
    EXPECT_EQ(effects->Count("explosion"), 1);
}

TEST_F(BombScene, TwoBombs120ApartGoOffTogetherAndOneFurtherDoesNot) {
    // 40 level units are 120 world units; 41 are 123.
    for (const auto& [gap, together] : {std::pair{40, true}, std::pair{41, false}}) {
        // The second bomb's x is spliced between two raw strings, giving 540 or 541. The candy
        // hangs on its rope 400 level units away, too far to set off either bomb.
        auto player = Play(R"(<candy x="100" y="100"/><grab x="100" y="40" length="60" radius="-1"/>
            <bomb x="500" y="200"/><bomb x=")" +
                           std::to_string(500 + gap) + R"(" y="200"/>)");
        GameScene& scene = player->Scene();
        const auto keeper = scene.Mechanisms().InRole<IBombKeeper>().at(0);
        const auto bombs = Kind(scene, false);
        // One step is enough, and as both bombs fall freely from the same height the gap between
        // them stays as written.
        player->Run(1, false);
        EXPECT_EQ(keeper->BombDetonated(*bombs[0]->Bomb), together) << gap;
        EXPECT_EQ(keeper->BombDetonated(*bombs[1]->Bomb), together) << gap;
    }
}

TEST_F(BombScene, ABombFallingOntoSpikesGoesOffWithNoCandyNear) {
    // The candy hangs 500 level units to the left, which leaves the spikes, 60 below the bomb, as
    // the thing that sets it off.
    auto player = Play(R"(<candy x="100" y="100"/><grab x="100" y="40" length="60" radius="-1"/>
        <bomb x="600" y="200"/><spike1 x="600" y="260" size="2"/>)");
    GameScene& scene = player->Scene();
    const auto keeper = scene.Mechanisms().InRole<IBombKeeper>().at(0);
    const auto bomb = Kind(scene, false).at(0);
    player->Run(120, false);
    EXPECT_TRUE(keeper->BombDetonated(*bomb->Bomb));
    EXPECT_EQ(effects->Count("explosion"), 1);
}

TEST_F(BombScene, AnAxeFallingOntoTheCandyBreaksItAndTheLevelIsLost) {
    // The axe starts 80 level units above the candy, right on its rope. That rope is an ordinary
    // one, which an axe leaves alone, so the candy is still hanging there when the axe arrives.
    auto player = Play(R"(<candy x="426" y="200"/><grab x="426" y="100" length="100" radius="-1"/>
        <axe x="426" y="120"/>)");
    const auto result = player->Run(200);
    EXPECT_EQ(result.outcome, testing::LevelOutcome::Lost);
}

}  // namespace
}  // namespace corvx

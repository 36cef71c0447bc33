// A family written here, outside the game's code, whose things ride belts and discs through the rider
// roles alone: the belts and the discs never name its class, and the game's own catalog plays it with one
// more registration.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/MechanismCatalogInstall.h"
#include "game/GameScene.h"
#include "game/LevelMechanism.h"
#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/transport/TransporterItem.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

constexpr float kPi = 3.14159265f;

// A crate: rides a belt on its position and turns with a disc, keeping the sum of its turns.
class Crate : public CarriedItem, public SpunItem {
public:
    explicit Crate(Vector at) : at(at) {}

    Vector BindPoint() const override { return at; }
    void SetBindPoint(Vector point) override { at = point; }
    TransporterItemFigures BeltFigures() const override { return {50, 0.5f, 1.0f}; }

    Vector SpinPoint() const override { return at; }
    bool MaySpin() const override { return !nailed; }
    void SpinTo(Vector point, float turn) override {
        at = point;
        turned += turn;
    }

    Vector at;
    float turned = 0;
    bool nailed = false;
};

// The level's crates: their keeper offers them to the belts and the discs.
class CrateKeeper : public ILevelMechanism, public IRiderKeeper {
public:
    int CarriedRank() const override { return 600; }
    void OfferCarried(std::vector<std::shared_ptr<CarriedItem>>& items) const override {
        items.insert(items.end(), crates.begin(), crates.end());
    }
    void OfferSpun(std::vector<std::shared_ptr<SpunItem>>& items) const override {
        items.insert(items.end(), crates.begin(), crates.end());
    }

    std::vector<std::shared_ptr<Crate>> crates;
};

class RiderRole : public testing::MechanismSceneFixture {
protected:
    // The game's catalog and the crates' one registration.
    std::unique_ptr<testing::LevelPlayer> PlayWithCrates(const std::string& objects) {
        LevelMechanismServices services = MechanismServices();
        services.catalog.Register({.name = "crates",
                                   .elements = {"crate"},
                                   .cap = 4,
                                   .work = 0.5,
                                   .loader = [this](MechanismContext& context, const pugi::xml_node& element,
                                                    const LevelPlacement& placement) {
                                       if (!keeper) {
                                           keeper = std::make_shared<CrateKeeper>();
                                           context.AddMechanism(keeper);
                                       }
                                       keeper->crates.push_back(
                                           std::make_shared<Crate>(placement.Place(element)));
                                   }});
        auto player = std::make_unique<testing::LevelPlayer>(std::move(services), [this](GameScene& scene) {
            scene.textures = testing::LevelPlayer::ShippedTextures();
            scene.effects = effects;
        });
        EXPECT_TRUE(player->LoadText(testing::Level(objects)));
        return player;
    }

    std::shared_ptr<CrateKeeper> keeper;

    // The candy hangs far from the belts and discs, so the level plays on.
    static constexpr const char* Parked =
        R"(<candy x="100" y="100"/><grab x="100" y="40" length="60" radius="-1"/><target x="700" y="440"/>)";
};

TEST_F(RiderRole, ACrateOnABeltRidesItAndOneOffItStaysPut) {
    auto player = PlayWithCrates(std::string(Parked) +
                                 R"(<conveyorBelt x="300" y="300" length="200" width="30" velocity="10"/>)"
                                 R"(<crate x="400" y="300"/><crate x="400" y="380"/>)");
    ASSERT_NE(keeper, nullptr);
    ASSERT_EQ(keeper->crates.size(), 2u);
    const auto& riding = *keeper->crates[0];
    const auto& resting = *keeper->crates[1];
    const Vector start = riding.at;
    const Vector away = resting.at;
    player->Run(10, false);
    // Ten steps of 0.48 world units toward the belt's start point, and the belt draws it.
    EXPECT_NEAR(riding.at.X, start.X - 10 * 0.48f, 1e-2f);
    EXPECT_FLOAT_EQ(riding.at.Y, start.Y);
    EXPECT_TRUE(riding.ride.drawnByBelt);
    EXPECT_NEAR(riding.ride.position, riding.at.X - player->ToWorld({300, 300}).X, 1e-2f);
    EXPECT_EQ(resting.at, away);
    EXPECT_FALSE(resting.ride.drawnByBelt);
}

TEST_F(RiderRole, ACrateOnADiscTurnsWithItUnlessItMayNotSpin) {
    for (const bool nailed : {false, true}) {
        SCOPED_TRACE(nailed ? "nailed" : "free");
        keeper.reset();
        // The disc's drawn radius is 100 level units; the crate lies 50 above its centre.
        auto player = PlayWithCrates(std::string(Parked) + R"(<rotatedCircle x="426" y="240" size="100"/>)"
                                                           R"(<crate x="426" y="190"/>)");
        ASSERT_NE(keeper, nullptr);
        Crate& crate = *keeper->crates.at(0);
        crate.nailed = nailed;
        const Vector start = crate.at;
        // A quarter turn clockwise by the right handle.
        const Vector centre{426, 240};
        const int moves = 12;
        player->Down(2, 1, {centre.X + 100, centre.Y});
        for (int k = 1; k <= moves; ++k) {
            const float a = 0.5f * kPi * static_cast<float>(k) / moves;
            player->Move(2 + k, 1, {centre.X + 100 * std::cos(a), centre.Y + 100 * std::sin(a)});
        }
        player->Up(3 + moves, 1, {centre.X, centre.Y + 100});
        player->Run(4 + moves, false);
        if (nailed) {
            EXPECT_EQ(crate.at, start);
            EXPECT_EQ(crate.turned, 0);
            continue;
        }
        // From above the centre to its right: 50 level units are 150 world units.
        const Vector world = player->ToWorld(centre);
        EXPECT_NEAR(crate.at.X, world.X + 150, 1.0f);
        EXPECT_NEAR(crate.at.Y, world.Y, 1.0f);
        EXPECT_NEAR(crate.turned, 0.5f * kPi, 1e-3f);
    }
}

}  // namespace
}  // namespace corvx

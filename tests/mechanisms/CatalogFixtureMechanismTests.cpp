// A mechanism written here, outside the game's code, the way every level mechanism joins the scene: a
// loader in the catalog by element name, an ILevelMechanism that steps and takes touches through the
// MechanismContext, and a role (candy holder). It plays in levels run by the level harness. A family also
// reaches another family's keeper by its role, made on first ask through the maker that family registered,
// and a family's numbered bodies are found by the anchors through their role.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/CandyBody.h"
#include "game/CandyCapabilities.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/LevelMechanismServices.h"
#include "game/MechanismContext.h"
#include "game/MechanismRoles.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelOutcome;
using testing::LevelPlayer;

// A pin that holds the first candy coming within its reach still until a tap on it lets go.
class HoldingPin : public ILevelMechanism, public ICandyHolder {
public:
    static constexpr float Reach = 40;
    static constexpr float TapRadius = 60;

    explicit HoldingPin(Vector at) : at(at) {}

    void Step(MechanismContext& context, MechanismPhase phase, float) override {
        if (phase != MechanismPhase::AfterStars10 || released) return;
        if (!held) {
            for (const auto& body : context.ActiveCandyBodies()) {
                if (!body->Point) continue;
                const Vector p = body->Point->pos;
                if ((p.X - at.X) * (p.X - at.X) + (p.Y - at.Y) * (p.Y - at.Y) > Reach * Reach) continue;
                held = body->Point;
                context.PlaySound("pin_hold");
                break;
            }
        }
        if (held) {
            held->pos = held->prevPos = at;
            held->disableGravity = true;
        }
    }

    MechanismTouch TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t) override {
        const float dx = world.X - at.X, dy = world.Y - at.Y;
        if (!held || dx * dx + dy * dy > TapRadius * TapRadius) return MechanismTouch::Declined;
        held->disableGravity = false;
        held.reset();
        released = true;
        context.PlaySound("pin_release");
        return MechanismTouch::Consumed;
    }

    void LetGoOfCandy(MechanismContext&, ConstrainedPoint& point, const CandyAttachmentSnapshot&,
                      CandyLetGo why) override {
        heard.push_back(why);
        if (held.get() != &point) return;
        held.reset();
        letGoOnRemoval = true;
    }

    Vector at;
    std::shared_ptr<ConstrainedPoint> held;
    bool released = false;
    bool letGoOnRemoval = false;
    std::vector<CandyLetGo> heard;
};

// The catalog as a family's registration fills it: one registration names the family's element, its cap
// and its work, and its loader. Nothing else in the game knows the name.
constexpr size_t PinCap = 3;
LevelMechanismServices ServicesWithPins(std::vector<std::shared_ptr<HoldingPin>>& made) {
    LevelMechanismServices services;
    services.catalog.Register({.name = "pins",
                               .elements = {"holdingPin"},
                               .cap = PinCap,
                               .work = 0.5,
                               .loader = [&made](MechanismContext& context, const pugi::xml_node& element,
                                                 const LevelPlacement& placement) {
                                   auto pin = std::make_shared<HoldingPin>(placement.Place(element));
                                   made.push_back(pin);
                                   context.AddMechanism(pin);
                               }});
    return services;
}

class CatalogFixtureMechanism : public ::testing::Test {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    std::vector<std::shared_ptr<HoldingPin>> pins;
};

// The candy is dropped onto the pin, 240 units above the monster.
const char* const PinnedOverMonster =
    R"(<candy x="426" y="150"/><holdingPin x="426" y="160"/><target x="426" y="400" targetType="1"/>)";

TEST_F(CatalogFixtureMechanism, ItsLoaderBuildsItAndItHoldsTheCandyUntilATapLetsGo) {
    LevelPlayer player(ServicesWithPins(pins));
    ASSERT_TRUE(player.LoadText(Level(PinnedOverMonster)));
    ASSERT_EQ(pins.size(), 1u);
    ASSERT_EQ(player.Scene().Mechanisms().InRole<ICandyHolder>().size(), 1u);

    const testing::PlayResult held = player.Run(120);
    EXPECT_EQ(held.outcome, LevelOutcome::Playing) << held.ToString();
    ASSERT_TRUE(pins[0]->held);
    EXPECT_EQ(pins[0]->held->pos.X, pins[0]->at.X);
    EXPECT_EQ(pins[0]->held->pos.Y, pins[0]->at.Y);

    player.Tap(130, {426, 160});
    const testing::PlayResult won = player.Run(400);
    EXPECT_EQ(won.outcome, LevelOutcome::Won) << won.ToString();
    EXPECT_TRUE(pins[0]->released);
    // The eaten candy's removal asked every holder, this one too, though it held nothing any more.
    EXPECT_EQ(pins[0]->heard, std::vector<CandyLetGo>{CandyLetGo::LeftPlay});
    EXPECT_FALSE(pins[0]->letGoOnRemoval);
}

TEST_F(CatalogFixtureMechanism, ATapAwayFromThePinGoesOnToTheCutting) {
    LevelPlayer player(ServicesWithPins(pins));
    ASSERT_TRUE(player.LoadText(Level(PinnedOverMonster)));
    player.Tap(60, {100, 100});
    const testing::PlayResult result = player.Run(300);
    EXPECT_EQ(result.outcome, LevelOutcome::Playing) << result.ToString();
    EXPECT_FALSE(pins[0]->released);
    EXPECT_TRUE(pins[0]->held);
}

TEST_F(CatalogFixtureMechanism, ACandyEatenWhileHeldMakesTheHolderLetGoThroughItsRole) {
    // With the shipped pictures, whose sizes place the monster's mouth and the candy's box.
    LevelPlayer player(ServicesWithPins(pins),
                       [](GameScene& scene) { scene.textures = LevelPlayer::ShippedTextures(); });
    // The pin sits in the monster's mouth: the mouth opens and eats the candy the pin holds.
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="390"/><holdingPin x="426" y="400"/>)"
                                      R"(<target x="426" y="400" targetType="1"/>)")));
    const testing::PlayResult won = player.Run(600);
    EXPECT_EQ(won.outcome, LevelOutcome::Won) << won.ToString();
    EXPECT_TRUE(pins[0]->letGoOnRemoval);
    EXPECT_FALSE(pins[0]->held);
    EXPECT_EQ(pins[0]->heard, std::vector<CandyLetGo>{CandyLetGo::LeftPlay});
}

TEST_F(CatalogFixtureMechanism, WithoutItsCatalogLineTheElementIsNotBuilt) {
    LevelPlayer player(LevelMechanismServices{});
    ASSERT_TRUE(player.LoadText(Level(PinnedOverMonster)));
    EXPECT_TRUE(player.Scene().Mechanisms().Empty());
    // Nothing holds the candy: it falls into the monster's mouth at once.
    const testing::PlayResult won = player.Run(400);
    EXPECT_EQ(won.outcome, LevelOutcome::Won) << won.ToString();
}

// The family's one registration is all the object walk needs: its element is loaded up to its cap, and
// the first one beyond is named in the line.
TEST_F(CatalogFixtureMechanism, ItsOneRegistrationCapsItsElementsWithALine) {
    std::string objects = R"(<candy x="426" y="150"/>)";
    for (size_t i = 0; i < PinCap + 2; ++i)
        objects += "<holdingPin x=\"" + std::to_string(100 + i) + "\" y=\"300\"/>";
    testing::ScopedLogCapture log;
    LevelPlayer player(ServicesWithPins(pins));
    ASSERT_TRUE(player.LoadText(Level(objects), "maps/pins.xml"));
    EXPECT_EQ(pins.size(), PinCap);
    EXPECT_TRUE(log->Contains("Level maps/pins.xml: element holdingPin at (" + std::to_string(100 + PinCap) +
                                  ", 300) is beyond the " + std::to_string(PinCap) + " elements of pins",
                              "TooManyMechanisms"));
}

// A role of this test: a shelf that books stand on.
class IShelf {
public:
    virtual ~IShelf() = default;
    virtual void Stand(Vector at) = 0;
};

class Shelf : public ILevelMechanism, public IShelf {
public:
    void Stand(Vector at) override { books.push_back(at); }
    std::vector<Vector> books;
};

// One family keeps the shelf and registers its maker; another family's books ask for it by its role alone,
// before any shelf element has loaded.
LevelMechanismServices ServicesWithShelves(bool shelfMaker) {
    LevelMechanismServices services;
    const auto shelfFor = [](MechanismContext& context) {
        if (context.InRole<IShelf>().empty()) context.AddMechanism(std::make_shared<Shelf>());
    };
    if (shelfMaker) {
        services.catalog.Register({.name = "shelves",
                                   .elements = {"shelf"},
                                   .loader = [shelfFor](MechanismContext& context, const pugi::xml_node&,
                                                        const LevelPlacement&) { shelfFor(context); }});
        services.catalog.RegisterKeeper<IShelf>(shelfFor);
    }
    services.catalog.Register({.name = "books",
                               .elements = {"book"},
                               .loader = [](MechanismContext& context, const pugi::xml_node& element,
                                            const LevelPlacement& placement) {
                                   if (const auto shelf = context.Keeper<IShelf>())
                                       shelf->Stand(placement.Place(element));
                               }});
    return services;
}

TEST_F(CatalogFixtureMechanism, AFamilyReachesAnothersKeeperByItsRoleMadeOnceOnFirstAsk) {
    LevelPlayer player(ServicesWithShelves(true));
    ASSERT_TRUE(player.LoadText(Level(R"(<candy x="426" y="150"/><book x="100" y="100"/><shelf x="0" y="0"/>)"
                                      R"(<book x="200" y="100"/>)")));
    const auto shelves = player.Scene().Mechanisms().InRole<Shelf>();
    ASSERT_EQ(shelves.size(), 1u);
    EXPECT_EQ(shelves[0]->books.size(), 2u);

    // Without the shelves' maker in the catalog the books find no shelf, and nothing is made.
    LevelPlayer bare(ServicesWithShelves(false));
    ASSERT_TRUE(bare.LoadText(Level(R"(<candy x="426" y="150"/><book x="100" y="100"/>)")));
    EXPECT_TRUE(bare.Scene().Mechanisms().InRole<IShelf>().empty());
}

// A numbered body of this test: a lamp that hangs like a candy and that anchors bound to a body find by
// its number (INumberedBody), as they find the game's own; its family draws it (selfDrawn), so the
// candy pass leaves it out.
class Lamp : public BaseElement, public INumberedBody {
public:
    explicit Lamp(std::string number) : number(std::move(number)) {}
    std::string_view NumberAttribute() const override { return "bulbNumber"; }
    const std::string& Number() const override { return number; }
    void Draw() override {
        ++draws;
        BaseElement::Draw();
    }
    std::string number;
    int draws = 0;
};

// The lamps' one registration: built in the first pass, their numbers noted for the anchors' budget.
LevelMechanismServices ServicesWithLamps(std::vector<std::shared_ptr<CandyContext>>& made) {
    LevelMechanismServices services;
    services.catalog.Register({.name = "lamps",
                               .elements = {"hangingLamp"},
                               .cap = 4,
                               .work = 0.1,
                               .firstPass = true,
                               .loader =
                                   [&made](MechanismContext& context, const pugi::xml_node& element,
                                           const LevelPlacement& placement) {
                                       auto point = std::make_shared<ConstrainedPoint>();
                                       point->SetWeight(1.0f);
                                       point->pos = point->prevPos = placement.Place(element);
                                       auto lamp =
                                           std::make_shared<Lamp>(element.attribute("bulbNumber").value());
                                       auto body = std::make_shared<CandyBody>(point, lamp);
                                       auto candy = std::make_shared<CandyContext>(body);
                                       candy->Capabilities = std::make_shared<CandyCapabilities>();
                                       candy->Numbered = lamp;
                                       candy->selfDrawn = true;
                                       context.AddCandy(candy);
                                       made.push_back(candy);
                                   },
                               .numberAttributes = {{"hangingLamp", "bulbNumber"}}});
    return services;
}

TEST_F(CatalogFixtureMechanism, AnAnchorBoundToANumberedBodyOfAFamilyFindsItThroughItsRole) {
    std::vector<std::shared_ptr<CandyContext>> lamps;
    testing::ScopedLogCapture log;
    LevelPlayer player(ServicesWithLamps(lamps));
    // The anchors come before the lamps in the file: the lamps are built first all the same. The
    // second anchor names no lamp and takes the last one, with a line.
    ASSERT_TRUE(player.LoadText(
        Level(R"(<candy x="426" y="150"/><grab x="426" y="40" length="100" radius="-1"/>)"
              R"(<grab x="100" y="40" length="60" radius="-1" bindBulb="true" bulbNumber=" B"/>)"
              R"(<grab x="300" y="40" length="60" radius="-1" bindBulb="true" bulbNumber="9"/>)"
              R"(<hangingLamp x="100" y="100" bulbNumber="b"/>)"
              R"(<hangingLamp x="300" y="100" bulbNumber="c"/>)"),
        "maps/lamps.xml"));
    ASSERT_EQ(lamps.size(), 2u);
    const auto& entries = player.Scene().ropes->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].rope->tail, player.Scene().Bodies().candies[0]->WholeBody->Point);
    // " B" is not "b": a bound anchor matches the number as written, ignoring case only.
    EXPECT_EQ(entries[1].rope->tail, lamps[1]->WholeBody->Point);
    EXPECT_EQ(entries[2].rope->tail, lamps[1]->WholeBody->Point);
    EXPECT_TRUE(log->Contains("9", "NumberedBodyUnmatched"));

    player.Run(30);
    player.Scene().Draw();
    for (const auto& lamp : lamps)
        EXPECT_EQ(std::dynamic_pointer_cast<Lamp>(lamp->WholeBody->Visual)->draws, 0);
}

TEST_F(CatalogFixtureMechanism, AnAnchorBoundToANumberedBodyTakesTheOneWithItsNumber) {
    std::vector<std::shared_ptr<CandyContext>> lamps;
    LevelPlayer player(ServicesWithLamps(lamps));
    ASSERT_TRUE(player.LoadText(
        Level(R"(<candy x="426" y="150"/>)"
              R"(<hangingLamp x="100" y="100" bulbNumber="A"/>)"
              R"(<hangingLamp x="300" y="100" bulbNumber="b"/>)"
              R"(<grab x="100" y="40" length="60" radius="-1" bindBulb="true" bulbNumber="a"/>)")));
    ASSERT_EQ(lamps.size(), 2u);
    const auto& entries = player.Scene().ropes->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rope->tail, lamps[0]->WholeBody->Point);
    // Without the lamps' catalog line nothing is built and the anchor's rope goes to the candy.
    LevelPlayer bare(LevelMechanismServices{});
    ASSERT_TRUE(bare.LoadText(
        Level(R"(<candy x="426" y="150"/><hangingLamp x="100" y="100" bulbNumber="a"/>)"
              R"(<grab x="100" y="40" length="60" radius="-1" bindBulb="true" bulbNumber="a"/>)")));
    ASSERT_EQ(bare.Scene().Bodies().candies.size(), 1u);
    EXPECT_EQ(bare.Scene().ropes->Entries().at(0).rope->tail,
              bare.Scene().Bodies().candies[0]->WholeBody->Point);
}

}  // namespace
}  // namespace corvx

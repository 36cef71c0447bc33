// The bouncer: its bar sizes and edges, the hit test under both physics models, the bounce (minimum
// and fast speeds, the side it throws back to, the motion along the bar kept), its path, its belt
// members, and the level element with the sizes and angles a level file may hold.
#include "mechanisms/bouncers/Bouncer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/MathHelper.h"
#include "mechanisms/bouncers/BouncerLoader.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "support/CapturingLog.h"
#include "visual/TextureKit.h"

namespace corvx {
namespace {

// Checks a single bouncer without a scene: its edges, hit test, bounce, animation and belt
// behaviour, and then the loader that builds one from a level element. The helpers supply a
// texture of identical quads, a bar centred on (500, 500) and a point with a chosen last step, so
// expected values can be worked out by hand. The physics model is global state set through
// ActivePhysicsConstants::Configure; tests that choose a model set it first and build the bar
// afterwards, because the edges and the collision radius depend on it.
std::shared_ptr<Texture2D> BouncerTexture(int quads = Bouncer::QuadsNeeded) {
    return testing::MakeTexture(1024, 1024, std::vector<Rectangle>(quads, Rectangle{0, 0, 214, 70}));
}

std::shared_ptr<Bouncer> MakeBouncer(int size = 1, float angle = 0, Vector at = {500, 500}) {
    auto bouncer = std::make_shared<Bouncer>();
    // EXPECT rather than ASSERT, since gtest's ASSERT macros work only in functions that return
    // void; a failed setup is reported and the bouncer is still returned.
    EXPECT_TRUE(bouncer->InitWithPosXYWidthAndAngle(size, at.X, at.Y, angle, BouncerTexture()));
    return bouncer;
}

// A point that was at `from` one step ago and is at `to` now.
ConstrainedPoint PointMoving(Vector from, Vector to) {
    ConstrainedPoint point;
    // The point's motion is the difference between pos and prevPos, so setting these two also sets
    // its speed.
    point.prevPos = from;
    point.pos = to;
    return point;
}

void ExpectNear(Vector actual, Vector expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
}

TEST(Bouncer, SizeOneAndTwoBuildTheNormalAndTheWideBarAndNothingElseBuilds) {
    auto normal = MakeBouncer(1);
    EXPECT_FALSE(normal->isWide);
    EXPECT_EQ(normal->quadToDraw, Bouncer::NormalRestQuad);
    auto wide = MakeBouncer(2);
    EXPECT_TRUE(wide->isWide);
    EXPECT_EQ(wide->quadToDraw, Bouncer::WideRestQuad);
    for (int size : {0, 3, -1, 2147483647}) {
        // Built by hand because MakeBouncer expects the setup to succeed.
        auto refused = std::make_shared<Bouncer>();
        EXPECT_FALSE(refused->InitWithPosXYWidthAndAngle(size, 0, 0, 0, BouncerTexture())) << size;
    }
}

TEST(Bouncer, ItsEdgesAreTheBarsTwoLongSidesTurnedWithIt) {
    struct Case {
        bool mobile;
        int size;
        float angle;
        BarrierSegment upper, lower;
    };
    // Edges are the centre plus or minus half the length and half the thickness. The desktop
    // normal bar has 97 and 5, so 500 - 97 = 403 and 500 - 5 = 495; the wide one has 151 and 5.
    // The mobile bars have 70 and 15, and 120 and 15. For the quarter turn the offset (-97, -5)
    // becomes (5, -97), which gives (505, 403).
    const Case cases[] = {
        {false, 1, 0, {{403, 495}, {597, 495}}, {{403, 505}, {597, 505}}},
        {false, 2, 0, {{349, 495}, {651, 495}}, {{349, 505}, {651, 505}}},
        {true, 1, 0, {{430, 485}, {570, 485}}, {{430, 515}, {570, 515}}},
        {true, 2, 0, {{380, 485}, {620, 485}}, {{380, 515}, {620, 515}}},
        // Turned a quarter clockwise on screen: the upper edge now runs down the bar's right side.
        {false, 1, 90, {{505, 403}, {505, 597}}, {{495, 403}, {495, 597}}},
    };
    for (const Case& c : cases) {
        ActivePhysicsConstants::Configure(c.mobile, false);
        auto bouncer = MakeBouncer(c.size, c.angle);
        EXPECT_NEAR(bouncer->angleRadians, c.angle * 3.1415927f / 180, 1e-6f);
        ExpectNear(bouncer->upperEdge.first, c.upper.first);
        ExpectNear(bouncer->upperEdge.second, c.upper.second);
        ExpectNear(bouncer->lowerEdge.first, c.lower.first);
        ExpectNear(bouncer->lowerEdge.second, c.lower.second);
    }
}

TEST(Bouncer, ACandyThatPassesThroughBetweenStepsHitsOnlyUnderTheDesktopModel) {
    auto bouncer = MakeBouncer();
    // The two places lie 120 on either side of the bar's centre, outside both collision radii, so
    // only a test of the path between them can find the hit.
    const Vector above{500, 380}, below{500, 620};
    EXPECT_TRUE(bouncer->IsHitBy(below, above));
    EXPECT_FALSE(bouncer->IsHitBy({500, 380}, {500, 370}));
    EXPECT_TRUE(bouncer->IsHitBy({500, 460}, {500, 455}));  // within the collision radius of 40
    ActivePhysicsConstants::Configure(true, false);
    // A new bar is needed after the switch, as the mobile model gives it other edges.
    bouncer = MakeBouncer();
    EXPECT_FALSE(bouncer->IsHitBy(below, above));
    // At y 440 the point is 45 above the mobile upper edge at 485: inside a radius of 60, but it
    // would be outside one of 40.
    EXPECT_TRUE(bouncer->IsHitBy({500, 440}, {500, 435}));  // the mobile radius is 60
}

struct BounceCase {
    // Shown only when a check on the timeline fails; the test names use the index instead.
    const char* what;
    bool mobile;
    float angle;
    Vector previous, position;
    Vector leaves;  // units per second the point leaves at
};

class BouncerBounce : public ::testing::TestWithParam<BounceCase> {};

TEST_P(BouncerBounce, ThrowsThePointBackAtLeastAtTheMinimumSpeed) {
    const BounceCase& c = GetParam();
    ActivePhysicsConstants::Configure(c.mobile, false);
    auto bouncer = MakeBouncer(1, c.angle);
    ConstrainedPoint point = PointMoving(c.previous, c.position);
    Bouncer::HandleBouncePtDelta(*bouncer, point, 0.016f);
    const Vector step = MathHelper::VectSub(point.pos, point.prevPos);
    // Turns the step back into units per second. Dividing by 0.016 enlarges a rounding error 62.5
    // times, hence the wider tolerance of 0.5.
    ExpectNear(MathHelper::VectDiv(step, 0.016f), c.leaves, 0.5f);
    EXPECT_EQ(bouncer->currentTimelineId, Bouncer::BounceTimeline) << c.what;
}

// The speed away from the bar is the larger of the minimum and 40 times the incoming step: a step
// of 2 gives 80, so 840 applies, while a step of 30 gives 1200. Motion along the bar is left as it
// was, so 10 in 0.016 s stays 625. With an undefined previous position there is no step to measure
// and the minimum applies. Names are built from the index because gtest does not accept spaces in
// them.
INSTANTIATE_TEST_SUITE_P(
    Table, BouncerBounce,
    ::testing::Values(
        BounceCase{
            "barely touching from above leaves upward at 840", false, 0, {500, 478}, {500, 480}, {0, -840}},
        BounceCase{"barely touching under the mobile model leaves at 900",
                   true,
                   0,
                   {500, 478},
                   {500, 480},
                   {0, -900}},
        BounceCase{"from below it is thrown downward", false, 0, {500, 522}, {500, 520}, {0, 840}},
        BounceCase{"a fast candy leaves at 40 times its step", false, 0, {500, 450}, {500, 480}, {0, -1200}},
        BounceCase{"the motion along the bar is kept", false, 0, {490, 478}, {500, 480}, {625, -840}},
        BounceCase{
            "a bar turned a quarter throws back to the left", false, 90, {478, 500}, {480, 500}, {-840, 0}},
        BounceCase{"a point not stepped yet leaves at the minimum",
                   false,
                   0,
                   MathHelper::VectUndefined,
                   {500, 480},
                   {0, -840}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Bouncer, TheBouncePictureRunsItsFiveFramesAndReturnsToRest) {
    for (int size : {1, 2}) {
        auto bouncer = MakeBouncer(size);
        const int rest = size == 2 ? Bouncer::WideRestQuad : Bouncer::NormalRestQuad;
        bouncer->PlayBounce();
        std::set<int> shown;
        // Thirty updates cover 0.48 s, long enough for the animation to finish, which the last
        // check depends on.
        for (int i = 0; i < 30; ++i) {
            bouncer->Update(0.016f);
            shown.insert(bouncer->quadToDraw);
        }
        // The set proves that these five quads and no others were shown, not the order or how long
        // each one stayed.
        EXPECT_EQ(shown, (std::set<int>{rest, rest + 1, rest + 2, rest + 3, rest + 4}));
        EXPECT_EQ(bouncer->quadToDraw, rest);
    }
}

TEST(Bouncer, OnABeltASmallShiftIsIgnoredAndAMoveCarriesTheEdges) {
    auto bouncer = MakeBouncer();
    // Used through the interface that a belt sees, while the effects are read from the bouncer
    // itself.
    CarriedItem& item = *bouncer;
    EXPECT_EQ(item.CollisionRadius(), 40);
    EXPECT_EQ(item.MinScale(), 0.5f);
    EXPECT_EQ(item.MaxScale(), 1.0f);
    // A shift of 0.0005 is dropped, so x stays exactly 500 instead of taking the new value.
    item.SetBindPoint({500.0005f, 500});
    EXPECT_EQ(bouncer->x, 500);
    item.SetBindPoint({520, 480});
    EXPECT_EQ(item.BindPoint(), (Vector{520, 480}));
    // The edges follow the new centre: 520 - 97 = 423 and 480 - 5 = 475.
    ExpectNear(bouncer->upperEdge.first, {423, 475});
    EXPECT_EQ(item.BeltFigures(), TransporterItemTable::Bouncer);
}

// A level element for the loader, with its name and attributes.
class ElementXml {
public:
    explicit ElementXml(const std::string& element) { doc_.load_string(element.c_str()); }
    pugi::xml_node node() const { return doc_.first_child(); }

private:
    // A pugixml node is only a handle into its document, so this object has to outlive the nodes
    // taken from it.
    pugi::xml_document doc_;
};

// The position is passed in separately from the element, so the x and y attributes do not place
// the bar; the level name is there for the log.
std::shared_ptr<Bouncer> Load(const std::string& element, Vector at = {300, 300}) {
    ElementXml xml(element);
    return BouncerLoader::Load(xml.node(), at, BouncerTexture(), "maps/3_1.xml");
}

TEST(BouncerLoader, TheSizeNotTheElementNameChoosesTheBar) {
    // Names and sizes are crossed on purpose, bouncer2 with size 1 and bouncer1 with size 2, so a
    // loader that went by the name would fail both checks.
    auto normal = Load(R"(<bouncer2 x="10" y="20" size="1"/>)");
    ASSERT_NE(normal, nullptr);
    EXPECT_FALSE(normal->isWide);
    auto wide = Load(R"(<bouncer1 size=" 2 " angle="-30"/>)");
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->isWide);
    EXPECT_EQ(wide->rotation, -30);
    EXPECT_EQ(wide->BindPoint(), (Vector{300, 300}));
}

TEST(BouncerLoader, ABarOfAnyOtherSizeIsSkippedAndLoggedNamingLevelAndElement) {
    // Only whole numbers are read as a size, so 2.0 is refused although it equals 2. The last
    // entry does not fit a 32-bit integer, and a missing or empty size is refused as well.
    const char* refused[] = {R"(<bouncer1 x="10" y="20"/>)",
                             R"(<bouncer1 x="10" y="20" size=""/>)",
                             R"(<bouncer1 x="10" y="20" size="0"/>)",
                             R"(<bouncer2 x="10" y="20" size="3"/>)",
                             R"(<bouncer1 x="10" y="20" size="-1"/>)",
                             R"(<bouncer1 x="10" y="20" size="2.0"/>)",
                             R"(<bouncer1 x="10" y="20" size="NaN"/>)",
                             R"(<bouncer1 x="10" y="20" size="inf"/>)",
                             R"(<bouncer1 x="10" y="20" size="99999999999"/>)"};
    for (const char* element : refused) {
        // A fresh capture for each element, so the count below means exactly one entry per refused
        // bar.
        testing::ScopedLogCapture log;
        EXPECT_EQ(Load(element), nullptr) << element;
        const auto entries = log->Entries();
        ASSERT_EQ(entries.size(), 1u) << element;
        EXPECT_EQ(entries[0].eventName, "BouncerSizeRefused");
        EXPECT_NE(entries[0].message.find("maps/3_1.xml"), std::string::npos) << entries[0].message;
        EXPECT_NE(entries[0].message.find("bouncer"), std::string::npos) << entries[0].message;
        // The message quotes the element's own x and y, not the (300, 300) handed to the loader,
        // so the bar can be found in the level file.
        EXPECT_NE(entries[0].message.find("(10, 20)"), std::string::npos) << entries[0].message;
    }
}

TEST(BouncerLoader, AHugeAngleIsTakenModuloATurnAndLogged) {
    struct Case {
        const char* element;
        float used;
        bool logged;
    };
    // The remainder keeps the sign of the angle: 100000 - 277 * 360 = 280, and -725.5 + 720 =
    // -5.5. A full turn of -360 is still within range, so it is neither changed nor logged.
    const Case cases[] = {{R"(<bouncer1 size="1" angle="45"/>)", 45, false},
                          {R"(<bouncer1 size="1" angle="-360"/>)", -360, false},
                          {R"(<bouncer1 size="1" angle="100000"/>)", 280, true},
                          {R"(<bouncer1 size="1" angle="-2147483648"/>)", -128, true},
                          {R"(<bouncer1 size="1" angle="-725.5"/>)", -5.5f, true}};
    for (const Case& c : cases) {
        testing::ScopedLogCapture log;
        auto bouncer = Load(c.element);
        ASSERT_NE(bouncer, nullptr);
        EXPECT_FLOAT_EQ(bouncer->rotation, c.used) << c.element;
        EXPECT_NEAR(bouncer->angleRadians, c.used * 3.1415927f / 180, 1e-5f) << c.element;
        EXPECT_EQ(log->Contains("angle", "BouncerAngleWrapped"), c.logged) << c.element;
    }
}

TEST(BouncerLoader, ABarOnAPathCarriesItsEdgesAndStandsStillWhileTimeIsFrozen) {
    auto bouncer = Load(R"(<bouncer1 size="1" angle="0" path="100,0" moveSpeed="10"/>)", {300, 300});
    ASSERT_NE(bouncer, nullptr);
    ASSERT_NE(bouncer->mover, nullptr);
    // The first argument says that time is frozen; these updates must leave the bar where it
    // started.
    for (int i = 0; i < 5; ++i) bouncer->Update(true, 0.016f);
    EXPECT_EQ(bouncer->x, 300);
    for (int i = 0; i < 20; ++i) bouncer->Update(false, 0.016f);
    EXPECT_GT(bouncer->x, 300);
    // Measured from the bar's current x, so the check holds however far it has travelled; 295 is
    // 300 less half the thickness of 5.
    ExpectNear(bouncer->upperEdge.first, {bouncer->x - 97, 295});
}

}  // namespace
}  // namespace corvx

// Ant trails: the path text, open and closed trails with their ants, and a candy carried along a real
// trail in a level, dropped off its open end, knocked off by a tap on it (not beside it) and left
// alone while time is frozen;
// hostile "ants" elements are clamped with a log line.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../MechanismSceneFixture.h"
#include "game/MechanismContext.h"
#include "mechanisms/ants/AntTrailsMechanism.h"
#include "mechanisms/ants/AntsPath.h"
#include "physics/ConstrainedPoint.h"
#include "support/CapturingLog.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

struct PathCase {
    const char* text;
    std::vector<Vector> points;
};

TEST(AntsPathText, ReadsPairsSkipsWhatDoesNotParseAndDropsAnUnpairedNumber) {
    const std::vector<PathCase> cases{
        {"10, 0, 20, 0", {{10, 0}, {20, 0}}},
        {"10,0,20", {{10, 0}}},
        {"10, word, 0", {{10, 0}}},
        {" 1.5e1 ,, -2 , +3,", {{15, -2}}},
        {"", {}},
        {"   ", {}},
        {"nan, 5, inf, 7, 8", {{5, 7}}},
    };
    for (const PathCase& c : cases) {
        const std::vector<Vector> points = AntsPath::ParsePath(c.text);
        ASSERT_EQ(points.size(), c.points.size()) << c.text;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_FLOAT_EQ(points[i].X, c.points[i].X) << c.text;
            EXPECT_FLOAT_EQ(points[i].Y, c.points[i].Y) << c.text;
        }
    }
}

TEST(AntsPathShape, AnOpenTrailSpawnsAntsFromItsNestAndRemovesThemAtItsEnd) {
    // 100 level units long at scale 3: 300 world units, two ants a spacing (105) apart.
    AntsPath trail(10, 20, 150, 0, 0, 3, {{50, 0}, {100, 0}});
    ASSERT_EQ(trail.Segments().size(), 2u);
    EXPECT_FALSE(trail.Closed());
    EXPECT_FLOAT_EQ(trail.TotalLength(), 300);
    EXPECT_EQ(trail.AntCount(), 2);
    EXPECT_EQ(trail.Segments()[0]->next, trail.Segments()[1].get());
    EXPECT_EQ(trail.Segments()[0]->previous, nullptr);
    EXPECT_FLOAT_EQ(trail.Segments()[0]->start.X, 30);
    EXPECT_FLOAT_EQ(trail.Segments()[1]->end.X, 330);
    // Faded at the ends, whole in the middle; before the first point it lies on the first stretch's line.
    EXPECT_FLOAT_EQ(trail.ScaleForOffset(150), 1);
    EXPECT_NEAR(trail.ScaleForOffset(300 - 22.5f), 0.6f, 1e-5f);
    EXPECT_NEAR(trail.ColorForOffset(300 - 22.5f).a, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(trail.PositionForOffset(-10).X, 20);
    EXPECT_FLOAT_EQ(trail.PositionForOffset(310).X, 340);
    EXPECT_EQ(trail.SegmentForOffset(310), nullptr);
    // Ten seconds of walking: ants leave at the end and new ones keep coming out, never piling up.
    for (int i = 0; i < 625; ++i) trail.Update(0.016f);
    ASSERT_FALSE(trail.Ants().empty());
    EXPECT_LE(trail.Ants().size(), 4u);
    for (const Ant& ant : trail.Ants()) EXPECT_LT(ant.offset, trail.TotalLength());
}

TEST(AntsPathShape, AClosedTrailKeepsItsAntsGoingRoundWhole) {
    AntsPath trail(0, 0, 300, 0, 0, 3, {{100, 0}, {100, 100}, {0, 100}, {0.001f, 0}});
    EXPECT_TRUE(trail.Closed());
    EXPECT_EQ(trail.Segments().front()->previous, trail.Segments().back().get());
    EXPECT_EQ(trail.Segments().back()->next, trail.Segments().front().get());
    const size_t ants = trail.Ants().size();
    ASSERT_EQ(ants, static_cast<size_t>(1200 / 105));
    for (int i = 0; i < 500; ++i) {
        trail.Update(0.016f);
        ASSERT_EQ(trail.Ants().size(), ants);
    }
    for (const Ant& ant : trail.Ants()) {
        EXPECT_GE(ant.offset, 0);
        EXPECT_LT(ant.offset, trail.TotalLength());
        EXPECT_FLOAT_EQ(ant.scale, ant.scaleFactor);
        EXPECT_FLOAT_EQ(ant.color.a, 1);
    }
    // At the first point the heading turns half-way between the last and the first stretch.
    EXPECT_NEAR(trail.AngleDegForOffset(0), 315, 0.1f);
}

TEST(AntsPathShape, AShortOpenTrailHasNoAntsAndNeverSpawnsAny) {
    AntsPath trail(0, 0, 100, 0, 0, 3, {{30, 0}});
    EXPECT_EQ(trail.AntCount(), 0);
    for (int i = 0; i < 200; ++i) trail.Update(0.016f);
    EXPECT_TRUE(trail.Ants().empty());
}

struct BandCase {
    Vector point;
    bool extended;
    bool inside;
};

TEST(AntsPathSegmentBand, ContainsPointsWithinTheHalfWidthAndTheStretch) {
    AntsPathSegment segment;
    segment.SetupWithStartPointEndPointSpeed({0, 0}, {300, 0}, 60, 3);
    EXPECT_FLOAT_EQ(segment.halfWidth, 40.5f);
    EXPECT_FLOAT_EQ(segment.Velocity().X, 60);
    const std::vector<BandCase> cases{
        {{150, 40.5f}, false, true}, {{150, 41}, false, false}, {{-1, 0}, false, false},
        {{-40, 0}, true, true},      {{340, 0}, true, true},    {{341, 0}, true, false},
        {{300, 0}, false, true},
    };
    for (const BandCase& c : cases)
        EXPECT_EQ(segment.ContainsPoint(c.point, c.extended), c.inside) << c.point.X << ", " << c.point.Y;
    AntsPathSegment still;
    still.SetupWithStartPointEndPointSpeed({5, 5}, {5, 5}, 60, 3);
    EXPECT_FALSE(still.ContainsPoint({5, 5}, true));
    EXPECT_FLOAT_EQ(still.Velocity().X, 0);
}

TEST(AntsTapZone, LowerEdgesCountAndUpperEdgesDoNot) {
    EXPECT_TRUE(AntConveyorLogic::IsPointInCarrierTouchZone(70, 70, 100, 100, 30));
    EXPECT_FALSE(AntConveyorLogic::IsPointInCarrierTouchZone(130, 100, 100, 100, 30));
    EXPECT_FALSE(AntConveyorLogic::IsPointInCarrierTouchZone(100, 130, 100, 100, 30));
    EXPECT_TRUE(AntConveyorLogic::IsPointInCarrierTouchZone(129.9f, 129.9f, 100, 100, 30));
}

class AntScene : public testing::MechanismSceneFixture {
protected:
    static std::shared_ptr<AntTrailsMechanism> Trails(GameScene& scene) {
        const auto all = scene.Context().InRole<AntTrailsMechanism>();
        return all.empty() ? nullptr : all.front();
    }
    static CandyAttachments& Attachments(GameScene& scene) {
        return scene.Bodies().candies.at(0)->Lifecycle.Attachments;
    }
};

// A candy dropped onto a trail of 300 level units that walks right at 60 a second.
constexpr const char* kTrailLevel = R"(<candy x="200" y="150"/>
    <ants x="150" y="200" path="300,0" moveSpeed="60"/>)";

TEST_F(AntScene, ACandyFallingOnTheTrailIsCarriedAlongAndDroppedOffItsOpenEnd) {
    auto player = Play(kTrailLevel);
    GameScene& scene = player->Scene();
    ASSERT_NE(Trails(scene), nullptr);
    ConstrainedPoint& p = *MainBody(scene).Point;
    int ticks = 0;
    while (!Attachments(scene).AntCarrier && ticks < 120) {
        player->Run(1, false);
        ++ticks;
    }
    ASSERT_TRUE(Attachments(scene).AntCarrier) << "never taken";
    EXPECT_EQ(effects->Count("ants_take_candy"), 1);
    EXPECT_TRUE(p.disableGravity);
    const float startX = p.pos.X;
    player->Run(62, false);
    // One second on the trail: 180 world units to the right, held on the trail's line.
    EXPECT_NEAR(p.pos.X - startX, 180, 6);
    EXPECT_NEAR(p.pos.Y, scene.Level().MapOrigin().Y + 600, 3);
    // On past the end (world x 1350): dropped with the sound, falling again.
    player->Run(300, false);
    EXPECT_FALSE(Attachments(scene).AntCarrier);
    EXPECT_EQ(effects->Count("ants_drop_candy"), 1);
    EXPECT_EQ(effects->Count("ants_take_candy"), 1);
    EXPECT_FALSE(p.disableGravity);
    EXPECT_GT(p.pos.Y, scene.Level().MapOrigin().Y + 700);
}

TEST_F(AntScene, ATapOnTheCarriedCandyKnocksItOffAndItFallsThroughTheTrail) {
    auto player = Play(kTrailLevel);
    GameScene& scene = player->Scene();
    player->Run(60, false);
    ASSERT_TRUE(Attachments(scene).AntCarrier);
    // 40 world units to the right: outside the 60 by 60 square about the candy, the ants keep it.
    Vector at = MainBody(scene).Point->pos;
    player->Tap(60,
                {(at.X + 40 - scene.Level().MapOrigin().X) / 3, (at.Y - scene.Level().MapOrigin().Y) / 3});
    player->Run(3, false);
    ASSERT_TRUE(Attachments(scene).AntCarrier);
    EXPECT_EQ(effects->Count("ants_drop_candy"), 0);
    // Within it, they drop it.
    at = MainBody(scene).Point->pos;
    player->Tap(
        63, {(at.X + 25 - scene.Level().MapOrigin().X) / 3, (at.Y - 25 - scene.Level().MapOrigin().Y) / 3});
    player->Run(3, false);
    EXPECT_FALSE(Attachments(scene).AntCarrier);
    EXPECT_EQ(effects->Count("ants_drop_candy"), 1);
    player->Run(60, false);
    EXPECT_FALSE(Attachments(scene).AntCarrier);
    EXPECT_EQ(effects->Count("ants_take_candy"), 1);
    EXPECT_GT(MainBody(scene).Point->pos.Y, scene.Level().MapOrigin().Y + 700);
}

TEST_F(AntScene, WhileTimeIsFrozenTheAntsAndTheirCandyStandStill) {
    auto player = Play(kTrailLevel);
    GameScene& scene = player->Scene();
    player->Run(60, false);
    ASSERT_TRUE(Attachments(scene).AntCarrier);
    scene.Context().SetTimeFrozen(true);
    const auto trail = Trails(scene)->Trails().at(0);
    const float antAt = trail->Ants().at(0).offset;
    const Vector candyAt = MainBody(scene).Point->pos;
    player->Run(60, false);
    EXPECT_FLOAT_EQ(trail->Ants().at(0).offset, antAt);
    EXPECT_NEAR(MainBody(scene).Point->pos.X, candyAt.X, 0.01f);
    EXPECT_NEAR(MainBody(scene).Point->pos.Y, candyAt.Y, 0.01f);
    scene.Context().SetTimeFrozen(false);
    player->Run(30, false);
    EXPECT_GT(MainBody(scene).Point->pos.X, candyAt.X + 60);
}

TEST_F(AntScene, HostileTrailsAreClampedWithALogLineAndTheLevelPlays) {
    testing::ScopedLogCapture log;
    std::string many;
    for (int i = 0; i < 2000; ++i) many += std::to_string(i % 2 ? 0 : i) + ",";
    auto player = Play(R"(<candy x="200" y="150"/>
        <ants x="NaN" y="inf" path="nan,inf,-inf" moveSpeed="NaN"/>
        <ants x="10" y="10" path="1e30,1e30,-1e30,5" moveSpeed="1e30"/>
        <ants x="10" y="10" path=")" +
                       many + R"(" moveSpeed="-5"/>
        <ants/>)");
    GameScene& scene = player->Scene();
    const auto trails = Trails(scene);
    ASSERT_NE(trails, nullptr);
    ASSERT_EQ(trails->Trails().size(), 4u);
    EXPECT_TRUE(trails->Trails()[0]->Segments().empty());
    EXPECT_LE(trails->Trails()[2]->Segments().size(), AntsPath::MaxPoints);
    for (const auto& trail : trails->Trails()) {
        EXPECT_LE(trail->Ants().size(), AntsPath::MaxAnts);
        EXPECT_TRUE(std::isfinite(trail->TotalLength()));
    }
    EXPECT_TRUE(log->Contains("moveSpeed '1e30'", "AntsValueClamped"));
    EXPECT_TRUE(log->Contains("path", "AntsValueClamped"));
    EXPECT_TRUE(log->Contains("test.xml", "AntsPathTruncated"));
    player->Run(120, false);
    EXPECT_TRUE(std::isfinite(MainBody(scene).Point->pos.Y));
}

}  // namespace
}  // namespace corvx

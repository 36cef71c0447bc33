// The scene's bookkeeping of candy-like bodies: which bodies take part in an interaction, lookups by
// point, the off-screen margins and the removal protocol with its rope releases.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <memory>
#include <vector>

#include "game/CandyFlight.h"
#include "game/GameScene.h"
#include "game/SplitCandyState.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {
namespace {

// Each test gets a fresh scene whose single whole candy sits at candies[0]. The tests index it
// straight away, so both initialisation calls in SetUp have to leave it there.
class GameSceneBodies : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_shared<GameScene>();
        scene->InitializeGameState();
        scene->InitializeCandyObjects();
    }
    // Both resets are static calls on state that outlives the scene. OffScreen switches the
    // physics constants for each case, and without this the choice would carry over into the next
    // test.
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }

    // Splits the main candy into two halves.
    void Split() {
        // InstallSplitCandyState takes no arguments, so the flag and both halves must be in place
        // before it runs. Afterwards the tests reach the halves through
        // candies[0]->Lifecycle.Split().
        scene->Bodies().twoParts = true;
        scene->Bodies().leftHalf = scene->CreateSplitHalfBody(10, 0, CandyBody::LeftHalfRole);
        scene->Bodies().rightHalf = scene->CreateSplitHalfBody(20, 0, CandyBody::RightHalfRole);
        scene->InstallSplitCandyState();
    }

    // A rope from a fixed point at (x, -100) to the point, registered with a null anchor stand-in.
    std::shared_ptr<Bungee> HangFrom(const std::shared_ptr<ConstrainedPoint>& point, bool asConnector) {
        auto rope = std::make_shared<Bungee>();
        // The point is passed as exactly one end and the other end is null: the head for a
        // connector, the tail for a hanging rope. The length matches the vertical offset, so a
        // point at (0, 0) gives head coordinates (0, -100), tail coordinates (0, 0) and length
        // 100.
        rope->InitWithHeadAtXYTailAtTXTYandLength(asConnector ? point : nullptr, point->pos.X,
                                                  point->pos.Y - 100, asConnector ? nullptr : point,
                                                  point->pos.X, point->pos.Y, 100);
        if (asConnector)
            scene->ropes->RegisterConnector(rope);
        else
            scene->ropes->Register(rope, nullptr);
        return rope;
    }

    std::shared_ptr<GameScene> scene;
};

// The scene holds one split candy and one whole candy, so a count of 3 means two halves plus a
// whole body, and a count of 1 means the halves were left out.
TEST_F(GameSceneBodies, ASplitCandyOffersTwoBodiesButNoneForMainBodyPurposes) {
    Split();
    scene->CreateCandyContext(0, 0, "2");
    EXPECT_EQ(scene->Bodies().ActiveBodies().size(), 3u);
    for (int purpose :
         {CandyPurpose::BombBlast, CandyPurpose::Pump, CandyPurpose::BubblePop, CandyPurpose::RopeAttach})
        EXPECT_EQ(scene->Bodies().ActiveBodies(purpose).size(), 3u) << purpose;
    // For these purposes a split candy offers nothing at all, neither its halves nor its whole
    // body. Only the second candy remains, at candies[1].
    for (int purpose : {12, CandyPurpose::AntCarrier, CandyPurpose::SnailTap, 20}) {
        const auto bodies = scene->Bodies().ActiveBodies(purpose);
        // This has to be an ASSERT, because the next line reads bodies[0] and the list could be
        // empty.
        ASSERT_EQ(bodies.size(), 1u) << purpose;
        EXPECT_EQ(bodies[0], scene->Bodies().candies[1]->WholeBody);
    }
}

// Flight filters by purpose and does not make the body inactive: the same candy vanishes for Pump
// and Steam but is still offered for BubblePop.
TEST_F(GameSceneBodies, AFlyingCandyIsNotPushedByPumpsOrSteam) {
    scene->Bodies().candies[0]->Flight = std::make_shared<CandyFlight>();
    scene->Bodies().candies[0]->Flight->isFlying = true;
    EXPECT_TRUE(scene->Bodies().ActiveBodies(CandyPurpose::Pump).empty());
    EXPECT_TRUE(scene->Bodies().ActiveBodies(CandyPurpose::Steam).empty());
    EXPECT_EQ(scene->Bodies().ActiveBodies(CandyPurpose::BubblePop).size(), 1u);
}

TEST_F(GameSceneBodies, AWalkThatStopsEarlyLooksAtNoFurtherBody) {
    scene->CreateCandyContext(0, 0, "2");
    scene->CreateCandyContext(0, 0, "3");
    int visited = 0;
    // The callback's result decides whether the walk goes on. Of three active bodies, the first
    // call makes visited 1 and returns true, the second makes it 2 and returns false, and the
    // third body is never reached.
    scene->Bodies().ForEachActiveBody(std::nullopt,
                                      [&](const std::shared_ptr<CandyBody>&) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);
}

// The two lookups differ on a split candy. CandyForPoint answers for a half's point and for the
// whole body's point alike, while BodyForPoint answers only for bodies that are active at the
// moment.
TEST_F(GameSceneBodies, LookupsFindCandiesByWholeAndHalfPoints) {
    Split();
    const auto& split = scene->Bodies().candies[0]->Lifecycle.Split();
    const auto halfPoint = split->rightHalf->body->Point;
    EXPECT_EQ(scene->Bodies().CandyForPoint(halfPoint.get()), scene->Bodies().candies[0]);
    EXPECT_EQ(scene->Bodies().CandyForPoint(scene->Bodies().candies[0]->WholeBody->Point.get()),
              scene->Bodies().candies[0]);
    EXPECT_EQ(scene->Bodies().BodyForPoint(halfPoint.get()), split->rightHalf->body);
    // The whole body is not active while the candy is split.
    EXPECT_FALSE(scene->Bodies().BodyForPoint(scene->Bodies().candies[0]->WholeBody->Point.get()));
    EXPECT_FALSE(scene->Bodies().CandyForPoint(nullptr));
}

// One row of the table: the model flag handed to Configure, a point in world units, and whether
// that point must count as off-screen.
struct ScreenCase {
    bool mobile;
    Vector point;
    bool out;
};

// Inheriting the fixture brings its TearDown along, which undoes the Configure call after each
// row.
class OffScreen : public GameSceneBodies, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(OffScreen, MarginsFollowTheLevelModel) {
    const ScreenCase& c = GetParam();
    // A level of 1000 x 1000 level units, 3000 x 3000 in the world, built as the game builds it (which
    // also resets the physics constants, so the model is chosen after).
    pugi::xml_document level;
    ASSERT_TRUE(level.load_string(R"(<level><layer name="settings"><map width="1000" height="1000"/></layer>)"
                                  R"(<layer name="objects"><candy x="500" y="100"/></layer></level>)"));
    ASSERT_TRUE(scene->BuildLevel(level.first_child(), "maps/test.xml"));
    // The later limits all build on this size: 1000 level units become 3000 world units. If the
    // scale were different, the rows in the table would test the wrong edges.
    ASSERT_EQ(scene->Level().MapSize(), (Vector{3000, 3000}));
    ActivePhysicsConstants::Configure(c.mobile, false);
    EXPECT_EQ(scene->Context().PointOutOfScreen(c.point), c.out);
}

// The limits themselves still count as on-screen. With the flag false, the sides reach 2560 beyond
// the map (-2560 and 3000 + 2560 = 5560), and top and bottom reach 400 (-400 and 3400). With the
// flag true, the bottom rows lie on either side of 3000 + 300 = 3300, while 151 above the top is
// already out, so those vertical margins are not symmetric.
INSTANTIATE_TEST_SUITE_P(
    Table, OffScreen,
    ::testing::Values(ScreenCase{false, {-2560, 0}, false}, ScreenCase{false, {-2560.5f, 0}, true},
                      ScreenCase{false, {5560, 0}, false}, ScreenCase{false, {5561, 0}, true},
                      ScreenCase{false, {0, -400}, false}, ScreenCase{false, {0, -401}, true},
                      ScreenCase{false, {0, 3400}, false}, ScreenCase{false, {0, 3401}, true},
                      ScreenCase{true, {0, -151}, true}, ScreenCase{true, {0, 3299}, false},
                      ScreenCase{true, {0, 3301}, true}));

TEST_F(GameSceneBodies, RetiringABodyHappensOnceAndCutsItsRopes) {
    const auto& body = scene->Bodies().candies[0]->WholeBody;
    body->Point->pos = {0, 0};
    auto hanging = HangFrom(body->Point, false);
    // A rope of n parts has n - 1 links, numbered from 0, so the last is n - 2. With 5 parts that
    // is link 3, joining parts[3] to the candy's point at the tail.
    const int lastLink = static_cast<int>(hanging->parts.size()) - 2;
    // Taken before the retirement, so the part can still be compared after the rope has been cut.
    const auto above = hanging->parts[static_cast<size_t>(lastLink)];
    // Set on purpose, so that the later check proves retirement turns gravity back on.
    body->Point->disableGravity = true;

    EXPECT_TRUE(scene->Context().RetireCandyBody(body, CandyRemovalReason::OffScreen));
    EXPECT_EQ(scene->Bodies().candies[0]->Lifecycle.Presence(), CandyPresence::Removed);
    EXPECT_EQ(hanging->cutIndex, lastLink);
    EXPECT_FLOAT_EQ(hanging->cutTime, 2.0f);
    // The cut link is taken out at once: the candy hangs from nothing.
    EXPECT_FALSE(body->Point->HasConstraintTo(above.get()));
    EXPECT_FALSE(hanging->removePending);
    EXPECT_FALSE(body->Point->disableGravity);
    EXPECT_TRUE(scene->Bodies().ActiveBodies().empty());

    // The body is already removed, so the call is refused before it touches the ropes. Had it
    // reached them, the cut rope would have had its lower part hidden, as in the next test.
    EXPECT_FALSE(scene->Context().RetireCandyBody(body, CandyRemovalReason::OffScreen));
    EXPECT_FALSE(hanging->lowerPartHidden);  // the second call changed nothing
    EXPECT_FALSE(scene->Context().RetireCandyBody(nullptr, CandyRemovalReason::Hazard));
}

TEST_F(GameSceneBodies, AnAlreadyCutRopeOnlyHidesItsLowerPart) {
    const auto& body = scene->Bodies().candies[0]->WholeBody;
    auto hanging = HangFrom(body->Point, false);
    // An uncut rope would be cut at its last link, so an index that stays 0 shows that the
    // existing cut was kept, provided the rope has more than two parts.
    hanging->cutIndex = 0;
    ASSERT_TRUE(scene->Context().RetireCandyBody(body, CandyRemovalReason::Hazard));
    EXPECT_EQ(hanging->cutIndex, 0);
    EXPECT_TRUE(hanging->lowerPartHidden);
}

// The link next to the candy is the one that gets cut. Here the candy is the head, so that is link
// 0 and not parts.size() - 2.
TEST_F(GameSceneBodies, ALinkRopeWhoseHeadIsTheCandyIsCutAtItsFirstLink) {
    const auto& body = scene->Bodies().candies[0]->WholeBody;
    auto link = HangFrom(body->Point, true);
    ASSERT_TRUE(scene->Context().RetireCandyBody(body, CandyRemovalReason::Spider));
    EXPECT_EQ(link->cutIndex, 0);
}

TEST_F(GameSceneBodies, HalvesAreNeverEatenButLeaveForOtherReasons) {
    Split();
    const auto& split = scene->Bodies().candies[0]->Lifecycle.Split();
    const auto left = split->leftHalf->body;
    // The refusal must leave the half in play, since the Hazard call right after it still has to
    // succeed. The third call fails because the half is gone by then.
    EXPECT_FALSE(scene->Context().RetireCandyBody(left, CandyRemovalReason::Eaten));
    EXPECT_TRUE(scene->Context().RetireCandyBody(left, CandyRemovalReason::Hazard));
    EXPECT_FALSE(scene->Context().RetireCandyBody(left, CandyRemovalReason::Hazard));
    const auto bodies = scene->Bodies().ActiveBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], split->rightHalf->body);
}

// A candy holder that records what it was told to let go of.
class RecordingHolder : public ILevelMechanism, public ICandyHolder {
public:
    // The defaulted equality lets whole lists of calls be compared at once, order included. The
    // point is kept only for its identity.
    struct Heard {
        ConstrainedPoint* point;
        bool hand, ants, rocket;
        CandyLetGo why;
        bool operator==(const Heard&) const = default;
    };
    void LetGoOfCandy(MechanismContext&, ConstrainedPoint& point, const CandyAttachmentSnapshot& detached,
                      CandyLetGo why) override {
        // The snapshot is reduced to which attachments were present, so the recorder keeps no
        // carrier or rocket alive.
        heard.push_back({&point, detached.Hand != nullptr, detached.AntCarrier != nullptr,
                         detached.Rocket != nullptr, why});
    }
    std::vector<Heard> heard;
};

// The tests need only a non-null carrier to attach; its velocity plays no part in them.
struct CountingAntCarrier : IAntCarrier {
    Vector Velocity() const override { return {}; }
};

// A mechanism in no role: the scene never asks it to let go.
class Bystander : public ILevelMechanism {};

// Two recorders stand on either side of a mechanism that is no holder, so a notification has to
// pass over the middle one and still reach the last.
class GameSceneHolders : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_shared<GameScene>();
        scene->InitializeGameState();
        scene->InitializeCandyObjects();
        scene->AddMechanism(holders[0]);
        scene->AddMechanism(std::make_shared<Bystander>());
        scene->AddMechanism(holders[1]);
    }
    std::array<std::shared_ptr<RecordingHolder>, 2> holders{std::make_shared<RecordingHolder>(),
                                                            std::make_shared<RecordingHolder>()};
    std::shared_ptr<GameScene> scene;
};

TEST_F(GameSceneHolders, ARetiredWholeCandyIsLetGoByEveryHolder) {
    const auto& body = scene->Bodies().candies[0]->WholeBody;
    scene->Bodies().candies[0]->Lifecycle.Attachments.AntCarrier = std::make_shared<CountingAntCarrier>();
    ASSERT_TRUE(scene->Context().RetireCandyBody(body, CandyRemovalReason::Hazard));
    using Heard = RecordingHolder::Heard;
    // The snapshot still shows the ant carrier, although the candy's own attachment is empty once
    // the call returns. A Hazard removal reaches the holders as LeftPlay.
    const std::vector<Heard> expected{{body->Point.get(), false, true, false, CandyLetGo::LeftPlay}};
    for (const auto& holder : holders) EXPECT_EQ(holder->heard, expected);
    EXPECT_FALSE(scene->Bodies().candies[0]->Lifecycle.Attachments.AntCarrier);
    // Only once: a second retirement is refused and asks nobody.
    EXPECT_FALSE(scene->Context().RetireCandyBody(body, CandyRemovalReason::Hazard));
    EXPECT_EQ(holders[0]->heard.size(), 1u);
}

// Retiring a half succeeds, yet unlike a whole candy it sends the holders nothing.
TEST_F(GameSceneHolders, ARetiredHalfAsksNoHolder) {
    scene->Bodies().twoParts = true;
    scene->Bodies().leftHalf = scene->CreateSplitHalfBody(10, 0, CandyBody::LeftHalfRole);
    scene->Bodies().rightHalf = scene->CreateSplitHalfBody(20, 0, CandyBody::RightHalfRole);
    scene->InstallSplitCandyState();
    ASSERT_TRUE(scene->Context().RetireCandyBody(
        scene->Bodies().candies[0]->Lifecycle.Split()->leftHalf->body, CandyRemovalReason::OffScreen));
    for (const auto& holder : holders) EXPECT_TRUE(holder->heard.empty());
}

TEST_F(GameSceneHolders, ATransportReleaseKeepsGravityOffWhileTheCandyIsStillHeld) {
    ConstrainedPoint& point = *scene->Bodies().candies[0]->WholeBody->Point;
    scene->Bodies().candies[0]->Lifecycle.Attachments.InLantern = true;
    // The empty snapshot is why all three flags are recorded as false. InLantern is still set on
    // the candy itself, and that keeps gravity off after the release.
    scene->Context().ReleaseTransportAttachments({}, point);
    EXPECT_TRUE(point.disableGravity);
    using Heard = RecordingHolder::Heard;
    EXPECT_EQ(holders[0]->heard,
              (std::vector<Heard>{{&point, false, false, false, CandyLetGo::EnteredTransport}}));
    // With the lantern flag cleared nothing holds the candy any more, so the second release leaves
    // gravity on. Both releases notify the holders, which is why the second recorder lists two
    // entries in call order.
    scene->Bodies().candies[0]->Lifecycle.Attachments.InLantern = false;
    scene->Context().ReleaseCaptureAttachments({}, point);
    EXPECT_FALSE(point.disableGravity);
    EXPECT_EQ(holders[1]->heard,
              (std::vector<Heard>{{&point, false, false, false, CandyLetGo::EnteredTransport},
                                  {&point, false, false, false, CandyLetGo::EnteredLantern}}));
}

// The hash is the value itself, so 3 hashes to 3, and the text form is matched exactly, spaces
// included.
TEST(GameSceneButtonId, EqualByValueAndHashedToIt) {
    EXPECT_EQ(GameSceneButtonId{3}, GameSceneButtonId{3});
    EXPECT_EQ(std::hash<GameSceneButtonId>{}(GameSceneButtonId{3}), 3u);
    EXPECT_EQ(GameSceneButtonId{3}.ToString(), "GameSceneButtonId { Value = 3 }");
}

}  // namespace
}  // namespace corvx

// Tests of the candy model: capabilities and views, the lifecycle's transitions and detach records,
// the attachments, the context's pictures and the candy-to-candy contacts.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "game/CandyAttachments.h"
#include "game/CandyBody.h"
#include "game/CandyCollision.h"
#include "game/CandyContext.h"
#include "game/CandyDecisions.h"
#include "game/CandyLifecycle.h"
#include "game/CandyTransportSession.h"
#include "game/SplitCandyState.h"
#include "mechanisms/bombs/BombMechanism.h"
#include "mechanisms/night/LightBulbLoader.h"
#include "physics/ActivePhysicsConstants.h"
#include "visual/BaseElement.h"

namespace corvx {
namespace {

// A stand-in for a level object whose class comes with the mechanisms: the candy model only keeps it
// by identity, so the tests never look inside.
template <typename T>
std::shared_ptr<T> Handle() {
    // The aliasing constructor shares the int's ownership but stores the cast address, so the int
    // is freed as an int and no destructor of T runs. The pointer may be compared and copied but
    // never dereferenced. Handles that are alive together have different addresses, which is what
    // the identity checks rely on.
    auto owner = std::make_shared<int>(0);
    return std::shared_ptr<T>(owner, reinterpret_cast<T*>(owner.get()));
}

// A real object rather than a Handle, because carrying a candy calls Velocity() on its carrier.
// The fixed velocity keeps the carried positions easy to work out by hand.
struct FakeAntCarrier : IAntCarrier {
    Vector velocity{30.0f, -10.0f};
    Vector Velocity() const override { return velocity; }
};

// Only the current position is set; the point's previous position and velocity keep their
// defaults. Without a CandyContext the body has no owner yet.
std::shared_ptr<CandyBody> MakeBody(Vector pos = {0.0f, 0.0f}, int role = CandyBody::WholeRole) {
    auto point = std::make_shared<ConstrainedPoint>();
    point->pos = pos;
    return std::make_shared<CandyBody>(point, std::make_shared<BaseElement>(), role);
}

// Returns a shared pointer because transport sessions are built from one. They refer to the candy
// weakly, so a test has to hold this pointer for as long as it uses the session.
std::shared_ptr<CandyContext> MakeCandy(Vector pos = {0.0f, 0.0f}) {
    return std::make_shared<CandyContext>(MakeBody(pos));
}

// Each call makes new halves with their own points and pictures, so a second split never shares
// bodies with the first.
std::shared_ptr<SplitCandyState> MakeSplit() {
    return std::make_shared<SplitCandyState>(
        std::make_shared<CandyHalf>(MakeBody({}, CandyBody::LeftHalfRole)),
        std::make_shared<CandyHalf>(MakeBody({}, CandyBody::RightHalfRole)));
}

// ---- Capabilities and views

TEST(CandyCapabilitiesTest, PresetsHaveTheirFlags) {
    // These references outlive the temporary pointers they come from, so they depend on the
    // presets being kept alive elsewhere and not built afresh on each call.
    const CandyCapabilities& candy = *CandyCapabilities::Candy();
    const CandyCapabilities& bulb = *LightBulbLoader::Capabilities();
    const CandyCapabilities& axe = *BombMechanism::Capabilities();
    // Sixteen set bits, one for each of the sixteen flags that the two bulb checks below name
    // between them. A new flag changes this number.
    EXPECT_EQ(candy.Bits(), 0xFFFFu);
    // Joined with &&, so one missing flag fails the check. The eight flags here and the eight in
    // the next check cover the whole set, leaving no bulb flag untested.
    EXPECT_TRUE(bulb.CanBeGrabbedByMouse && bulb.CanBeGrabbedByHand && bulb.CanEnterTransport &&
                bulb.CanBindRocket && bulb.CanAttachAnts && bulb.CanCollideWithCandyBodies &&
                bulb.CanFloatInWater && bulb.CanBeDraggedBySnail);
    // Joined with ||, so a single flag that is wrongly on fails the check.
    EXPECT_FALSE(bulb.CanCollectStars || bulb.CanOpenMouth || bulb.CanBeEaten ||
                 bulb.CanLoseLevelWhenOffScreen || bulb.CanBeGrabbedBySpider || bulb.CanEnterLantern ||
                 bulb.CanBeBrokenByHazards || bulb.CanRotateWithRopes);
    // A default-constructed set has every flag off. Comparing whole objects after switching on
    // three flags therefore also catches a fourth one that is on by mistake.
    CandyCapabilities axeExpected;
    axeExpected.CanEnterTransport = axeExpected.CanBindRocket = axeExpected.CanRotateWithRopes = true;
    EXPECT_EQ(axe, axeExpected);
    // Shared objects: the same preset each time.
    EXPECT_EQ(CandyCapabilities::Candy().get(), CandyCapabilities::Candy().get());
}

TEST(CandyCapabilitiesTest, ValueEqualityHashAndTextForm) {
    const CandyCapabilities copy = *CandyCapabilities::Candy();
    EXPECT_EQ(copy, *CandyCapabilities::Candy());
    EXPECT_NE(copy, *LightBulbLoader::Capabilities());
    // Equal values must hash equally, or an unordered set would keep duplicates of the same
    // preset.
    std::hash<CandyCapabilities> hash;
    EXPECT_EQ(hash(copy), hash(*CandyCapabilities::Candy()));
    std::unordered_set<CandyCapabilities> set{copy, *CandyCapabilities::Candy(),
                                              *BombMechanism::Capabilities()};
    // Three values go in, but the copy and the candy preset are equal and collapse into one, so
    // two remain.
    EXPECT_EQ(set.size(), 2u);
    const std::string text = BombMechanism::Capabilities()->ToString();
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    // The text pins the order of the flags as well as their values.
    EXPECT_EQ(text.rfind("CandyCapabilities { CanCollectStars = False, CanOpenMouth = False, ", 0), 0u);
    EXPECT_NE(text.find("CanEnterTransport = True, CanBindRocket = True, CanAttachAnts = False"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with(", CanRotateWithRopes = True }")) << text;
}

TEST(CandyViewTest, EffectiveCapabilitiesEqualityAndText) {
    // Null capabilities mean "an ordinary candy": the view falls back to the candy preset when
    // asked what it can do.
    const CandyView none{{1.5f, -2.0f}, nullptr};
    EXPECT_EQ(none.EffectiveCapabilities(), *CandyCapabilities::Candy());
    EXPECT_TRUE(none.CanOpenMouth());
    const CandyView bulb{{1.5f, -2.0f}, LightBulbLoader::Capabilities()};
    EXPECT_FALSE(bulb.CanOpenMouth());
    EXPECT_NE(none, bulb);
    // The capabilities are compared by value: a separate copy of the bulb preset still gives an
    // equal view.
    EXPECT_EQ(bulb, (CandyView{{1.5f, -2.0f},
                               std::make_shared<CandyCapabilities>(*LightBulbLoader::Capabilities())}));
    // The fallback plays no part in equality. A view with null and a view with the explicit candy
    // preset behave alike but are still different values.
    EXPECT_NE(none, (CandyView{{1.5f, -2.0f}, CandyCapabilities::Candy()}));
    const std::string text = none.ToString();
    // Null capabilities print as nothing between "Capabilities = " and the comma, while the
    // effective ones are written out in full. Whole numbers lose their decimals, so -2.0 becomes
    // -2.
    EXPECT_EQ(
        text.rfind("CandyView { Position = Vector(x=1.5,y=-2), Capabilities = , EffectiveCapabilities = "
                   "CandyCapabilities { ",
                   0),
        0u);
    EXPECT_TRUE(
        text.ends_with("CanBeDraggedBySnail = True, CanRotateWithRopes = True }, CanOpenMouth = True }"))
        << text;
}

TEST(CandyOutcomeViewTest, TextFormLeavesAnAbsentReasonEmpty) {
    // A candy that is still in play has no removal reason, and the text form has to cope with the
    // empty optional.
    const CandyOutcomeView playing{CandyPresence::Present, std::nullopt, true, false};
    EXPECT_EQ(playing.ToString(),
              "CandyOutcomeView { Presence = Present, RemovalReason = , CanBeEaten = True, "
              "HasFailedSplitHalf = False }");
    const CandyOutcomeView eaten{CandyPresence::Removed, CandyRemovalReason::Eaten, true, false};
    EXPECT_EQ(eaten.ToString(),
              "CandyOutcomeView { Presence = Removed, RemovalReason = Eaten, CanBeEaten = True, "
              "HasFailedSplitHalf = "
              "False }");
    EXPECT_NE(playing, eaten);
}

// ---- Decisions

TEST(CandyDecisionsTest, MouthOpensOnlyForACandyStrictlyWithinReach) {
    // Its distance from the mouth at (0, 0) equals the reach of 100, and the comparison is strict,
    // so this one does not count.
    const CandyView atEdge{{100.0f, 0.0f}, nullptr};
    const CandyView inside{{99.9f, 0.0f}, nullptr};
    // Well within reach at a distance of 10, but a bulb's capabilities do not let it open the
    // mouth, so distance alone must not decide.
    const CandyView bulbInside{{10.0f, 0.0f}, LightBulbLoader::Capabilities()};
    EXPECT_FALSE(CandyDecisions::ShouldOpenMouth({}, 0.0f, 0.0f, 100.0f));
    std::vector<CandyView> views{atEdge, bulbInside};
    EXPECT_FALSE(CandyDecisions::ShouldOpenMouth(views, 0.0f, 0.0f, 100.0f));
    views.push_back(inside);
    // One qualifying candy is enough; the two before it in the list do not block it.
    EXPECT_TRUE(CandyDecisions::ShouldOpenMouth(views, 0.0f, 0.0f, 100.0f));
}

TEST(CandyDecisionsTest, AllEaten) {
    const CandyOutcomeView eaten{CandyPresence::Removed, CandyRemovalReason::Eaten, true, false};
    const CandyOutcomeView hazard{CandyPresence::Removed, CandyRemovalReason::Hazard, true, false};
    // This outcome cannot be eaten, so AllEaten passes over it although it is still present.
    const CandyOutcomeView bulb{CandyPresence::Present, std::nullopt, false, false};
    // An empty list is not a win, yet a list holding nothing but uneatable objects is, as the
    // check on the bulb alone shows. A rewrite as a plain "all of" would turn the empty case true.
    EXPECT_FALSE(CandyDecisions::AllEaten({}));
    EXPECT_FALSE(CandyDecisions::AllEaten(std::vector{hazard}));
    EXPECT_TRUE(CandyDecisions::AllEaten(std::vector{bulb}));
    EXPECT_TRUE(CandyDecisions::AllEaten(std::vector{eaten, bulb}));
    // A candy lost to a hazard is removed but not eaten, and one such candy spoils the result
    // however many others were eaten.
    EXPECT_FALSE(CandyDecisions::AllEaten(std::vector{eaten, hazard}));
}

TEST(CandyBodyEligibilityTest, HalvesStayOutOfPurposesTwelveToTwenty) {
    // The range runs past both ends of 12 to 20, so that 11, 12, 20 and 21 are all tried and an
    // off-by-one at either border shows up.
    for (int purpose = 0; purpose <= 25; ++purpose) {
        EXPECT_TRUE(CandyBodyEligibility::Allows(CandyBody::WholeRole, purpose));
        const bool half = purpose < 12 || purpose > 20;
        EXPECT_EQ(CandyBodyEligibility::Allows(CandyBody::LeftHalfRole, purpose), half) << purpose;
        EXPECT_EQ(CandyBodyEligibility::Allows(CandyBody::RightHalfRole, purpose), half) << purpose;
    }
}

// ---- Lifecycle

// Every transition of the presence machine, from every state: the row's operation answers true and
// moves to the row's state; every other operation answers false, never throws and changes nothing.
TEST(CandyLifecycleTest, TransitionTable) {
    // An unscoped enum, so the trace message prints the operation as its number: 0 for BeginSplit
    // up to 4 for Remove.
    enum Op { BeginSplit, CompleteMerge, Hide, CompleteTransport, Remove };
    // Four states times five operations make twenty rows, of which five apply. A new state or
    // operation needs its own rows, since nothing here checks that the table is complete.
    const struct {
        CandyPresence from;
        Op op;
        bool applies;
        CandyPresence to;
    } rows[] = {
        {CandyPresence::Present, BeginSplit, true, CandyPresence::Split},
        {CandyPresence::Present, CompleteMerge, false, CandyPresence::Present},
        {CandyPresence::Present, Hide, true, CandyPresence::Hidden},
        {CandyPresence::Present, CompleteTransport, false, CandyPresence::Present},
        {CandyPresence::Present, Remove, true, CandyPresence::Removed},
        {CandyPresence::Split, BeginSplit, false, CandyPresence::Split},
        {CandyPresence::Split, CompleteMerge, true, CandyPresence::Present},
        {CandyPresence::Split, Hide, false, CandyPresence::Split},
        {CandyPresence::Split, CompleteTransport, false, CandyPresence::Split},
        {CandyPresence::Split, Remove, false, CandyPresence::Split},
        {CandyPresence::Hidden, BeginSplit, false, CandyPresence::Hidden},
        {CandyPresence::Hidden, CompleteMerge, false, CandyPresence::Hidden},
        {CandyPresence::Hidden, Hide, false, CandyPresence::Hidden},
        {CandyPresence::Hidden, CompleteTransport, true, CandyPresence::Present},
        {CandyPresence::Hidden, Remove, false, CandyPresence::Hidden},
        {CandyPresence::Removed, BeginSplit, false, CandyPresence::Removed},
        {CandyPresence::Removed, CompleteMerge, false, CandyPresence::Removed},
        {CandyPresence::Removed, Hide, false, CandyPresence::Removed},
        {CandyPresence::Removed, CompleteTransport, false, CandyPresence::Removed},
        {CandyPresence::Removed, Remove, false, CandyPresence::Removed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << ToString(row.from) << " op " << row.op);
        // A new candy for each row, because an operation that applies changes the state and would
        // spoil the start of the next row.
        auto candy = MakeCandy();
        CandyLifecycle& life = candy->Lifecycle;
        // Kept outside the switch because the Hidden rows need the same session twice: once to
        // hide the candy and once to bring it back.
        auto trip = std::make_shared<CandyTransportSession>(candy, nullptr, nullptr, 0, 0.0f);
        std::optional<CandyAttachmentSnapshot> snapshot;
        auto split = MakeSplit();
        switch (row.from) {
            case CandyPresence::Split:
                ASSERT_TRUE(candy->TryBeginSplit(split));
                // The merge has to be under way before the CompleteMerge row can succeed; a split
                // that has not begun merging refuses to complete. The other Split rows must give
                // their results with a merge running too.
                ASSERT_TRUE(split->TryBeginMerge(10.0f));
                break;
            case CandyPresence::Hidden:
                ASSERT_TRUE(life.TryHide(trip, snapshot));
                break;
            case CandyPresence::Removed:
                ASSERT_TRUE(life.TryRemove(CandyRemovalReason::Hazard, snapshot));
                break;
            case CandyPresence::Present:
                break;
        }
        // Filled on purpose, so that a refused Hide or Remove can be seen to empty it. Starting
        // from an empty optional, the check at the end of the loop would prove nothing.
        snapshot = CandyAttachmentSnapshot{};
        bool result = false;
        EXPECT_NO_THROW({
            switch (row.op) {
                case BeginSplit:
                    result = life.TryBeginSplit(MakeSplit());
                    break;
                case CompleteMerge:
                    result = life.TryCompleteMerge();
                    break;
                case Hide:
                    // A session of its own rather than the one used for the setup, so the Hidden
                    // row shows that a second trip is refused while the first is running.
                    result = life.TryHide(
                        std::make_shared<CandyTransportSession>(candy, nullptr, nullptr, 0, 0.0f), snapshot);
                    break;
                case CompleteTransport:
                    result = life.TryCompleteTransport(trip.get());
                    break;
                case Remove:
                    result = life.TryRemove(CandyRemovalReason::Spider, snapshot);
                    break;
            }
        });
        EXPECT_EQ(result, row.applies);
        EXPECT_EQ(life.Presence(), row.to);
        // A refusal must clear the output, or a caller could act on a record left from an earlier
        // call and detach things a second time.
        if (!row.applies && (row.op == Hide || row.op == Remove)) {
            EXPECT_FALSE(snapshot.has_value());
        }
    }
}

TEST(CandyLifecycleTest, TryOperationsRefuseNoneArguments) {
    auto candy = MakeCandy();
    CandyLifecycle& life = candy->Lifecycle;
    // Holds a value beforehand so that the refused TryHide below can be seen to reset it.
    std::optional<CandyAttachmentSnapshot> snapshot = CandyAttachmentSnapshot{};
    EXPECT_FALSE(life.TryBeginSplit(nullptr));
    // The context has its own entry point for splitting, which also hands the halves to the
    // context, so its null check is tested apart from the lifecycle's.
    EXPECT_FALSE(candy->TryBeginSplit(nullptr));
    EXPECT_FALSE(life.TryHide(nullptr, snapshot));
    EXPECT_FALSE(snapshot.has_value());
    EXPECT_FALSE(life.TryCompleteTransport(nullptr));
    EXPECT_FALSE(life.Attachments.BindRocket(nullptr));
    EXPECT_FALSE(life.Attachments.TryReleaseRocket(nullptr));
    EXPECT_FALSE(life.Attachments.BeginAntCarry(nullptr, 1.0f, 2.0f, 0.3f, 0.01f));
    EXPECT_EQ(life.Presence(), CandyPresence::Present);
    // New wings are not flying, so there is nothing to break.
    CandyFlight flight;
    EXPECT_FALSE(flight.TryBreak());
}

TEST(CandyLifecycleTest, RemovalIsFinalAndRemembersItsReason) {
    auto candy = MakeCandy();
    std::optional<CandyAttachmentSnapshot> snapshot;
    ASSERT_TRUE(candy->Lifecycle.TryRemove(CandyRemovalReason::OffScreen, snapshot));
    // The second removal is refused and its reason dropped: the candy stays OffScreen and can
    // never turn into an eaten one.
    EXPECT_FALSE(candy->Lifecycle.TryRemove(CandyRemovalReason::Eaten, snapshot));
    EXPECT_EQ(candy->Lifecycle.RemovalReason(), CandyRemovalReason::OffScreen);
    EXPECT_TRUE(candy->Lifecycle.ActiveBodies().empty());
    // CanBeEaten stays true after the removal, since it tells what the candy is and not what
    // became of it. AllEaten needs that to count a lost candy against the player.
    EXPECT_EQ(candy->ToOutcomeView(),
              (CandyOutcomeView{CandyPresence::Removed, CandyRemovalReason::OffScreen, true, false}));
}

TEST(CandyLifecycleTest, TransportEndsOnlyWithTheTripThatStartedIt) {
    auto candy = MakeCandy();
    auto sock = Handle<ITeleportHat>();
    auto trip = CandyTransportSession::ForSock(candy, sock, 42.0f);
    EXPECT_EQ(trip->Kind, CandyTransportSession::SockKind);
    EXPECT_EQ(trip->Sock, sock);
    EXPECT_EQ(trip->Tube, nullptr);
    EXPECT_EQ(trip->ExitSpeed, 42.0f);
    // The session refers to the candy weakly, so holding a session does not keep its candy alive.
    EXPECT_EQ(trip->Candy.lock(), candy);
    std::optional<CandyAttachmentSnapshot> snapshot;
    ASSERT_TRUE(candy->Lifecycle.TryHide(trip, snapshot));
    EXPECT_TRUE(candy->Lifecycle.IsGravitySuppressed());
    // Built from the same candy, hat and speed, yet refused: the trip is recognised by its address
    // and not by its contents. A late end of some other trip therefore cannot bring the candy back
    // early.
    auto other = CandyTransportSession::ForSock(candy, sock, 42.0f);
    EXPECT_FALSE(candy->Lifecycle.TryCompleteTransport(other.get()));
    EXPECT_EQ(candy->Lifecycle.Presence(), CandyPresence::Hidden);
    EXPECT_TRUE(candy->Lifecycle.TryCompleteTransport(trip.get()));
    // The finished session is let go, so the next trip starts from a clean state.
    EXPECT_EQ(candy->Lifecycle.Transport(), nullptr);
}

TEST(CandyLifecycleTest, ACandyInALanternCannotBeHidden) {
    auto candy = MakeCandy();
    candy->Lifecycle.Attachments.CaptureInLantern();
    std::optional<CandyAttachmentSnapshot> snapshot;
    // The presence is still Present here; the lantern alone rules transport out. The query and
    // TryHide have to agree on this.
    EXPECT_FALSE(candy->Lifecycle.CanEnterTransport());
    EXPECT_FALSE(candy->Lifecycle.TryHide(CandyTransportSession::ForSock(candy, nullptr, 0.0f), snapshot));
    EXPECT_FALSE(snapshot.has_value());
    EXPECT_EQ(candy->Lifecycle.Presence(), CandyPresence::Present);
}

// ---- Detach records

TEST(CandyAttachmentsTest, DetachAllRecordsExactlyWhatWasAttached) {
    // The three attachments are shared by all the cases, which works because a candy only stores
    // the pointers and drops them when it detaches.
    const auto rocket = Handle<ICandyRocket>();
    const auto hand = Handle<ICandyHand>();
    const auto ants = std::make_shared<FakeAntCarrier>();
    const struct {
        bool rocket, ants, hand, lantern;
    } cases[] = {{false, false, false, false}, {true, false, false, false}, {false, true, false, false},
                 {false, false, true, false},  {false, false, false, true}, {true, true, true, false},
                 {false, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rocket << c.ants << c.hand << c.lantern);
        auto candy = MakeCandy();
        CandyAttachments& a = candy->Lifecycle.Attachments;
        // The lantern has to come first: capturing detaches whatever is attached already, so a
        // later capture would leave nothing for the removal to record. Ants and a hand set
        // afterwards stay, as the last case needs.
        if (c.lantern) a.CaptureInLantern();
        if (c.rocket) a.BindRocket(rocket);
        if (c.ants) a.BeginAntCarry(ants, 5.0f, 6.0f, 0.3f, 0.01f);
        if (c.hand) a.Hand = hand;
        std::optional<CandyAttachmentSnapshot> snapshot;
        ASSERT_TRUE(candy->Lifecycle.TryRemove(CandyRemovalReason::Hazard, snapshot));
        ASSERT_TRUE(snapshot.has_value());
        // The record is the only trace of the attachments once they are cleared, so it must name
        // each one that was there and leave the others null.
        EXPECT_EQ(*snapshot, (CandyAttachmentSnapshot{c.rocket ? rocket : nullptr, c.ants ? ants : nullptr,
                                                      c.hand ? hand : nullptr, c.lantern}));
        EXPECT_EQ(a.Rocket, nullptr);
        EXPECT_EQ(a.AntCarrier, nullptr);
        // A full detach forgets the last ant segment at once, whereas a plain drop from the
        // carrier remembers it until the cooldown ends.
        EXPECT_EQ(a.LastAntSegment, nullptr);
        EXPECT_EQ(a.Hand, nullptr);
        EXPECT_FALSE(a.InLantern);
    }
}

TEST(CandyAttachmentsTest, TransportDetachKeepsTheRocketAndTheLantern) {
    auto candy = MakeCandy();
    CandyAttachments& a = candy->Lifecycle.Attachments;
    const auto rocket = Handle<ICandyRocket>();
    const auto hand = Handle<ICandyHand>();
    const auto ants = std::make_shared<FakeAntCarrier>();
    a.BindRocket(rocket);
    a.BeginAntCarry(ants, 1.0f, 2.0f, 0.3f, 0.01f);
    a.Hand = hand;
    // Set by hand, as attaching alone would not show that hiding clears it.
    a.ReleasedFromAnts = true;
    std::optional<CandyAttachmentSnapshot> snapshot;
    ASSERT_TRUE(candy->Lifecycle.TryHide(CandyTransportSession::ForSock(candy, nullptr, 0.0f), snapshot));
    // The rocket is missing from the record because it stays bound through the trip. Listing it
    // would tell the caller that it had been detached.
    EXPECT_EQ(*snapshot, (CandyAttachmentSnapshot{nullptr, ants, hand, false}));
    EXPECT_EQ(a.Rocket, rocket);
    EXPECT_EQ(a.Hand, nullptr);
    EXPECT_EQ(a.AntCarrier, nullptr);
    EXPECT_FALSE(a.ReleasedFromAnts);
    // The carried position started at (1, 2) and goes back to zero, so no old position is left for
    // the next carry.
    EXPECT_EQ(a.CarriedPosition, (Vector{0.0f, 0.0f}));
}

TEST(CandyAttachmentsTest, LanternCaptureRecordsTheOthersAndHoldsTheCandy) {
    CandyAttachments a;
    const auto rocket = Handle<ICandyRocket>();
    a.BindRocket(rocket);
    EXPECT_TRUE(a.SuppressGravity());
    // The record describes the moment before the capture, which is why its lantern flag is false
    // although InLantern is true afterwards.
    const CandyAttachmentSnapshot snapshot = a.CaptureInLantern();
    EXPECT_EQ(snapshot, (CandyAttachmentSnapshot{rocket, nullptr, nullptr, false}));
    EXPECT_TRUE(a.InLantern);
    EXPECT_FALSE(a.HasActiveRocket());
    // Gravity was held off by the rocket before and is now held off by the lantern; the rocket's
    // loss must not let the candy fall.
    EXPECT_TRUE(a.SuppressGravity());
}

TEST(CandyAttachmentsTest, OnlyTheBoundRocketIsReleased) {
    CandyAttachments a;
    const auto first = Handle<ICandyRocket>();
    const auto second = Handle<ICandyRocket>();
    EXPECT_TRUE(a.BindRocket(first));
    // A second rocket replaces the first without a release in between, and binding still answers
    // true.
    EXPECT_TRUE(a.BindRocket(second));
    // The replaced rocket may still ask to be released later. Comparing it with the bound one
    // keeps that request from freeing the candy from the second rocket.
    EXPECT_FALSE(a.TryReleaseRocket(first.get()));
    EXPECT_EQ(a.Rocket, second);
    EXPECT_TRUE(a.TryReleaseRocket(second.get()));
    EXPECT_FALSE(a.HasActiveRocket());
}

TEST(CandyAttachmentsTest, AntsCarryAndTheCooldownEndsOnceAfterTheDrop) {
    CandyAttachments a;
    auto ants = std::make_shared<FakeAntCarrier>();
    // The candy starts at (100, 50) with a cooldown of 0.3 and a carry time that begins at 0.01,
    // not at zero.
    ASSERT_TRUE(a.BeginAntCarry(ants, 100.0f, 50.0f, 0.3f, 0.01f));
    // Half a second at velocity (30, -10) adds (15, -5), giving (115, 45), and the carry time
    // becomes 0.01 + 0.5 = 0.51.
    a.AdvanceAntCarry(0.5f);
    EXPECT_FLOAT_EQ(a.CarryTime, 0.51f);
    EXPECT_EQ(a.CarriedPosition, (Vector{115.0f, 45.0f}));
    // While the candy is on a carrier the cooldown stands still.
    EXPECT_FALSE(a.AdvanceAntCooldown(1.0f));
    EXPECT_FLOAT_EQ(a.AntCooldown, 0.3f);
    // Clearing the carrier is the drop; the cooldown runs from here. The first step leaves 0.3 -
    // 0.2 = 0.1 and answers false, the second passes zero, answers true and forgets the segment,
    // and the third has nothing left to end.
    a.AntCarrier.reset();
    EXPECT_FALSE(a.AdvanceAntCooldown(0.2f));
    EXPECT_EQ(a.LastAntSegment, ants);
    EXPECT_TRUE(a.AdvanceAntCooldown(0.2f));
    EXPECT_EQ(a.LastAntSegment, nullptr);
    EXPECT_FALSE(a.AdvanceAntCooldown(0.2f));
    a.AdvanceAntCarry(1.0f);  // no carrier: nothing moves
    EXPECT_EQ(a.CarriedPosition, (Vector{115.0f, 45.0f}));
}

// ---- The context and its pictures

TEST(CandyContextTest, ConstructionOwnsTheBody) {
    auto body =
        std::make_shared<CandyBody>(std::make_shared<ConstrainedPoint>(), std::make_shared<BaseElement>());
    // Built on the stack, so the constructor must manage without a shared pointer to the context.
    CandyContext context(body);
    EXPECT_EQ(body->Owner, &context);
    EXPECT_EQ(context.Capabilities, CandyCapabilities::Candy());
    EXPECT_EQ(context.Lifecycle.Presence(), CandyPresence::Present);
    EXPECT_EQ(context.Lifecycle.ActiveBodies(), (std::vector<std::shared_ptr<CandyBody>>{body}));
    EXPECT_FALSE(context.Numbered);
    EXPECT_FALSE(context.selfDrawn);
}

TEST(CandyContextTest, HandCatchScaleAndVisuals) {
    auto candy = MakeCandy();
    CandyBody& body = *candy->WholeBody;
    // With no main picture the hand uses the scale 0.9; a main picture of its own changes that to
    // 0.71.
    EXPECT_FLOAT_EQ(candy->HandCatchScale(), 0.9f);
    body.Main = std::make_shared<BaseElement>();
    body.RightHalf = std::make_shared<BaseElement>();
    EXPECT_FLOAT_EQ(candy->HandCatchScale(), 0.71f);
    // The order is fixed: the whole picture, then main, then right half. The child list below is
    // the same without the whole picture.
    EXPECT_EQ(candy->HandCatchVisuals(),
              (std::vector<std::shared_ptr<BaseElement>>{body.Visual, body.Main, body.RightHalf}));
    EXPECT_EQ(candy->TransformChildVisuals(),
              (std::vector<std::shared_ptr<BaseElement>>{body.Main, body.RightHalf}));
    // An axe, bomb or bulb: its main picture is the object itself.
    body.Main = body.Visual;
    // With main and whole being one element, the lists must not name it twice: it appears once for
    // the hand and not at all as its own child, and the scale goes back to 0.9.
    body.RightHalf = nullptr;
    EXPECT_FLOAT_EQ(candy->HandCatchScale(), 0.9f);
    EXPECT_EQ(candy->HandCatchVisuals(), (std::vector<std::shared_ptr<BaseElement>>{body.Visual}));
    EXPECT_TRUE(candy->TransformChildVisuals().empty());
}

TEST(CandyContextTest, InteractionRotationOnlyForBodiesThatTurnWithRopes) {
    auto candy = MakeCandy();
    candy->WholeBody->Visual->rotation = 30.0f;
    // The angle comes from the whole picture only while there is no main one. Once main exists its
    // 12 degrees win over the 30, and without the rope-turning capability the answer is 0 whatever
    // the pictures show.
    EXPECT_EQ(candy->InteractionRotation(), 30.0f);
    candy->WholeBody->Main = std::make_shared<BaseElement>();
    candy->WholeBody->Main->rotation = 12.0f;
    EXPECT_EQ(candy->InteractionRotation(), 12.0f);
    candy->Capabilities = LightBulbLoader::Capabilities();
    EXPECT_EQ(candy->InteractionRotation(), 0.0f);
}

TEST(CandyContextTest, SplittingGivesTheHalvesToTheContextAndTheirBodiesBecomeActive) {
    auto candy = MakeCandy();
    auto split = MakeSplit();
    // Goes through the context rather than the lifecycle, because it is the context that makes
    // itself the owner of both halves.
    ASSERT_TRUE(candy->TryBeginSplit(split));
    EXPECT_EQ(split->leftHalf->body->Owner, candy.get());
    EXPECT_EQ(split->rightHalf->body->Owner, candy.get());
    // The whole body drops out of the active list while the candy is split; the halves take its
    // place, left before right.
    EXPECT_EQ(candy->Lifecycle.ActiveBodies(),
              (std::vector<std::shared_ptr<CandyBody>>{split->leftHalf->body, split->rightHalf->body}));
    EXPECT_FALSE(candy->ToOutcomeView().HasFailedSplitHalf);
    // Losing a half leaves the candy in the Split state. The loss shows only in the shorter body
    // list and in HasFailedSplitHalf.
    ASSERT_TRUE(split->rightHalf->TryRemove(CandyRemovalReason::Hazard));
    EXPECT_EQ(candy->Lifecycle.ActiveBodies(),
              (std::vector<std::shared_ptr<CandyBody>>{split->leftHalf->body}));
    EXPECT_TRUE(candy->ToOutcomeView().HasFailedSplitHalf);
    std::optional<CandyAttachmentSnapshot> snapshot;
    // A split candy cannot be removed as a whole, even with one half already gone, so callers have
    // to remove the halves themselves.
    EXPECT_FALSE(candy->Lifecycle.TryRemove(CandyRemovalReason::Hazard, snapshot));
}

TEST(CandyContextTest, AntsAttachOnlyToPresentCandiesThatTakeThem) {
    auto candy = MakeCandy();
    EXPECT_TRUE(candy->IsAntAttachable());
    // The bomb preset has no ant capability, so a candy that is present is still refused.
    candy->Capabilities = BombMechanism::Capabilities();
    EXPECT_FALSE(candy->IsAntAttachable());
    candy->Capabilities = CandyCapabilities::Candy();
    std::optional<CandyAttachmentSnapshot> snapshot;
    candy->Lifecycle.TryHide(CandyTransportSession::ForSock(candy, nullptr, 0.0f), snapshot);
    EXPECT_FALSE(candy->IsAntAttachable());
}

TEST(CandyContextTest, FlyingAndBreakingWings) {
    auto candy = MakeCandy();
    EXPECT_FALSE(candy->IsFlying());
    candy->Flight = std::make_shared<CandyFlight>();
    candy->Flight->isFlying = true;
    // Set so that breaking the wings can be seen to clear it along with the flying flag. The
    // flight object itself stays, and a second break finds nothing to do.
    candy->Flight->blocked = true;
    EXPECT_TRUE(candy->IsFlying());
    EXPECT_TRUE(candy->Flight->TryBreak());
    EXPECT_FALSE(candy->IsFlying());
    EXPECT_FALSE(candy->Flight->blocked);
    EXPECT_FALSE(candy->Flight->TryBreak());
}

TEST(CandyBodyTest, ViewCarriesThePositionAndTheOwnersCapabilities) {
    auto body = MakeBody({3.0f, 4.0f});
    // Without an owner the view carries null capabilities, which a view reads as an ordinary
    // candy.
    EXPECT_EQ(body->ToView(), (CandyView{{3.0f, 4.0f}, nullptr}));
    CandyContext context(body);
    context.Capabilities = LightBulbLoader::Capabilities();
    EXPECT_EQ(body->ToView(), (CandyView{{3.0f, 4.0f}, LightBulbLoader::Capabilities()}));
}

// ---- Candy against candy

TEST(CandyCollisionTest, CollisionRadiusAndPairDistanceInBothModels) {
    auto a = MakeCandy();
    auto b = MakeCandy();
    EXPECT_FLOAT_EQ(CandyContext::DefaultCandyCollisionRadius(), 51.2f);
    // Without distances of their own, two candies touch at the sum of their radii: 51.2 + 51.2 =
    // 102.4.
    EXPECT_FLOAT_EQ(CandyCollision::PairDistance(*a, *b), 102.4f);
    ActivePhysicsConstants::Configure(true, false);
    EXPECT_FLOAT_EQ(CandyContext::DefaultCandyCollisionRadius(), 48.0f);
    EXPECT_FLOAT_EQ(CandyCollision::PairDistance(*a, *b), 96.0f);
    a->pairDistance = 94.5f;   // a light bulb
    b->pairDistance = 108.0f;  // a bomb
    // When both have a distance of their own, the larger of 94.5 and 108 applies.
    EXPECT_EQ(CandyCollision::PairDistance(*a, *b), 108.0f);
    b->pairDistance.reset();
    // One explicit distance is enough to replace the default, even a smaller one: the result is
    // 94.5 and not the 96 that two default radii would give.
    EXPECT_EQ(CandyCollision::PairDistance(*a, *b), 94.5f);
}

TEST(CandyCollisionTest, OnlyPresentCandiesOutsideLanternsThatCollideTakePart) {
    EXPECT_FALSE(CandyCollision::ShouldParticipate(nullptr));
    auto candy = MakeCandy();
    EXPECT_TRUE(CandyCollision::ShouldParticipate(candy.get()));
    candy->Capabilities = BombMechanism::Capabilities();
    EXPECT_FALSE(CandyCollision::ShouldParticipate(candy.get()));
    candy->Capabilities = CandyCapabilities::Candy();
    // Sets the flag alone, so nothing but the lantern can be the cause of the refusal.
    candy->Lifecycle.Attachments.InLantern = true;
    EXPECT_FALSE(CandyCollision::ShouldParticipate(candy.get()));
}

TEST(CandyCollisionTest, NudgeImpulseWeighsTheMotionsOfTheLastStep) {
    ConstrainedPoint p1, p2;
    // The last step moved p1 by (-2, 2) and p2 by (1, -1). The impulse is p2's motion minus p1's,
    // (3, -3), weighted by 62.5 across and 75 down, which makes (187.5, -225).
    p1.pos = {10.0f, 10.0f};
    p1.prevPos = {12.0f, 8.0f};
    p2.pos = {0.0f, 0.0f};
    p2.prevPos = {-1.0f, 1.0f};
    EXPECT_EQ(CandyCollision::HtmlNudgeImpulse(p1, p2),
              (Vector{(2.0f + 1.0f) * 62.5f, (-2.0f - 1.0f) * 75.0f}));
}

TEST(CandyCollisionTest, SlowOverlapOnlySeparates) {
    ConstrainedPoint p1, p2;
    p1.pos = {60.0f, 0.0f};
    p2.pos = {0.0f, 0.0f};
    p1.prevPos = p1.pos;
    p2.prevPos = p2.pos;
    p1.v = {10.0f, 0.0f};  // overlap 40 × speed 10 = 400, below 2000
    CandyCollision::HandleCandyIntersection(p1, p2, 100.0f);
    // The overlap is 100 - 60 = 40 and each point gives way by half of it: p1 goes from 60 to 80
    // and p2 from 0 to -20.
    EXPECT_EQ(p1.pos, (Vector{80.0f, 0.0f}));
    EXPECT_EQ(p2.pos, (Vector{-20.0f, 0.0f}));
    EXPECT_EQ(p1.v, (Vector{10.0f, 0.0f}));
    // In the slow case neither the velocity nor the previous position is touched; only the current
    // positions move.
    EXPECT_EQ(p1.prevPos, (Vector{60.0f, 0.0f}));
    // Apart: nothing happens.
    CandyCollision::HandleCandyIntersection(p1, p2, 100.0f);
    // The gap is now 80 - (-20) = 100, exactly the pair distance, so touching without overlap
    // counts as apart.
    EXPECT_EQ(p1.pos, (Vector{80.0f, 0.0f}));
}

TEST(CandyCollisionTest, FastOverlapExchangesNormalVelocities) {
    ConstrainedPoint p1, p2;
    p1.pos = {60.0f, 0.0f};
    p2.pos = {0.0f, 0.0f};
    p1.v = {-100.0f, 5.0f};
    p2.v = {0.0f, 0.0f};  // overlap 40 × speed ~100 = 4000
    // The offset from p1 to p2 is divided by the pair distance of 100 and not by the real gap of
    // 60, so n has length 0.6. Each velocity is multiplied by n twice, hence the factor 0.36: p2
    // receives -36 from p1's -100, and p1 keeps 1.8 of its sideways 5.
    CandyCollision::HandleCandyIntersection(p1, p2, 100.0f);
    // n = (-0.6, 0): the normal parts are exchanged, scaled by |n|² = 0.36.
    EXPECT_FLOAT_EQ(p1.v.X, 0.0f);
    EXPECT_FLOAT_EQ(p1.v.Y, 5.0f * 0.36f);
    EXPECT_FLOAT_EQ(p2.v.X, -100.0f * 0.36f);
    EXPECT_FLOAT_EQ(p2.v.Y, 0.0f);
    EXPECT_EQ(p1.pos, (Vector{80.0f, 0.0f}));
    EXPECT_EQ(p2.pos, (Vector{-20.0f, 0.0f}));
    // The step is rebuilt from the new velocity: -36 / 60 = -0.6.
    EXPECT_FLOAT_EQ(p2.posDelta.X, p2.v.X / 60.0f);
    // The previous position is counted back from the separated position, -20 + 0.6 = -19.4, so the
    // push apart does not look like motion of its own.
    EXPECT_FLOAT_EQ(p2.prevPos.X, p2.pos.X - p2.v.X / 60.0f);
}

// ---- Split candies

TEST(SplitCandyStateTest, HalvesAreRemovedOnceAndNeverEaten) {
    auto split = MakeSplit();
    CandyHalf& left = *split->leftHalf;
    // Building the split state links each half back to it; a half needs that link to stop a merge
    // when it is removed.
    EXPECT_EQ(left.owner, split.get());
    // A half is never eaten by itself, so this reason is refused outright and the half stays
    // present for a later removal.
    EXPECT_FALSE(left.TryRemove(CandyRemovalReason::Eaten));
    EXPECT_TRUE(left.IsPresent());
    EXPECT_TRUE(left.TryRemove(CandyRemovalReason::Spider));
    EXPECT_FALSE(left.TryRemove(CandyRemovalReason::Hazard));
    // The first accepted reason stays; the refused Hazard does not overwrite it.
    EXPECT_EQ(left.removalReason, CandyRemovalReason::Spider);
    EXPECT_TRUE(left.IsFailed());
    EXPECT_EQ(split->SurvivingBodies(), (std::vector<std::shared_ptr<CandyBody>>{split->rightHalf->body}));
}

TEST(SplitCandyStateTest, MergeRunsToZeroAndStopsWhenAHalfIsRemoved) {
    ActivePhysicsConstants::Configure(true, false);
    EXPECT_EQ(SplitCandyState::MergeSpeed(), 600.0f);
    ActivePhysicsConstants::Configure(false, false);
    auto split = MakeSplit();
    // Before a merge begins, both advancing and completing are refused.
    EXPECT_FALSE(split->TryAdvanceMerge(200.0f, 0.016f));
    EXPECT_FALSE(split->TryCompleteMerge());
    ASSERT_TRUE(split->TryBeginMerge(6.0f));
    // A second start does not restart the merge: the length stays 6, as the 2.8 after the first
    // step confirms.
    EXPECT_FALSE(split->TryBeginMerge(1.0f));
    // Completing needs only a merge that has begun, not a length of zero, and it does not end the
    // merge here: the steps that follow still shorten it.
    EXPECT_TRUE(split->TryCompleteMerge());
    EXPECT_FALSE(split->TryAdvanceMerge(SplitCandyState::MergeSpeed(), 0.016f));
    // At a speed of 200 a step of 0.016 takes off 3.2, so 6 becomes 2.8. The next step would give
    // -0.4; the length stops at 0 and that step answers true.
    EXPECT_FLOAT_EQ(split->mergeLength, 2.8f);
    EXPECT_TRUE(split->TryAdvanceMerge(SplitCandyState::MergeSpeed(), 0.016f));
    EXPECT_EQ(split->mergeLength, 0.0f);

    ASSERT_TRUE(split->rightHalf->TryRemove(CandyRemovalReason::OffScreen));
    // The removed half cancels the merge through its link to the split state, and with one half
    // gone no new merge can begin.
    EXPECT_EQ(split->mergePhase, SplitCandyState::NoMerge);
    EXPECT_EQ(split->mergeLength, 0.0f);
    EXPECT_FALSE(split->TryCompleteMerge());
    EXPECT_FALSE(split->TryBeginMerge(5.0f));
}

}  // namespace
}  // namespace corvx

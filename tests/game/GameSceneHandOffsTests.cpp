// The hand-offs of a candy between the mechanisms that hold it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SceneMechanismFakes.h"
#include "game/CandyTransportSession.h"
#include "game/GameScene.h"
#include "mechanisms/ants/AntTrailsMechanism.h"
#include "mechanisms/bubbles/Bubble.h"
#include "mechanisms/bubbles/BubbleMechanism.h"
#include "mechanisms/rockets/RocketMechanism.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {
namespace {

using test::FakeAntSegment;
using test::MechanismToken;

// ---- hand-offs ----

using HandOffs = test::SceneMechanismTest;

// The holders of one candy; exactly one at any time ("free" when physics alone moves it, "gone" once
// it left play). A rocket rides along with the ants that carry its candy, so it is not counted then.
std::vector<std::string> Holders(const CandyContext& candy, const test::FakeMechanisms& mechanisms) {
    // Every hold that applies is added rather than the first one found, so a candy held twice
    // gives two entries and fails the size check in the test below.
    std::vector<std::string> holders;
    const CandyAttachments& a = candy.Lifecycle.Attachments;
    const CandyPresence presence = candy.Lifecycle.Presence();
    // A removed candy answers before its attachments are looked at, so nothing left in them can
    // add a second holder.
    if (presence == CandyPresence::Removed) return {"gone"};
    if (presence == CandyPresence::Hidden) holders.push_back("transport");
    if (a.AntCarrier) holders.push_back("ants");
    if (a.Hand) holders.push_back("hand");
    if (a.InLantern) holders.push_back("lantern");
    if (a.Rocket && !a.AntCarrier) holders.push_back("rocket");
    if (candy.WholeBody->Bubble) holders.push_back("bubble");
    // The mouse's hold is not among the candy's attachments: the fake mechanisms keep it as a
    // point, which is matched by address with the candy's own.
    if (mechanisms.CarriedPoint() == candy.WholeBody->Point.get()) holders.push_back("mouse");
    // The list is never empty, which lets the test read holders[0] even after a failed size check.
    if (holders.empty()) holders.push_back("free");
    return holders;
}

TEST_F(HandOffs, EveryHandOffSequenceKeepsExactlyOneHolder) {
    auto segment = std::make_shared<FakeAntSegment>(0, 400, 300);
    // The steps capture these variables by reference. The map of steps is built once, while they
    // are still null, and each sequence fills them anew before its first step runs.
    std::shared_ptr<CandyContext> candy;
    std::shared_ptr<ICandyHand> hand;
    std::shared_ptr<CandyTransportSession> trip;
    std::shared_ptr<test::FakeGhost> ghost;
    std::shared_ptr<BubbleMechanism> bubbles;
    std::shared_ptr<AntTrailsMechanism> ants;
    ConstrainedPoint* p = nullptr;
    // Each step does what the scene update does for that mechanism, through the scene's helpers.
    const std::map<std::string, std::function<void()>> steps{
        {"antsTake", [&] { ants->TryStartAntInteraction(scene->Context(), segment, *candy, false); }},
        {"tap",
         [&] {
             // The tap lands on the candy's own position, wherever the candy is at that moment.
             AntTrailsMechanism::HandleConveyorTouchConstrainedPointXY(scene->Context(), p, p->pos.X,
                                                                       p->pos.Y);
         }},
        {"handTakes",
         [&] {
             // The hand refuses a candy that is hidden, split or removed, sits in a lantern or is
             // in a mouse's mouth. Ants, a rocket or a bubble do not stop it here.
             if (candy->Lifecycle.Presence() != CandyPresence::Present ||
                 candy->Lifecycle.Attachments.InLantern ||
                 scene->Context().MouthCarriedPoint() == candy->WholeBody->Point.get())
                 return;
             // The ants have to let go before the hand is set; with both set, Holders would report
             // "ants" and "hand" together.
             scene->Context().DetachCandyFromConveyor(*candy);
             candy->Lifecycle.Attachments.Hand = hand;
             mechanisms->holding.insert(hand.get());
         }},
        {"handDrops", [&] { scene->Context().HandKeepersLetGo(p); }},
        {"mouseTakes",
         [&] {
             // The mouse takes a free candy and nothing else, so this step does nothing while,
             // say, the hand holds the candy.
             if (Holders(*candy, *mechanisms) != std::vector<std::string>{"free"}) return;
             mechanisms->mousePoint = p;  // as the mouse does
             // The fake mouse does not touch gravity itself, and the check after each step expects
             // it off while the mouse holds the candy.
             p->disableGravity = true;
         }},
        {"mouseDrops", [&] { scene->Context().MouthsDrop(p); }},
        {"rocketBinds",
         [&] {
             if (Holders(*candy, *mechanisms) == std::vector<std::string>{"free"})
                 candy->Lifecycle.Attachments.BindRocket(MechanismToken<ICandyRocket>());
         }},
        {"rocketSpent", [&] { RocketMechanism::ExhaustRocketForCandy(scene->Context(), *candy); }},
        {"lantern",
         [&] {
             if (candy->Lifecycle.Presence() != CandyPresence::Present) return;
             // The capture yields the snapshot that the release below works from, so it has to
             // come first.
             const auto snapshot = candy->Lifecycle.Attachments.CaptureInLantern();
             scene->Context().ReleaseCaptureAttachments(snapshot, *p);
         }},
        {"lanternLets",
         [&] {
             // The flag is cleared before gravity is asked about, so that the answer is for a
             // candy already out of the lantern.
             candy->Lifecycle.Attachments.InLantern = false;  // as the lantern's release does
             p->disableGravity = scene->Context().IsCandyGravitySuppressed(*candy);
         }},
        {"enterHat",
         [&] {
             std::optional<CandyAttachmentSnapshot> snapshot;
             trip = CandyTransportSession::ForSock(candy, MechanismToken<ITeleportHat>(), 100);
             // The old holders are released only if the candy was really hidden and a snapshot
             // came back; a refused entry leaves them as they are.
             if (candy->Lifecycle.TryHide(trip, snapshot) && snapshot) {
                 // The mouth needs its own call because its hold is kept outside the attachments
                 // that the snapshot is taken from.
                 scene->Context().MouthsDrop(p);
                 scene->Context().ReleaseTransportAttachments(*snapshot, *p);
             }
         }},
        {"leaveHat", [&] { scene->Context().CompleteTransport(trip); }},
        {"broken", [&] { scene->Context().RetireCandyBody(candy->WholeBody, CandyRemovalReason::Hazard); }},
        {"ghostWraps",
         [&] {
             // This also covers a candy that is gone: the last sequence but one ends with "broken"
             // and "ghostWraps", and the second of them returns here.
             if (Holders(*candy, *mechanisms) != std::vector<std::string>{"free"}) return;
             auto bubble = std::make_shared<Bubble>();  // as the ghost's bubble form does
             bubbles->Add(bubble);
             candy->WholeBody->Bubble = bubble;
             // The ghost gets a plain pointer, while the candy's body shares ownership. It must be
             // cleared when the bubble ends, which the last check of each step watches.
             ghost->bubble = bubble.get();
         }},
        {"bubblePop", [&] { scene->Context().PopCandyBubble(candy->WholeBody.get()); }},
    };
    // Many steps are meant to come at a bad moment, such as "handTakes" while the mouse holds the
    // candy. They may be refused or may move the candy, but must not leave two holders.
    const std::vector<std::vector<std::string>> sequences{
        {"antsTake", "handTakes", "antsTake", "handDrops", "antsTake", "tap", "antsTake"},
        {"mouseTakes", "antsTake", "handTakes", "mouseDrops", "handTakes", "mouseTakes", "handDrops",
         "mouseTakes"},
        {"rocketBinds", "antsTake", "tap", "rocketSpent", "handTakes", "handDrops", "antsTake"},
        {"antsTake", "lantern", "antsTake", "handTakes", "lanternLets", "antsTake"},
        {"handTakes", "enterHat", "handTakes", "antsTake", "leaveHat", "antsTake", "enterHat", "leaveHat"},
        {"mouseTakes", "enterHat", "leaveHat", "rocketBinds", "lantern", "rocketBinds", "broken", "antsTake"},
        {"antsTake", "broken", "handTakes", "mouseTakes", "leaveHat"},
        {"ghostWraps", "antsTake", "tap", "ghostWraps", "mouseTakes", "bubblePop", "mouseTakes", "ghostWraps",
         "mouseDrops", "ghostWraps", "broken", "ghostWraps"},
        {"ghostWraps", "bubblePop", "rocketBinds", "ghostWraps", "rocketSpent", "ghostWraps", "antsTake"},
    };
    for (const auto& sequence : sequences) {
        // SetUp runs again for each sequence, on top of the call the test framework makes, and the
        // candy, hand and mechanisms are made anew after it.
        SetUp();
        candy = AddCandy(100, 300);
        // This plain pointer belongs to the candy just made and must be renewed with it, since the
        // steps use both.
        p = candy->WholeBody->Point.get();
        hand = MechanismToken<ICandyHand>();
        // One sequence runs "leaveHat" without "enterHat", so it completes a null trip; without
        // the reset it would get the trip of an earlier sequence.
        trip.reset();
        ghost = std::make_shared<test::FakeGhost>();
        scene->AddMechanism(ghost);
        bubbles = std::make_shared<BubbleMechanism>(nullptr);
        scene->AddMechanism(bubbles);
        ants = std::make_shared<AntTrailsMechanism>();
        ants->AddStretch(segment);
        scene->AddMechanism(ants);
        // The steps taken so far are printed with a failure, which shows the shortest run that
        // leads to it.
        std::string done;
        for (const std::string& step : sequence) {
            // A misspelt step name throws here instead of being passed over.
            steps.at(step)();
            done += step + " ";
            const auto holders = Holders(*candy, *mechanisms);
            EXPECT_EQ(holders.size(), 1u) << done << "-> " << ::testing::PrintToString(holders);
            // Gravity is off exactly while something other than free physics holds the candy.
            if (holders[0] == "free") {
                EXPECT_FALSE(p->disableGravity) << done;
            }
            // For the hand, the rocket, the bubble, the transport and a gone candy neither value
            // of the flag is demanded.
            if (holders[0] == "ants" || holders[0] == "mouse" || holders[0] == "lantern") {
                EXPECT_TRUE(p->disableGravity) << done;
            }
            // The ghost wraps the candy exactly while its bubble holds it.
            EXPECT_EQ(ghost->bubble != nullptr, holders[0] == "bubble") << done;
        }
    }
}

}  // namespace
}  // namespace corvx

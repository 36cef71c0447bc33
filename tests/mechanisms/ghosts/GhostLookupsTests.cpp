// The ghosts found by what they hold, with the mechanisms' fakes in a scene: the ghost of a bubble and
// letting it go through the context, and where a ghost's grab form hangs its rope.
#include <gtest/gtest.h>

#include "game/SceneMechanismFakes.h"
#include "game/SplitCandyState.h"
#include "mechanisms/ghosts/GhostLookups.h"

namespace corvx {
namespace {

using test::FakeGhost;
using test::MechanismToken;

using GhostLookups = test::SceneMechanismTest;

TEST_F(GhostLookups, TheGhostOfABubbleIsTheOneWhoseBubbleFormItIs) {
    const auto mine = MechanismToken<ICandyBubble>();
    const auto other = MechanismToken<ICandyBubble>();
    auto idle = std::make_shared<FakeGhost>();
    auto wrapsOther = std::make_shared<FakeGhost>();
    wrapsOther->bubble = other.get();
    auto wrapsMine = std::make_shared<FakeGhost>();
    wrapsMine->bubble = mine.get();
    for (const auto& ghost : {idle, wrapsOther, wrapsMine}) scene->AddMechanism(ghost);
    MechanismContext& context = scene->Context();

    EXPECT_EQ(GhostForBubble(context, mine.get()), wrapsMine);
    EXPECT_EQ(GhostForBubble(context, other.get()), wrapsOther);
    EXPECT_EQ(GhostForBubble(context, nullptr), nullptr);
    EXPECT_EQ(GhostForBubble(context, MechanismToken<ICandyBubble>().get()), nullptr);

    // The ghost of the bubble lets go of it; the other ghost keeps its own.
    ReleaseGhostForBubble(context, mine.get());
    EXPECT_EQ(wrapsMine->releases, 1);
    EXPECT_EQ(wrapsMine->bubble, nullptr);
    EXPECT_EQ(wrapsOther->releases, 0);
}

TEST_F(GhostLookups, AGhostHangsItsRopeOnTheNearestHalfElseOnTheMainCandy) {
    const MechanismContext& context = scene->Context();
    EXPECT_EQ(GhostRopeAnchor(context, {0, 0}), scene->Bodies().candies[0]->WholeBody->Point);

    scene->twoParts = true;
    scene->Bodies().leftHalf = scene->CreateSplitHalfBody(100, 100, CandyBody::LeftHalfRole);
    scene->Bodies().rightHalf = scene->CreateSplitHalfBody(300, 100, CandyBody::RightHalfRole);
    scene->InstallSplitCandyState();
    const auto split = scene->Bodies().candies[0]->Lifecycle.Split();
    ASSERT_TRUE(split);
    const auto left = split->leftHalf->body;
    const auto right = split->rightHalf->body;
    EXPECT_EQ(GhostRopeAnchor(context, {120, 90}), left->Point);
    EXPECT_EQ(GhostRopeAnchor(context, {280, 500}), right->Point);
    EXPECT_EQ(GhostRopeAnchor(context, {200, 100}), left->Point);  // first of equals

    // Only halves still in play count.
    scene->Context().RetireCandyBody(right, CandyRemovalReason::Hazard);
    EXPECT_EQ(GhostRopeAnchor(context, {300, 100}), left->Point);

    scene->Bodies().candies.clear();
    EXPECT_EQ(GhostRopeAnchor(context, {0, 0}), nullptr);
}

}  // namespace
}  // namespace corvx

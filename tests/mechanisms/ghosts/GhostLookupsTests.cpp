// Where a ghost's grab form hangs its rope, with the mechanisms' fakes in a scene.
#include <gtest/gtest.h>

#include "game/SceneMechanismFakes.h"
#include "game/SplitCandyState.h"
#include "mechanisms/ghosts/GhostLookups.h"

namespace corvx {
namespace {

using GhostLookups = test::SceneMechanismTest;

TEST_F(GhostLookups, AGhostHangsItsRopeOnTheNearestHalfElseOnTheMainCandy) {
    const MechanismContext& context = scene->Context();
    EXPECT_EQ(GhostRopeAnchor(context, {0, 0}), scene->Bodies().candies[0]->WholeBody->Point);

    scene->Bodies().twoParts = true;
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

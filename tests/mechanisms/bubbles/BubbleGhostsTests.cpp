// A bubble's ghost found through the ghost role, with the mechanisms' fakes in a scene: the ghost whose
// bubble form it is, and letting it go through the context.
#include <gtest/gtest.h>

#include "game/SceneMechanismFakes.h"
#include "mechanisms/bubbles/BubbleGhosts.h"

namespace corvx {
namespace {

using test::FakeGhost;
using test::MechanismToken;

using BubbleGhosts = test::SceneMechanismTest;

TEST_F(BubbleGhosts, TheGhostOfABubbleIsTheOneWhoseBubbleFormItIs) {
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

}  // namespace
}  // namespace corvx

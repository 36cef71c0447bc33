// The pool removes children whose timeline or particles finished, at its next update.
#include "visual/AnimationsPool.h"

#include <gtest/gtest.h>

#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

// A child with a one-second fade reporting to the pool.
std::shared_ptr<BaseElement> FadingChild(const std::shared_ptr<AnimationsPool>& pool) {
    auto child = std::make_shared<BaseElement>();
    auto fade = std::make_shared<Timeline>(2);
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 0));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 0}, 1));
    // The pool is told through this link that the fade is over, which is what puts the child on
    // its removal list.
    fade->delegate = pool;
    child->AddTimelinewithID(fade, 0);
    child->PlayTimeline(0);
    return child;
}

TEST(AnimationsPool, AChildWhoseTimelineFinishedLeavesAtTheNextUpdate) {
    auto pool = std::make_shared<AnimationsPool>();
    auto shortLived = FadingChild(pool);
    auto steady = std::make_shared<BaseElement>();
    pool->AddChild(shortLived);
    pool->AddChild(steady);

    // The two steps add up to 1.2, past the last key frame at 1. The report arrives while the pool
    // is still inside its own update, so the child is only queued and both children stay counted
    // until the next call.
    pool->Update(0.6f);
    pool->Update(0.6f);  // the fade finishes during this update
    EXPECT_EQ(pool->ChildsCount(), 2);
    ASSERT_EQ(pool->removeList.size(), 1u);
    pool->Update(0.1f);
    EXPECT_EQ(pool->ChildsCount(), 1);
    // Ids are not renumbered after a removal: the faded child had 0 and the other one keeps 1.
    EXPECT_EQ(pool->GetChild(1), steady);
    EXPECT_EQ(shortLived->parent, nullptr);
    EXPECT_TRUE(pool->removeList.empty());
    EXPECT_EQ(shortLived->timelines.size(), 1u) << "removed, not disposed";
}

TEST(AnimationsPool, OnlyItsOwnChildrenAreQueued) {
    auto pool = std::make_shared<AnimationsPool>();
    auto stranger = std::make_shared<BaseElement>();
    auto particles = std::make_shared<BaseElement>();
    pool->AddChild(particles);
    // The stranger was never added to this pool, so its report must queue nothing, and neither may
    // a null element or a null timeline.
    pool->ParticlesFinished(stranger.get());
    pool->ParticlesFinished(nullptr);
    pool->TimelineFinished(nullptr);
    EXPECT_TRUE(pool->removeList.empty());

    pool->ParticlesFinished(particles.get());
    pool->Update(0.016f);
    EXPECT_EQ(pool->ChildsCount(), 0);
}

TEST(AnimationsPool, AQueuedChildRemovedAndFreedMeanwhileIsSkipped) {
    auto pool = std::make_shared<AnimationsPool>();
    auto child = std::make_shared<BaseElement>();
    pool->AddChild(child);
    pool->ParticlesFinished(child.get());
    // The pool's reference goes here and the test's own on the next line, so the queue entry
    // outlives the child it was made for.
    pool->RemoveChild(child.get());
    child.reset();
    // The new element may be allocated at the address just freed and also takes the free id 0. The
    // stale entry must not remove it in its place.
    auto later = std::make_shared<BaseElement>();
    pool->AddChild(later);
    pool->Update(0.016f);
    EXPECT_EQ(pool->ChildsCount(), 1);

    // Disposing with a child still queued has to empty the queue as well as the children map.
    pool->ParticlesFinished(later.get());
    pool->Dispose();
    EXPECT_TRUE(pool->removeList.empty());
    EXPECT_EQ(pool->ChildsCount(), 0);
}

}  // namespace
}  // namespace corvx

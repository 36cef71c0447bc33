// The star: the countdown of a timed star, its expiry, and the lit and unlit looks of night levels (the
// night's star look, as a night level dresses its stars).
#include "game/Star.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../visual/TextureKit.h"
#include "core/SharedRandom.h"
#include "mechanisms/night/NightLevelLook.h"
#include "visual/Animation.h"
#include "visual/Image.h"

namespace corvx {
namespace {

// Textures with enough quads for every star picture.
LevelTextureSource StarTextures(std::set<std::string>* asked = nullptr) {
    return [asked](std::string_view name) {
        // The set is captured by pointer, so it must outlive the returned source. A null pointer
        // means the names are not recorded.
        if (asked) asked->insert(std::string(name));
        return testing::MakeTexture(512, 512, std::vector<Rectangle>(32, Rectangle{0, 0, 100, 100}));
    };
}

std::shared_ptr<Star> MakeStar(float timeout, bool night, std::set<std::string>* asked = nullptr) {
    auto star = std::make_shared<Star>();
    star->x = 400;
    star->y = 300;
    star->timeout = timeout;
    // The look has to be in place before CreateAnimations, which asks for the night texture only
    // when the star is dressed for night.
    if (night) NightLevelLook().DressStar(*star);
    star->CreateAnimations(StarTextures(asked));
    return star;
}

// The night look a star was dressed in.
NightStarLook& Night(const Star& star) {
    // Only for stars made with night set: a day star's look is null and must not be dereferenced.
    // The reference cast throws std::bad_cast if the look is of another type.
    return dynamic_cast<NightStarLook&>(*star.look);
}

TEST(Star, ATimedStarCountsDownAtOnePerSecondAndExpiresAtExactlyZero) {
    auto star = MakeStar(1.0f, false);
    EXPECT_TRUE(star->IsTimed());
    EXPECT_EQ(star->timeLeft, 1.0f);
    ASSERT_NE(star->timer, nullptr);
    int steps = 0;
    // The cap of 1000 steps turns a star that never expires into a failed count instead of an
    // endless loop.
    while (!star->Expired() && steps < 1000) {
        star->Update(0.016f);
        ++steps;
    }
    EXPECT_EQ(steps, 63);  // 62 steps leave 0.008 s
    // The 63rd step takes 0.016 s from the remaining 0.008 s, so an exact zero here shows that the
    // countdown is clamped and does not go negative.
    EXPECT_EQ(star->timeLeft, 0.0f);
    EXPECT_FALSE(star->CanBeCollected());
    star->Update(0.016f);
    EXPECT_EQ(star->timeLeft, 0.0f);  // stays at 0
}

TEST(Star, AnUntimedStarNeverExpiresAndHasNoTimer) {
    // Zero and negative timeouts both mean untimed; 200 steps cover 3.2 s.
    for (float timeout : {0.0f, -2.0f}) {
        auto star = MakeStar(timeout, false);
        for (int i = 0; i < 200; ++i) star->Update(0.016f);
        EXPECT_FALSE(star->IsTimed());
        EXPECT_FALSE(star->Expired());
        EXPECT_TRUE(star->CanBeCollected());
        EXPECT_EQ(star->timer, nullptr);
    }
}

TEST(Star, ExpiryPlaysTheFadesOfStarAndTimer) {
    auto star = MakeStar(0.5f, false);
    // Called directly, without running the countdown. The positive timeout matters because the
    // timer, dereferenced below, exists only on a timed star.
    star->PlayExpiry();
    EXPECT_EQ(star->currentTimelineId, Star::ExpiryTimeline);
    EXPECT_EQ(star->timer->currentTimelineId, Star::ExpiryTimeline);
}

TEST(Star, OnADayLevelTheStarIsAlwaysLit) {
    std::set<std::string> asked;
    auto star = MakeStar(0, false, &asked);
    star->SetLitState(false);
    EXPECT_TRUE(star->lit);
    EXPECT_TRUE(star->litStateKnown);
    EXPECT_TRUE(star->CanBeCollected());
    // Comparing the whole set also proves that a day star never asks for the night texture.
    EXPECT_EQ(asked, (std::set<std::string>{"obj_star_idle"}));
    EXPECT_EQ(star->look, nullptr);
}

TEST(Star, TheFirstNightStateIsTakenWithoutShowAndLaterOnesPlayTheirBurst) {
    std::set<std::string> asked;
    auto star = MakeStar(0, true, &asked);
    EXPECT_EQ(asked, (std::set<std::string>{"obj_star_idle", "obj_star_night"}));
    ASSERT_NE(Night(*star).darkLayer, nullptr);
    EXPECT_FALSE(star->CanBeCollected());  // unlit until a light reaches it

    star->SetLitState(false);
    EXPECT_FALSE(Night(*star).lightOff->visible);
    EXPECT_EQ(star->body->color.a, 0.0f);  // the bright layers go out at once
    EXPECT_EQ(star->sparkle->color.a, 0.0f);
    EXPECT_FALSE(star->CanBeCollected());

    star->SetLitState(false);  // no change: nothing plays
    EXPECT_FALSE(Night(*star).lightOff->visible);

    star->SetLitState(true);
    EXPECT_TRUE(Night(*star).lightOn->visible);
    EXPECT_TRUE(star->CanBeCollected());
    star->SetLitState(false);
    EXPECT_TRUE(Night(*star).lightOff->visible);
}

TEST(Star, NightPicturesFadeByATenthPerStep) {
    auto star = MakeStar(0, true);
    star->SetLitState(true);  // first state: lit, no burst
    EXPECT_FALSE(Night(*star).lightOn->visible);
    const float bodyStart = star->body->color.a;  // 0.4
    star->Update(0.016f);
    EXPECT_NEAR(star->body->color.a, bodyStart + 0.1f, 1e-6);
    EXPECT_EQ(Night(*star).darkLayer->color.a, 0.0f);  // already transparent, clamped
    // With the step above this makes 11 steps, up to 1.1 of alpha, enough to reach full from any
    // start between 0 and 1. The body would go from 0.4 to 1.5 without the clamp at 1.
    for (int i = 0; i < 10; ++i) star->Update(0.016f);
    EXPECT_EQ(star->body->color.a, 1.0f);
    EXPECT_EQ(star->sparkle->color.a, 1.0f);

    star->SetLitState(false);
    // Unlike the first state, a later change crossfades: in five steps the body falls from 1 to
    // 0.5 while the dark layer rises from 0 to 0.5.
    for (int i = 0; i < 5; ++i) star->Update(0.016f);
    EXPECT_NEAR(star->body->color.a, 0.5f, 1e-5);
    EXPECT_NEAR(Night(*star).darkLayer->color.a, 0.5f, 1e-5);
}

TEST(Star, AStarWithoutTexturesStillCountsDown) {
    auto star = std::make_shared<Star>();
    // Exactly two steps of 0.016 s, so the star expires on the second update.
    star->timeout = 0.032f;
    star->CreateAnimations(nullptr);
    star->Update(0.016f);
    star->Update(0.016f);
    EXPECT_TRUE(star->Expired());
    // No expectation follows: the test only needs this call to return when no pictures were
    // loaded.
    star->PlayExpiry();
}

}  // namespace
}  // namespace corvx

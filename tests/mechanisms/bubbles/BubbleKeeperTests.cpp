// The bubble family as the scene's bubble keeper: a body's bubble bursts where it is asked (sound, pop
// picture, the tutorial's cue, its ghost let go) when it is popped or its candy is eaten or broken, and
// lets go silently when the candy leaves play otherwise; a bubble that is not the keeper's is left alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/SceneMechanismFakes.h"
#include "game/tutorials/TutorialEvent.h"
#include "mechanisms/ants/AntTrailsMechanism.h"
#include "mechanisms/bubbles/Bubble.h"
#include "mechanisms/bubbles/BubbleMechanism.h"
#include "support/LevelPlayer.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"

namespace corvx {
namespace {

class BubbleKeeper : public test::SceneMechanismTest {
protected:
    void SetUp() override {
        test::SceneMechanismTest::SetUp();
        keeper = std::make_shared<BubbleMechanism>(testing::LevelPlayer::ShippedTextures()("obj_bubble"));
        scene->AddMechanism(keeper);
        cues = std::make_shared<CueLog>();
        scene->AddMechanism(cues);
    }

    // Hears the tutorial cues as the level's tutorials would.
    struct CueLog : ILevelMechanism, ITutorialEventSink {
        void FireTutorialEvent(TutorialEvent event, const CandyBody* body) override {
            heard.emplace_back(event, body);
        }
        std::vector<std::pair<TutorialEvent, const CandyBody*>> heard;
    };

    // The body sits in a new bubble of the keeper, which a ghost's bubble form wraps; it wears the
    // bubble as a catch dresses it.
    std::shared_ptr<Bubble> Wrap(const std::shared_ptr<CandyBody>& body,
                                 const std::shared_ptr<test::FakeGhost>& ghost) {
        auto bubble = std::make_shared<Bubble>();
        keeper->Add(bubble);
        body->Bubble = bubble;
        keeper->Dress(body, *bubble, true);
        ghost->bubble = bubble.get();
        scene->AddMechanism(ghost);
        return bubble;
    }

    // Where the pop pictures in the effects pool are centred.
    std::vector<Vector> PopPictures() const {
        std::vector<Vector> at;
        for (int id = 0; id < scene->effectsPool->ChildsCount(); ++id)
            if (const auto child = scene->effectsPool->GetChild(id)) at.push_back({child->x, child->y});
        return at;
    }

    std::shared_ptr<BubbleMechanism> keeper;
    std::shared_ptr<CueLog> cues;
};

TEST_F(BubbleKeeper, ARemovedCandysBubbleBurstsWhenEatenOrBrokenAndIsLetGoOfSilentlyOtherwise) {
    struct Case {
        CandyRemovalReason reason;
        bool bursts;
        bool atPicture;  // where the pop shows: the picture, else the point
    };
    for (const Case c :
         {Case{CandyRemovalReason::Eaten, true, true}, Case{CandyRemovalReason::Hazard, true, false},
          Case{CandyRemovalReason::OffScreen, false, false},
          Case{CandyRemovalReason::Spider, false, false}}) {
        SetUp();
        auto candy = AddCandy(300, 300);
        const auto& body = candy->WholeBody;
        ASSERT_TRUE(body->Visual);
        body->Visual->x = 310;
        body->Visual->y = 320;
        auto ghost = std::make_shared<test::FakeGhost>();
        Wrap(body, ghost);
        ASSERT_TRUE(keeper->DressOf(*body));
        ASSERT_TRUE(keeper->DressOf(*body)->plain);
        ASSERT_TRUE(keeper->DressOf(*body)->plain->visible);

        ASSERT_TRUE(scene->Context().RetireCandyBody(body, c.reason));
        const std::string label = ::testing::PrintToString(static_cast<int>(c.reason));
        EXPECT_FALSE(body->Bubble) << label;
        EXPECT_FALSE(keeper->DressOf(*body)->ghost) << label;
        EXPECT_FALSE(keeper->DressOf(*body)->plain->visible) << label;
        EXPECT_EQ(ghost->releases, 1) << label;
        EXPECT_EQ(effects->Count("bubble_break"), c.bursts ? 1 : 0) << label;
        const std::vector<Vector> pops = PopPictures();
        ASSERT_EQ(pops.size(), c.bursts ? 1u : 0u) << label;
        if (c.bursts) {
            EXPECT_EQ(pops[0], (c.atPicture ? Vector{310, 320} : Vector{300, 300})) << label;
            ASSERT_EQ(cues->heard.size(), 1u) << label;
            EXPECT_EQ(cues->heard[0].first, TutorialEvent::BubblePop) << label;
            EXPECT_EQ(cues->heard[0].second, body.get()) << label;
        } else {
            EXPECT_TRUE(cues->heard.empty()) << label;
        }
    }
}

TEST_F(BubbleKeeper, PoppingFreesTheBodyOnceAndSendsItsGhostBackToIdle) {
    auto candy = AddCandy(100, 100);
    auto mine = std::make_shared<test::FakeGhost>();
    auto other = std::make_shared<test::FakeGhost>();
    Wrap(candy->WholeBody, mine);
    const auto token = test::MechanismToken<ICandyBubble>();
    other->bubble = token.get();
    scene->AddMechanism(other);

    scene->Context().PopCandyBubbleAt(candy->WholeBody.get(), {1, 2});
    EXPECT_FALSE(candy->WholeBody->Bubble);
    EXPECT_FALSE(keeper->DressOf(*candy->WholeBody)->ghost);
    EXPECT_EQ(mine->releases, 1);
    EXPECT_EQ(mine->bubble, nullptr);
    EXPECT_EQ(other->releases, 0);
    EXPECT_EQ(effects->Count("bubble_break"), 1);
    EXPECT_EQ(PopPictures(), (std::vector<Vector>{{1, 2}}));

    scene->Context().PopCandyBubbleAt(candy->WholeBody.get(), {1, 2});  // nothing left to pop
    scene->Context().PopCandyBubble(candy->WholeBody.get());
    EXPECT_EQ(effects->Count("bubble_break"), 1);
    EXPECT_EQ(cues->heard.size(), 1u);
}

TEST_F(BubbleKeeper, TheScenesPopBurstsWhereTheBodysPictureIsElseAtItsPoint) {
    auto drawn = AddCandy(100, 100);
    drawn->WholeBody->Visual->x = 130;
    drawn->WholeBody->Visual->y = 140;
    Wrap(drawn->WholeBody, std::make_shared<test::FakeGhost>());
    scene->Context().PopCandyBubble(drawn->WholeBody.get());
    EXPECT_EQ(PopPictures(), (std::vector<Vector>{{130, 140}}));

    // Through the context, as another mechanism pops it.
    auto held = AddCandy(200, 200);
    Wrap(held->WholeBody, std::make_shared<test::FakeGhost>());
    scene->Context().PopCandyBubbleAt(held->WholeBody.get(), {210, 190});
    EXPECT_EQ(PopPictures(), (std::vector<Vector>{{130, 140}, {210, 190}}));
    EXPECT_EQ(effects->Count("bubble_break"), 2);
}

TEST_F(BubbleKeeper, ABubbleThatIsNotTheKeepersIsLeftAlone) {
    auto candy = AddCandy(100, 100);
    auto stranger = std::make_shared<Bubble>();  // never added to the keeper
    candy->WholeBody->Bubble = stranger;
    scene->Context().PopCandyBubble(candy->WholeBody.get());
    ASSERT_TRUE(scene->Context().RetireCandyBody(candy->WholeBody, CandyRemovalReason::Eaten));
    EXPECT_EQ(candy->WholeBody->Bubble, stranger);
    EXPECT_EQ(effects->Count("bubble_break"), 0);
    EXPECT_TRUE(PopPictures().empty());
}

TEST_F(BubbleKeeper, AntsTakingABubbledCandyBurstItsBubble) {
    auto candy = AddCandy(100, 300);
    Wrap(candy->WholeBody, std::make_shared<test::FakeGhost>());
    auto segment = std::make_shared<test::FakeAntSegment>(0, 400, 300);
    AntTrailsMechanism ants;
    ants.AddStretch(segment);
    ASSERT_TRUE(ants.TryStartAntInteraction(scene->Context(), segment, *candy, false));
    EXPECT_FALSE(candy->WholeBody->Bubble);
    EXPECT_EQ(effects->Count("bubble_break"), 1);
    EXPECT_EQ(PopPictures().size(), 1u);
}

}  // namespace
}  // namespace corvx

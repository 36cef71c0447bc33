// Ghosts in a played level: a tap within reach turns a ghost into its next allowed form (bubble, anchor,
// bouncer), the form joins the level's bubbles, anchors or bouncers and works like them, the old form
// fades out and leaves, a candy in the ghost's bubble shuts the ghost's taps until the bubble pops, the
// anchor ties its rope at once or waits for the candy, and hostile attributes are clamped and logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/LevelPlacement.h"
#include "game/RopeRegistry.h"
#include "game/SplitCandyState.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/bouncers/Bouncer.h"
#include "mechanisms/bouncers/BouncerMechanism.h"
#include "mechanisms/bubbles/Bubble.h"
#include "mechanisms/bubbles/BubbleGhosts.h"
#include "mechanisms/bubbles/BubbleMechanism.h"
#include "mechanisms/bubbles/ParkedGhostBubble.h"
#include "mechanisms/ghosts/CandyInGhostBubbleAnimation.h"
#include "mechanisms/ghosts/Ghost.h"
#include "mechanisms/ghosts/GhostBouncer.h"
#include "mechanisms/ghosts/GhostBubble.h"
#include "mechanisms/ghosts/GhostGrab.h"
#include "mechanisms/ghosts/GhostLookups.h"
#include "mechanisms/ghosts/GhostMorphingParticles.h"
#include "physics/ConstrainedPoint.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

// The parked candy hangs at x = 100, 500 level units to the left, so a bubble or bouncer shown
// here meets no candy and only the taps change anything.
constexpr Vector kGhostAt{600, 300};  // level units, far from the candy's rope

// Plays the level on to an absolute tick (the harness counts its runs from where it stands).
class Clock {
public:
    explicit Clock(testing::LevelPlayer& player) : player(player) {}
    // The count starts at zero, so a clock has to be made before the player has run and be the
    // only one to run it. To(2) and then To(30) runs 2 and 28 ticks; a tick already reached runs
    // nothing. Taps and swipes name absolute ticks too, so they are queued before the clock passes
    // them.
    void To(int tick) {
        if (tick > now) player.Run(tick - now, false);
        now = std::max(now, tick);
    }

private:
    testing::LevelPlayer& player;
    int now = 0;
};

// Plays small levels and reads the results back from the scene's mechanisms. The lookups below
// return from inside their loops: they take the first mechanism of a role, and give null or an
// empty list when the level has none.
class GhostScene : public testing::MechanismSceneFixture {
protected:
    static std::shared_ptr<Ghost> FirstGhost(GameScene& scene) {
        for (const auto& ghost : scene.Mechanisms().InRole<Ghost>()) return ghost;
        return nullptr;
    }
    // What the body wears for its bubble; none before its first catch.
    static const BubbleMechanism::BodyDress* DressOf(GameScene& scene, const CandyBody& body) {
        for (const auto& bubbles : scene.Mechanisms().InRole<BubbleMechanism>())
            return bubbles->DressOf(body);
        return nullptr;
    }
    static std::vector<std::shared_ptr<Bubble>> Bubbles(GameScene& scene) {
        for (const auto& bubbles : scene.Mechanisms().InRole<BubbleMechanism>()) return bubbles->Bubbles();
        return {};
    }
    static std::vector<std::shared_ptr<Bouncer>> Bouncers(GameScene& scene) {
        for (const auto& bouncers : scene.Mechanisms().InRole<BouncerMechanism>())
            return bouncers->Bouncers();
        return {};
    }
    // Only anchors made by a ghost are counted, so the grab that holds the parked candy does not
    // show up in the number.
    static int GhostAnchors(GameScene& scene) {
        int count = 0;
        for (const auto& grab : scene.grabs) count += std::dynamic_pointer_cast<GhostGrab>(grab) ? 1 : 0;
        return count;
    }
    // A ghost at kGhostAt with the given attributes; the candy hangs far off at the left.
    std::unique_ptr<testing::LevelPlayer> PlayGhost(const std::string& attributes) {
        return Play("<ghost x=\"600\" y=\"300\" " + attributes + "/>" + Parked);
    }
    static constexpr const char* Parked =
        R"(<candy x="100" y="100"/><grab x="100" y="40" length="60" radius="-1"/><target x="420" y="440"/>)";
};

TEST_F(GhostScene, ATapJustInsideTheReachChangesTheFormAndOneOnItsEdgeDoesNot) {
    auto player = PlayGhost(R"(bubble="true")");
    Clock clock(*player);
    clock.To(2);
    Ghost& ghost = *FirstGhost(player->Scene());
    const Vector home = player->ToWorld(kGhostAt);
    // The touch goes straight to the ghost in world coordinates, without a queued tap, so the
    // limit can be tested to a tenth of a unit. Both refused touches have to leave the ghost idle,
    // so the accepted one starts from the same state.
    EXPECT_FALSE(ghost.OnTouchDownXY(home.X + 80.0f, home.Y));
    EXPECT_FALSE(ghost.OnTouchDownXY(home.X, home.Y - 80.0f));
    EXPECT_EQ(ghost.CurrentForm(), GhostForm::Idle);
    EXPECT_TRUE(ghost.OnTouchDownXY(home.X + 79.9f, home.Y));
    EXPECT_EQ(ghost.CurrentForm(), GhostForm::Bubble);
}

TEST_F(GhostScene, TapsCycleThroughTheAllowedFormsInTheirFixedOrder) {
    struct Case {
        const char* attributes;
        std::vector<GhostForm> afterEachTap;
    };
    // The order is bubble, grab, bouncer and then bubble again, skipping what is not allowed. The
    // fourth row names the bouncer first and still gets the grab first, so the order of the
    // attributes does not matter. With a single form each tap shows that form anew, and with none
    // the ghost stays idle.
    const Case cases[] = {
        {R"(bubble="true" bouncer="true")",
         {GhostForm::Bubble, GhostForm::Bouncer, GhostForm::Bubble, GhostForm::Bouncer}},
        {R"(grab="true" radius="-1")", {GhostForm::Grab, GhostForm::Grab, GhostForm::Grab}},
        {R"(bubble="true" grab="true" bouncer="true" radius="30")",
         {GhostForm::Bubble, GhostForm::Grab, GhostForm::Bouncer, GhostForm::Bubble}},
        {R"(bouncer="true" grab="true" radius="30")", {GhostForm::Grab, GhostForm::Bouncer, GhostForm::Grab}},
        {R"(radius="30")", {GhostForm::Idle, GhostForm::Idle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto player = PlayGhost(c.attributes);
        Clock clock(*player);
        clock.To(2);
        int tick = 2;
        for (size_t k = 0; k < c.afterEachTap.size(); ++k) {
            player->Tap(tick, kGhostAt);
            // Thirty ticks between taps give the old form time to fade out, which the counts after
            // the loop rely on.
            clock.To(tick + 30);
            tick += 30;
            EXPECT_EQ(FirstGhost(player->Scene())->CurrentForm(), c.afterEachTap[k]) << "after tap " << k + 1;
        }
        // The faded forms have left their lists: only the shown one remains.
        GameScene& scene = player->Scene();
        const GhostForm shown = c.afterEachTap.back();
        EXPECT_EQ(Bubbles(scene).size(), shown == GhostForm::Bubble ? 1u : 0u);
        EXPECT_EQ(Bouncers(scene).size(), shown == GhostForm::Bouncer ? 1u : 0u);
        // In the row with only a grab, three taps make three anchors in turn, and exactly one may
        // be left.
        EXPECT_EQ(GhostAnchors(scene), shown == GhostForm::Grab ? 1 : 0);
        EXPECT_TRUE(FirstGhost(scene)->Retiring().empty());
    }
}

TEST_F(GhostScene, AFormChangePuffsAndFadesTheOldFormOutWhileTheNewOneFadesIn) {
    auto player = PlayGhost(R"(bubble="true" bouncer="true")");
    Clock clock(*player);
    clock.To(30);
    Ghost& ghost = *FirstGhost(player->Scene());
    EXPECT_EQ(ghost.Body()->color.a, 1.0f);
    player->Tap(30, kGhostAt);
    clock.To(32);
    EXPECT_EQ(effects->Count("ghost_puff"), 1);
    ASSERT_TRUE(ghost.Puff());
    EXPECT_EQ(ghost.Puff()->particleCount, GhostMorphingParticles::Count);
    // Holding the form here keeps it readable after the ghost has moved on to its bouncer.
    auto bubble = std::dynamic_pointer_cast<GhostBubble>(ghost.Apparition());
    ASSERT_TRUE(bubble);
    // Two ticks after the tap the fade has begun but not ended, so the opacity lies strictly
    // between the two ends.
    EXPECT_GT(bubble->Element().color.a, 0.0f);
    EXPECT_LT(bubble->Element().color.a, 1.0f);
    EXPECT_EQ(bubble->Clouds().size(), 3u);
    clock.To(60);
    EXPECT_EQ(bubble->Element().color.a, 1.0f);
    EXPECT_LT(ghost.Body()->color.a, 0.01f);

    player->Tap(60, kGhostAt);
    clock.To(63);
    // Three ticks after the second tap the old bubble is still fading. It waits in the retiring
    // list, with the pair of forms it changed between, while the bouncer is already the current
    // form.
    ASSERT_EQ(ghost.Retiring().size(), 1u);
    EXPECT_EQ(ghost.Retiring()[0].Outgoing, GhostForm::Bubble);
    EXPECT_EQ(ghost.Retiring()[0].Incoming, GhostForm::Bouncer);
    EXPECT_TRUE(dynamic_cast<Bubble&>(bubble->Element()).popped);  // it catches nothing while it fades
    EXPECT_LT(bubble->Element().color.a, 1.0f);
    clock.To(90);
    EXPECT_TRUE(ghost.Retiring().empty());
    // By tick 90 the fade is over, and the bubble has to be gone from the level's own list as well
    // as from the ghost's.
    EXPECT_EQ(Bubbles(player->Scene()).size(), 0u);
    EXPECT_EQ(effects->Count("ghost_puff"), 2);
}

TEST_F(GhostScene, ACandyInTheGhostsBubbleShutsItsTapsUntilTheBubblePops) {
    // The candy hangs right above the ghost; cutting its rope drops it into the ghost's bubble.
    auto player = Play(R"(<ghost x="300" y="260" bubble="true" bouncer="true"/>
        <candy x="300" y="150"/><grab x="300" y="80" length="70" radius="-1"/><target x="700" y="440"/>)");
    Clock clock(*player);
    GameScene& scene = player->Scene();
    clock.To(60);
    // The bubble is shown ten ticks before the rope is cut, so it is waiting when the candy falls
    // from y = 150 to 260. The swipe at y = 115 crosses the rope between its anchor at 80 and the
    // candy.
    player->Tap(60, {300, 260});
    player->Swipe(70, {270, 115}, {330, 115}, 3);
    clock.To(130);
    Ghost& ghost = *FirstGhost(scene);
    CandyBody& body = MainBody(scene);
    ASSERT_EQ(ghost.CurrentForm(), GhostForm::Bubble);
    // Comparing the pointers shows that the candy is held by this ghost's own bubble and not by
    // some other one.
    ASSERT_EQ(body.Bubble.get(), ghost.BubbleForm());
    const BubbleMechanism::BodyDress* dress = DressOf(scene, body);
    ASSERT_TRUE(dress);
    EXPECT_TRUE(dress->ghost);
    EXPECT_TRUE(ghost.IsBubbleCaptured());
    EXPECT_EQ(GhostForBubble(scene.Context(), body.Bubble.get()).get(), static_cast<IGhostBody*>(&ghost));
    ASSERT_TRUE(dress->ghostly);
    EXPECT_TRUE(dress->ghostly->visible);
    EXPECT_EQ(dress->ghostly->parent, body.Visual.get());
    EXPECT_TRUE(std::dynamic_pointer_cast<CandyInGhostBubbleAnimation>(dress->ghostly));
    // The plain bubble picture may be missing or hidden; either will do, as long as it is not
    // drawn together with the ghostly one.
    EXPECT_FALSE(dress->plain && dress->plain->visible);

    // The candy floats up and away; a tap on the ghost changes nothing now.
    clock.To(170);
    // The candy has to be more than 100 world units above the ghost by now, so that the tap on the
    // ghost does not land on the candy's bubble and pop it.
    ASSERT_LT(body.Point->pos.Y, player->ToWorld({300, 260}).Y - 100);
    player->Tap(170, {300, 260});
    clock.To(175);
    EXPECT_EQ(ghost.CurrentForm(), GhostForm::Bubble);

    // Popping the candy's bubble sends the ghost back to idle.
    const Vector candy = body.Point->pos;
    // Taps are given in level units, so the world position is turned back by taking off the map's
    // origin and dividing by the level scale.
    const Vector level{(candy.X - scene.Level().MapOrigin().X) / LevelPlacement::LevelScale,
                       (candy.Y - scene.Level().MapOrigin().Y) / LevelPlacement::LevelScale};
    player->Tap(175, level);
    clock.To(200);
    EXPECT_FALSE(body.Bubble);
    EXPECT_EQ(ghost.CurrentForm(), GhostForm::Idle);
    EXPECT_EQ(Bubbles(scene).size(), 0u);
}

TEST_F(GhostScene, TheTiedAnchorHangsTheCandyAtOnceAndTheWaitingOneOnlyWhenItComesNear) {
    {
        // A radius of -1 means that the anchor does not wait: its rope is there two ticks after
        // the tap, however far away the candy hangs.
        auto player = PlayGhost(R"(grab="true" radius="-1")");
        Clock clock(*player);
        GameScene& scene = player->Scene();
        clock.To(40);
        // The parked candy has a rope of its own, so the test compares with this count and not
        // with zero. The new rope is then the last entry.
        const size_t ropes = scene.ropes->Entries().size();
        player->Tap(40, kGhostAt);
        clock.To(42);
        ASSERT_EQ(scene.ropes->Entries().size(), ropes + 1);
        const RopeEntry& tied = scene.ropes->Entries().back();
        EXPECT_TRUE(std::dynamic_pointer_cast<GhostGrab>(tied.anchor));
        EXPECT_EQ(tied.rope->tail.get(), MainBody(scene).Point.get());
    }
    {
        auto player = PlayGhost(R"(grab="true" radius="40")");
        Clock clock(*player);
        GameScene& scene = player->Scene();
        clock.To(40);
        const size_t ropes = scene.ropes->Entries().size();
        player->Tap(40, kGhostAt);
        clock.To(80);
        // The candy is far outside a radius of 40, so even 40 ticks after the tap the anchor
        // stands in the level without a rope.
        EXPECT_EQ(scene.ropes->Entries().size(), ropes);
        ASSERT_EQ(GhostAnchors(scene), 1);
        for (const auto& grab : scene.grabs)
            if (std::dynamic_pointer_cast<GhostGrab>(grab)) {
                EXPECT_TRUE(grab->AutoRadius());
            }
    }
}

TEST_F(GhostScene, LeavingTheAnchorFormCutsItsRopeAndTheCandyFalls) {
    // The ghost's anchor is the candy's only rope.
    auto player = Play(R"(<ghost x="300" y="100" grab="true" bouncer="true" radius="-1" angle="90"/>
        <candy x="300" y="200"/><target x="700" y="440"/>)");
    Clock clock(*player);
    GameScene& scene = player->Scene();
    // Nothing else holds this candy, so the ghost is tapped on the first tick, before the candy
    // has fallen far.
    player->Tap(1, {300, 100});
    clock.To(60);
    CandyBody& body = MainBody(scene);
    ASSERT_EQ(FirstGhost(scene)->CurrentForm(), GhostForm::Grab);
    const float hanging = body.Point->pos.Y;
    // Makes sure that the candy still hangs inside the level. If it had already dropped out, the
    // fall measured at the end would prove nothing.
    ASSERT_LT(hanging, player->ToWorld({300, 480}).Y);
    player->Tap(60, {300, 100});
    clock.To(100);
    EXPECT_EQ(FirstGhost(scene)->CurrentForm(), GhostForm::Bouncer);
    EXPECT_EQ(GhostAnchors(scene), 0);
    for (const RopeEntry& entry : scene.ropes->Entries())
        EXPECT_FALSE(std::dynamic_pointer_cast<GhostGrab>(entry.anchor));
    // Comparing with the hanging height shows that the candy really was let go, and that the rope
    // did more than leave the list.
    EXPECT_GT(body.Point->pos.Y, hanging + 30);
}

TEST_F(GhostScene, CuttingTheGhostAnchorsRopeSendsTheGhostBackToIdle) {
    // The second grab keeps the candy in play once the ghost's rope is cut. The short swipe stays
    // around x = 300, where the ghost's rope runs, while the other rope comes in from the left.
    auto player = Play(R"(<ghost x="300" y="100" grab="true" radius="-1"/>
        <candy x="300" y="200"/><grab x="150" y="100" length="170" radius="-1"/><target x="700" y="440"/>)");
    Clock clock(*player);
    GameScene& scene = player->Scene();
    player->Tap(1, {300, 100});
    clock.To(60);
    ASSERT_EQ(FirstGhost(scene)->CurrentForm(), GhostForm::Grab);
    player->Swipe(60, {280, 140}, {320, 140}, 3);
    clock.To(100);
    EXPECT_EQ(FirstGhost(scene)->CurrentForm(), GhostForm::Idle);
    EXPECT_EQ(GhostAnchors(scene), 0);
    // A cut rope takes the same way back as a change of form: the anchor leaves the level and the
    // ghost's own body is fully visible again.
    EXPECT_EQ(FirstGhost(scene)->Body()->color.a, 1.0f);
}

TEST_F(GhostScene, ABounceDuringTheFadeInShowsTheBarWholeAndNothingInterruptsItsFadeOut) {
    auto player = PlayGhost(R"(bouncer="true" bubble="true")");
    Clock clock(*player);
    GameScene& scene = player->Scene();
    player->Tap(1, kGhostAt);   // bubble
    player->Tap(30, kGhostAt);  // bouncer
    // The bouncer was asked for at tick 30, so at 33 its bar is only partly faded in, which the
    // bounce below needs.
    clock.To(33);
    Ghost& ghost = *FirstGhost(scene);
    auto bouncer = std::dynamic_pointer_cast<GhostBouncer>(ghost.Apparition());
    ASSERT_TRUE(bouncer);
    ASSERT_EQ(Bouncers(scene).size(), 1u);
    EXPECT_EQ(bouncer->Clouds().size(), 4u);
    // The bar is a reference into the form held above, so it stays readable after the level has
    // dropped the bouncer.
    auto& bar = dynamic_cast<Bouncer&>(bouncer->Element());
    ASSERT_LT(bar.color.a, 1.0f);
    bar.PlayBounce();
    // The bounce takes the place of the fade-in timeline, so the opacity has to be set to full at
    // once. Otherwise the bar would stay half faded.
    EXPECT_EQ(bar.color.a, 1.0f);
    EXPECT_EQ(bar.currentTimelineId, Bouncer::BounceTimeline);

    player->Tap(50, kGhostAt);  // back to the bubble: the bar fades out
    clock.To(52);
    ASSERT_EQ(bar.currentTimelineId, GhostBouncerLook::FadeOutTimeline);
    // A bounce during the fade-out has to be ignored. If it replaced that timeline, the bar would
    // show whole again and its removal, checked below, would be put at risk.
    bar.PlayBounce();
    EXPECT_EQ(bar.currentTimelineId, GhostBouncerLook::FadeOutTimeline);
    clock.To(80);
    EXPECT_EQ(Bouncers(scene).size(), 0u);
}

TEST_F(GhostScene, TheFormFlagsAreReadPlainlyAndHostileNumbersAreClampedWithALogLine) {
    testing::ScopedLogCapture log;
    struct Case {
        const char* attributes;
        int32_t forms;
        float radius;  // world units
        float angle;
        const char* logged;  // event name, or none
    };
    // In the mask, 1 is always set, 2 is the bubble, 4 the grab and 8 the bouncer. Only the word
    // true counts, in any case and with spaces around it; "yes" and "1" do not. A radius is
    // tripled into world units (25.5 gives 76.5), but -1 stays as it is. Other negatives become 0,
    // and large ones stop at the limit before the tripling. An angle of -725 is reduced by two
    // full turns to -5, while NaN and infinity read as 0.
    const Case cases[] = {
        {R"(bubble="TRUE")", 2 | 1, 0, 0, nullptr},
        {R"(bubble=" True " grab="yes" bouncer="1")", 2 | 1, 0, 0, nullptr},
        {R"(grab="true" radius="-1")", 4 | 1, -1, 0, nullptr},
        {R"(grab="true" radius="25.5" angle="-45.5")", 4 | 1, 76.5f, -45.5f, nullptr},
        {R"(grab="true" radius="-7")", 4 | 1, 0, 0, "GhostRadiusClamped"},
        {R"(grab="true" radius="1e30")", 4 | 1, Ghost::MaxRadius * 3, 0, "GhostRadiusClamped"},
        {R"(grab="true" radius="99999999")", 4 | 1, Ghost::MaxRadius * 3, 0, "GhostRadiusClamped"},
        {R"(bouncer="true" angle="1e9")", 8 | 1, 0, std::remainder(1e9f, 360.0f), "GhostAngleReduced"},
        {R"(bouncer="true" angle="-725")", 8 | 1, 0, -5, "GhostAngleReduced"},
        {R"(bouncer="true" angle="NaN" radius="inf")", 8 | 1, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The log is shared by all the rows, so each row looks only at the entries added after
        // this count.
        const size_t before = log->Entries().size();
        auto player = PlayGhost(c.attributes);
        Clock clock(*player);
        clock.To(2);
        const auto ghost = FirstGhost(player->Scene());
        ASSERT_TRUE(ghost);
        EXPECT_EQ(ghost->PossibleForms(), c.forms);
        EXPECT_FLOAT_EQ(ghost->GrabRadius(), c.radius);
        EXPECT_NEAR(ghost->BouncerAngle(), c.angle, 1e-3f);
        // Every allowed form can be shown without trouble.
        for (int tap = 0; tap < 3; ++tap) player->Tap(3 + 20 * tap, kGhostAt);
        clock.To(70);
        const auto entries = log->Entries();
        bool named = false;
        // A matching entry needs the right event name and a message with both the ghost and the
        // level file in it, so that a faulty level can be traced from the log alone.
        for (size_t k = before; k < entries.size(); ++k)
            named |= c.logged && entries[k].eventName == c.logged &&
                     entries[k].message.find("ghost") != std::string::npos &&
                     entries[k].message.find("test.xml") != std::string::npos;
        EXPECT_EQ(named, c.logged != nullptr);
    }
}

TEST_F(GhostScene, AGhostBubbleWithABeltWithinItsCoverHidesItsBaseForGood) {
    // A level belt 10 units wide (30 in the world) runs under the ghost, its near edge 3 * gap - 15
    // world units from the ghost: within 51 the base is hidden, beyond it the base stays.
    struct Case {
        int gap;  // level units from the ghost's centre to the belt's middle
        bool hidden;
    };
    // With the formula above, a gap of 20 gives 45 and 22 gives exactly 51, both hidden, while 23
    // gives 54 and stays. The gap of -22 puts the belt on the other side of the ghost, with the
    // same result as 22.
    for (const Case& c :
         {Case{20, true}, Case{22, true}, Case{23, false}, Case{-22, true}, Case{60, false}}) {
        SCOPED_TRACE(c.gap);
        auto player = Play(R"(<ghost x="600" y="300" bubble="true" bouncer="true"/>)" +
                           std::string(R"(<conveyorBelt x="500" y=")") + std::to_string(300 + c.gap) +
                           R"(" length="200" width="10" type="manual"/>)" + Parked);
        Clock clock(*player);
        clock.To(2);
        Ghost& ghost = *FirstGhost(player->Scene());
        player->Tap(2, kGhostAt);
        clock.To(40);
        auto bubble = std::dynamic_pointer_cast<GhostBubble>(ghost.Apparition());
        ASSERT_TRUE(bubble);
        EXPECT_EQ(bubble->Bubble()->BaseHidden(), c.hidden);
        // It never comes back, even once the ghost has moved on to its bouncer and faded the bubble.
        player->Tap(40, kGhostAt);
        // Three ticks after the tap the bubble is still fading, so its base could still be seen if
        // it came back.
        clock.To(43);
        EXPECT_EQ(bubble->Bubble()->BaseHidden(), c.hidden);
    }
    // Without any belt the base is drawn.
    auto player = PlayGhost(R"(bubble="true")");
    Clock clock(*player);
    player->Tap(2, kGhostAt);
    clock.To(40);
    auto bubble = std::dynamic_pointer_cast<GhostBubble>(FirstGhost(player->Scene())->Apparition());
    ASSERT_TRUE(bubble);
    EXPECT_FALSE(bubble->Bubble()->BaseHidden());
}

TEST_F(GhostScene, HalvesInTwoGhostsBubblesJoinInTheFirstBubbleAndParkTheSecondUntilItPops) {
    // Two halves hang from one anchor high in the middle, each where a ghost waits. Both ghosts become
    // bubbles at once; the bubbled halves float up round the anchor and meet above it.
    auto player = std::make_unique<testing::LevelPlayer>([this](GameScene& scene) {
        scene.textures = testing::LevelPlayer::ShippedTextures();
        scene.effects = effects;
    });
    // The level is written out whole because twoParts is set in its header. Each half starts 56
    // across and 100 below the anchor, about 114.6 away, so its rope of 115 is almost taut and the
    // half stays with its ghost until the taps.
    ASSERT_TRUE(
        player->LoadText("<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/><gameDesign "
                         "ropePhysicsSpeed=\"1\" "
                         "useMobilePhysics=\"false\" twoParts=\"true\"/></layer><layer name=\"objects\">"
                         R"(<candyL x="370" y="300"/><candyR x="482" y="300"/>
        <grab x="426" y="200" length="115" radius="-1" part="L"/>
        <grab x="426" y="200" length="115" radius="-1" part="R"/>
        <ghost x="370" y="300" bubble="true"/><ghost x="482" y="300" bubble="true"/>
        <target x="426" y="460"/></layer></level>)"));
    GameScene& scene = player->Scene();
    const auto candy = scene.Bodies().candies.at(0);
    const auto split = candy->Lifecycle.Split();
    ASSERT_TRUE(split);
    const auto first = split->leftHalf->body;
    const auto second = split->rightHalf->body;
    std::vector<std::shared_ptr<Ghost>> ghosts;
    for (const auto& ghost : scene.Mechanisms().InRole<Ghost>()) ghosts.push_back(ghost);
    ASSERT_EQ(ghosts.size(), 2u);
    player->Tap(0, {370, 300});
    player->Tap(2, {482, 300});
    Clock clock(*player);
    clock.To(5);
    ASSERT_EQ(first->Bubble.get(), ghosts[0]->BubbleForm());
    ASSERT_EQ(second->Bubble.get(), ghosts[1]->BubbleForm());
    // These plain pointers are kept only to compare which bubble is which after the join.
    const ICandyBubble* kept = ghosts[0]->BubbleForm();
    const ICandyBubble* parked = ghosts[1]->BubbleForm();

    // The clock goes on one tick at a time because the tick of the join is not known beforehand
    // and the later taps are counted from it. The limit of 600 ends the wait if the halves never
    // meet.
    int tick = 5;
    while (candy->Lifecycle.Split() && tick < 600) clock.To(++tick);
    ASSERT_FALSE(candy->Lifecycle.Split()) << "the halves never joined";
    CandyBody& whole = *candy->WholeBody;
    // The joined candy takes over the bubble of the left half. The right half's bubble is no
    // longer on any candy, but its ghost still has to count it as captured.
    EXPECT_EQ(whole.Bubble.get(), kept);
    const BubbleMechanism::BodyDress* dress = DressOf(scene, whole);
    ASSERT_TRUE(dress);
    EXPECT_TRUE(dress->ghost);
    ASSERT_TRUE(dress->ghostly);
    EXPECT_TRUE(dress->ghostly->visible);
    // The second ghost keeps its bubble form and, like the first, ignores taps.
    clock.To(tick + 5);
    EXPECT_EQ(ghosts[1]->CurrentForm(), GhostForm::Bubble);
    EXPECT_EQ(ghosts[1]->BubbleForm(), parked);
    EXPECT_TRUE(ghosts[0]->IsBubbleCaptured());
    EXPECT_TRUE(ghosts[1]->IsBubbleCaptured());
    player->Tap(tick + 5, {482, 300});
    clock.To(tick + 8);
    EXPECT_EQ(ghosts[1]->CurrentForm(), GhostForm::Bubble);
    // The whole candy floats in its bubble.
    const float y = whole.Point->pos.Y;
    clock.To(tick + 40);
    // The candy may have come to rest by now, so the check allows one world unit of drift and only
    // rules out a fall.
    EXPECT_LT(whole.Point->pos.Y, y + 1.0f);

    // Popping the joined candy's bubble sends both ghosts back to idle.
    const Vector at = whole.Point->pos;
    player->Tap(tick + 40, {(at.X - scene.Level().MapOrigin().X) / LevelPlacement::LevelScale,
                            (at.Y - scene.Level().MapOrigin().Y) / LevelPlacement::LevelScale});
    clock.To(tick + 60);
    EXPECT_FALSE(whole.Bubble);
    // One pop has to free both ghosts: the first through the bubble on the candy, the second
    // through the bubble parked with it.
    EXPECT_EQ(ghosts[0]->CurrentForm(), GhostForm::Idle);
    EXPECT_EQ(ghosts[1]->CurrentForm(), GhostForm::Idle);
}

// Works on a bare candy body and bubble without a scene. A parked bubble needs both from the
// start, so a missing one is refused when it is made and not later, when it is released.
TEST(ParkedGhostBubble, RefusesAMissingOwnerBubbleOrReleaseAndHandsItsBubbleBack) {
    auto owner = std::make_shared<CandyBody>();
    auto bubble = std::make_shared<Bubble>();
    EXPECT_THROW(ParkedGhostBubble(nullptr, bubble), std::invalid_argument);
    EXPECT_THROW(ParkedGhostBubble(owner, nullptr), std::invalid_argument);
    const ParkedGhostBubble parked(owner, bubble);
    EXPECT_THROW(parked.Cancel(nullptr), std::invalid_argument);
    ICandyBubble* released = nullptr;
    // Cancel passes the bubble to the given function before it returns, so the result can be
    // checked on the next line.
    parked.Cancel([&](ICandyBubble* given) { released = given; });
    EXPECT_EQ(released, static_cast<ICandyBubble*>(bubble.get()));
}

}  // namespace
}  // namespace corvx

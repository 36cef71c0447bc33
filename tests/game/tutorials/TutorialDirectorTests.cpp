// The tutorial director over a world of hand-placed candy bodies: when prompts start, wait, play, end
// and are cancelled, how events, areas, subjects and groups decide, the sampled states and the rockets.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "game/CandyBody.h"
#include "game/tutorials/TutorialDirector.h"
#include "game/tutorials/TutorialPromptLoader.h"
#include "physics/ConstrainedPoint.h"
#include "visual/BaseElement.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

using State = TutorialPromptState;

// A world that a test fills by hand. The director is built on a reference to it, so a change to
// these fields between two calls is what the director sees next, with no need to tell it.
class FakeWorld : public ITutorialWorld {
public:
    // The order counts: the first body is the one the Primary subject means.
    TutorialBodies bodies;
    std::vector<TutorialRocketState> rockets;
    // Keyed by the body's address, so a state holds for one particular body, and the test has to
    // keep that body alive while its entry is in use.
    std::set<std::pair<TutorialEvent, const CandyBody*>> holding;
    // Counts the queries, which lets a test prove that the director has stopped asking. It is
    // mutable because Holds is const.
    mutable int holdsAsked = 0;

    TutorialBodies ActiveBodies() const override { return bodies; }
    std::vector<TutorialRocketState> Rockets() const override { return rockets; }
    bool Holds(TutorialEvent event, const CandyBody& body) const override {
        ++holdsAsked;
        // CandyMoved holds for whatever body is asked about, so a CandyMoved prompt in these tests
        // depends on its area and subject alone. Other states hold just for the pairs a test has
        // inserted.
        return event == TutorialEvent::CandyMoved || holding.contains({event, &body});
    }
};

// The position lives in the shared point, so a test moves a body afterwards by writing to its
// Point, and the body already placed in the world moves with it.
std::shared_ptr<CandyBody> Body(float x, float y, int role = CandyBody::WholeRole) {
    auto point = std::make_shared<ConstrainedPoint>();
    point->pos = {x, y};
    return std::make_shared<CandyBody>(point, nullptr, role);
}

// A prompt whose visual fades in for 0.5 s, holds, and fades out for 0.5 s.
std::shared_ptr<TutorialPrompt> Prompt(TutorialTrigger trigger, float delay = 0, float hold = 1,
                                       std::optional<std::string> group = std::nullopt) {
    auto visual = std::make_shared<BaseElement>();
    // Starts transparent, so that a later alpha above zero can only come from the envelope's
    // fade-in.
    visual->color = {1, 1, 1, 0};
    // The envelope that is played and the times given to the prompt below have to agree, so both
    // get 0.5, hold and 0.5. With the default hold of 1 the whole takes 2 s, the figure the step
    // counts in the tests are chosen around. A hold of -1 never ends.
    TutorialPromptLoader::BuildEnvelope(*visual, std::nullopt, {1, 1, 1, 1}, 0.5f, hold, 0.5f, 1);
    return std::make_shared<TutorialPrompt>(visual, trigger, std::move(group), delay, 0.5f, hold, 0.5f,
                                            false);
}

// Shortens the triggers in the tests: without more arguments the event alone decides, with no area
// and with any body as its subject.
TutorialTrigger On(TutorialEvent event, std::optional<TutorialArea> area = std::nullopt,
                   TutorialSubject subject = TutorialSubject::Any) {
    return {event, area, subject};
}

// The world is declared before the director because members are built in that order and the
// director takes a reference to it; they are destroyed in reverse, so the world also outlives the
// director.
struct DirectorFixture : ::testing::Test {
    FakeWorld world;
    TutorialDirector director{world};

    // Hands the prompt back so that the test can watch its state. Prompts must be added before
    // CompleteLoading, after which the director refuses them.
    std::shared_ptr<TutorialPrompt> Add(std::shared_ptr<TutorialPrompt> prompt) {
        director.Add(prompt);
        return prompt;
    }
    // Updates in the fixed step of 0.016 s that the counts in the tests are worked out from: 125
    // steps make 2 s.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) director.Update(0.016f);
    }
};

TEST_F(DirectorFixture, StartWaitsForTheEndOfLoadingAndPlaysOnce) {
    const auto start = Add(Prompt(On(TutorialEvent::Start)));
    // An early Start is dropped, not remembered: it is CompleteLoading that starts the prompt,
    // once the director has all of them.
    director.Fire(TutorialEvent::Start, nullptr);
    EXPECT_EQ(start->State(), State::Armed) << "Start before loading completes does nothing";
    director.CompleteLoading();
    EXPECT_EQ(start->State(), State::Playing);
    EXPECT_EQ(start->Visual()->currentTimelineId, 0);
    // 200 steps are 3.2 s, well past the 2 s envelope, so the prompt is done before Start is fired
    // again.
    Steps(200);
    EXPECT_EQ(start->State(), State::Done);
    director.Fire(TutorialEvent::Start, nullptr);
    EXPECT_EQ(start->State(), State::Done) << "a prompt starts at most once";
}

TEST_F(DirectorFixture, AddingAfterLoadingAndMissingArgumentsAreRefused) {
    // Done while adding is still allowed, so the null itself is what gets refused.
    EXPECT_THROW(director.Add(nullptr), std::invalid_argument);
    director.CompleteLoading();
    // std::invalid_argument derives from std::logic_error, so the catch below would take the
    // refusal of a null prompt as well. Comparing the message makes sure it is the late addition
    // that was refused.
    try {
        director.Add(Prompt(On(TutorialEvent::Start)));
        FAIL() << "added after loading";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Cannot add a tutorial prompt after loading completes.");
    }
    EXPECT_THROW(TutorialPrompt(nullptr, On(TutorialEvent::Start), std::nullopt, 0, 1, 5, 0.5f, true),
                 std::invalid_argument);
}

// On paper 125 steps of 0.016 s are exactly 2 s, so float rounding decides which update ends the
// wait. The test pins it: after 124 updates some delay remains, and the 125th ends it with a
// sliver left over, which the playback receives at once.
TEST_F(DirectorFixture, ADelayOfTwoSecondsEndsInThe125thUpdateAndPlaysItsRest) {
    const auto prompt = Add(Prompt(On(TutorialEvent::Start), 2));
    director.CompleteLoading();
    EXPECT_EQ(prompt->State(), State::Delaying);
    Steps(124);
    EXPECT_EQ(prompt->State(), State::Delaying);
    EXPECT_GT(prompt->RemainingDelay(), 0.0f);
    Steps(1);
    EXPECT_EQ(prompt->State(), State::Playing);
    const float played = prompt->Visual()->currentTimeline->time;
    EXPECT_GT(played, 0.0f);
    EXPECT_LT(played, 0.016f);
}

TEST_F(DirectorFixture, AShortDelayHandsTheRestOfItsUpdateToThePlayback) {
    const auto prompt = Add(Prompt(On(TutorialEvent::Start), 0.01f));
    director.CompleteLoading();
    Steps(1);
    ASSERT_EQ(prompt->State(), State::Playing);
    // Of the 0.016 s update the delay uses 0.01 and the remaining 0.006 goes into the playback in
    // the same update. With a 0.5 s fade-in the alpha is then 0.006 / 0.5 = 0.012. If the rest
    // were dropped, both values would be 0.
    EXPECT_NEAR(prompt->Visual()->currentTimeline->time, 0.006f, 1e-5f);
    EXPECT_NEAR(prompt->Visual()->color.a, 0.006f / 0.5f, 1e-3f) << "the fade-in is under way";
}

TEST_F(DirectorFixture, APromptIsDoneWhenItsEnvelopeStopsAndAnEndlessHoldNeverIs) {
    const auto timed = Add(Prompt(On(TutorialEvent::Start), 0, 1));
    // The hold of -1 leaves the envelope without an end, so this prompt stays in Playing while its
    // timed neighbour finishes.
    const auto forever = Add(Prompt(On(TutorialEvent::Start), 0, -1));
    director.CompleteLoading();
    Steps(120);  // 1.92 s of a 2 s envelope
    EXPECT_EQ(timed->State(), State::Playing);
    // Brings the total to 130 steps or 2.08 s, just past the 2 s envelope, so the change to Done
    // is caught close to where it belongs.
    Steps(10);
    EXPECT_EQ(timed->State(), State::Done);
    EXPECT_FLOAT_EQ(timed->Visual()->color.a, 0.0f) << "faded out";
    Steps(1000);
    EXPECT_EQ(forever->State(), State::Playing);
    EXPECT_FLOAT_EQ(forever->Visual()->color.a, 1.0f) << "faded in and stays";
}

TEST_F(DirectorFixture, MisusedPromptsNameTheirState) {
    // Not added to the director: the prompt is driven by hand, so that calls can reach it in
    // states in which the director would not make them.
    const auto prompt = Prompt(On(TutorialEvent::Start));
    // Turns the outcome of a call into text, so that a call which wrongly succeeds shows up as "no
    // error" in the comparison. An exception that is not a logic_error passes through and fails
    // the test.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::logic_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { prompt->AdvanceDelay(0.1f); }), "Cannot advance tutorial delay from Armed.");
    EXPECT_EQ(message([&] { prompt->AdvancePlayback(0.1f); }),
              "Cannot advance tutorial playback from Armed.");
    EXPECT_EQ(message([&] { prompt->MarkDone(); }), "Cannot finish tutorial prompt from Armed.");
    prompt->Cancel();
    EXPECT_EQ(prompt->State(), State::Cancelled);
    // Beginning a prompt that is no longer armed is not an error, unlike the calls above: it
    // answers false and changes nothing. A caller can thus try to start a prompt without looking
    // at its state first.
    EXPECT_FALSE(prompt->BeginDelayOrPlay());
    EXPECT_EQ(message([&] { prompt->MarkDone(); }), "Cannot finish tutorial prompt from Cancelled.");
}

// The whole state table: each row from its state, through what happens, to the state it reaches.
TEST_F(DirectorFixture, StateTable) {
    // One row of the table: from brings a fresh prompt into the state the row begins with, happens
    // is the step under test, and to is the state expected afterwards.
    struct Row {
        const char* name;
        std::function<void(TutorialPrompt&)> from;
        std::function<void(TutorialPrompt&)> happens;
        State to;
    };
    // Where a row advances the playback it does so by 5 s in a single call, which is more than the
    // 2 s envelope and takes the prompt straight to Done. The prompts of these rows have no delay,
    // so beginning one leads directly to Playing.
    const std::vector<Row> rows{
        {"armed, no delay, begins", [](TutorialPrompt&) {}, [](TutorialPrompt& p) { p.BeginDelayOrPlay(); },
         State::Playing},
        {"armed cancelled", [](TutorialPrompt&) {}, [](TutorialPrompt& p) { p.Cancel(); }, State::Cancelled},
        {"playing runs out", [](TutorialPrompt& p) { p.BeginDelayOrPlay(); },
         [](TutorialPrompt& p) { p.AdvancePlayback(5); }, State::Done},
        {"playing is not cancelled", [](TutorialPrompt& p) { p.BeginDelayOrPlay(); },
         [](TutorialPrompt& p) { p.Cancel(); }, State::Playing},
        {"done stays done", [](TutorialPrompt& p) { p.BeginDelayOrPlay(), p.AdvancePlayback(5); },
         [](TutorialPrompt& p) { p.Cancel(), p.BeginDelayOrPlay(); }, State::Done},
        {"cancelled stays cancelled", [](TutorialPrompt& p) { p.Cancel(); },
         [](TutorialPrompt& p) { p.BeginDelayOrPlay(); }, State::Cancelled},
    };
    for (const Row& row : rows) {
        // A new prompt for each row, since Done and Cancelled cannot be left and would spoil the
        // rows that follow.
        const auto prompt = Prompt(On(TutorialEvent::Start));
        row.from(*prompt);
        row.happens(*prompt);
        EXPECT_EQ(prompt->State(), row.to) << row.name;
    }
    // The delayed rows need a delay.
    const auto delayed = Prompt(On(TutorialEvent::Start), 1);
    EXPECT_TRUE(delayed->BeginDelayOrPlay());
    EXPECT_EQ(delayed->State(), State::Delaying);
    // 0.25 of the 1 s delay is used and nothing is left over, so 0 comes back. The next call
    // brings 1.0 against the remaining 0.75 and returns the 0.25 it did not need.
    EXPECT_FLOAT_EQ(delayed->AdvanceDelay(0.25f), 0.0f);
    EXPECT_EQ(delayed->State(), State::Delaying);
    EXPECT_FLOAT_EQ(delayed->AdvanceDelay(1.0f), 0.25f) << "the rest of the delta is handed back";
    EXPECT_EQ(delayed->State(), State::Playing);
    // Waiting for the delay still counts as not shown, so a prompt can be cancelled here, whereas
    // one that is playing cannot.
    const auto cancelledWhileWaiting = Prompt(On(TutorialEvent::Start), 1);
    cancelledWhileWaiting->BeginDelayOrPlay();
    cancelledWhileWaiting->Cancel();
    EXPECT_EQ(cancelledWhileWaiting->State(), State::Cancelled);
}

// Every fired event starts its own prompts and no others.
TEST_F(DirectorFixture, EachFiredEventStartsOnlyItsPrompts) {
    std::map<TutorialEvent, std::shared_ptr<TutorialPrompt>> prompts;
    // Covers the sampled events as well, although they are not fired below: their prompts have to
    // stay armed throughout.
    for (int32_t i = 0; i < TutorialEvents::Count; ++i) {
        const auto event = static_cast<TutorialEvent>(i);
        prompts[event] = Add(Prompt(On(event)));
    }
    director.CompleteLoading();
    // Begins at 1 because Start has already been fired by CompleteLoading, and ends before Bubbled
    // because the states from there on are not fired by this test.
    for (int32_t i = 1; i < static_cast<int32_t>(TutorialEvent::Bubbled); ++i) {
        const auto event = static_cast<TutorialEvent>(i);
        director.Fire(event, nullptr);
        for (const auto& [other, prompt] : prompts) {
            // Started prompts add up as the loop goes on, since no update runs in between and none
            // can finish. After the event with number 3, the prompts of events 0 to 3 play and the
            // others must still be armed.
            const bool started = other == TutorialEvent::Start || static_cast<int32_t>(other) <= i;
            EXPECT_EQ(prompt->State() == State::Playing, started)
                << TutorialEvents::Name(event) << " -> " << TutorialEvents::Name(other);
        }
    }
}

TEST_F(DirectorFixture, ARopeCutInAnAreaLooksAtTheEndBodyOrElseAtTheActiveBodies) {
    // Covers x and y from 100 to 150, so the body at (120, 120) is inside and the one at (10, 10)
    // is not.
    const TutorialArea area{100, 100, 50, 50};
    const auto inArea = Add(Prompt(On(TutorialEvent::RopeCut, area)));
    director.CompleteLoading();
    const auto outside = Body(10, 10);
    const auto inside = Body(120, 120);
    world.bodies = {outside};
    // When the event names a body, that body's place decides. Without one the director looks
    // through the active bodies instead, and the two calls with null differ just in whether one of
    // those lies inside.
    director.Fire(TutorialEvent::RopeCut, outside.get());
    EXPECT_EQ(inArea->State(), State::Armed) << "the end body lies outside";
    director.Fire(TutorialEvent::RopeCut, nullptr);
    EXPECT_EQ(inArea->State(), State::Armed) << "no active body lies inside";
    world.bodies = {outside, inside};
    director.Fire(TutorialEvent::RopeCut, nullptr);
    EXPECT_EQ(inArea->State(), State::Playing) << "a cut without a body: any active body inside will do";
}

TEST_F(DirectorFixture, ASubjectIsOnlyTestedAgainstABody) {
    const auto left = Add(Prompt(On(TutorialEvent::RopeCut, std::nullopt, TutorialSubject::Left)));
    const auto right = Add(Prompt(On(TutorialEvent::StarCollected, std::nullopt, TutorialSubject::Right)));
    director.CompleteLoading();
    const auto rightHalf = Body(0, 0, CandyBody::RightHalfRole);
    // The event matches but its body is the right half, so the prompt for the left half stays
    // armed. The next call brings no body to compare with, and the subject then does not hold the
    // prompt back.
    director.Fire(TutorialEvent::RopeCut, rightHalf.get());
    EXPECT_EQ(left->State(), State::Armed);
    director.Fire(TutorialEvent::RopeCut, nullptr);
    EXPECT_EQ(left->State(), State::Playing) << "no area and no body: the subject is not tested";
    director.Fire(TutorialEvent::StarCollected, rightHalf.get());
    EXPECT_EQ(right->State(), State::Playing);
}

TEST_F(DirectorFixture, ThePrimaryBodyIsTheFirstActiveOne) {
    const auto primary =
        Add(Prompt(On(TutorialEvent::StarCollected, std::nullopt, TutorialSubject::Primary)));
    director.CompleteLoading();
    const auto first = Body(0, 0);
    const auto second = Body(5, 5);
    // The world has no active body yet, so even the body named by the event cannot be the primary
    // one. Once both are in play, the second is refused and the first accepted, although both are
    // whole candies: the place in the list decides, not the role.
    director.Fire(TutorialEvent::StarCollected, first.get());
    EXPECT_EQ(primary->State(), State::Armed) << "no body in play: none is primary";
    world.bodies = {first, second};
    director.Fire(TutorialEvent::StarCollected, second.get());
    EXPECT_EQ(primary->State(), State::Armed);
    director.Fire(TutorialEvent::StarCollected, first.get());
    EXPECT_EQ(primary->State(), State::Playing);
}

// All three prompts of the group are armed when the rope is cut. The one added first wins, and it
// cancels both the sibling that was eligible for the same cut and the one still waiting for a
// star. The prompt of the other group is untouched and starts from the same event.
TEST_F(DirectorFixture, TheFirstEligibleOfAGroupStartsAndCancelsItsWaitingSiblings) {
    const auto first = Add(Prompt(On(TutorialEvent::RopeCut), 0, 1, "cut"));
    const auto second = Add(Prompt(On(TutorialEvent::RopeCut), 0, 1, "cut"));
    const auto later = Add(Prompt(On(TutorialEvent::StarCollected), 0, 1, "cut"));
    const auto other = Add(Prompt(On(TutorialEvent::RopeCut), 0, 1, "other"));
    director.CompleteLoading();
    director.Fire(TutorialEvent::RopeCut, nullptr);
    EXPECT_EQ(first->State(), State::Playing);
    EXPECT_EQ(second->State(), State::Cancelled) << "eligible, but its sibling came first";
    EXPECT_EQ(later->State(), State::Cancelled);
    EXPECT_EQ(other->State(), State::Playing);
}

TEST_F(DirectorFixture, CancellingAGroupLeavesASiblingThatPlays) {
    // Endless, so that the prompt cannot finish by itself and its state at the end shows whether
    // the cancelling reached it.
    const auto playing = Add(Prompt(On(TutorialEvent::RopeCut), 0, -1, "hint"));
    const auto won = Add(Prompt(On(TutorialEvent::GameWon), 0, 1, "hint"));
    director.CompleteLoading();
    director.Fire(TutorialEvent::RopeCut, nullptr);
    EXPECT_EQ(won->State(), State::Cancelled);
    // Called for the sibling that is already cancelled, which makes the playing prompt the one to
    // be considered. It stays, because a prompt that is on screen is not taken away.
    director.CancelGroupSiblings(*won);
    EXPECT_EQ(playing->State(), State::Playing);
    director.Fire(TutorialEvent::GameWon, nullptr);
    EXPECT_EQ(won->State(), State::Cancelled) << "a cancelled prompt never starts";
}

// A prompt that begins waiting for its delay already excludes its group: the sibling that waits for the
// win is cancelled at the start and stays so.
TEST_F(DirectorFixture, ADelayedStartCancelsTheSiblingsOfItsGroupAtOnce) {
    // The delay of 10 s is far longer than the ten updates below, 0.16 s in all, so the prompt is
    // still waiting when the win is fired.
    const auto delayed = Add(Prompt(On(TutorialEvent::Start), 10, 1, "end"));
    const auto won = Add(Prompt(On(TutorialEvent::GameWon), 0, 1, "end"));
    director.CompleteLoading();
    EXPECT_EQ(delayed->State(), State::Delaying);
    EXPECT_EQ(won->State(), State::Cancelled);
    Steps(10);
    director.Fire(TutorialEvent::GameWon, nullptr);
    EXPECT_EQ(won->State(), State::Cancelled);
    EXPECT_EQ(delayed->State(), State::Delaying);
}

TEST_F(DirectorFixture, CandyMovedStartsWhenABodyIsInsideTheHalfOpenArea) {
    const auto moved = Add(Prompt(On(TutorialEvent::CandyMoved, TutorialArea{100, 100, 50, 50})));
    director.CompleteLoading();
    const auto body = Body(150, 120);  // on the right edge: outside
    world.bodies = {body};
    Steps(1);
    EXPECT_EQ(moved->State(), State::Armed);
    body->Point->pos = {149.9f, 150};  // on the bottom edge: outside
    Steps(1);
    EXPECT_EQ(moved->State(), State::Armed);
    // The top-left corner itself counts as inside, while the right and bottom edges tried above do
    // not. Two areas that touch therefore never both claim a body on their common edge.
    body->Point->pos = {100, 100};
    Steps(1);
    EXPECT_EQ(moved->State(), State::Playing);
    // Read after the prompt has started. Five more updates must not raise the count, which shows
    // that the director skips a state that no armed prompt is waiting for.
    const int asked = world.holdsAsked;
    Steps(5);
    EXPECT_EQ(world.holdsAsked, asked) << "no armed prompt of the state: it is no longer sampled";
}

TEST_F(DirectorFixture, SampledStatesFireForTheBodyThatHoldsThem) {
    const auto bubbled = Add(Prompt(On(TutorialEvent::Bubbled, std::nullopt, TutorialSubject::Right)));
    director.CompleteLoading();
    const auto leftHalf = Body(0, 0, CandyBody::LeftHalfRole);
    const auto rightHalf = Body(0, 0, CandyBody::RightHalfRole);
    world.bodies = {leftHalf, rightHalf};
    // Just the left half is bubbled at first, so the state is found but on the wrong body. With
    // the right half added as well, both hold it and the subject picks the right one.
    world.holding.insert({TutorialEvent::Bubbled, leftHalf.get()});
    Steps(1);
    EXPECT_EQ(bubbled->State(), State::Armed) << "the bubbled body is not the subject";
    world.holding.insert({TutorialEvent::Bubbled, rightHalf.get()});
    Steps(1);
    EXPECT_EQ(bubbled->State(), State::Playing);
}

TEST_F(DirectorFixture, WithoutACandyInPlaySampledAndAreaEventsNeverStart) {
    // Both areas are far larger than needed, so the only thing left to keep the prompts from
    // starting is that no body is in play.
    const auto moved = Add(Prompt(On(TutorialEvent::CandyMoved, TutorialArea{0, 0, 1000, 1000})));
    const auto cut = Add(Prompt(On(TutorialEvent::RopeCut, TutorialArea{0, 0, 1000, 1000})));
    director.CompleteLoading();
    Steps(10);
    director.Fire(TutorialEvent::RopeCut, nullptr);
    EXPECT_EQ(moved->State(), State::Armed);
    EXPECT_EQ(cut->State(), State::Armed);
    // With no body to ask about, the world must not be queried at all.
    EXPECT_EQ(world.holdsAsked, 0);
}

TEST_F(DirectorFixture, ARocketFiresWhenItTurnsIgnitedEvenWhenFirstSeenSo) {
    const auto first = Add(Prompt(On(TutorialEvent::RocketIgnite)));
    const auto second = Add(Prompt(On(TutorialEvent::RocketIgnite, TutorialArea{0, 0, 10, 10})));
    director.CompleteLoading();
    // The address is made up and serves only to recognise the same rocket from one update to the
    // next. It must never be dereferenced.
    const auto* rocket = reinterpret_cast<const ICandyRocket*>(0x10);
    const auto carrier = Body(50, 50);
    // The last value is the rocket's state; the test uses 2 for ignited and 1 for not ignited. The
    // first update already sees 2, with no earlier state to compare it to, and this still counts
    // as an ignition.
    world.rockets = {{rocket, carrier.get(), 2}};
    Steps(1);
    EXPECT_EQ(first->State(), State::Playing) << "ignited the first time it is seen";
    EXPECT_EQ(second->State(), State::Armed) << "the carrying body lies outside the area";
    Steps(1);
    // Moves the carrier into the area after the ignition has been reported. If the director fired
    // on the state instead of the change, the second prompt would start now.
    carrier->Point->pos = {5, 5};
    Steps(1);
    EXPECT_EQ(second->State(), State::Armed) << "still ignited: no new ignition";
    // One update has to see the rocket out of the ignited state, or the 2 that follows would not
    // be a change and would fire nothing.
    world.rockets = {{rocket, carrier.get(), 1}};
    Steps(1);
    world.rockets = {{rocket, carrier.get(), 2}};
    Steps(1);
    EXPECT_EQ(second->State(), State::Playing) << "ignited again";
}

// Every event is taken to its name and back, so a missing or doubled name fails at its number. The
// sampled states must stay together at the end of the enum, from 24 on: an event inserted before
// them shifts that border and breaks this check.
TEST(TutorialEventNames, EveryEventReadsBackFromItsExactName) {
    for (int32_t i = 0; i < TutorialEvents::Count; ++i) {
        const auto event = static_cast<TutorialEvent>(i);
        EXPECT_EQ(TutorialEvents::FromName(TutorialEvents::Name(event)), event) << i;
        EXPECT_EQ(TutorialEvents::IsSampled(event), i >= 24) << i;
    }
    // Names are matched exactly: another case, a space at either end or an empty name gives no
    // event, not a near match.
    for (const char* wrong : {"Start", "candymoved", " start", "start ", ""})
        EXPECT_FALSE(TutorialEvents::FromName(wrong).has_value()) << wrong;
}

}  // namespace
}  // namespace corvx

// The prompts' states and the director's walk over them.
#include "game/tutorials/TutorialDirector.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "game/CandyBody.h"
#include "visual/BaseElement.h"
#include "visual/Timeline.h"

namespace corvx {

// Takes tutorial prompts through their states and decides which of them an event starts. Prompts
// are added during loading and indexed by event and group; CompleteLoading then closes the list
// and fires Start. Fire starts the armed, eligible prompts of an event and cancels their waiting
// group siblings. Update first turns sampled states and rocket ignitions into such events, then
// advances the delayed and playing prompts. A prompt goes from Armed, perhaps through Delaying, to
// Playing and Done, or to Cancelled if it has not begun to play.
std::string_view ToString(TutorialPromptState state) {
    switch (state) {
        case TutorialPromptState::Armed:
            return "Armed";
        case TutorialPromptState::Delaying:
            return "Delaying";
        case TutorialPromptState::Playing:
            return "Playing";
        case TutorialPromptState::Done:
            return "Done";
        case TutorialPromptState::Cancelled:
            return "Cancelled";
    }
    return "Unknown";
}

TutorialPrompt::TutorialPrompt(std::shared_ptr<BaseElement> visual, TutorialTrigger trigger,
                               std::optional<std::string> group, float delay, float fadeIn, float hold,
                               float fadeOut, bool isText, int32_t timelineId, float opacity,
                               std::optional<RGBAColor> color, float sizeScale, float lineHeightScale)
    : visual(std::move(visual)),
      trigger(std::move(trigger)),
      group(std::move(group)),
      remainingDelay(delay),
      delay(delay),
      fadeIn(fadeIn),
      hold(hold),
      fadeOut(fadeOut),
      timelineId(timelineId),
      opacity(opacity),
      sizeScale(sizeScale),
      lineHeightScale(lineHeightScale),
      isText(isText),
      color(color) {
    // this-> matters: the parameter of the same name has been moved from and is null by now, so
    // testing it would always throw.
    if (!this->visual) throw std::invalid_argument("Value cannot be null. (Parameter 'visual')");
}

// Returns whether the prompt left Armed. Without a delay it starts playing within this call.
bool TutorialPrompt::BeginDelayOrPlay() {
    if (state != TutorialPromptState::Armed) return false;
    if (remainingDelay > 0)
        state = TutorialPromptState::Delaying;
    else
        BeginPlayback();
    return true;
}

// Starts the timeline but gives it no time; that comes from AdvancePlayback.
void TutorialPrompt::BeginPlayback() {
    state = TutorialPromptState::Playing;
    visual->PlayTimeline(timelineId);
}

float TutorialPrompt::AdvanceDelay(float delta) {
    if (state != TutorialPromptState::Delaying)
        throw std::logic_error("Cannot advance tutorial delay from " + std::string(ToString(state)) + ".");
    // Uses up no more than the remaining delay and returns what is left: with 0.2 s to wait and a
    // delta of 0.5, playback begins and 0.3 goes back to Update.
    const float step = std::min(remainingDelay, delta);
    remainingDelay -= step;
    if (remainingDelay <= 0) BeginPlayback();
    return delta - step;
}

void TutorialPrompt::AdvancePlayback(float delta) {
    if (state != TutorialPromptState::Playing)
        throw std::logic_error("Cannot advance tutorial playback from " + std::string(ToString(state)) + ".");
    visual->Update(delta);
    // An endless prompt stays in Playing even when its timeline has stopped.
    if (hold == -1.0f) return;
    // Checked after the visual's update, so a timeline that ends in this step finishes the prompt
    // in the same step.
    if (visual->currentTimeline && visual->currentTimeline->state == Timeline::STOPPED) MarkDone();
}

void TutorialPrompt::MarkDone() {
    if (state != TutorialPromptState::Playing)
        throw std::logic_error("Cannot finish tutorial prompt from " + std::string(ToString(state)) + ".");
    state = TutorialPromptState::Done;
}

void TutorialPrompt::Cancel() {
    // A prompt that is playing or done is left alone, so a sibling already started runs to its
    // end.
    if (state == TutorialPromptState::Armed || state == TutorialPromptState::Delaying)
        state = TutorialPromptState::Cancelled;
}

// Only stores the world: SceneTutorials passes itself while it is still being constructed, so
// questions to it have to wait.
TutorialDirector::TutorialDirector(const ITutorialWorld& world) : world(world) {}

void TutorialDirector::Add(std::shared_ptr<TutorialPrompt> prompt) {
    if (!prompt) throw std::invalid_argument("Value cannot be null. (Parameter 'prompt')");
    // Start is fired when loading completes, so a Start prompt added later would have missed it.
    if (loaded) throw std::logic_error("Cannot add a tutorial prompt after loading completes.");
    all.push_back(prompt);
    (prompt->IsText() ? texts : signs).push_back(prompt);
    const TutorialEvent event = prompt->Trigger().Event;
    // Events are searched in a sequence that keeps the order in which they first appeared;
    // EvaluateSampledStates fires in that order.
    auto entry =
        std::find_if(byEvent.begin(), byEvent.end(), [&](const auto& e) { return e.first == event; });
    if (entry == byEvent.end()) entry = byEvent.insert(byEvent.end(), {event, {}});
    entry->second.push_back(prompt);
    // A prompt without a group is not indexed here, so no other prompt can cancel it.
    if (prompt->Group()) byGroup[*prompt->Group()].push_back(prompt);
}

void TutorialDirector::CompleteLoading() {
    if (loaded) return;
    // Must be set before the call below, because Fire ignores Start until loading is complete. It
    // also makes a second call do nothing.
    loaded = true;
    Fire(TutorialEvent::Start, nullptr);
}

// The result points into byEvent, or is null when no prompt listens for the event.
const TutorialDirector::Prompts* TutorialDirector::PromptsFor(TutorialEvent event) const {
    const auto entry =
        std::find_if(byEvent.begin(), byEvent.end(), [&](const auto& e) { return e.first == event; });
    return entry == byEvent.end() ? nullptr : &entry->second;
}

void TutorialDirector::Fire(TutorialEvent event, const CandyBody* body, const TutorialBodies* bodies) {
    if (event == TutorialEvent::Start && !loaded) return;
    const Prompts* indexed = PromptsFor(event);
    if (!indexed) return;
    // A copy: a prompt may cancel later ones of the same walk.
    const Prompts walk = *indexed;
    for (const auto& prompt : walk) {
        // The state is read during the walk, not beforehand. If two prompts of one group wait for
        // the same event, the first cancels the second, which is then skipped here.
        if (prompt->State() != TutorialPromptState::Armed) continue;
        if (!IsEligible(*prompt, body, bodies)) continue;
        CancelGroupSiblings(*prompt);
        prompt->BeginDelayOrPlay();
    }
}

bool TutorialDirector::IsEligible(const TutorialPrompt& prompt, const CandyBody* body,
                                  const TutorialBodies* bodies) const {
    const TutorialTrigger& trigger = prompt.Trigger();
    if (body) {
        if (!MatchesSubject(trigger.Subject, *body, bodies)) return false;
        if (!trigger.Area) return true;
        // A body without a Point has no position and fails any area test.
        return body->Point && trigger.Area->Contains(body->Point->pos.X, body->Point->pos.Y);
    }
    // With neither body nor area there is nothing to compare, so the trigger's subject is not
    // consulted.
    if (!trigger.Area) return true;
    // The caller's list is used when given, and the world is asked only without one; either way
    // the reference below avoids another copy.
    const TutorialBodies asked = bodies ? TutorialBodies{} : world.ActiveBodies();
    const TutorialBodies& candidates = bodies ? *bodies : asked;
    for (const auto& candidate : candidates) {
        // The same list is passed on, so that Primary is judged among the very bodies being
        // searched.
        if (!candidate || !MatchesSubject(trigger.Subject, *candidate, &candidates)) continue;
        if (candidate->Point && trigger.Area->Contains(candidate->Point->pos.X, candidate->Point->pos.Y))
            return true;
    }
    return false;
}

bool TutorialDirector::MatchesSubject(TutorialSubject subject, const CandyBody& body,
                                      const TutorialBodies* bodies) const {
    switch (subject) {
        case TutorialSubject::Any:
            return true;
        case TutorialSubject::Left:
            return body.Role == CandyBody::LeftHalfRole;
        case TutorialSubject::Right:
            return body.Role == CandyBody::RightHalfRole;
        case TutorialSubject::Primary:
            return IsPrimary(body, bodies);
    }
    return false;
}

// The first active body is the primary one. If it has an Owner, every body with that Owner counts
// as primary; otherwise only that body itself does, compared by address. An empty list or a null
// first entry gives no primary.
bool TutorialDirector::IsPrimary(const CandyBody& body, const TutorialBodies* bodies) const {
    const TutorialBodies asked = bodies ? TutorialBodies{} : world.ActiveBodies();
    const TutorialBodies& candidates = bodies ? *bodies : asked;
    if (candidates.empty() || !candidates.front()) return false;
    const CandyBody& first = *candidates.front();
    if (first.Owner) return body.Owner == first.Owner;
    return &body == &first;
}

void TutorialDirector::CancelGroupSiblings(const TutorialPrompt& prompt) {
    if (!prompt.Group()) return;
    const auto members = byGroup.find(*prompt.Group());
    if (members == byGroup.end()) return;
    // The starting prompt is spared by address, as it is still Armed at this point and would
    // cancel itself.
    for (const auto& member : members->second)
        if (member.get() != &prompt) member->Cancel();
}

bool TutorialDirector::HasArmedPrompt(TutorialEvent event) const {
    const Prompts* prompts = PromptsFor(event);
    if (!prompts) return false;
    return std::any_of(prompts->begin(), prompts->end(),
                       [](const auto& p) { return p->State() == TutorialPromptState::Armed; });
}

void TutorialDirector::EvaluateSampledStates() {
    std::vector<TutorialEvent> sampled;
    for (const auto& [event, prompts] : byEvent)
        if (TutorialEvents::IsSampled(event) && HasArmedPrompt(event)) sampled.push_back(event);
    // The world is not asked for its bodies unless an armed prompt waits for a sampled event.
    if (sampled.empty()) return;
    // One snapshot serves all events of this step, so they are judged against the same bodies.
    const TutorialBodies bodies = world.ActiveBodies();
    for (const TutorialEvent event : sampled) {
        for (const auto& body : bodies) {
            // Fire runs once for each body in the state, but a prompt started by the first is no
            // longer Armed for the second and does not start twice.
            if (body && world.Holds(event, *body)) Fire(event, body.get(), &bodies);
        }
    }
}

void TutorialDirector::EvaluateRocketIgnitions() {
    // While no prompt waits for an ignition, the rockets are not polled and their remembered
    // states stay as they are.
    if (!HasArmedPrompt(TutorialEvent::RocketIgnite)) return;
    std::set<const ICandyRocket*> seen;
    for (const TutorialRocketState& entry : world.Rockets()) {
        seen.insert(entry.RocketId);
        const auto last = lastRocketStates.find(entry.RocketId);
        // Only the change into state 2 counts: successive states 0, 2, 2, 0, 2 give ignitions at
        // the second and fifth. A rocket not seen before counts as not ignited, so one first met
        // in state 2 fires at once.
        const bool wasIgnited = last != lastRocketStates.end() && last->second == 2;
        lastRocketStates[entry.RocketId] = entry.State;
        if (!wasIgnited && entry.State == 2) Fire(TutorialEvent::RocketIgnite, entry.Body);
    }
    // Forgets rockets that are no longer listed; one that comes back ignited counts as a new
    // ignition.
    std::erase_if(lastRocketStates, [&](const auto& e) { return !seen.contains(e.first); });
}

void TutorialDirector::Update(float delta) {
    // Events are evaluated before the prompts advance, so a prompt started here already receives
    // this step's delta.
    EvaluateSampledStates();
    EvaluateRocketIgnitions();
    for (const auto& prompt : all) {
        if (prompt->State() == TutorialPromptState::Delaying) {
            const float rest = prompt->AdvanceDelay(delta);
            // Time left over from the delay goes into playback at once, so the start is not pushed
            // back to the next step.
            if (prompt->State() == TutorialPromptState::Playing && rest > 0) prompt->AdvancePlayback(rest);
        } else if (prompt->State() == TutorialPromptState::Playing) {
            prompt->AdvancePlayback(delta);
        }
    }
}

void TutorialDirector::Draw(const Prompts& prompts) {
    // Draws in the order of adding and whatever the prompt's state, so what shows before the start
    // or after the end depends on the visual itself.
    for (const auto& prompt : prompts)
        if (prompt && prompt->Visual()) prompt->Visual()->Draw();
}

}  // namespace corvx

// A level's tutorial prompts and the director that starts them: it indexes the prompts by the event that
// starts them and by group, offers fired events to them, samples the candy states and watches the
// rockets on each update, advances the prompts that play and draws them. It sees the level only
// through ITutorialWorld.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ValueTypes.h"
#include "game/MechanismLinks.h"
#include "game/tutorials/TutorialDefinitions.h"
#include "game/tutorials/TutorialEvent.h"

namespace corvx {

class BaseElement;
class CandyBody;

enum class TutorialPromptState : int32_t { Armed = 0, Delaying = 1, Playing = 2, Done = 3, Cancelled = 4 };
std::string_view ToString(TutorialPromptState state);

using TutorialBodies = std::vector<std::shared_ptr<CandyBody>>;

// One rocket of the level as the director watches it: the rocket, the candy body carrying it (none when
// free) and its state code (2: ignited).
struct TutorialRocketState {
    const ICandyRocket* RocketId = nullptr;
    const CandyBody* Body = nullptr;
    int32_t State = 0;
    bool operator==(const TutorialRocketState&) const = default;
};

// What the director asks of the level.
class ITutorialWorld {
public:
    virtual ~ITutorialWorld() = default;
    // The candy bodies in play now, the main candy's first.
    virtual TutorialBodies ActiveBodies() const = 0;
    virtual std::vector<TutorialRocketState> Rockets() const = 0;
    // Only for the sampled events (Bubbled and after): whether the state holds for the body. Any other
    // event raises std::out_of_range.
    virtual bool Holds(TutorialEvent event, const CandyBody& body) const = 0;
};

class TutorialPrompt {
public:
    // Raises std::invalid_argument for a missing visual.
    TutorialPrompt(std::shared_ptr<BaseElement> visual, TutorialTrigger trigger,
                   std::optional<std::string> group, float delay, float fadeIn, float hold, float fadeOut,
                   bool isText, int32_t timelineId = 0, float opacity = 1,
                   std::optional<RGBAColor> color = std::nullopt, float sizeScale = 1,
                   float lineHeightScale = 1);

    // From Armed only: waits for its delay, or plays at once; false (and no change) in any other state.
    bool BeginDelayOrPlay();
    void BeginPlayback();
    // Only while Delaying: spends up to the remaining delay and answers the part of delta left over.
    float AdvanceDelay(float delta);
    // Only while Playing: the visual runs; the prompt is done when its envelope has stopped (never with a
    // hold of -1).
    void AdvancePlayback(float delta);
    void MarkDone();
    // Armed or Delaying become Cancelled; other states stay.
    void Cancel();

    const std::shared_ptr<BaseElement>& Visual() const { return visual; }
    const TutorialTrigger& Trigger() const { return trigger; }
    const std::optional<std::string>& Group() const { return group; }
    TutorialPromptState State() const { return state; }
    float RemainingDelay() const { return remainingDelay; }
    float Delay() const { return delay; }
    float FadeIn() const { return fadeIn; }
    float Hold() const { return hold; }
    float FadeOut() const { return fadeOut; }
    int32_t TimelineId() const { return timelineId; }
    float Opacity() const { return opacity; }
    float SizeScale() const { return sizeScale; }
    float LineHeightScale() const { return lineHeightScale; }
    bool IsText() const { return isText; }
    const std::optional<RGBAColor>& Color() const { return color; }

private:
    std::shared_ptr<BaseElement> visual;
    TutorialTrigger trigger;
    std::optional<std::string> group;
    float remainingDelay = 0;
    float delay = 0;
    float fadeIn = 1;
    float hold = 5;
    float fadeOut = 0.5f;
    int32_t timelineId = 0;
    float opacity = 1;
    float sizeScale = 1;
    float lineHeightScale = 1;
    TutorialPromptState state = TutorialPromptState::Armed;
    bool isText = false;
    std::optional<RGBAColor> color;
};

class TutorialDirector {
public:
    using Prompts = std::vector<std::shared_ptr<TutorialPrompt>>;

    // The world outlives the director (the scene's tutorials own both).
    explicit TutorialDirector(const ITutorialWorld& world);

    // Raises std::invalid_argument for none and std::logic_error once loading has completed.
    void Add(std::shared_ptr<TutorialPrompt> prompt);
    // Loading is over: no more prompts, and Start is offered to them.
    void CompleteLoading();
    bool Loaded() const { return loaded; }

    // Offers the event to its armed prompts; `bodies`, when given, stands in for the world's active
    // bodies.
    void Fire(TutorialEvent event, const CandyBody* body, const TutorialBodies* bodies = nullptr);
    // One scene step: the sampled states, the rockets, then the prompts that wait or play.
    void Update(float delta);
    static void Draw(const Prompts& prompts);

    const Prompts& All() const { return all; }
    const Prompts& Texts() const { return texts; }
    const Prompts& Signs() const { return signs; }

    bool IsEligible(const TutorialPrompt& prompt, const CandyBody* body, const TutorialBodies* bodies) const;
    bool MatchesSubject(TutorialSubject subject, const CandyBody& body, const TutorialBodies* bodies) const;
    bool IsPrimary(const CandyBody& body, const TutorialBodies* bodies) const;
    void CancelGroupSiblings(const TutorialPrompt& prompt);
    void EvaluateSampledStates();
    void EvaluateRocketIgnitions();
    bool HasArmedPrompt(TutorialEvent event) const;

private:
    const ITutorialWorld& world;
    Prompts all;
    Prompts texts;
    Prompts signs;
    // Each list in order of addition; the index keeps the order in which each event first appeared.
    std::vector<std::pair<TutorialEvent, Prompts>> byEvent;
    std::map<std::string, Prompts, std::less<>> byGroup;
    std::map<const ICandyRocket*, int32_t> lastRocketStates;
    bool loaded = false;

    const Prompts* PromptsFor(TutorialEvent event) const;
};

}  // namespace corvx

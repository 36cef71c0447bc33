// The night lighting's step: bulbs off screen and the night loss, the stars' light, the monsters' sleep.
#include "mechanisms/night/NightLighting.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/MathHelper.h"
#include "game/CandyBody.h"
#include "game/CandyCapabilities.h"
#include "game/CandyContext.h"
#include "game/MechanismContext.h"
#include "game/Star.h"
#include "game/TargetStates.h"
#include "mechanisms/night/LightBulb.h"
#include "mechanisms/night/NightLevelLook.h"
#include "mechanisms/night/NightSleepState.h"
#include "physics/ConstrainedPoint.h"
#include "presentation/ITargetAnimationBackend.h"
#include "presentation/TargetAnimationState.h"
#include "visual/BaseElement.h"

namespace corvx {

namespace {

// One bulb is enough, so the search stops at the first whose radius strictly covers the point. An
// emitter without a physics point or a bulb gives no light, and with an empty list everything is
// dark.
bool LitBySome(const std::vector<std::shared_ptr<CandyContext>>& emitters, float x, float y) {
    for (const auto& emitter : emitters) {
        const auto& point = emitter->WholeBody->Point;
        const LightBulb* bulb = LightBulb::Of(*emitter);
        if (point && bulb && IsWithinLight(x, y, point->pos.X, point->pos.Y, bulb->LitRadius())) return true;
    }
    return false;
}

// Skinned monsters (their backends have a skin) take no scale or pivot from the scene while they sleep.
bool IsSkinned(const TargetContext& target) {
    return target.backend && target.backend->SkinDefinition() != nullptr;
}

void PlaySnore(MechanismContext& context) {
    context.PlaySound("monster_sleep0" + std::to_string(MathHelper::RND_RANGE(1, 3)));
}

}  // namespace

// Reads the candies and monsters as they stand now, so both lists must be filled, and the level's
// look must have joined, before this runs. A day level with a single monster and no bulb gets no
// lighting mechanism at all.
void NightLighting::JoinLevel(MechanismContext& context) {
    const bool night = !context.InRole<NightLevelLook>().empty();
    bool bulbs = false;
    for (const auto& candy : context.Candies()) bulbs = bulbs || (candy && LightBulb::Of(*candy));
    // Monsters of a day level sleep only after eating, and only when there are two or more of them.
    const bool sleepAfterEating = !night && context.Targets().size() >= 2;
    if (!night && !bulbs && !sleepAfterEating) return;
    if (night) context.TintBackground(NightTint);
    // A day level that is here only for its bulbs leaves its monsters' sleep as it was. The flag
    // handed to the state makes HoldsMonster true on night levels alone.
    if (night || sleepAfterEating)
        for (const auto& target : context.Targets())
            if (target) target->sleep = std::make_shared<NightSleepState>(night);
    context.AddMechanism(std::make_shared<NightLighting>(night));
}

// Hidden bulbs are left out: they neither light nor get drawn, though UpdateLightEmitterPhysics
// still counts them as not lost.
std::vector<std::shared_ptr<CandyContext>> NightLighting::LightEmitters(const MechanismContext& context) {
    std::vector<std::shared_ptr<CandyContext>> emitters;
    for (const auto& candy : context.Candies())
        if (candy && LightBulb::Of(*candy) && candy->Lifecycle.Presence() == CandyPresence::Present)
            emitters.push_back(candy);
    return emitters;
}

// A hidden candy counts at once, without a look at its bodies; any other needs at least one active
// body. Candies without capabilities, or that cannot be eaten, are passed over.
bool NightLighting::AnyNightCandyBodyPresent(const MechanismContext& context) {
    for (const auto& candy : context.Candies()) {
        if (!candy || !candy->Capabilities || !candy->Capabilities->CanBeEaten) continue;
        if (candy->Lifecycle.Presence() == CandyPresence::Hidden) return true;
        if (!candy->Lifecycle.ActiveBodiesInPlace().empty()) return true;
    }
    return false;
}

// The order matters: monsters are judged before bulbs are retired and stars after it, so a bulb
// that leaves the screen in this step can still keep a monster awake until the next one. Frozen
// time stops the monsters' sleep but neither the bulbs' retirement nor the stars' light.
void NightLighting::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterMonsters1) return;
    if (night && !context.TimeFrozen()) UpdateNightTargetPresentation(context, delta);
    if (!night && !context.TimeFrozen()) UpdatePostEatSleep(context, delta);
    UpdateLightEmitterPhysics(context);
    if (night) UpdateNightStarLighting(context);
}

void NightLighting::UpdateLightEmitterPhysics(MechanismContext& context) {
    bool anyLeft = false;
    // A copy: retiring a bulb may change the list.
    const auto candies = context.Candies();
    for (const auto& candy : candies) {
        if (!candy || !LightBulb::Of(*candy)) continue;
        const auto& point = candy->WholeBody->Point;
        if (candy->Lifecycle.Presence() == CandyPresence::Present && point &&
            context.PointOutOfScreen(point->pos))
            context.RetireCandyBody(candy->WholeBody, CandyRemovalReason::OffScreen);
        // Presence is read again after the possible retirement above, so a bulb lost in this very
        // step is judged by its new state.
        const CandyPresence presence = candy->Lifecycle.Presence();
        anyLeft = anyLeft || presence == CandyPresence::Present || presence == CandyPresence::Hidden;
    }
    if (night && !anyLeft && context.CanTriggerOutcome() && AnyNightCandyBodyPresent(context))
        context.LoseLevel();
}

void NightLighting::UpdateNightStarLighting(MechanismContext& context) {
    const auto emitters = LightEmitters(context);
    const auto stars = context.Stars();
    // Each star is told its state on every step, changed or not; with no emitter left they are all
    // set unlit.
    for (const auto& star : stars)
        if (star) star->SetLitState(LitBySome(emitters, star->x, star->y));
}

// For each monster the light is observed first, then the overlay is settled, and only then do
// breathing and snoring advance. Without an eatable candy no light is observed: the sleep phase
// stays where it was and the overlay is taken off.
void NightLighting::UpdateNightTargetPresentation(MechanismContext& context, float delta) {
    const bool candy = AnyNightCandyBodyPresent(context);
    const auto emitters = LightEmitters(context);
    const auto targets = context.Targets();
    for (const auto& target : targets) {
        if (!target || !target->element) continue;
        auto sleep = std::dynamic_pointer_cast<NightSleepState>(target->sleep);
        if (!sleep) continue;
        BaseElement& monster = *target->element;
        const int32_t feeding = target->Feeding().Phase();
        // A monster that chews, or sleeps after eating, keeps its night phase untouched; the light
        // is observed again once it is responsive.
        const bool responsive = context.Playing() && feeding != TargetFeedingState::Chewing &&
                                feeding != TargetFeedingState::AsleepAfterEating;
        const bool lit = LitBySome(emitters, monster.x, monster.y);
        if (candy && responsive) UpdateNightTargetAwake(context, *target, *sleep, lit);
        // Taken after the light was observed, so a monster woken in this step already counts as
        // awake. The overlay also waits until the backend really plays the sleeping animation.
        const bool sleeping = !sleep->IsAwake() && candy && responsive;
        const bool overlay =
            sleeping && target->backend && target->backend->IsPlaying(TargetAnimationState::Sleeping);
        SetNightSleepVisibility(context, *target, *sleep, overlay);
        if (!sleeping) continue;
        // Read before the pulse advances, so the first breathing step uses 0 and starts from the
        // monster's normal height.
        const float pulse = sleep->PulseTime();
        sleep->AdvancePulse(delta);
        // The phase is checked after AdvancePulse because that call may just have ended the
        // fall-asleep delay. The delay and the pulse run on even when the sleeping animation is
        // not playing; the snore timer does not.
        if (sleep->CurrentPhase() != NightSleepState::Asleep || !target->backend ||
            !target->backend->IsPlaying(TargetAnimationState::Sleeping))
            continue;
        if (!IsSkinned(*target)) {
            // Replaces the pivot that was set when the monster began to fall asleep.
            monster.rotationCenterY = BreathPivotY;
            monster.scaleX = target->scaleX;
            // The sine is mapped to 0..1 and then to 0.95..1.05. A pulse of 0 gives 0.95 + 0.1 *
            // 0.5 = 1.0, about 0.785 gives 1.05 and about 2.356 gives 0.95, so one breath takes
            // about 3.14 seconds.
            monster.scaleY = target->scaleY * (0.95f + 0.1f * (std::sin(2.0f * pulse) + 1.0f) / 2.0f);
        }
        // The timer counts only while asleep, not during the fall-asleep delay: from 0.9 the first
        // snore comes just over 3.1 seconds after the phase turned to Asleep. Later ones start
        // from 0 and lie just over 4 seconds apart.
        sleep->SetPresentationTimer(sleep->PresentationTimer() + std::max(delta, 0.0f));
        if (sleep->PresentationTimer() > NightSleepState::SnoreInterval) {
            sleep->SetPresentationTimer(0);
            PlaySnore(context);
        }
    }
}

void NightLighting::UpdateNightTargetAwake(MechanismContext& context, TargetContext& target,
                                           NightSleepState& sleep, bool lit) {
    const float delay = target.backend ? target.backend->GetSleepPulseDelaySeconds() : 0.0f;
    const float h = target.element ? static_cast<float>(target.element->height) : 0.0f;
    // Turns a fraction of the height measured from the top into an offset from the centre: a
    // height of 200 gives about 180.4 - 100 = 80.4. Without an element the pivot is 0.
    const float pivot = h * SleepPivotFraction - h * 0.5f;
    const NightSleepState::Change change = sleep.ObserveAwake(lit, delay, pivot);
    if (change == NightSleepState::WokeUp) {
        // Breathing leaves its last scale and pivot on the element, so they are put back here;
        // otherwise the woken monster would keep the height of its last breath.
        if (!IsSkinned(target) && target.element) {
            target.element->scaleX = target.scaleX;
            target.element->scaleY = target.scaleY;
            target.element->rotationCenterX = 0;
            target.element->rotationCenterY = 0;
        }
        // Switched off directly, not through SetNightSleepVisibility: ObserveAwake has already
        // cleared the overlay flag, so that way would see no change and the scene would not be
        // told. The same holds for falling asleep below.
        context.SetTargetSleepOverlay(target, false);
        if (target.backend) target.backend->Play(TargetAnimationState::Excited);
    } else if (change == NightSleepState::BeganToFallAsleep && AnyNightCandyBodyPresent(context)) {
        context.SetTargetSleepOverlay(target, false);
        if (target.backend) target.backend->Play(TargetAnimationState::Sleeping);
        if (!IsSkinned(target) && target.element) target.element->rotationCenterY = sleep.SleepPivot();
    }
}

void NightLighting::SetNightSleepVisibility(MechanismContext& context, TargetContext& target,
                                            NightSleepState& sleep, bool visible) {
    // On a day level the light is never observed and the phase stays Awake, so the overlay of a
    // monster asleep after eating has to be forced. The scene is told only when the flag changes.
    const bool force = target.Feeding().Phase() == TargetFeedingState::AsleepAfterEating;
    if (sleep.SetOverlayVisible(visible, force) && target.backend)
        context.SetTargetSleepOverlay(target, visible);
}

bool NightLighting::PostEatSleepApplies(const MechanismContext& context, const TargetContext& target) const {
    // The classic monster has no sleep after eating: only the skinned ones' animations have one.
    return !night && context.Targets().size() >= 2 && IsSkinned(target);
}

// A monster passes through two stages here: while it chews its time adds up until it may fall
// asleep, and from the next step on the sleeping branch below runs its overlay and snores.
void NightLighting::UpdatePostEatSleep(MechanismContext& context, float delta) {
    const auto targets = context.Targets();
    for (const auto& target : targets) {
        if (!target || !target->element) continue;
        auto sleep = std::dynamic_pointer_cast<NightSleepState>(target->sleep);
        if (!sleep) continue;
        TargetFeedingState& feeding = target->Feeding();
        if (feeding.Phase() == TargetFeedingState::Chewing) {
            // The first look-up creates the monster's entry at 0. Time adds up even while the
            // other conditions for sleep fail.
            float& chewed = chewingSeconds[target.get()];
            chewed += std::max(delta, 0.0f);
            // TryFallAsleep stands last because it acts on the feeding state and must not run
            // unless the other conditions hold. If any of them fails the monster goes on chewing
            // and is tried again next step.
            if (chewed < PostEatSleepDelay || !context.CanTriggerOutcome() ||
                !PostEatSleepApplies(context, *target) || !feeding.TryFallAsleep())
                continue;
            // The timer starts at 4.0, equal to SnoreInterval, and the test is strictly greater,
            // so the first step with a positive delta that finds the sleeping animation playing
            // brings the snore.
            sleep->StartPostEatPresentation(PostEatFirstSnoreTimer);
            SetNightSleepVisibility(context, *target, *sleep, false);
            if (target->backend) target->backend->Play(TargetAnimationState::Sleeping);
            continue;
        }
        if (feeding.Phase() != TargetFeedingState::AsleepAfterEating) continue;
        const bool playing = target->backend && target->backend->IsPlaying(TargetAnimationState::Sleeping);
        SetNightSleepVisibility(context, *target, *sleep, playing);
        if (!playing) continue;
        sleep->SetPresentationTimer(sleep->PresentationTimer() + std::max(delta, 0.0f));
        if (sleep->PresentationTimer() > NightSleepState::SnoreInterval) {
            sleep->SetPresentationTimer(0);
            PlaySnore(context);
        }
    }
}

// Each bulb is drawn in two passes, its glow in the earlier case and its bottle in the other.
// Other layers return before the emitters are gathered.
void NightLighting::DrawLayer(MechanismContext& context, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::AboveAnchors && layer != SceneDrawLayer::AboveHalves2) return;
    for (const auto& emitter : LightEmitters(context)) {
        const auto bulb = std::dynamic_pointer_cast<LightBulb>(emitter->WholeBody->Visual);
        if (!bulb) continue;
        if (layer == SceneDrawLayer::AboveAnchors)
            bulb->DrawLight();
        else
            bulb->DrawBottleAndFirefly();
    }
}

}  // namespace corvx

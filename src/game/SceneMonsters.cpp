// The level's monsters as the scene plays them: the idle cadence, the per-step upkeep of their
// overlays, the vantrel theme's tap idle, the greeting and the two monsters' chat.
#include "game/SceneMonsters.h"

#include <cmath>
#include <random>

#include "audio/SoundMgr.h"
#include "core/DelayedDispatcher.h"
#include "core/MathHelper.h"
#include "core/SharedRandom.h"
#include "game/TargetIdleListener.h"
#include "game/TargetStates.h"
#include "presentation/FlashXmlStageRoot.h"
#include "presentation/FlashXmlTargetAnimationBackend.h"
#include "presentation/MimboSoundResolver.h"
#include "presentation/OriginalTargetAnimationBackend.h"
#include "presentation/SpecialEvents.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/Animation.h"
#include "visual/GameObject.h"
#include "visual/Image.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// A skin's overlays follow its monster: the pirate's bubbles rise from where it stands, and the sleep
// overlay plays at the stage's own rate.
void StepFlashXmlOverlays(FlashXmlTargetAnimationBackend& skin, const BaseElement& monster, float delta) {
    // Set before the bubbles are updated, so that this step already works from the monster's
    // current place.
    skin.OverlayPosition = {monster.x, monster.y};
    skin.UpdatePirateBubbleOverlays(delta);
    const std::shared_ptr<FlashXmlStageRoot>& sleep = skin.SleepOverlayRoot;
    // A missing or hidden sleep overlay neither moves nor advances in time; the bubbles above were
    // updated either way.
    if (!sleep || !sleep->visible) return;
    sleep->x = monster.x;
    sleep->y = monster.y;
    // With a playback rate of 2, a delta of 0.016 advances the overlay by 0.032; without a stage
    // root the rate counts as 1.
    sleep->Update(delta * (skin.StageRoot ? skin.StageRoot->PlaybackRate : 1.0f));
}

// The monster's answer in a chat: which greeting looks at the other monster. Side by side when the
// horizontal distance is at least 2.5 times the vertical one, one above the other in the opposite case.
bool ResolveChatStates(Vector first, Vector second, TargetAnimationState& firstState,
                       TargetAnimationState& secondState) {
    const float dx = std::fabs(first.X - second.X);
    const float dy = std::fabs(first.Y - second.Y);
    // Two monsters on the same spot have no direction to look in. Without this test 0 >= 2.5 * 0
    // would hold and they would pass for side by side.
    if (dx == 0.0f && dy == 0.0f) return false;
    // For example, dx 300 and dy 100 give 300 >= 250: side by side, and the monster with the
    // larger X greets to the left.
    if (dx >= 2.5f * dy) {
        const bool firstOnRight = first.X > second.X;
        firstState = firstOnRight ? TargetAnimationState::GreetLeft : TargetAnimationState::GreetRight;
        secondState = firstOnRight ? TargetAnimationState::GreetRight : TargetAnimationState::GreetLeft;
        return true;
    }
    if (dy >= 2.5f * dx) {
        // Y grows downwards, so the monster with the larger Y is the lower one and looks up.
        const bool firstLower = first.Y > second.Y;
        firstState = firstLower ? TargetAnimationState::GreetUp : TargetAnimationState::GreetDown;
        secondState = firstLower ? TargetAnimationState::GreetDown : TargetAnimationState::GreetUp;
        return true;
    }
    // Too diagonal for either pair of greetings: dx 200 and dy 100 fail both tests (200 < 250 and
    // 100 < 500), and no chat takes place.
    return false;
}

void PlayState(const TargetContext& target, TargetAnimationState state) {
    if (target.backend) target.backend->Play(state);
}

}  // namespace

void TargetIdleListener::TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame&, int index) {
    monsters_.IdleKeyFrame(timeline, index);
}

std::shared_ptr<GameObject> SceneMonsters::MainPicture() const {
    if (targets.empty() || !targets[0]) return nullptr;
    return std::dynamic_pointer_cast<GameObject>(targets[0]->element);
}

bool SceneMonsters::PointOnMain(Vector world) const {
    const std::shared_ptr<GameObject> target = MainPicture();
    return target && target->PointInDrawQuad(world.X, world.Y);
}

// Only a backend with a skin definition rules the egg out; a first monster without a backend still
// matches. The MainPicture test also guarantees that targets[0] exists for the line after it.
bool SceneMonsters::EasterEggMatches() const {
    if (!MainPicture()) return false;
    const auto& backend = targets[0]->backend;
    return !(backend && backend->SkinDefinition());
}

// The listener passes only the timeline, so the monster is found by comparing the timeline's
// element with each monster's own. A timeline that belongs to none of them is ignored.
void SceneMonsters::IdleKeyFrame(Timeline* timeline, int index) {
    if (timeline == nullptr) return;
    std::shared_ptr<TargetContext> target;
    for (const auto& candidate : targets)
        if (candidate && candidate->element && candidate->element.get() == timeline->element)
            target = candidate;
    if (!target) return;
    if (target->HeldAsleep()) return;
    // Only the second key frame of the idle loop counts: once per cycle.
    if (index != 1) return;

    // Reached once per loop cycle and only by a monster that is awake, so the blink and idle
    // counts stand still during sleep.
    const TargetIdleState::Cadence cadence = target->idle.AdvanceCadence();
    // The blink is consumed for every kind of backend, but only a classic one with a blink
    // animation shows it.
    if (cadence.blinkDue && target->idle.ConsumeBlink(3)) {
        if (const auto classic = std::dynamic_pointer_cast<OriginalTargetAnimationBackend>(target->backend);
            classic && classic->BlinkAnimation) {
            classic->BlinkAnimation->visible = true;
            classic->BlinkAnimation->PlayTimeline(0);
        }
    }
    if (cadence.idleDue) {
        // A started chat has already given both monsters a new idle countdown, so this returns
        // before ConsumeIdle would set another.
        if (TryStartChatReaction()) return;
        if (target->backend) target->backend->PlayRandomIdleVariant(&MathHelper::RND_RANGE);
        target->idle.ConsumeIdle(MathHelper::RND_RANGE(5, 20));
    }
}

void SceneMonsters::SetSleepOverlay(TargetContext& target, bool visible) {
    // Only a real change reaches the backend. Repeating the same value is therefore harmless,
    // where passing it on would restart the "Z"s each time.
    if (target.sleepOverlayShown == visible) return;
    target.sleepOverlayShown = visible;
    if (target.backend) target.backend->SetSleepOverlayVisible(visible);
}

void SceneMonsters::Step(float delta) {
    for (const auto& target : targets) {
        if (!target || !target->element) continue;
        const BaseElement& monster = *target->element;
        // A skin's backend needs only its own overlays moved; everything below is for the classic
        // backend.
        if (const auto skin = std::dynamic_pointer_cast<FlashXmlTargetAnimationBackend>(target->backend)) {
            StepFlashXmlOverlays(*skin, monster, delta);
            continue;
        }
        const auto classic = std::dynamic_pointer_cast<OriginalTargetAnimationBackend>(target->backend);
        if (!classic) continue;
        // These overlays and the hat are kept up awake or asleep; only the "Z"s further down
        // depend on sleepOverlayShown.
        classic->UpdateAdditionalOverlays();
        if (classic->Hat) {
            classic->Hat->x = monster.x;
            classic->Hat->y = monster.y;
        }
        if (!target->sleepOverlayShown) continue;
        // The "Z"s cycle while the sleep overlay is shown, at the monster's place.
        if (classic->ZzzOverlayFirst)
            OriginalTargetAnimationBackend::AdvanceZzzState(*classic->ZzzOverlayFirst, classic->ZzzPhaseFirst,
                                                            classic->ZzzTimeFirst, delta);
        if (classic->ZzzOverlaySecond)
            OriginalTargetAnimationBackend::AdvanceZzzState(
                *classic->ZzzOverlaySecond, classic->ZzzPhaseSecond, classic->ZzzTimeSecond, delta);
        classic->SyncSleepOverlayPosition(monster.x, monster.y);
    }
}

void SceneMonsters::DrawOverlays() const {
    for (const auto& target : targets)
        if (target && target->backend) target->backend->DrawSleepOverlays();
}

bool SceneMonsters::TryPlayVantrelTapIdle() {
    if (targets.empty() || !targets[0]) return false;
    const auto classic = std::dynamic_pointer_cast<OriginalTargetAnimationBackend>(targets[0]->backend);
    // Only a monster in its idle loop reacts, so a tap cannot cut short another animation.
    if (!classic || !classic->UsesVantrelIdle || !classic->IsPlaying(TargetAnimationState::IdleLoop))
        return false;
    // The draw lies from 0 up to but not including 1: 0.49 plays the tap idle, 0.5 does not. It
    // comes last, so the shared generator is used only when the idle could really play.
    if (std::uniform_real_distribution<float>(0.0f, 1.0f)(SharedRandom::Generator()) >= VantrelTapIdleChance)
        return false;
    classic->PlayVantrelTapIdle();
    return true;
}

void SceneMonsters::PlaySound(const TargetContext& target, std::string_view name) {
    // The resolver receives null both for a monster without a backend and for a backend without a
    // skin.
    const MimboSkinDefinition* skin = target.backend ? target.backend->SkinDefinition() : nullptr;
    SoundMgr::PlayMimboSound(name, MimboSoundResolver::For(skin));
}

void SceneMonsters::ShowGreeting() {
    if (targets.empty() || !targets[0]) return;
    // The January hat greets in its own way, without a chat or a voice.
    const auto* classic = dynamic_cast<const OriginalTargetAnimationBackend*>(targets[0]->backend.get());
    const bool hat = classic && classic->HatEnabled;
    // The tests run from left to right, so TryShowChatGreeting, which has effects, is called only
    // after the coin toss is won. When it refuses, the main monster greets alone below.
    if (!hat && targets.size() == 2 && MathHelper::RND_RANGE(0, 1) == 0 && TryShowChatGreeting()) return;
    PlayState(*targets[0], TargetAnimationState::Greeting);
    if (hat) return;
    PlaySound(*targets[0], "monster_greeting");
    // The bell sounds on top of the greeting voice, and only for a lone greeting: a chat and the
    // hat have both returned by now.
    if (SpecialEvents::IsXmas() && Preferences::GetIntForKey(PreferenceKeys::SelectedMimbo) == 0)
        SoundMgr::PlaySound("xmas_bell");
}

bool SceneMonsters::TryShowChatGreeting() {
    if (targets.size() != 2 || !targets[0] || !targets[1] || !targets[0]->element || !targets[1]->element)
        return false;
    TargetAnimationState states[2];
    const BaseElement& first = *targets[0]->element;
    const BaseElement& second = *targets[1]->element;
    if (!ResolveChatStates({first.x, first.y}, {second.x, second.y}, states[0], states[1])) return false;
    const int speaker = MathHelper::RND_RANGE(0, 1);
    const int listener = 1 - speaker;
    // The listener's answer is stored before the speaker starts. If it is refused, nothing has
    // been played yet and the caller can fall back to its usual behaviour.
    if (!targets[static_cast<size_t>(listener)]->idle.TryScheduleChat(static_cast<int32_t>(states[listener])))
        return false;
    PlayState(*targets[static_cast<size_t>(speaker)], states[speaker]);
    PlaySound(*targets[static_cast<size_t>(speaker)], "monster_greeting");
    // The answer follows 1.0 s after the speaker. The call carries no parameters, because the
    // state to play waits in the listener's idle record.
    if (dispatcher)
        dispatcher->CallObjectSelectorParamafterDelay(
            [this](const DelayedDispatcher::DispatchParam&) { ShowSecondChatGreeting(); }, {}, 1.0f);
    return true;
}

void SceneMonsters::ShowSecondChatGreeting() {
    if (targets.size() != 2) return;
    // The listener is recognised by its pending chat, not by an index kept from the start.
    // TryConsumeChat takes the answer out, so it plays once, and the search ends with the first
    // monster that had one.
    for (const auto& target : targets) {
        int32_t state = 0;
        if (!target || !target->idle.TryConsumeChat(state)) continue;
        if (target->element) {
            PlayState(*target, static_cast<TargetAnimationState>(state));
            PlaySound(*target, "monster_greeting");
        }
        return;
    }
}

bool SceneMonsters::TryStartChatReaction() {
    if (targets.size() != 2 || !targets[0] || !targets[1]) return false;
    for (const auto& target : targets) {
        // One fed monster, or one with an answer still to give, is enough to keep both from
        // chatting.
        if (target->Feeding().IsFed() || target->idle.ChatPending()) return false;
    }
    // Only a 0 drawn from the range 0 to 2 goes on to a chat; otherwise the caller plays an
    // ordinary idle variant.
    if (MathHelper::RND_RANGE(0, 2) != 0) return false;
    if (!TryShowChatGreeting()) return false;
    // Both monsters are reset, not just the one whose idle was due, so the partner's old countdown
    // does not break into the chat. Each gets its own draw, for example 7 and 15 cycles.
    for (const auto& target : targets) target->idle.SetIdleCountdown(MathHelper::RND_RANGE(5, 20));
    return true;
}

}  // namespace corvx

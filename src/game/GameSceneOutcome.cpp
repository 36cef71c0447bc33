// How a level ends and how the monster greets: the win and its report 2 s later, the loss (now, or
// 0.3 s after a candy broke) and the restart fade 1 s after it, the reload, the greeting at the first
// level after the menu and the two monsters' chat. Every end goes through the level-flow record first,
// so a level is won or lost once.
#include <cmath>

#include "audio/SoundMgr.h"
#include "core/MathHelper.h"
#include "game/CandyDecisions.h"
#include "game/GameScene.h"
#include "physics/ConstrainedPoint.h"
#include "presentation/MimboSoundResolver.h"
#include "presentation/OriginalTargetAnimationBackend.h"
#include "presentation/SpecialEvents.h"
#include "presentation/VantrelVoice.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/AnimationsPool.h"
#include "visual/GameObject.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// The monster's answer in a chat: which greeting looks at the other monster. Side by side when the
// horizontal distance is at least 2.5 times the vertical one, one above the other in the opposite case.
bool ResolveChatStates(Vector first, Vector second, TargetAnimationState& firstState,
                       TargetAnimationState& secondState) {
    const float dx = std::fabs(first.X - second.X);
    const float dy = std::fabs(first.Y - second.Y);
    if (dx == 0.0f && dy == 0.0f) return false;
    if (dx >= 2.5f * dy) {
        const bool firstOnRight = first.X > second.X;
        firstState = firstOnRight ? TargetAnimationState::GreetLeft : TargetAnimationState::GreetRight;
        secondState = firstOnRight ? TargetAnimationState::GreetRight : TargetAnimationState::GreetLeft;
        return true;
    }
    if (dy >= 2.5f * dx) {
        const bool firstLower = first.Y > second.Y;
        firstState = firstLower ? TargetAnimationState::GreetUp : TargetAnimationState::GreetDown;
        secondState = firstLower ? TargetAnimationState::GreetDown : TargetAnimationState::GreetUp;
        return true;
    }
    return false;
}

void PlayState(const TargetContext& target, TargetAnimationState state) {
    if (target.backend) target.backend->Play(state);
}

// Forgets the night-sleep look of a monster that is not asleep after eating.
void ClearSleepPresentation(TargetContext& target) {
    if (target.Feeding().Phase() == TargetFeedingState::AsleepAfterEating) return;
    if (target.nightSleep) target.nightSleep->ClearPresentation();
    target.sleepOverlayShown = false;
    if (target.backend) target.backend->SetSleepOverlayVisible(false);
    if (target.element) {
        target.element->scaleX = target.scaleX;
        target.element->scaleY = target.scaleY;
        target.element->rotationCenterX = 0;
        target.element->rotationCenterY = 0;
    }
}

}  // namespace

void GameScene::PlayTargetSound(const TargetContext& target, std::string_view name) {
    const MimboSkinDefinition* skin = target.backend ? target.backend->SkinDefinition() : nullptr;
    SoundMgr::PlayMimboSound(name, MimboSoundResolver::For(skin));
}

std::shared_ptr<GameObject> GameScene::TargetObject() const {
    if (targets.empty() || !targets[0]) return nullptr;
    return std::dynamic_pointer_cast<GameObject>(targets[0]->element);
}

void GameScene::GameWon() {
    if (!outcome.BeginWin(LevelResultCalculator::Calculate(level.starsCollected, level.levelTime))) return;
    FireTutorial(TutorialEvent::GameWon);
    CancelTouchesForLevelEnd();
    dispatcher = std::make_shared<DelayedDispatcher>();
    for (const auto& target : targets)
        if (target) ClearSleepPresentation(*target);

    // The candy shrinks into the mouth in 0.1 s, ending 10 units below the monster.
    const std::shared_ptr<CandyBody> body =
        sceneBodies.candies.empty() ? nullptr : sceneBodies.candies[0]->WholeBody;
    if (body && body->Visual) {
        BaseElement& candy = *body->Visual;
        candy.passTransformationsToChildren = true;
        for (const auto& picture : {body->Main, body->RightHalf}) {
            if (picture) picture->scaleX = picture->scaleY = 1;
        }
        const float fromX = std::trunc(candy.x), fromY = std::trunc(candy.y);
        float toX = fromX, toY = fromY;
        if (const auto target = TargetObject()) {
            toX = std::trunc(target->x);
            toY = std::trunc(target->y + 10);
        }
        auto swallow = std::make_shared<Timeline>(2);
        swallow->AddKeyFrame(KeyFrame::MakePos(0, fromX, fromY, 0));
        swallow->AddKeyFrame(KeyFrame::MakePos(0, toX, toY, 0.1f));
        swallow->AddKeyFrame(KeyFrame::MakeScale(0, 0.71f, 0.71f, 0));
        swallow->AddKeyFrame(KeyFrame::MakeScale(0, 0, 0, 0.1f));
        swallow->AddKeyFrame(KeyFrame::MakeColor(0, RGBAColor{1, 1, 1, 1}, 0));
        swallow->AddKeyFrame(KeyFrame::MakeColor(0, RGBAColor{0, 0, 0, 0}, 0.1f));
        swallow->delegate = effectsPool;
        candy.AddTimelinewithID(swallow, 0);
        candy.PlayTimeline(0);
        if (effectsPool) effectsPool->AddChildwithID(body->Visual, -1);
    }

    dispatcher->CallObjectSelectorParamafterDelay(
        [this](const DelayedDispatcher::DispatchParam&) { Selector_gameWon(); }, {}, WinReportDelay);
    if (body) SceneBodies::ReleaseRopesForBody(ropes.get(), *body);
}

void GameScene::Selector_gameWon() {
    SoundMgr::LoopedSoundsAllowed = false;
    SoundMgr::StopLoopedSounds();
    const std::optional<LevelResult> result = outcome.TakeWinReport();
    if (!result) return;
    if (gameSceneDelegate) gameSceneDelegate->LevelWon(*result);
}

void GameScene::GameLost() {
    if (!outcome.levelFlow.TryBeginLoss()) return;
    FireTutorial(TutorialEvent::GameLost);
    CancelTouchesForLevelEnd();
    dispatcher = std::make_shared<DelayedDispatcher>();
    for (const auto& target : targets)
        if (target) ClearSleepPresentation(*target);
    for (const auto& target : targets) {
        if (!target || target->Feeding().Phase() == TargetFeedingState::AsleepAfterEating) continue;
        PlayState(*target, TargetAnimationState::Sad);
        PlayTargetSound(*target, "monster_sad");
    }
    dispatcher->CallObjectSelectorParamafterDelay(
        [this](const DelayedDispatcher::DispatchParam&) { Selector_animateLevelRestart(); }, {},
        RestartAfterLossDelay);
}

void GameScene::Selector_animateLevelRestart() {
    // The fade and the rebuild at its midpoint are run by the scene step (AdvanceRestartFlow).
    if (outcome.levelFlow.TryBeginRestartDim()) VantrelVoice::LevelRestarting();
}

void GameScene::ScheduleGameLost(float delay) {
    if (!outcome.levelFlow.TryScheduleLoss()) return;
    dispatcher->CallObjectSelectorParamafterDelay(
        [this](const DelayedDispatcher::DispatchParam&) { GameLost(); }, {}, delay);
}

void GameScene::BreakCandyBody(const std::shared_ptr<CandyBody>& body) {
    if (!body || !body->Point) return;
    const Vector at = body->Point->pos;
    if (!TryRetireCandyBody(body, CandyRemovalReason::Hazard)) return;
    if (body->Visual) {
        body->Visual->x = at.X;
        body->Visual->y = at.Y;
    }
    bursts.CandyBreak(BurstSite(), at);
    if (outcome.levelFlow.CanTriggerOutcome()) ScheduleGameLost(LossAfterBreakDelay);
}

void GameScene::ShowGreeting() {
    if (targets.empty() || !targets[0]) return;
    // The January hat greets in its own way, without a chat or a voice.
    const auto* classic = dynamic_cast<const OriginalTargetAnimationBackend*>(targets[0]->backend.get());
    const bool hat = classic && classic->HatEnabled;
    if (!hat && targets.size() == 2 && MathHelper::RND_RANGE(0, 1) == 0 && TryShowChatGreeting()) return;
    PlayState(*targets[0], TargetAnimationState::Greeting);
    if (hat) return;
    PlayTargetSound(*targets[0], "monster_greeting");
    if (SpecialEvents::IsXmas() && Preferences::GetIntForKey(PreferenceKeys::SelectedMimbo) == 0)
        SoundMgr::PlaySound("xmas_bell");
}

bool GameScene::TryShowChatGreeting() {
    if (targets.size() != 2 || !targets[0] || !targets[1] || !targets[0]->element || !targets[1]->element)
        return false;
    TargetAnimationState states[2];
    const BaseElement& first = *targets[0]->element;
    const BaseElement& second = *targets[1]->element;
    if (!ResolveChatStates({first.x, first.y}, {second.x, second.y}, states[0], states[1])) return false;
    const int speaker = MathHelper::RND_RANGE(0, 1);
    const int listener = 1 - speaker;
    if (!targets[static_cast<size_t>(listener)]->idle.TryScheduleChat(static_cast<int32_t>(states[listener])))
        return false;
    PlayState(*targets[static_cast<size_t>(speaker)], states[speaker]);
    PlayTargetSound(*targets[static_cast<size_t>(speaker)], "monster_greeting");
    dispatcher->CallObjectSelectorParamafterDelay(
        [this](const DelayedDispatcher::DispatchParam&) { Selector_showSecondChatGreeting(); }, {}, 1.0f);
    return true;
}

void GameScene::Selector_showSecondChatGreeting() {
    if (targets.size() != 2) return;
    for (const auto& target : targets) {
        int32_t state = 0;
        if (!target || !target->idle.TryConsumeChat(state)) continue;
        if (target->element) {
            PlayState(*target, static_cast<TargetAnimationState>(state));
            PlayTargetSound(*target, "monster_greeting");
        }
        return;
    }
}

bool GameScene::TryStartChatReaction() {
    if (targets.size() != 2 || !targets[0] || !targets[1]) return false;
    for (const auto& target : targets) {
        if (target->Feeding().IsFed() || target->idle.ChatPending()) return false;
    }
    if (MathHelper::RND_RANGE(0, 2) != 0) return false;
    if (!TryShowChatGreeting()) return false;
    for (const auto& target : targets) target->idle.SetIdleCountdown(MathHelper::RND_RANGE(5, 20));
    return true;
}

}  // namespace corvx

// How a level ends: the win and its report 2 s later, the loss (now, or 0.3 s after a candy broke) and
// the restart fade 1 s after it, the reload. Every end goes through the level-flow record first, so a
// level is won or lost once.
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

// A monster may have no animation backend; the request is then dropped.
void PlayState(const TargetContext& target, TargetAnimationState state) {
    if (target.backend) target.backend->Play(state);
}

// Forgets the night-sleep look of a monster that is not asleep after eating.
void ClearSleepPresentation(TargetContext& target) {
    // A monster that fell asleep after eating keeps its sleeping look, so nothing below may touch
    // it.
    if (target.Feeding().Phase() == TargetFeedingState::AsleepAfterEating) return;
    if (target.nightSleep) target.nightSleep->ClearPresentation();
    target.sleepOverlayShown = false;
    if (target.backend) target.backend->SetSleepOverlayVisible(false);
    if (target.element) {
        // Goes back to the monster's own scale rather than to 1, and puts the rotation centre back
        // at zero.
        target.element->scaleX = target.scaleX;
        target.element->scaleY = target.scaleY;
        target.element->rotationCenterX = 0;
        target.element->rotationCenterY = 0;
    }
}

}  // namespace

// BeginWin takes the result computed from the stars and time so far; if it refuses, nothing else
// here happens. The swallow animation is optional, but the report is scheduled even without a
// candy picture.
void GameScene::GameWon() {
    if (!outcome.BeginWin(LevelResultCalculator::Calculate(level.starsCollected, level.levelTime))) return;
    FireTutorial(TutorialEvent::GameWon);
    CancelTouchesForLevelEnd();
    // A fresh dispatcher leaves behind calls still waiting on the old one, such as a scheduled
    // loss. It must be replaced before the win report is queued below, or the report would be left
    // behind too.
    dispatcher = std::make_shared<DelayedDispatcher>();
    for (const auto& target : targets)
        if (target) ClearSleepPresentation(*target);

    // The candy shrinks into the mouth in 0.1 s, ending 10 units below the monster.
    const std::shared_ptr<CandyBody> body =
        sceneBodies.candies.empty() ? nullptr : sceneBodies.candies[0]->WholeBody;
    if (body && body->Visual) {
        BaseElement& candy = *body->Visual;
        // The pictures inside the candy have to follow its shrinking, and their own scale is set
        // to 1 so that only the candy's scale counts.
        candy.passTransformationsToChildren = true;
        for (const auto& picture : {body->Main, body->RightHalf}) {
            if (picture) picture->scaleX = picture->scaleY = 1;
        }
        // Whole units are used, so a candy at 120.7 starts from 120.
        const float fromX = std::trunc(candy.x), fromY = std::trunc(candy.y);
        float toX = fromX, toY = fromY;
        // Without a monster picture the candy shrinks where it is.
        if (const auto target = monsters.MainPicture()) {
            toX = std::trunc(target->x);
            toY = std::trunc(target->y + 10);
        }
        auto swallow = std::make_shared<Timeline>(2);
        swallow->AddKeyFrame(KeyFrame::MakePos(0, fromX, fromY, 0));
        swallow->AddKeyFrame(KeyFrame::MakePos(0, toX, toY, 0.1f));
        // Starts at 0.71, the scale NewBodyPicture gives a candy, so an unchanged candy does not
        // jump in size.
        swallow->AddKeyFrame(KeyFrame::MakeScale(0, 0.71f, 0.71f, 0));
        swallow->AddKeyFrame(KeyFrame::MakeScale(0, 0, 0, 0.1f));
        swallow->AddKeyFrame(KeyFrame::MakeColor(0, RGBAColor{1, 1, 1, 1}, 0));
        swallow->AddKeyFrame(KeyFrame::MakeColor(0, RGBAColor{0, 0, 0, 0}, 0.1f));
        // The pool hears the timeline end, so the delegate is set before the timeline is played.
        swallow->delegate = effectsPool;
        candy.AddTimelinewithID(swallow, 0);
        candy.PlayTimeline(0);
        if (effectsPool) effectsPool->AddChildwithID(body->Visual, -1);
    }

    dispatcher->CallObjectSelectorParamafterDelay(
        [this](const DelayedDispatcher::DispatchParam&) { Selector_gameWon(); }, {}, WinReportDelay);
    // Ropes are let go even when the candy has no picture to animate.
    if (body) SceneBodies::ReleaseRopesForBody(ropes.get(), *body);
}

// Looped sounds stop before the report is taken, so they fall silent even if there is none. They
// stay disallowed until InitializeGameState allows them again for the next build.
void GameScene::Selector_gameWon() {
    SoundMgr::LoopedSoundsAllowed = false;
    SoundMgr::StopLoopedSounds();
    const std::optional<LevelResult> result = outcome.TakeWinReport();
    if (!result) return;
    if (gameSceneDelegate) gameSceneDelegate->LevelWon(*result);
}

// Reached directly or through ScheduleGameLost. If TryBeginLoss refuses, the dispatcher and the
// monsters are left as they were.
void GameScene::GameLost() {
    if (!outcome.levelFlow.TryBeginLoss()) return;
    FireTutorial(TutorialEvent::GameLost);
    CancelTouchesForLevelEnd();
    dispatcher = std::make_shared<DelayedDispatcher>();
    for (const auto& target : targets)
        if (target) ClearSleepPresentation(*target);
    for (const auto& target : targets) {
        // A monster asleep after eating neither looks sad nor makes the sound.
        if (!target || target->Feeding().Phase() == TargetFeedingState::AsleepAfterEating) continue;
        PlayState(*target, TargetAnimationState::Sad);
        SceneMonsters::PlaySound(*target, "monster_sad");
    }
    // Queued on the new dispatcher made above; on the old one it would be lost.
    dispatcher->CallObjectSelectorParamafterDelay(
        [this](const DelayedDispatcher::DispatchParam&) { Selector_animateLevelRestart(); }, {},
        RestartAfterLossDelay);
}

// The voice is told only when the dim really begins.
void GameScene::Selector_animateLevelRestart() {
    // The fade and the rebuild at its midpoint are run by the scene step (AdvanceRestartFlow).
    if (outcome.levelFlow.TryBeginRestartDim()) VantrelVoice::LevelRestarting();
}

// The flow record is asked twice: here before queueing, and again in GameLost when the delay is
// over.
void GameScene::ScheduleGameLost(float delay) {
    if (!outcome.levelFlow.TryScheduleLoss()) return;
    dispatcher->CallObjectSelectorParamafterDelay(
        [this](const DelayedDispatcher::DispatchParam&) { GameLost(); }, {}, delay);
}

void GameScene::BreakCandyBody(const std::shared_ptr<CandyBody>& body) {
    if (!body || !body->Point) return;
    // The position is read before the body is retired, since both the picture and the burst are
    // placed by it.
    const Vector at = body->Point->pos;
    // A body that cannot be retired leaves no burst and schedules no loss.
    if (!TryRetireCandyBody(body, CandyRemovalReason::Hazard)) return;
    if (body->Visual) {
        body->Visual->x = at.X;
        body->Visual->y = at.Y;
    }
    bursts.CandyBreak(BurstSite(), at);
    // A candy may still break visibly when no outcome can be triggered; the loss is then not
    // scheduled.
    if (outcome.levelFlow.CanTriggerOutcome()) ScheduleGameLost(LossAfterBreakDelay);
}

}  // namespace corvx

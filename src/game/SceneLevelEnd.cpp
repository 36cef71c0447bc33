// How a level ends: the win and its report 2 s later, the loss (now, or 0.3 s after a candy broke) and
// the restart fade 1 s after it. Every end goes through the level-flow record first, so a level is won
// or lost once.
#include "game/SceneLevelEnd.h"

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

// Carries a level from its outcome to what follows: a win to the delegate's report, a loss to the
// restart fade. GameWon and GameLost first ask the outcome record and return if it refuses, so a
// second call changes nothing. Both then end the touches, swap in a fresh dispatcher, clear the
// monsters' sleep look and queue the next step on that dispatcher. BreakCandyBody reaches the loss
// by way of ScheduleGameLost, which leaves time for the candy's pieces to be seen.
void PlayState(const TargetContext& target, TargetAnimationState state) {
    if (target.backend) target.backend->Play(state);
}

// Forgets the sleep look of a monster that is not asleep after eating.
void ClearSleepPresentation(TargetContext& target) {
    // A monster that fell asleep after its meal keeps its sleeping look through the end of the
    // level.
    if (target.Feeding().Phase() == TargetFeedingState::AsleepAfterEating) return;
    if (target.sleep) target.sleep->ClearPresentation();
    target.sleepOverlayShown = false;
    if (target.backend) target.backend->SetSleepOverlayVisible(false);
    // Gives the picture back its own scale and centre, so the animation that follows is not drawn
    // with the sleep's.
    if (target.element) {
        target.element->scaleX = target.scaleX;
        target.element->scaleY = target.scaleY;
        target.element->rotationCenterX = 0;
        target.element->rotationCenterY = 0;
    }
}

}  // namespace

void SceneLevelEnd::GameWon() {
    // The result is worked out here from the stars and time of this moment, and the record holds
    // it until ReportWin takes it.
    if (!scene.outcome.BeginWin(
            LevelResultCalculator::Calculate(scene.level.starsCollected, scene.level.levelTime)))
        return;
    scene.context.FireTutorial(TutorialEvent::GameWon);
    scene.cancelTouches();
    // Starts with an empty queue, leaving behind calls queued earlier in play. It must come before
    // the report is queued below, or the report would be left behind as well.
    scene.dispatcher = std::make_shared<DelayedDispatcher>();
    for (const auto& target : scene.targets)
        if (target) ClearSleepPresentation(*target);

    // The candy shrinks into the mouth in 0.1 s, ending 10 units below the monster.
    const std::shared_ptr<CandyBody> body =
        scene.sceneBodies.candies.empty() ? nullptr : scene.sceneBodies.candies[0]->WholeBody;
    // Only the first candy is swallowed. Without a candy or its picture the animation is skipped,
    // and the win is still reported.
    if (body && body->Visual) {
        BaseElement& candy = *body->Visual;
        // The pieces are children of this picture, so they shrink and fade with it only when its
        // transformations are passed down.
        candy.passTransformationsToChildren = true;
        // The pieces go back to scale 1, so that the parent's scale alone sets the size.
        for (const auto& picture : {body->Main, body->RightHalf}) {
            if (picture) picture->scaleX = picture->scaleY = 1;
        }
        const float fromX = std::trunc(candy.x), fromY = std::trunc(candy.y);
        // With no monster picture the target stays the candy's own place, and the candy shrinks
        // where it is.
        float toX = fromX, toY = fromY;
        if (const auto target = scene.monsters.MainPicture()) {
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
        // The pool hears when the swallow ends, and it also takes the picture in below.
        swallow->delegate = scene.effectsPool;
        candy.AddTimelinewithID(swallow, 0);
        candy.PlayTimeline(0);
        if (scene.effectsPool) scene.effectsPool->AddChildwithID(body->Visual, -1);
    }

    scene.dispatcher->CallObjectSelectorParamafterDelay(
        [this](const DelayedDispatcher::DispatchParam&) { ReportWin(); }, {}, GameScene::WinReportDelay);
    if (body) SceneBodies::ReleaseRopesForBody(scene.ropes.get(), *body);
}

// Looped sounds are forbidden and stopped before the result is looked at, so they end even when
// there is nothing to report.
void SceneLevelEnd::ReportWin() {
    SoundMgr::LoopedSoundsAllowed = false;
    SoundMgr::StopLoopedSounds();
    const std::optional<LevelResult> result = scene.outcome.TakeWinReport();
    if (!result) return;
    if (scene.gameSceneDelegate) scene.gameSceneDelegate->LevelWon(*result);
}

void SceneLevelEnd::GameLost() {
    if (!scene.outcome.levelFlow.TryBeginLoss()) return;
    scene.context.FireTutorial(TutorialEvent::GameLost);
    scene.cancelTouches();
    scene.dispatcher = std::make_shared<DelayedDispatcher>();
    for (const auto& target : scene.targets)
        if (target) ClearSleepPresentation(*target);
    // Runs after the sleep look is cleared, so the sad animation starts from the monster's normal
    // scale. Monsters asleep after eating are passed over and stay asleep.
    for (const auto& target : scene.targets) {
        if (!target || target->Feeding().Phase() == TargetFeedingState::AsleepAfterEating) continue;
        PlayState(*target, TargetAnimationState::Sad);
        SceneMonsters::PlaySound(*target, "monster_sad");
    }
    scene.dispatcher->CallObjectSelectorParamafterDelay(
        [this](const DelayedDispatcher::DispatchParam&) { AnimateLevelRestart(); }, {},
        GameScene::RestartAfterLossDelay);
}

// The voice speaks only when this call really began the fade.
void SceneLevelEnd::AnimateLevelRestart() {
    // The fade and the rebuild at its midpoint are run by the scene step (AdvanceRestartFlow).
    if (scene.outcome.levelFlow.TryBeginRestartDim()) VantrelVoice::LevelRestarting();
}

// The record takes one scheduled loss, so a second candy broken during the delay does not queue
// another. GameLost asks the record again when the time comes.
void SceneLevelEnd::ScheduleGameLost(float delay) {
    if (!scene.outcome.levelFlow.TryScheduleLoss()) return;
    scene.dispatcher->CallObjectSelectorParamafterDelay(
        [this](const DelayedDispatcher::DispatchParam&) { GameLost(); }, {}, delay);
}

void SceneLevelEnd::BreakCandyBody(const std::shared_ptr<CandyBody>& body) {
    if (!body || !body->Point) return;
    // Copied before the body is retired, so the burst appears where the candy was, whatever
    // retirement does to the point.
    const Vector at = body->Point->pos;
    // A refusal ends the call here: no burst, no sound and no loss.
    if (!scene.context.RetireCandyBody(body, CandyRemovalReason::Hazard)) return;
    if (body->Visual) {
        body->Visual->x = at.X;
        body->Visual->y = at.Y;
    }
    scene.bursts.CandyBreak(scene.burstSite(), at);
    // The pieces fly in any case, but a loss is scheduled only while the level can still take an
    // outcome.
    if (scene.outcome.levelFlow.CanTriggerOutcome()) ScheduleGameLost(GameScene::LossAfterBreakDelay);
}

}  // namespace corvx

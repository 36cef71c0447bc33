// The monsters' animations as the scene drives them between the states it plays: the idle cadence
// heard from each monster's idle loop (a blink every third cycle, an idle variant or a chat every 5 to
// 20 cycles), the classic monster's hat and "Z"s and a skin's bubbles and sleep overlay kept at the
// monster every step, the overlays drawn above the monsters, and the vantrel theme's tap idle.
#include "core/MathHelper.h"
#include "core/SharedRandom.h"
#include "game/GameScene.h"
#include "game/TargetIdleListener.h"
#include "presentation/FlashXmlStageRoot.h"
#include "presentation/FlashXmlTargetAnimationBackend.h"
#include "presentation/OriginalTargetAnimationBackend.h"
#include "visual/Animation.h"
#include "visual/GameObject.h"
#include "visual/Image.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// A skin's overlays follow its monster: the pirate's bubbles rise from where it stands, and the sleep
// overlay plays at the stage's own rate.
void StepFlashXmlOverlays(FlashXmlTargetAnimationBackend& skin, const BaseElement& monster, float delta) {
    skin.OverlayPosition = {monster.x, monster.y};
    skin.UpdatePirateBubbleOverlays(delta);
    const std::shared_ptr<FlashXmlStageRoot>& sleep = skin.SleepOverlayRoot;
    if (!sleep || !sleep->visible) return;
    sleep->x = monster.x;
    sleep->y = monster.y;
    sleep->Update(delta * (skin.StageRoot ? skin.StageRoot->PlaybackRate : 1.0f));
}

}  // namespace

void TargetIdleListener::TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame&, int index) {
    scene_.TargetIdleKeyFrame(timeline, index);
}

void GameScene::TargetIdleKeyFrame(Timeline* timeline, int index) {
    if (timeline == nullptr) return;
    std::shared_ptr<TargetContext> target;
    for (const auto& candidate : targets)
        if (candidate && candidate->element && candidate->element.get() == timeline->element)
            target = candidate;
    if (!target) return;
    if (nightLevel && !target->IsAwake()) return;
    // Only the second key frame of the idle loop counts: once per cycle.
    if (index != 1) return;

    const TargetIdleState::Cadence cadence = target->idle.AdvanceCadence();
    if (cadence.blinkDue && target->idle.ConsumeBlink(3)) {
        if (const auto classic = std::dynamic_pointer_cast<OriginalTargetAnimationBackend>(target->backend);
            classic && classic->BlinkAnimation) {
            classic->BlinkAnimation->visible = true;
            classic->BlinkAnimation->PlayTimeline(0);
        }
    }
    if (cadence.idleDue) {
        if (TryStartChatReaction()) return;
        if (target->backend) target->backend->PlayRandomIdleVariant(&MathHelper::RND_RANGE);
        target->idle.ConsumeIdle(MathHelper::RND_RANGE(5, 20));
    }
}

void GameScene::SetTargetSleepOverlay(TargetContext& target, bool visible) {
    if (target.sleepOverlayShown == visible) return;
    target.sleepOverlayShown = visible;
    if (target.backend) target.backend->SetSleepOverlayVisible(visible);
}

void GameScene::StepTargetAnimations(float delta) {
    for (const auto& target : targets) {
        if (!target || !target->element) continue;
        const BaseElement& monster = *target->element;
        if (const auto skin = std::dynamic_pointer_cast<FlashXmlTargetAnimationBackend>(target->backend)) {
            StepFlashXmlOverlays(*skin, monster, delta);
            continue;
        }
        const auto classic = std::dynamic_pointer_cast<OriginalTargetAnimationBackend>(target->backend);
        if (!classic) continue;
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

bool GameScene::TryPlayVantrelTapIdle() {
    if (targets.empty() || !targets[0]) return false;
    const auto classic = std::dynamic_pointer_cast<OriginalTargetAnimationBackend>(targets[0]->backend);
    if (!classic || !classic->UsesVantrelIdle || !classic->IsPlaying(TargetAnimationState::IdleLoop))
        return false;
    if (std::uniform_real_distribution<float>(0.0f, 1.0f)(SharedRandom::Generator()) >= VantrelTapIdleChance)
        return false;
    classic->PlayVantrelTapIdle();
    return true;
}

bool GameScene::EasterEggMatchesTarget() const {
    if (!TargetObject()) return false;
    const auto& backend = targets[0]->backend;
    return !(backend && backend->SkinDefinition());
}

bool GameScene::DismissEasterEgg() {
    if (!easterEgg || !easterEgg->IsPlaying()) return false;
    easterEgg->Cancel();
    return true;
}

bool GameScene::PointOnTarget(Vector world) const {
    const std::shared_ptr<GameObject> target = TargetObject();
    return target && target->PointInDrawQuad(world.X, world.Y);
}

void GameScene::DrawTargetOverlays() {
    for (const auto& target : targets)
        if (target && target->backend) target->backend->DrawSleepOverlays();
}

}  // namespace corvx

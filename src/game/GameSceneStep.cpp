// One fixed step of a level (0.016 s whatever the host passes): the camera and the level clock, the
// flying candies, the anchors and their ropes, then the candies' own points, then the candy contacts;
// the mechanisms in their fixed phases;
// the stars, the monsters' mouths, eating and winning, losing off screen, the click-to-cut highlight
// and the restart fade; last, how far each rope is stretched. A level without those mechanisms steps as
// if they were not there.
#include "game/CandyDecisions.h"
#include "game/GameScene.h"

#include "core/MathHelper.h"
#include "game/MechanismRoles.h"
#include "game/QuennetHandIntro.h"
#include "game/RopeRegistry.h"
#include "game/SplitCandyMerge.h"
#include "game/SplitCandyState.h"
#include "graphics/Camera2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/GameObject.h"

namespace corvx {

namespace {

bool RopeSteps(const Bungee& rope) {
    // Intact, or cut with its cut part still fading; a faded rope no longer moves.
    return rope.cutIndex == -1 || rope.cutTime != 0.0f;
}

const CandyCapabilities& CapabilitiesOf(const CandyBody& body) {
    return body.Owner && body.Owner->Capabilities ? *body.Owner->Capabilities : *CandyCapabilities::Candy();
}

// How far each intact rope's first link is drawn out, from where the step left its points: the candy
// turns with a stretched rope and a rocket lines up across it. Measured here rather than when the rope is
// drawn, so that a level plays the same whether or not a window shows it.
void MeasureRopeStretch(const RopeRegistry* ropes) {
    if (!ropes) return;
    for (const RopeEntry& entry : ropes->Entries()) {
        Bungee* rope = entry.rope.get();
        if (!rope || rope->cutIndex != -1 || rope->parts.size() < 2 || !rope->parts[0] || !rope->parts[1])
            continue;
        rope->stretchLevel =
            Bungee::StretchLevelFor(MathHelper::VectDistance(rope->parts[0]->pos, rope->parts[1]->pos));
    }
}

}  // namespace

bool SceneLevelState::PointOutOfScreen(Vector point) const {
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const float top = mobile ? 150.0f : 400.0f;
    const float bottom = mobile ? 300.0f : 400.0f;
    const bool onScreen = point.Y >= -top && point.Y <= mapHeight + bottom && point.X >= -2560.0f &&
                          point.X <= mapWidth + 2560.0f;
    return !onScreen;
}

void GameScene::AddMechanism(std::shared_ptr<ILevelMechanism> mechanism) {
    mechanisms.Add(std::move(mechanism));
}

void GameScene::StepMechanisms(MechanismPhase first, MechanismPhase last, float delta) {
    for (auto phase = static_cast<int32_t>(first); phase <= static_cast<int32_t>(last); ++phase)
        for (const auto& mechanism : mechanisms.Snapshot())
            mechanism->Step(context, static_cast<MechanismPhase>(phase), delta);
}

void GameScene::Update(float) {
    StepLevel();
    MeasureRopeStretch(ropes.get());
}

void GameScene::StepLevel() {
    const float dt = StepSeconds;
    // The level stands still, scheduled calls included, for as long as the easter egg plays.
    if (easterEgg) {
        easterEgg->Update(1.0f / 60);
        if (easterEgg->IsPlaying()) return;
    }
    // The intro pan: only the camera and the restart fade move.
    if (sceneCamera.camera->type == Camera2D::ConstantSpeed) {
        StepCameraAndClock(dt);
        AdvanceRestartFlow(dt);
        return;
    }
    if (sceneBodies.candies.empty()) {
        // A refused level: nothing to play, but a restart already under way still runs.
        AdvanceRestartFlow(dt);
        return;
    }
    if (starter.RunningHand()) {
        // The hand brings the candy in: only the scene's elements (the hand among them), its delayed
        // calls, the camera with the hand's sleeve and the restart fade move; the level waits.
        BaseElement::Update(dt);
        if (const std::shared_ptr<DelayedDispatcher> calls = dispatcher) calls->Update(dt);
        StepCameraAndClock(dt);
        AdvanceRestartFlow(dt);
        return;
    }

    BaseElement::Update(dt);
    StepMechanisms(MechanismPhase::AfterElements1, MechanismPhase::AfterElements2, dt);
    // Held here: a call may empty the scene's dispatcher by replacing it.
    if (const std::shared_ptr<DelayedDispatcher> calls = dispatcher) calls->Update(dt);
    input.UpdatePointerGestureVisuals(dt);
    StepMechanisms(MechanismPhase::BeforeCamera1, MechanismPhase::BeforeCamera2, dt);
    StepCameraAndClock(dt);

    // Before the ropes and the points: a flying candy whose step is blocked hovers through them.
    StepMechanisms(MechanismPhase::BeforeRopes, MechanismPhase::BeforeRopes, dt);
    StepAnchors(dt);
    StepMechanisms(MechanismPhase::AfterRopes, MechanismPhase::AfterRopes, dt);
    if (sceneBodies.connectorRope && RopeSteps(*sceneBodies.connectorRope))
        sceneBodies.StepRope(*sceneBodies.connectorRope, dt * ropePhysicsSpeed);
    StepCandies(dt);

    if (!timeFrozen) {
        for (const auto& target : targets)
            if (target && target->element) target->element->Update(dt);
        monsters.Step(dt);
    }
    StepMechanisms(MechanismPhase::AfterMonsters1, MechanismPhase::AfterMonsters3, dt);
    StepStars(dt);
    StepMechanisms(MechanismPhase::AfterStars1, MechanismPhase::AfterStars11, dt);
    bursts.RetireEmpty();

    StepMouths(dt);
    // Eating runs before the off-screen test: a candy eaten in the step it leaves the map wins.
    if (StepEating()) return;
    if (StepOffScreen()) return;
    StepRopeHighlight();
    AdvanceRestartFlow(dt);
}

void GameScene::StepCameraAndClock(float delta) {
    // The camera follows the candy (or runs the intro pan); the level clock runs only while it follows.
    if (sceneCamera.UpdateCameraTracking(delta, sceneBodies.CameraFocusPoint().get(), level.mapWidth,
                                         level.mapHeight))
        level.levelTime += delta;
    if (QuennetHandIntro* hand = starter.RunningHand()) hand->StretchSleeve(sceneCamera.camera->offset.Y);
}

void GameScene::StepCandies(float delta) {
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const bool rocketPhysics = ActivePhysicsConstants::UseOrlenwyRocketPhysics();
    const bool halvesTouch =
        !sceneBodies.candies.empty() && SplitCandyMerge::HalvesTouch(*sceneBodies.candies[0]);
    for (const auto& body : sceneBodies.ActiveBodies()) {
        if (!body->Point) continue;
        if (mobile && body->Visual) {
            body->Visual->x = body->Point->pos.X;
            body->Visual->y = body->Point->pos.Y;
            body->Visual->CalculateTopLeft();
            body->StepStartDrawPosition = {body->Visual->drawX, body->Visual->drawY};
        }
        if (!timeFrozen && !SceneBodies::IsHoveringFlyingCandy(*body))
            body->Point->Update(delta * ropePhysicsSpeed);
        if (rocketPhysics) body->Point->SatisfyConstraints();
        if (!body->Visual) continue;
        body->Visual->x = body->Point->pos.X;
        body->Visual->y = body->Point->pos.Y;
        body->Visual->Update(delta);
        body->Visual->CalculateTopLeft();
    }
    if (rocketPhysics && sceneBodies.connectorRope && sceneBodies.connectorRope->bungeeAnchor &&
        sceneBodies.connectorRope->tail) {
        sceneBodies.connectorRope->bungeeAnchor->SatisfyConstraints();
        sceneBodies.connectorRope->tail->SatisfyConstraints();
    }
    sceneBodies.ResolveCollisions(delta);
    if (sceneBodies.candies.empty()) return;
    CandyContext& candy = *sceneBodies.candies[0];
    const std::shared_ptr<SplitCandyState> split = candy.Lifecycle.Split();
    const std::shared_ptr<CandyBody> first = split && split->leftHalf ? split->leftHalf->body : nullptr;
    const std::shared_ptr<CandyBody> second = split && split->rightHalf ? split->rightHalf->body : nullptr;
    if (!SplitCandyMerge::Step(candy, halvesTouch, delta, ropes.get())) return;
    if (!first || !second || !candy.WholeBody) return;
    for (const auto& keeper : mechanisms.InRole<IBubbleKeeper>())
        keeper->HalvesJoined(context, candy.WholeBody, *first, *second);
}

void GameScene::StepMouths(float delta) {
    if (timeFrozen) return;
    std::vector<CandyView> views;
    for (const auto& body : sceneBodies.ActiveBodies()) {
        if (body->Owner && body->Owner->Lifecycle.Attachments.InLantern) continue;
        views.push_back(body->ToView());
    }
    const float distance = ActivePhysicsConstants::MouthOpenDistance();
    for (const auto& target : targets) {
        if (!target || !target->element) continue;
        TargetFeedingState& feeding = target->Feeding();
        if (!outcome.levelFlow.CanReactToCandy(feeding.IsFed())) continue;
        if (target->HeldAsleep()) continue;
        const bool near =
            CandyDecisions::ShouldOpenMouth(views, target->element->x, target->element->y, distance);
        if (feeding.Phase() == TargetFeedingState::Closed) {
            if (near && feeding.TryOpenMouth(1.0f)) {
                if (target->backend) target->backend->Play(TargetAnimationState::MouthOpening);
                SceneMonsters::PlaySound(*target, "monster_open");
            }
        } else if (feeding.Phase() == TargetFeedingState::MouthOpen) {
            if (feeding.AdvanceMouthClose(delta, near, 1.0f)) {
                if (target->backend) target->backend->Play(TargetAnimationState::MouthClosing);
                SceneMonsters::PlaySound(*target, "monster_close");
            }
        }
    }
}

bool GameScene::StepEating() {
    if (timeFrozen || !outcome.levelFlow.CanTriggerOutcome() || !outcome.levelFlow.CanReactToCandy(false))
        return false;
    for (const auto& target : targets) {
        if (!target) continue;
        TargetFeedingState& feeding = target->Feeding();
        if (target->HeldAsleep()) continue;
        if (feeding.IsFed() || feeding.Phase() != TargetFeedingState::MouthOpen) continue;
        const auto mouth = std::dynamic_pointer_cast<GameObject>(target->element);
        if (!mouth) continue;
        for (const auto& body : sceneBodies.ActiveBodies()) {
            if (!CapabilitiesOf(*body).CanBeEaten || !body->Point) continue;
            const auto visual = std::dynamic_pointer_cast<GameObject>(body->Visual);
            if (!visual) continue;
            visual->x = body->Point->pos.X;
            visual->y = body->Point->pos.Y;
            visual->CalculateTopLeft();
            if (!GameObject::ObjectsIntersect(*visual, *mouth)) continue;
            if (!TryRetireCandyBody(body, CandyRemovalReason::Eaten)) continue;
            FireTutorial(TutorialEvent::CandyEaten, body.get());
            // Not hidden: an eaten candy is no longer drawn as a candy, and the win's swallow into the
            // mouth must show it shrinking.
            feeding.TryBeginChewing();
            if (target->backend) target->backend->Play(TargetAnimationState::Chewing);
            SceneMonsters::PlaySound(*target, "monster_chewing");
            break;
        }
    }
    std::vector<CandyOutcomeView> outcomes;
    outcomes.reserve(sceneBodies.candies.size());
    for (const auto& candy : sceneBodies.candies) outcomes.push_back(candy->ToOutcomeView());
    if (!CandyDecisions::AllEaten(outcomes)) return false;
    ending.GameWon();
    return true;
}

bool GameScene::StepOffScreen() {
    if (!outcome.levelFlow.CanTriggerOutcome()) return false;
    bool lost = false;
    // A snapshot: retiring a body changes the active lists.
    for (const auto& body : sceneBodies.ActiveBodies()) {
        if (!body->Point || !level.PointOutOfScreen(body->Point->pos)) continue;
        if (!TryRetireCandyBody(body, CandyRemovalReason::OffScreen)) continue;
        // Any half of a split candy loses the level; a bulb, axe or bomb only when its kind says so.
        if (body->Role != CandyBody::WholeRole || CapabilitiesOf(*body).CanLoseLevelWhenOffScreen)
            lost = true;
    }
    if (!lost || !outcome.levelFlow.CanTriggerOutcome()) return false;
    Preferences::CountOne(PreferenceKeys::CandiesLost, true);
    ending.GameLost();
    return true;
}

void GameScene::StepRopeHighlight() {
    if (!input.clickToCut || AcceptsVisualOnlyPointerInput()) return;
    cutting.ResetHighlight();
    const Vector world =
        sceneCamera.camera->ScreenToWorld(input.lastPointerPosition.X, input.lastPointerPosition.Y);
    if (cutting.AnchorsSuppressHighlight(world)) return;
    for (const auto& mechanism : mechanisms)
        if (mechanism->SuppressesRopeHighlight(context, world)) return;
    for (const auto& body : sceneBodies.ActiveBodies()) {
        // A candy held in a bubble: a click there pops the bubble.
        if (!body->Bubble || !body->Point) continue;
        const Vector p = body->Point->pos;
        if (world.X >= p.X - 60 && world.X < p.X + 60 && world.Y >= p.Y - 60 && world.Y < p.Y + 60) return;
    }
    cutting.HighlightNearest(world);
}

}  // namespace corvx

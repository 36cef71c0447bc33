// The scene's pointer input, the order of a touch: each touch slot's press, move and release goes to the
// easter egg, the intro pan, the level's mechanisms and the anchors first, and is then turned into cut
// segments that the cutter (RopeCutting) tests against the ropes; click-to-cut.
#include "game/GameScene.h"
#include "game/GunAnchors.h"
#include "graphics/Camera2D.h"
#include "physics/Bungee.h"
#include "presentation/MenuTheme.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

bool GameScene::TouchDownXYIndex(float x, float y, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(input.pointerGestures.size())) return true;
    const Vector world = sceneCamera.camera->ScreenToWorld(x, y);
    input.lastPointerPosition = {x, y};
    PointerGestureState& gesture = input.pointerGestures[static_cast<size_t>(index)];
    if (AcceptsVisualOnlyPointerInput()) {
        // After a win or a loss the finger still draws its trace; nothing is pressed or cut.
        gesture.Begin(x, y, world.X, world.Y);
        return true;
    }
    input.easterEggPressed = false;
    // A press while the easter egg plays only dismisses it.
    if (DismissEasterEgg()) return true;
    if (sceneCamera.camera->type == Camera2D::ConstantSpeed) {
        // The intro pan runs: a touch only asks it to hurry.
        sceneCamera.skipCameraPan = true;
        return true;
    }
    // A copy: a mechanism's touch may add or remove mechanisms.
    const auto offered = mechanisms.Snapshot();
    for (const auto& mechanism : offered)
        if (mechanism->TouchDownBeforeGesture(context, world, index) != MechanismTouch::Declined) return true;

    gesture.Begin(x, y, world.X, world.Y);
    for (const auto& mechanism : offered) {
        const MechanismTouch taken = mechanism->TouchDownAfterGesture(context, world, index);
        if (taken == MechanismTouch::Declined) continue;
        if (taken == MechanismTouch::ConsumedEndingGesture) gesture.End();
        return true;
    }
    if (GunAnchors::TouchDown(world, index, sceneBodies.candies, grabs, ropes.get())) return true;

    if (input.clickToCut) {
        // The highlight is taken where the press is, so one click cuts without a hover first.
        StepRopeHighlight();
        cutting.CutNearestHighlighted(world);
    }
    // The release decides whether this was a tap on the monster.
    if (monsters.EasterEggMatches() && monsters.PointOnMain(world)) input.easterEggPressed = true;
    return true;
}

bool GameScene::TouchMoveXYIndex(float x, float y, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(input.pointerGestures.size())) return true;
    const Vector world = sceneCamera.camera->ScreenToWorld(x, y);
    input.lastPointerPosition = {x, y};
    PointerGestureState& gesture = input.pointerGestures[static_cast<size_t>(index)];
    Vector previous;
    if (AcceptsVisualOnlyPointerInput()) {
        gesture.Move(previous, x, y, world.X, world.Y);
        return true;
    }
    if (sceneCamera.camera->type == Camera2D::ConstantSpeed) return true;
    const auto offered = mechanisms.Snapshot();
    for (const auto& mechanism : offered)
        if (mechanism->TouchMove(context, world, index) != MechanismTouch::Declined) return true;
    if (RailAnchors::DragTo(world, index, grabs)) return true;

    if (!gesture.Move(previous, x, y, world.X, world.Y)) return true;
    gesture.cuts.push_back(
        std::make_shared<FingerCut>(sceneCamera.camera->ScreenToWorld(previous.X, previous.Y), world));
    // Every segment of the last 0.1 s is tested again, the new one last; each test cuts at most one rope,
    // so a swipe across two ropes cuts the second one with a later test of the same segments. Kept so:
    // it is how one move cuts several ropes.
    int cut = 0;
    const auto segments = gesture.cuts;
    for (const auto& segment : segments) cut += cutting.CutAlong(segment->start, segment->end, false);
    if (cut > 0) {
        // Counted once per move that cut, however many ropes it cut.
        Preferences::CountOne(PreferenceKeys::RopesCut, true);
    }
    return true;
}

bool GameScene::TouchUpXYIndex(float x, float y, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(input.pointerGestures.size())) return true;
    const Vector world = sceneCamera.camera->ScreenToWorld(x, y);
    PointerGestureState& gesture = input.pointerGestures[static_cast<size_t>(index)];
    if (AcceptsVisualOnlyPointerInput()) {
        gesture.End();
        return true;
    }
    if (sceneCamera.camera->type == Camera2D::ConstantSpeed) return true;
    gesture.End();
    const auto offered = mechanisms.Snapshot();
    for (const auto& mechanism : offered) mechanism->TouchUp(context, world, index);
    RailAnchors::EndDrag(index, grabs);
    if (input.easterEggPressed) {
        input.easterEggPressed = false;
        if (monsters.EasterEggMatches() && monsters.PointOnMain(world)) {
            if (MenuTheme::IsVantrel())
                monsters.TryPlayVantrelTapIdle();
            else if (easterEgg)
                easterEgg->TryTrigger();
        }
    }
    return true;
}

bool GameScene::DismissEasterEgg() {
    if (!easterEgg || !easterEgg->IsPlaying()) return false;
    easterEgg->Cancel();
    return true;
}

void GameScene::CancelTouchesForLevelEnd() {
    input.EndActiveFingerTraces();
    const auto held = mechanisms.Snapshot();
    for (const auto& mechanism : held) mechanism->CancelTouches(context);
}

}  // namespace corvx

// Touches routed into the scene through the touch slots, and the playtest file read again.
#include <iostream>

#include "game/GameController.h"
#include "game/GameScene.h"
#include "game/LevelSession.h"

namespace corvx {

bool GameController::OutcomeUnderWay() const {
    return scene && scene->Outcome().levelFlow.outcome != LevelFlowState::Playing;
}

bool GameController::SceneTouchable() const {
    // A frozen scene still takes touches while an outcome plays out, so traces can finish.
    return scene && (scene->touchable || (!leavingLevel && OutcomeUnderWay()));
}

void GameController::SetSceneTouchable(bool touchable) {
    ++sceneTouchableChanges;
    if (scene) scene->touchable = touchable;
}

// The view's buttons see a touch first; the scene gets it only through its touch slots, never twice.
// While the buttons have it the scene is kept out of the view's dispatch, and afterwards it takes touches
// as before, unless a button's handler decided otherwise (Next, Replay, Continue make it playable again,
// Pause and Menu take it away): that decision stands.
template <typename F>
bool GameController::OfferToButtons(F&& dispatch) {
    const std::shared_ptr<GameScene> offered = scene;
    const bool wasTouchable = offered && offered->touchable;
    const uint32_t changesBefore = sceneTouchableChanges;
    if (offered) offered->touchable = false;
    const bool consumed = dispatch();
    if (offered && sceneTouchableChanges == changesBefore) offered->touchable = wasTouchable;
    return consumed;
}

bool GameController::TouchesBeganwithEvent(const TouchList& touches) {
    if (OfferToButtons([&] { return ViewController::TouchesBeganwithEvent(touches); })) return true;
    if (!SceneTouchable()) return false;
    touchSlots.Began(touches,
                     [this](float x, float y, int32_t slot) { scene->TouchDownXYIndex(x, y, slot); });
    return true;
}

bool GameController::TouchesMovedwithEvent(const TouchList& touches) {
    if (OfferToButtons([&] { return ViewController::TouchesMovedwithEvent(touches); })) return true;
    if (!SceneTouchable()) return false;
    touchSlots.Moved(touches,
                     [this](float x, float y, int32_t slot) { scene->TouchMoveXYIndex(x, y, slot); });
    return true;
}

bool GameController::TouchesEndedwithEvent(const TouchList& touches) {
    if (OfferToButtons([&] { return ViewController::TouchesEndedwithEvent(touches); })) return true;
    if (!SceneTouchable()) return false;
    if (!touchSlots.Ended(touches,
                          [this](float x, float y, int32_t slot) { scene->TouchUpXYIndex(x, y, slot); }))
        ReleaseAllTouches();
    return true;
}

void GameController::ReleaseAllTouches() {
    if (scene) scene->CancelPendingTaps();
    for (int32_t slot = 0; slot < GameTouchSlots::SlotCount; ++slot) {
        touchSlots.slots[static_cast<size_t>(slot)] = GameTouchSlots::Free;
        if (scene) scene->TouchUpXYIndex(-500, -500, slot);
    }
}

void GameController::ApplyCustomLevelChange() {
    if (session == nullptr) return;
    ILevelSession::PlaytestChange change = session->TakePlaytestChange();
    switch (change.kind) {
        case ILevelSession::PlaytestChangeKind::None:
            return;
        case ILevelSession::PlaytestChangeKind::Rejected:
            playtestRejection = change.reason;  // the running level stays, and the screen says why
            return;
        case ILevelSession::PlaytestChangeKind::Instant:
            playtestRejection.clear();
            if (overlayMode != Playing) LevelStart();
            if (scene) {
                scene->Outcome().restartWithDim = true;
                scene->Reload();
            }
            EnterOverlayMode(Playing);
            return;
        case ILevelSession::PlaytestChangeKind::LoadingScreen:
            playtestRejection.clear();
            session->ReplaceLevelDocument(std::move(change.document));
            exitCode = ExitPlaytestReload;
            StopAllSoundsAndMusic();
            Deactivate();
            return;
    }
}

}  // namespace corvx

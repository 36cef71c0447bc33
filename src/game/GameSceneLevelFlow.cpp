// How a level is (re)started: a loaded document is built at once or behind the restart dim, and the
// dim's midpoint rebuilds the level from the document it keeps.
#include "core/ParsingHelpers.h"
#include "game/GameScene.h"
#include "game/LevelSession.h"
#include "levels/LevelDocumentLimits.h"
#include "presentation/VantrelVoice.h"

namespace corvx {

void GameScene::Show() {
    outcome.levelBuilt = BuildLevel(outcome.loadedLevel.Root(), outcome.loadedLevelName);
    if (levelSession != nullptr && levelSession->PlaytestActive())
        levelSession->PlaytestLevelBuilt(outcome.levelBuilt ? std::string() : outcome.refusal);
    if (outcome.levelBuilt) starter.StartLevel();
    BaseElement::Show();
}

void GameScene::XmlLoaderFinishedWithfromwithSuccess(XmlContent level, const std::string& name, bool) {
    // A document that failed to load is still handed on: the level build then refuses it. What is
    // beyond the document's bounds goes now, so that no build or restart walks it.
    LevelDocumentLimits::Apply(level.Root(), name.empty() ? "(unnamed level)" : name);
    outcome.Load(std::move(level), name);
    if (!outcome.restartWithDim) {
        Hide();
        Show();
        return;
    }
    if (outcome.levelFlow.TryBeginRestartDim()) VantrelVoice::LevelRestarting();
}

bool GameScene::AdvanceRestartFlow(float dt) {
    if (outcome.levelFlow.Advance(dt) != LevelFlowState::AdvanceReloadNow) return false;
    dispatcher = std::make_shared<DelayedDispatcher>();
    Hide();
    Show();
    return true;
}

}  // namespace corvx

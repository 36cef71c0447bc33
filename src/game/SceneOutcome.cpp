// The level's course: the loaded document, the per-build reset and a win's result waiting for its report.
#include "game/SceneOutcome.h"

namespace corvx {

void SceneOutcome::Load(XmlContent level, const std::string& name) {
    loadedLevel = std::move(level);
    loadedLevelName = name;
}

void SceneOutcome::ResetForBuild() {
    levelFlow.outcome = LevelFlowState::Playing;
    pendingWin = {false, {}};
}

bool SceneOutcome::BeginWin(const LevelResult& result) {
    if (!levelFlow.TryBeginWin()) return false;
    pendingWin = {true, result};
    return true;
}

std::optional<LevelResult> SceneOutcome::TakeWinReport() {
    if (!levelFlow.CompleteWinTransition() || !pendingWin.first) return std::nullopt;
    const LevelResult result = pendingWin.second;
    pendingWin = {false, {}};
    return result;
}

}  // namespace corvx

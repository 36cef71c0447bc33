// The level's course: the loaded document, the per-build reset and a win's result waiting for its report.
#include "game/SceneOutcome.h"

#include "core/ParsingHelpers.h"

namespace corvx {

// Keeps the document for the level build and carries a win's result from BeginWin, which stores
// it, to TakeWinReport, which hands it out once; ResetForBuild drops a result still waiting.
void SceneOutcome::Load(XmlContent level, const std::string& name) {
    loadedLevel = std::move(level);
    loadedLevelName = name;
}

void SceneOutcome::ResetForBuild() {
    levelFlow.outcome = LevelFlowState::Playing;
    pendingWin = {false, {}};
}

bool SceneOutcome::BeginWin(const LevelResult& result) {
    // A refused win leaves the result already waiting untouched.
    if (!levelFlow.TryBeginWin()) return false;
    pendingWin = {true, result};
    return true;
}

std::optional<LevelResult> SceneOutcome::TakeWinReport() {
    // The transition is completed first, whether or not a result waits.
    if (!levelFlow.CompleteWinTransition() || !pendingWin.first) return std::nullopt;
    const LevelResult result = pendingWin.second;
    pendingWin = {false, {}};
    return result;
}

std::string SceneOutcome::ResolveMapName(const std::string& name, const std::string& currentMapName) {
    if (ParsingHelpers::IsBlank(name) || name.find("://") != std::string::npos) return currentMapName;
    const size_t slash = name.find_last_of("/\\");
    // Both slash kinds count: "maps/a\\b.xml" gives "b.xml", and a name without one is kept whole.
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace corvx

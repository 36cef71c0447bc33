// The level's course as the scene runs it: the document the level build reads and whether that build
// succeeded, the level-flow record (playing, won, lost, the restart dim), whether the next restart goes
// behind the dim, and a win's result until its report is due.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "content/ContentPaths.h"
#include "game/LevelFlowState.h"
#include "game/LevelResult.h"

namespace corvx {

class SceneOutcome {
public:
    // A level document is ready: it becomes the one the level build reads.
    void Load(XmlContent level, const std::string& name);
    // A new level build: the outcome is Playing again (a running restart dim carries on) and no win waits.
    void ResetForBuild();
    // The win begins with its result; false when the level already has an outcome.
    bool BeginWin(const LevelResult& result);
    // The waiting win's result once its report is due (the win transition completes); none before, for a
    // level that was not won, or a second time.
    std::optional<LevelResult> TakeWinReport();
    // The won level's result while its report waits (the game stores it at once); none otherwise.
    std::optional<LevelResult> WaitingWin() const {
        return pendingWin.first ? std::optional<LevelResult>(pendingWin.second) : std::nullopt;
    }

    // The map name to store for a level name: the current one for a blank name or a "://" source,
    // otherwise the file name part of the path.
    static std::string ResolveMapName(const std::string& name, const std::string& currentMapName);

    LevelFlowState levelFlow;
    XmlContent loadedLevel;  // the document the level build reads
    std::string loadedLevelName;
    bool restartWithDim = false;  // a restart fades through the dim instead of rebuilding at once
    bool levelBuilt = false;      // the last level build succeeded
    // Why the last level build was refused, in the words of its log line; empty when it was built.
    std::string refusal;

private:
    std::pair<bool, LevelResult> pendingWin{false, {}};
};

}  // namespace corvx

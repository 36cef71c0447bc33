// The root's answers about the level being played, and the playtest file's watch and re-reads.
#include <iostream>

#include "app/RootController.h"
#include "app/playtest/CustomLevelFile.h"
#include "app/playtest/CustomLevelSession.h"
#include "app/playtest/CustomLevelWatcher.h"
#include "app/playtest/PlaytestLog.h"
#include "levels/LevelResourceScanner.h"

namespace corvx {

namespace {

// Reads the playtest level file, first through TryLoadPlaytestLevel and later through
// TakePlaytestChange, and reports a failed load to standard error and the log. A re-read needs a
// running watcher whose gate yields a change. The document then loads, its required resources are
// weighed against those of the session, and the caller gets a kind with the document or a reason.
// PlaytestLevelBuilt takes the build's verdict and decides whether a refusal ends the run.
void ReportRefusal(const std::string& error) {
    std::cerr << error << std::endl;
    Log::Write(*Log::For("Playtest"), PlaytestLog::LevelRejected, error);
}

}  // namespace

void RootController::MoveToLevel(int32_t level, const std::string& mapName) {
    selectedLevel = level;
    currentMapName = mapName;
}

bool RootController::PlaytestActive() const {
    return CustomLevelSession::IsActive();
}

bool RootController::TryLoadPlaytestLevel(XmlContent& document) {
    std::string error;
    if (CustomLevelFile::TryLoad(CustomLevelSession::LevelPath(), document, error)) return true;
    ReportRefusal(error);
    return false;
}

void RootController::StartPlaytestWatch() {
    // An existing watcher is kept, so repeated calls are harmless. An active session has a path,
    // because Activate requires one.
    if (playtestWatcher || !CustomLevelSession::IsActive()) return;
    playtestWatcher = std::make_shared<CustomLevelWatcher>(CustomLevelSession::LevelPath().value_or(""),
                                                           CustomLevelWatcher::LevelQuietInterval);
}

void RootController::StopPlaytestWatch() {
    if (!playtestWatcher) return;
    playtestWatcher->Dispose();
    playtestWatcher.reset();
}

ILevelSession::PlaytestChange RootController::TakePlaytestChange() {
    if (!playtestWatcher || !playtestWatcher->Gate().TryConsume(PendingChangeGate::Clock::now())) return {};
    PlaytestChange change;
    // TryLoad empties the document before checking anything, so a Rejected change carries a reason
    // and no level content.
    if (!CustomLevelFile::TryLoad(CustomLevelSession::LevelPath(), change.document, change.reason)) {
        ReportRefusal(change.reason);
        change.kind = PlaytestChangeKind::Rejected;
        return change;
    }
    const std::vector<std::string> required = LevelResourceScanner::GetRequiredResources(
        change.document.Root(), selectedPack, CustomLevelSession::LevelPath().value_or(""));
    // DrainPrefetchQueue also adds to sessionResources, so names prefetched during play count in
    // this decision.
    const CustomLevelReloadKind kind = CustomLevelReloadDecision::Decide(&required, &sessionResources);
    Log::Write(*Log::For("Playtest"), PlaytestLog::LevelChanged, CustomLevelReloadKindName(kind),
               static_cast<int>(required.size()));
    change.kind = kind == CustomLevelReloadKind::Instant ? PlaytestChangeKind::Instant
                                                         : PlaytestChangeKind::LoadingScreen;
    return change;
}

void RootController::PlaytestLevelBuilt(const std::string& refusal) {
    if (refusal.empty()) {
        // Nothing here clears the flag, so after one accepted build a later refusal no longer
        // reaches Refuse.
        playtestLevelPlayed = true;
        return;
    }
    // The file named on the command line is refused before it plays, as a file that cannot be read is:
    // the run ends with the refusal's line instead of showing an empty level.
    if (!playtestLevelPlayed) CustomLevelSession::Refuse(refusal);
}

}  // namespace corvx

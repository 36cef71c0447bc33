// What the game screen asks of the scene between builds: the same level again, the next level of the
// pack, and the playtest level's title.
#include "content/PackConfig.h"
#include "core/Log.h"
#include "core/ParsingHelpers.h"
#include "game/GameScene.h"
#include "game/LevelSession.h"
#include "levels/LevelsList.h"

namespace corvx {

class GameSceneFlowLog {
public:
    static constexpr LogEvent NextLevelMissing{
        3151, "NextLevelMissing", LogLevel::Error,
        "The next level '{Path}' (pack {Pack} level {Level}) could not be loaded; it is not played."};
};

namespace {

// A document and its name go to the root's level session first (its resources are loaded at once),
// then into the level build.
// The scene takes the session's level number with it, so the title card, the rich presence and the hand
// intro speak of the level that is built (after Next or Skip the session has moved on).
void HandOn(GameScene& scene, ILevelSession* session, XmlContent document, const std::string& name) {
    if (session != nullptr) {
        GameScene::LevelStartInfo start = scene.LevelStart();
        start.pack = session->CurrentPack();
        start.level = session->CurrentLevel();
        start.playtest = session->PlaytestActive();
        start.mapPicker = session->MapPickerMode();
        scene.SetLevelStart(start);
    }
    if (session != nullptr && document) {
        const std::string current = session->CurrentMapName().value_or("");
        session->PrepareMapAndEnsureResources(document, SceneOutcome::ResolveMapName(name, current));
    }
    const bool success = static_cast<bool>(document);
    scene.XmlLoaderFinishedWithfromwithSuccess(std::move(document), name, success);
}

}  // namespace

void GameScene::Reload() {
    if (easterEgg) easterEgg->Stop();
    input.easterEggPressed = false;
    dispatcher = std::make_shared<DelayedDispatcher>();
    outcome.levelFlow.Reset();
    if (levelSession == nullptr) {
        HandOn(*this, levelSession, outcome.loadedLevel, outcome.loadedLevelName);
        return;
    }
    if (levelSession->MapPickerMode()) {
        const std::string name = "mappicker://reload";
        HandOn(*this, levelSession, ContentPaths::LoadXml(name), name);
        return;
    }
    if (levelSession->PlaytestActive()) {
        XmlContent document;
        if (!levelSession->TryLoadPlaytestLevel(document)) return;  // the running level stays
        HandOn(*this, levelSession, std::move(document), levelSession->CurrentMapName().value_or(""));
        return;
    }
    const std::string path = ContentPaths::Join(
        {"maps", LevelsList::Get(levelSession->CurrentPack(), levelSession->CurrentLevel())});
    HandOn(*this, levelSession, ContentPaths::LoadXml(path), path);
}

GameScene::NextMapResult GameScene::LoadNextMap() {
    dispatcher = std::make_shared<DelayedDispatcher>();
    outcome.levelFlow.Reset();
    outcome.restartWithDim = false;
    if (levelSession == nullptr) return NextMapResult::LastLevel;
    if (levelSession->MapPickerMode()) {
        const std::string name = "mappicker://next";
        HandOn(*this, levelSession, ContentPaths::LoadXml(name), name);
        return NextMapResult::Loaded;
    }
    const int32_t pack = levelSession->CurrentPack();
    const int32_t next = levelSession->CurrentLevel() + 1;
    if (next > PackConfig::GetLevelCount(pack) - 1) return NextMapResult::LastLevel;
    const std::string mapName = LevelsList::Get(pack, next);
    const std::string path = ContentPaths::Join({"maps", mapName});
    XmlContent document = mapName.empty() ? XmlContent() : ContentPaths::LoadXml(path);
    if (!document) {
        // Played under the next level's number, a level that is not there would be won, saved and
        // unlocked as that level: the session stays where it is and the screen leaves.
        Log::Write(*Log::For("Game"), GameSceneFlowLog::NextLevelMissing, path, pack, next);
        return NextMapResult::Missing;
    }
    levelSession->MoveToLevel(next, mapName);
    HandOn(*this, levelSession, std::move(document), path);
    return NextMapResult::Loaded;
}

void GameScene::CancelPendingTaps() {
    for (const auto& target : mechanisms.InRole<ITapTarget>()) target->CancelPendingTap();
}

}  // namespace corvx

// A won level: the moment the candy is eaten the result is stored where it improves on the saved one and
// the next level is unlocked; two seconds later the results box opens and shows it.
#include <algorithm>

#include "audio/SoundMgr.h"
#include "content/ResourceLookup.h"
#include "core/ParsingHelpers.h"
#include "core/TimerManager.h"
#include "game/GameController.h"
#include "game/GameScene.h"
#include "game/LevelSession.h"
#include "game/ResultsBox.h"
#include "platform/IRichPresence.h"
#include "platform/PlatformServices.h"
#include "presentation/VantrelVoice.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

const char* PassTextFor(int32_t stars) {
    switch (stars) {
        case 1:
            return "LEVEL_CLEARED2";
        case 2:
            return "LEVEL_CLEARED3";
        case 3:
            return "LEVEL_CLEARED4";
        default:
            return "LEVEL_CLEARED1";
    }
}

// The ribbon of the results box: "Level 1-4" and the level's name when it has one; a playtest level is no
// level of a pack and shows its name (or its file's) alone.
std::string ResultsTitle(GameScene* scene, bool playtest, int32_t pack, int32_t level) {
    const std::string name = scene ? scene->Starter().ResolveLevelDisplayName().value_or("") : "";
    const bool named = !ParsingHelpers::IsBlank(name);
    if (playtest) return name;
    std::string title = ResourceLookup::GetString("LEVEL", false) + " " + std::to_string(pack + 1) + "-" +
                        std::to_string(level + 1);
    return named ? title + ": " + name : title;
}

}  // namespace

void GameController::KeepPendingWin() {
    const std::optional<LevelResult> won = scene ? scene->Outcome().WaitingWin() : std::nullopt;
    if (!won) {
        storedWinRecord.reset();
        return;
    }
    if (!storedWinRecord) storedWinRecord = StoreLevelResult(*won);
}

bool GameController::StoreLevelResult(const LevelResult& result) {
    // A playtest level is no level of the pack: its result is shown, never stored.
    if (PlaytestActive()) return false;
    const int32_t slot = CurrentSaveSlot();
    const int32_t pack = CurrentPack();
    const int32_t level = CurrentLevel();
    bool newRecord = false;
    const std::string scoreKey = Preferences::GetPackLevelKey("SCORE_", pack, level);
    const std::string starsKey = Preferences::GetPackLevelKey("STARS_", pack, level);
    const int32_t storedScore = Preferences::GetBoxIntForKey(slot, scoreKey);
    const int32_t storedStars = Preferences::GetBoxIntForKey(slot, starsKey);
    if (storedScore < result.score) {
        Preferences::SetBoxIntForKey(slot, scoreKey, result.score);
        Preferences::RequestSave();
        if (storedScore > 0) newRecord = true;
    }
    if (storedStars < result.stars) {
        Preferences::SetBoxIntForKey(slot, starsKey, result.stars);
        Preferences::RequestSave();
        if (storedStars > 0) newRecord = true;
    }
    UnlockNextLevel();
    return newRecord;
}

void GameController::LevelWon(const LevelResult& result) {
    boxClosedHandled = false;
    if (Preferences::GetBooleanForKey(PreferenceKeys::SoundOn)) SoundMgr::PlaySound("win");
    VantrelVoice::LevelWon(result.stars);
    if (resultsBox) {
        resultsBox->ShowStars(result.stars, PassTextFor(result.stars));
        resultsBox->ShowLevelTitle(
            ResultsTitle(scene.get(), PlaytestActive(), CurrentPack(), CurrentLevel()));
    }
    EnterOverlayMode(ResultsShown);

    const int32_t pack = CurrentPack();
    const int32_t level = CurrentLevel();
    // Kept when the candy was eaten; the box only shows it.
    const bool newRecord = storedWinRecord ? *storedWinRecord : StoreLevelResult(result);
    storedWinRecord.reset();
    if (resultsBox) {
        resultsBox->newRecord = newRecord;
        resultsBox->perfect = result.stars == 3;
        // Once the box has closed, the scene stops half a second later unless play went on.
        std::weak_ptr<ButtonForwarder> link = buttons;
        auto fired = std::make_shared<bool>(false);
        resultsBox->boxClosed = [link, fired] {
            if (*fired) return;  // one reaction per win
            *fired = true;
            TimerManager::RegisterDelayedObjectCall(
                [link](const DelayedDispatcher::DispatchParam&) {
                    const auto forwarder = link.lock();
                    GameController* owner = forwarder ? forwarder->owner : nullptr;
                    if (owner != nullptr && owner->overlayMode == ResultsShown && owner->Scene())
                        owner->Scene()->updateable = false;
                },
                {}, 0.5f);
        };
        resultsBox->LevelWon(result);
    }
    if (PlatformServices::RichPresence) {
        const LevelResultRpcPayload payload = LevelResultRpcPayload::From(result);
        PlatformServices::RichPresence->SetLevelPresence(pack, level, payload.stars, true,
                                                         scene ? scene->Level().name : std::nullopt,
                                                         payload.score, payload.seconds);
    }
}

}  // namespace corvx

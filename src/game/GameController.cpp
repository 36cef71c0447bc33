// The game screen's life, overlay modes, input commands and buttons.
#include "game/GameController.h"

#include <stdexcept>

#include "audio/SoundMgr.h"
#include "content/PackConfig.h"
#include "game/GameScene.h"
#include "game/LevelSession.h"
#include "game/ResultsBox.h"
#include "platform/IHostApp.h"
#include "platform/PlatformServices.h"
#include "presentation/MusicTracks.h"
#include "presentation/VantrelVoice.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/FittedGroup.h"
#include "visual/Image.h"
#include "visual/Text.h"

namespace corvx {

// The parent doubles as the level session when it implements ILevelSession. Otherwise the cast
// gives null, and the session queries below answer pack, level and slot 0 with no playtest.
GameController::GameController(ViewController* parentController)
    : ViewController(parentController),
      session(dynamic_cast<ILevelSession*>(parentController)),
      buttons(std::make_shared<ButtonForwarder>(this)) {}

GameController::~GameController() {
    Dispose(true);
}

// The range check comes first, so Preferences is not asked about a pack that PackConfig does not
// have.
bool GameController::CheckForBoxPerfect(int32_t slot, int32_t pack) {
    return pack >= 0 && pack < PackConfig::PackCount() && Preferences::IsPackPerfect(slot, pack);
}

void GameController::Dispose(bool disposing) {
    if (disposing) {
        // Others may still hold the forwarder after the controller is gone; with owner cleared, a
        // late press reaches it and does nothing.
        if (buttons) buttons->owner = nullptr;
        // The flag is cleared afterwards so that a second Dispose, such as the destructor's after
        // an earlier call, does not stop the watch twice.
        if (watchingPlaytest && session != nullptr) session->StopPlaytestWatch();
        watchingPlaytest = false;
        if (scene) {
            // Scene() hands out shared ownership, so the scene can outlive this controller and
            // must not keep its links to it.
            scene->Link(nullptr, nullptr);
        }
    }
    ViewController::Dispose(disposing);
}

// ---- Session

bool GameController::PlaytestActive() const {
    return session != nullptr && session->PlaytestActive();
}

bool GameController::MapPickerMode() const {
    return session != nullptr && session->MapPickerMode();
}

int32_t GameController::CurrentPack() const {
    return session != nullptr ? session->CurrentPack() : 0;
}

int32_t GameController::CurrentLevel() const {
    return session != nullptr ? session->CurrentLevel() : 0;
}

int32_t GameController::CurrentSaveSlot() const {
    return session != nullptr ? session->CurrentSaveSlot() : 0;
}

// ---- Life

void GameController::Activate() {
    ViewController::Activate();
    if (ScreenNavigator* root = Root()) root->SetTransitionType(ScreenNavigator::NoTransition);
    SoundMgr::StopMusic();
    SoundMgr::PlayRandomMusic(MusicTracks::Game(CurrentPack()));
    LevelFirstStart();
    ShowView(GameView);
    // The flag keeps a repeated Activate from starting a second watch.
    if (PlaytestActive() && !watchingPlaytest) {
        session->StartPlaytestWatch();
        watchingPlaytest = true;
    }
}

void GameController::Deactivate() {
    // From here on ResolveInput answers CommandNothing, so late input cannot open the pause menu
    // on a level that is being left.
    leavingLevel = true;
    soundsPausedByMenu = false;
    SetSceneTouchable(false);
    if (scene) scene->updateable = false;
    ViewController::Deactivate();
}

void GameController::LeaveLevel(int32_t code) {
    // Set before Deactivate so that the code is already in place when the base class handles the
    // deactivation.
    exitCode = code;
    Deactivate();
}

void GameController::Update(float delta) {
    if (overlayMode == Playing && PlatformServices::HostApp) {
        std::set<KeyCode>& keys = PlatformServices::HostApp->PressedKeys();
        // Taking the key out of the shared set makes one press count once; without the erase, the
        // restart would repeat in each update while the key stayed there.
        if (keys.erase(KeyCode::F5) > 0) OnButtonPressed(RestartButton);
    }
    ViewController::Update(delta);
    KeepPendingWin();
    // A scene that is not updateable gets its swipe fading from here, so trails do not freeze on
    // screen while an outcome is under way.
    if (scene && OutcomeUnderWay() && !scene->updateable) scene->Input().UpdatePointerGestureVisuals(delta);
    if (watchingPlaytest) ApplyCustomLevelChange();
    ShowPlaytestRefusal();
}

void GameController::ShowPlaytestRefusal() {
    if (!refusalNote || !refusalPlate) return;
    const bool playtest = scene && session != nullptr && session->PlaytestActive();
    // A refused build takes precedence over a rejected file when both have words to show. Outside
    // a playtest neither applies, and the empty text hides the plate.
    const bool refused = playtest && !scene->Outcome().levelBuilt && !scene->Outcome().refusal.empty();
    const std::string shown = refused ? scene->Outcome().refusal + "\n\n" + RefusalHint
                              : playtest && !playtestRejection.empty()
                                  ? playtestRejection + "\n\n" + RejectionHint
                                  : std::string();
    refusalPlate->visible = !shown.empty();
    // This runs in every update, so the text is measured again only when it changes. The plate
    // follows the measured note: one 1600 units wide gets a plate of 1600 + 2 * 40 = 1680.
    if (refusalNote->text == shown) return;
    refusalNote->SetStringandWidth(shown, RefusalNoteWidth);
    refusalPlate->width = refusalNote->width + 2 * RefusalNoteMargin;
    refusalPlate->height = refusalNote->height + 2 * RefusalNoteMargin;
}

void GameController::LevelFirstStart() {
    leavingLevel = false;
    if (resultsBox) resultsBox->LevelFirstStart();
    EnterOverlayMode(Playing);
    VantrelVoice::LevelStarted();
}

void GameController::LevelStart() {
    leavingLevel = false;
    // Forgets the finished win, so that the replayed or next level does not inherit its record
    // flag.
    storedWinRecord.reset();
    if (resultsBox) resultsBox->LevelStart();
    EnterOverlayMode(Playing);
}

void GameController::LevelQuit() {
    // Must precede the mode change: EnterOverlayMode reads it to stop the scene's animation under
    // the results box and to leave menu-paused sounds paused.
    leavingLevel = true;
    EnterOverlayMode(ResultsShown);
    if (resultsBox) resultsBox->LevelQuit();
}

// ---- Overlay modes

void GameController::EnterOverlayMode(int32_t mode) {
    // overlayMode starts as Playing, so without overlayModeSet the first switch to Playing would
    // return here and leave the buttons, the scene and the menu unprepared.
    if (overlayModeSet && overlayMode == mode) return;
    const int32_t previous = overlayMode;
    overlayMode = mode;
    overlayModeSet = true;
    if (mode == Playing) DeactivateAllButtons();
    // Fingers that are still down are let go of, because the scene stops taking touches further
    // down.
    if (mode == PauseMenu) ReleaseAllTouches();
    if (mode == ResultsShown && previous == Playing) DeactivateAllButtons();

    const bool paused = mode == PauseMenu;
    for (BaseElement* element :
         {static_cast<BaseElement*>(pausePlate.get()), static_cast<BaseElement*>(pauseMenuGroup.get())}) {
        if (element == nullptr) continue;
        element->visible = element->touchable = element->updateable = paused;
    }
    for (BaseElement* button :
         {static_cast<BaseElement*>(pauseButton.get()), static_cast<BaseElement*>(restartButton.get())}) {
        if (button == nullptr) continue;
        button->visible = button->updateable = !paused;
        // Under the results box the two HUD buttons stay visible and updated but take no touches;
        // only the pause menu hides them.
        button->touchable = mode == Playing;
    }
    if (resultsBox) resultsBox->touchable = mode == ResultsShown;
    SetSceneTouchable(mode == Playing);
    if (scene) {
        // The scene keeps animating under a results box that opened after play.
        scene->updateable = mode == Playing || (mode == ResultsShown && previous == Playing && !leavingLevel);
    }

    // soundsPausedByMenu pairs each pause with one unpause, so a return to Playing resumes only
    // what the menu paused. Leaving the level drops the flag without unpausing, which keeps the
    // paused sounds from being heard again on the way out.
    if (mode == ResultsShown && leavingLevel) {
        soundsPausedByMenu = false;
    } else if (mode == PauseMenu && !soundsPausedByMenu) {
        if (const auto& sounds = SoundMgr::Shared()) sounds->PauseCore();
        soundsPausedByMenu = true;
    } else if (mode == Playing && soundsPausedByMenu) {
        if (const auto& sounds = SoundMgr::Shared()) sounds->UnpauseCore();
        soundsPausedByMenu = false;
    }
    if (mode == PauseMenu) FillBestScoreLabel();
}

void GameController::OpenPauseMenu() {
    EnterOverlayMode(PauseMenu);
}

// ---- Input commands

int32_t GameController::ResolveInput(int32_t source) {
    if (leavingLevel) return CommandNothing;
    // While the restart dim is running, the back key, focus loss and the pause button all give no
    // command, so no overlay opens in the middle of a restart.
    const bool restartDimRunning =
        scene && scene->Outcome().levelFlow.restartDimPhase != LevelFlowState::NoDim;
    if (restartDimRunning) return CommandNothing;
    // The back key thus pauses during play, resumes from the pause menu and quits from the
    // results, the last only outside a playtest. Focus loss also maps to CommandResume in the
    // pause menu, but EnsurePaused acts on CommandPause alone, so a paused game stays paused.
    switch (overlayMode) {
        case Playing:
            return CommandPause;
        case PauseMenu:
            return source == SourceBackKey || source == SourceFocusLoss ? CommandResume : CommandNothing;
        case ResultsShown:
            return source == SourceBackKey && !PlaytestActive() ? CommandQuit : CommandNothing;
        default:
            return CommandNothing;
    }
}

// Does not check the current state itself: callers either pass what ResolveInput allowed or, like
// the continue and results menu buttons, name the command directly.
void GameController::ExecuteInputCommand(int32_t command) {
    switch (command) {
        case CommandNothing:
            return;
        case CommandPause:
            PlayTap();
            OpenPauseMenu();
            return;
        case CommandResume:
            PlayTap();
            EnterOverlayMode(Playing);
            return;
        case CommandQuit:
            leavingLevel = true;
            PlayTap();
            exitCode = ExitToLevelSelection;
            StopAllSoundsAndMusic();
            // BoxClosed asks for a save, so it comes before the screen is deactivated; it is
            // skipped when the box was already handled.
            if (!boxClosedHandled) BoxClosed();
            Deactivate();
            return;
        default:
            throw std::out_of_range("command");
    }
}

// The key counts as handled even when it led to no command. A playing easter egg uses up the
// press, and pausing then takes another one.
bool GameController::BackButtonPressed() {
    if (!TryDismissEasterEgg()) ExecuteInputCommand(ResolveInput(SourceBackKey));
    return true;
}

bool GameController::TryDismissEasterEgg() {
    return overlayMode == Playing && scene && scene->DismissEasterEgg();
}

bool GameController::EnsurePaused() {
    // Any answer but CommandPause means that play is not open: already paused, showing results,
    // leaving or dimming for a restart. The call then changes nothing and returns false.
    if (ResolveInput(SourceFocusLoss) != CommandPause) return false;
    if (scene) {
        // The egg is stopped outright here, unlike in TryDismissEasterEgg, which only starts its
        // fade-out and reports whether one was playing.
        if (scene->EasterEgg()) scene->EasterEgg()->Stop();
        scene->Input().easterEggPressed = false;
    }
    OpenPauseMenu();
    return true;
}

bool GameController::MouseMoved(float x, float y) {
    if (!scene) return false;
    // The move is also accepted while an outcome is under way and the level is not being left, but
    // the pointer position is then not recorded.
    if (!(scene->touchable || (!leavingLevel && OutcomeUnderWay()))) return false;
    if (!OutcomeUnderWay()) {
        // The click-to-cut highlight follows the hovering mouse, so the first click cuts.
        scene->Input().lastPointerPosition = {x, y};
    }
    return true;
}

// ---- Buttons

void GameController::PlayTap() {
    if (Preferences::GetBooleanForKey(PreferenceKeys::SoundOn)) SoundMgr::PlaySound("tap");
}

void GameController::StopAllSoundsAndMusic() {
    if (const auto& sounds = SoundMgr::Shared()) sounds->StopAllSounds();
    SoundMgr::StopMusic();
}

void GameController::OnButtonPressed(int32_t id) {
    // The pause and restart buttons first dismiss a playing easter egg, and do nothing else then.
    if ((id == PauseButton || id == RestartButton) && TryDismissEasterEgg()) return;
    // Buttons are served in two stages. The ids in this switch go through ExecuteInputCommand,
    // which plays the tap itself; the others share the single PlayTap between the switches. Moving
    // an id from one stage to the other would double or lose its sound.
    switch (id) {
        case PauseButton:
            ExecuteInputCommand(ResolveInput(SourcePauseButton));
            return;
        case ContinueButton:
            ExecuteInputCommand(CommandResume);
            return;
        case ResultsMenuButton:
            ExecuteInputCommand(CommandQuit);
            return;
        default:
            break;
    }
    PlayTap();
    switch (id) {
        case RestartButton:
            // Same dim check as in ResolveInput: pressing restart again during the dim is ignored,
            // although the tap is still heard.
            if (overlayMode == Playing &&
                !(scene && scene->Outcome().levelFlow.restartDimPhase != LevelFlowState::NoDim))
                Restart(true);
            return;
        case SkipLevelButton: {
            if (LastLevelInPack() && !MapPickerMode()) {
                LevelQuit();
                return;
            }
            EnterOverlayMode(Playing);
            // Read before LoadNextMap, so that the level to unlock is counted from the skipped one
            // even if loading changes the current level.
            const int32_t skipped = CurrentLevel();
            if (!scene) return;
            const GameScene::NextMapResult next = scene->LoadNextMap();
            // Only a level that is really there is unlocked by skipping to it.
            if (next == GameScene::NextMapResult::Loaded) UnlockLevel(skipped + 1);
            if (next == GameScene::NextMapResult::Missing) LeaveForMissingLevel();
            return;
        }
        case LevelSelectButton:
            exitCode = ExitToLevelSelection;
            StopAllSoundsAndMusic();
            LevelQuit();
            return;
        case MainMenuButton:
            StopAllSoundsAndMusic();
            // A playtest ends the application instead of returning to the main menu.
            if (PlaytestActive()) {
                if (PlatformServices::HostApp) PlatformServices::HostApp->Exit();
                return;
            }
            exitCode = ExitToMainMenu;
            LevelQuit();
            return;
        case NextLevelCommand:
            GoToNextLevel();
            return;
        case ReplayButton:
            if (!boxClosedHandled) BoxClosed();
            Restart(false);
            return;
        case NextButton:
            SoundMgr::StopLoopedSounds();
            if (!boxClosedHandled) BoxClosed();
            GoToNextLevel();
            return;
        case MusicToggle: {
            const bool wasOn = Preferences::GetBooleanForKey(PreferenceKeys::MusicOn);
            Preferences::SetBooleanForKey(!wasOn, PreferenceKeys::MusicOn, true);
            // wasOn holds the value before the switch, so true here means that the music has just
            // been turned off.
            if (wasOn)
                SoundMgr::StopMusic();
            else
                SoundMgr::PlayRandomMusic(MusicTracks::Game(CurrentPack()));
            return;
        }
        case VoiceToggle:
            VantrelVoice::Toggle();
            return;
        case SoundToggle: {
            const bool wasOn = Preferences::GetBooleanForKey(PreferenceKeys::SoundOn);
            Preferences::SetBooleanForKey(!wasOn, PreferenceKeys::SoundOn, true);
            // The preference is stored first, so the choice is kept even when there is no shared
            // sound manager to apply it to.
            if (const auto& sounds = SoundMgr::Shared()) {
                if (wasOn)
                    sounds->SuspendSoundEffectsCore();
                else
                    sounds->RestoreSoundEffectsCore();
            }
            return;
        }
        default:
            return;
    }
}

void GameController::Restart(bool withDim) {
    // Coming from the pause menu or the results box, LevelStart resets the box and the stored win
    // and enters Playing; the call at the end then returns at once because the mode is already
    // set.
    if (overlayMode != Playing) LevelStart();
    if (scene) {
        // Set before Reload so that the reload can see whether to dim.
        scene->Outcome().restartWithDim = withDim;
        scene->Reload();
    }
    EnterOverlayMode(Playing);
}

void GameController::GoToNextLevel() {
    // When this is true, LastLevelInPack has already chosen ExitPackFinished and silenced the
    // audio, so only Deactivate remains.
    if (LastLevelInPack() && !MapPickerMode()) {
        Deactivate();
        return;
    }
    if (!scene) return;
    if (scene->LoadNextMap() == GameScene::NextMapResult::Missing) {
        LeaveForMissingLevel();
        return;
    }
    // Runs only after the map was loaded, so a missing level does not switch the screen back to
    // Playing first.
    LevelStart();
}

void GameController::LeaveForMissingLevel() {
    Log::Write(*Log::For("Game"), GameControllerLog::NextLevelNotPlayed, CurrentPack(), CurrentLevel() + 1);
    leavingLevel = true;
    exitCode = ExitToLevelSelection;
    StopAllSoundsAndMusic();
    Deactivate();
}

// ---- Progress

bool GameController::LastLevelInPack() {
    // Not a plain query: a true answer also sets the exit code and stops the audio, so ask only
    // when the player is moving on. Levels count from 0, so in a pack of 25 the last one is 24.
    if (CurrentLevel() != PackConfig::GetLevelCount(CurrentPack()) - 1) return false;
    exitCode = ExitPackFinished;
    StopAllSoundsAndMusic();
    return true;
}

void GameController::UnlockNextLevel() {
    UnlockLevel(CurrentLevel() + 1);
}

void GameController::UnlockLevel(int32_t level) {
    const int32_t pack = CurrentPack();
    const int32_t slot = CurrentSaveSlot();
    // Level 0 is not unlocked through here, and in a pack of 25 only 1 to 24 pass. UnlockNextLevel
    // on the last level therefore does nothing.
    if (level <= 0 || level >= PackConfig::GetLevelCount(pack)) return;
    // A level in any state but LOCKED keeps that state, and no save is requested for it.
    if (Preferences::GetUnlockedForPackLevel(slot, pack, level) != UNLOCKEDSTATE::LOCKED) return;
    Preferences::SetBoxBoolForKey(slot, Preferences::GetPackLevelKey("UNLOCKED_", pack, level), true);
    // The flag is set and the level's state key removed before the save is requested, so that both
    // changes belong to the same request.
    Preferences::RemoveBoxKey(slot, Preferences::GetPackLevelKey("UNLOCKED_STATE_", pack, level));
    Preferences::RequestSave();
}

void GameController::BoxClosed() {
    Preferences::RequestSave();
    // Lets the quit, replay and next paths skip this call when the box has already been handled.
    boxClosedHandled = true;
}

}  // namespace corvx

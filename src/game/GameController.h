// The screen of a level (root child 3): the game view with the scene, the two HUD buttons, the pause
// plate and menu and the results box; which of them is live (the overlay mode); every button's action;
// the touches routed into the scene through five touch slots; the result of a won level stored in the
// save slot; and, in a playtest, the level file read again when it changes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Log.h"
#include "game/GameSceneDelegate.h"
#include "game/LevelMechanismServices.h"
#include "screens/ViewController.h"
#include "visual/Button.h"

namespace corvx {

class FittedGroup;
class GameScene;
class ILevelSession;
class Image;
class ResultsBox;
class Text;

class GameControllerLog {
public:
    static constexpr LogEvent NextLevelNotPlayed{
        3101, "NextLevelNotPlayed", LogLevel::Error,
        "Pack {Pack} level {Level} cannot be played; back to the level list."};
};

// Maps up to five simultaneous touches to the scene's touch slots 0-4 (a slot holds the touch id, Free
// when free: the mouse is pointer 0, so 0 cannot mean free) and converts each position from window
// pixels to design units, once.
class GameTouchSlots {
public:
    static constexpr int32_t SlotCount = 5;
    static constexpr int32_t Free = -1;

    // Callbacks receive design-unit positions and the slot.
    template <typename F>
    void Began(const TouchList& touches, F&& down);
    template <typename F>
    void Moved(const TouchList& touches, F&& move);
    // An ended touch in no slot answers false at once (the caller releases every slot).
    template <typename F>
    bool Ended(const TouchList& touches, F&& up);
    void Clear() { slots.fill(Free); }

    std::array<int32_t, SlotCount> slots{Free, Free, Free, Free, Free};

private:
    int32_t SlotOf(int32_t id) const;
};

class GameController : public ViewController, public IGameSceneDelegate {
public:
    using FrameworkTypes::Dispose;

    static constexpr int32_t GameView = 0;

    // Where the root goes when the level is left.
    static constexpr int32_t ExitToMainMenu = 0;
    static constexpr int32_t ExitToLevelSelection = 1;
    static constexpr int32_t ExitPackFinished = 2;
    static constexpr int32_t ExitPlaytestReload = 3;

    // Overlay modes.
    static constexpr int32_t Playing = 0;
    static constexpr int32_t PauseMenu = 1;
    static constexpr int32_t ResultsShown = 2;

    // Children of the game view.
    static constexpr int32_t SceneChild = 0;
    static constexpr int32_t PauseButtonChild = 1;
    static constexpr int32_t RestartButtonChild = 2;
    static constexpr int32_t PausePlateChild = 3;
    static constexpr int32_t ResultsBoxChild = 4;
    static constexpr int32_t PauseMenuChild = 5;
    static constexpr int32_t SnowfallChild = 6;
    static constexpr int32_t RefusalNoteChild = 7;

    // Button ids.
    static constexpr int32_t ContinueButton = 0;
    static constexpr int32_t RestartButton = 1;
    static constexpr int32_t SkipLevelButton = 2;
    static constexpr int32_t LevelSelectButton = 3;
    static constexpr int32_t MainMenuButton = 4;
    static constexpr int32_t ResultsMenuButton = 5;
    static constexpr int32_t PauseButton = 6;
    static constexpr int32_t NextLevelCommand = 7;
    static constexpr int32_t ReplayButton = 8;
    static constexpr int32_t NextButton = 9;
    static constexpr int32_t MusicToggle = 10;
    static constexpr int32_t SoundToggle = 11;
    static constexpr int32_t VoiceToggle = 12;

    // Input sources and commands.
    static constexpr int32_t SourceBackKey = 0;
    static constexpr int32_t SourceFocusLoss = 1;
    static constexpr int32_t SourcePauseButton = 2;
    static constexpr int32_t CommandNothing = 0;
    static constexpr int32_t CommandPause = 1;
    static constexpr int32_t CommandResume = 2;
    static constexpr int32_t CommandQuit = 3;

    explicit GameController(ViewController* parentController);
    ~GameController() override;

    // Whether every level of the pack has three stars in the save slot: a perfect box. There is no
    // record service to tell, so nothing is shown or stored.
    static bool CheckForBoxPerfect(int32_t slot, int32_t pack);

    // Builds the game view and its children; the scene gets a copy of `mechanismServices`.
    void CreateGameView();
    // The mechanism catalog, the level's gravity and the families' calls the application puts together
    // (app/MechanismCatalogInstall.h); empty: a scene without mechanisms.
    LevelMechanismServices mechanismServices;

    void Activate() override;
    void Deactivate() override;
    void Update(float delta) override;
    void Relayout(const ViewportLayoutSnapshot& snapshot) override;
    bool TouchesBeganwithEvent(const TouchList& touches) override;
    bool TouchesEndedwithEvent(const TouchList& touches) override;
    bool TouchesMovedwithEvent(const TouchList& touches) override;
    bool BackButtonPressed() override;
    bool EnsurePaused() override;
    // While no overlay is up and the scene's easter egg plays, it starts its fade-out (true).
    bool TryDismissEasterEgg();
    bool MouseMoved(float x, float y) override;

    // The level's life.
    void LevelFirstStart();
    void LevelStart();
    void LevelQuit();
    void LevelWon(const LevelResult& result) override;
    int32_t OverlayMode() const override { return overlayMode; }
    void BoxClosed();
    bool LastLevelInPack();
    void UnlockNextLevel();

    void OnButtonPressed(int32_t id);
    void EnterOverlayMode(int32_t mode);
    void OpenPauseMenu();
    // The command an input source gives in the current state.
    int32_t ResolveInput(int32_t source);
    // Raises std::out_of_range naming "command" outside 0 to 3.
    void ExecuteInputCommand(int32_t command);
    void ReleaseAllTouches();
    void ApplyCustomLevelChange();
    // In a playtest whose changed file the level build refused, the refusal's words stand over the
    // empty level until a build succeeds again: the player sees why nothing plays. A changed file that
    // cannot be read at all leaves the running level, with the reason over it until the next change.
    void ShowPlaytestRefusal();
    std::shared_ptr<Text> RefusalNote() const { return refusalNote; }
    // The note's plate: shown exactly while the note says something.
    std::shared_ptr<BaseElement> RefusalPlate() const { return refusalPlate; }
    // Leaves the level at the end of the tick with the given exit code.
    void LeaveLevel(int32_t code);

    std::shared_ptr<GameScene> Scene() const { return scene; }
    std::shared_ptr<ResultsBox> Box() const { return resultsBox; }
    std::shared_ptr<Text> BestScoreLabel() const { return bestScoreLabel; }
    // The line under a refusal's words on the level screen.
    static constexpr const char* RefusalHint = "The level is read again when its file is saved.";
    static constexpr const char* RejectionHint =
        "The level plays on as it was; it is read again when its file is saved.";
    static constexpr float RefusalNoteWidth = 1600;  // design units
    static constexpr int RefusalNoteMargin = 40;
    ILevelSession* Session() const { return session; }

    int32_t exitCode = ExitToMainMenu;
    int32_t overlayMode = Playing;
    bool overlayModeSet = false;
    bool leavingLevel = false;
    bool soundsPausedByMenu = false;
    bool boxClosedHandled = false;
    GameTouchSlots touchSlots;
    // Set while a win's result is stored and its results box has not opened yet: whether it was a record.
    std::optional<bool> storedWinRecord;

protected:
    void Dispose(bool disposing) override;

private:
    // The pieces of the game view, in the order CreateGameView adds them: the scene with its pictures,
    // background and HUD stars; the pause and restart buttons; the pause plate with the best score; the
    // pause menu's column of buttons.
    void CreateScene(View& view);
    void CreateHudButtons(View& view, const std::weak_ptr<IButtonDelegation>& delegate);
    void CreatePausePlate();
    void CreatePauseMenu(const std::weak_ptr<IButtonDelegation>& delegate);

    // Forwards button presses to the controller while it lives; delayed calls reach it through this too.
    class ButtonForwarder : public IButtonDelegation {
    public:
        explicit ButtonForwarder(GameController* controller) : owner(controller) {}
        void OnButtonPressed(int buttonId) override {
            if (owner != nullptr) owner->OnButtonPressed(buttonId);
        }
        GameController* owner;  // cleared when the controller is disposed
    };

    void Restart(bool withDim);
    // After "NEXT" or the next-level command: the next level, or the pack's end.
    void GoToNextLevel();
    // The next level could not be read: nothing saved or unlocked, back to the level list.
    void LeaveForMissingLevel();
    void StopAllSoundsAndMusic();
    void PlayTap();
    bool PlaytestActive() const;
    bool MapPickerMode() const;
    int32_t CurrentPack() const;
    int32_t CurrentLevel() const;
    int32_t CurrentSaveSlot() const;
    void UnlockLevel(int32_t level);
    // Stores the score and stars where they improve and opens the next level; true for a new record.
    bool StoreLevelResult(const LevelResult& result);
    // The step the candy is eaten the scene holds its pending win: it is stored then, not when the box
    // opens two seconds later, so a player who quits in between keeps it.
    void KeepPendingWin();
    void FillBestScoreLabel();
    void PlaceBestScoreLabel(float scale);
    bool SceneTouchable() const;
    // Every change of whether the scene takes touches goes through here, so that a touch offered to the
    // buttons can tell whether a button's handler decided it.
    void SetSceneTouchable(bool touchable);
    template <typename F>
    bool OfferToButtons(F&& dispatch);
    bool OutcomeUnderWay() const;

    ILevelSession* session = nullptr;    // the root's level; never owned
    uint32_t sceneTouchableChanges = 0;  // counts SetSceneTouchable calls
    std::shared_ptr<ButtonForwarder> buttons;
    std::shared_ptr<GameScene> scene;
    std::shared_ptr<Button> pauseButton;
    std::shared_ptr<Button> restartButton;
    std::shared_ptr<Image> pausePlate;
    std::shared_ptr<Text> bestScoreLabel;
    std::shared_ptr<BaseElement> refusalPlate;  // the note's plate, hidden while the level plays
    std::shared_ptr<Text> refusalNote;
    // Why the last change of the playtest file was refused (the running level stays); empty when it
    // was taken.
    std::string playtestRejection;
    std::shared_ptr<FittedGroup> pauseMenuGroup;
    std::shared_ptr<ResultsBox> resultsBox;
    bool watchingPlaytest = false;
};

// ---- Touch slots

inline int32_t GameTouchSlots::SlotOf(int32_t id) const {
    for (int32_t slot = 0; slot < SlotCount; ++slot)
        if (slots[static_cast<size_t>(slot)] == id) return slot;
    return -1;
}

template <typename F>
void GameTouchSlots::Began(const TouchList& touches, F&& down) {
    for (const TouchLocation& touch : touches) {
        if (touch.State != TouchLocation::Pressed || touch.Id == Free) continue;
        const int32_t slot = SlotOf(Free);
        if (slot == -1) continue;  // a sixth touch is dropped
        slots[static_cast<size_t>(slot)] = touch.Id;
        down(ScreenPresentation::TransformViewToGameX(touch.Position.X),
             ScreenPresentation::TransformViewToGameY(touch.Position.Y), slot);
    }
}

template <typename F>
void GameTouchSlots::Moved(const TouchList& touches, F&& move) {
    for (const TouchLocation& touch : touches) {
        if (touch.State != TouchLocation::Moved) continue;
        const int32_t slot = touch.Id == Free ? -1 : SlotOf(touch.Id);
        if (slot == -1) continue;
        move(ScreenPresentation::TransformViewToGameX(touch.Position.X),
             ScreenPresentation::TransformViewToGameY(touch.Position.Y), slot);
    }
}

template <typename F>
bool GameTouchSlots::Ended(const TouchList& touches, F&& up) {
    for (const TouchLocation& touch : touches) {
        if (touch.State != TouchLocation::Released) continue;
        const int32_t slot = touch.Id == Free ? -1 : SlotOf(touch.Id);
        if (slot == -1) return false;
        slots[static_cast<size_t>(slot)] = Free;
        up(ScreenPresentation::TransformViewToGameX(touch.Position.X),
           ScreenPresentation::TransformViewToGameY(touch.Position.Y), slot);
    }
    return true;
}

}  // namespace corvx

// The box that frames a level on the game screen: it opens when a level starts, closes when the level
// is won and then counts the star bonus and the time into the score, shows the stars, the title, the
// stamp and the REPLAY / NEXT / MENU buttons, and showers confetti after three stars. When the player
// quits it closes and then deactivates the controller it was made for.
//
// The game screen knows it as its `ResultsBox`: the application installs `ResultsBox::Create` to build
// this box (see app/ResultsBoxInstall), and the game screen's calls arrive through the overrides:
//   LevelFirstStart / LevelStart / LevelQuit   as they are;
//   ShowStars(stars, passText)                 the star pictures and the title of the stars;
//   ShowLevelTitle(title)                      the level's title on the ribbon;
//   LevelWon(LevelResult)                      stamp wish from `newRecord`, the game's `boxClosed` as
//                                              this win's follow-up, then the count-up;
//   LayoutBox(w, h, scale)                     FitTo({0, 0, w, h}, scale).
// Its buttons report 8 REPLAY, 9 NEXT and 5 MENU to the delegate given at construction.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Log.h"
#include "game/ResultsBox.h"
#include "visual/Animation.h"
#include "visual/ITimelineDelegate.h"

namespace corvx {

class Button;
class FittedGroup;
class IButtonDelegation;
class Image;
class Text;
class ViewController;

// What the box needs of a won level; the numbers the level result calculator produces.
struct BoxLevelResult {
    float seconds = 0;      // seconds played
    int32_t stars = 0;      // 0..3
    int32_t starBonus = 0;  // stars × 1000
    float timeBonus = 0;    // max(0, 30 − seconds) × 100
    int32_t score = 0;      // star bonus + time bonus, rounded up

    bool operator==(const BoxLevelResult&) const = default;
    // The record as the calculator makes it from the seconds played and the stars won.
    static BoxLevelResult From(float seconds, int32_t stars);
};

class BoxOpenCloseLog {
public:
    static constexpr LogEvent StarsClamped{1295, "StarsClamped", LogLevel::Warning,
                                           "Level result holds {Stars} stars; showing {Used}."};
};

class BoxOpenClose : public ResultsBox, public ITimelineDelegate {
public:
    using BaseElement::Dispose;

    // Modes.
    static constexpr int32_t NoMode = -1;
    static constexpr int32_t FirstStart = 0;
    static constexpr int32_t Restart = 1;
    static constexpr int32_t Won = 2;
    static constexpr int32_t Quit = 4;

    // Button ids the box reports.
    static constexpr int32_t ReplayId = ReplayButton;
    static constexpr int32_t NextId = NextButton;
    static constexpr int32_t MenuId = MenuButton;

    static constexpr int32_t ConfettiCount = 70;

    // A confetti particle: a frame animation played beside its movement timeline.
    class Confetti : public Animation {
    public:
        void Update(float delta) override;
        std::shared_ptr<Timeline> frameTimeline;
    };

    // Builds the result group, its layout and timelines. `controller` is the controller the box is made
    // for (it owns the view the box is in, so it outlives the box): the one deactivated after quitting.
    // In a playtest session only REPLAY exists and the stamp is never shown.
    std::shared_ptr<BoxOpenClose> InitWithButtonDelegate(std::weak_ptr<IButtonDelegation> buttonDelegate,
                                                         ViewController* controller, bool playtest);

    void LevelFirstStart() override;
    void LevelStart() override;
    // Before it: ShowResult (stars, title, confetti and stamp wishes) and boxClosedCallback.
    void LevelWon(const BoxLevelResult& result);
    // Closes; once closed, raises `boxClosed` and deactivates the controller the box was made for.
    void LevelQuit() override;

    // The game screen's side (see the top of this file).
    void LevelWon(const LevelResult& result) override;
    void ShowStars(int32_t stars, const std::string& passText) override;
    // The title goes on the ribbon, shrunk to fit between its ends.
    void ShowLevelTitle(const std::string& title) override;
    void LayoutBox(float width, float height, float scale) override;

    // Sets the star pictures (quad 13 won, 14 empty; stars clamped to 0..3), the title of the stars,
    // and the wishes: confetti on three stars, the stamp when asked for and not in a playtest.
    void ShowResult(int32_t stars, bool stampForNewBest);

    // The relayout of the game view: box size, cover fit, the result group fitted and centred.
    void FitTo(const Rectangle& visible, float contentScale);
    void CoverFitAnimations(const Rectangle& bounds);
    static Vector PanelCenteringOffset();

    // The time text: seconds rounded half to even, "m:ss".
    static std::string TimeText(float seconds);
    // The star-row / star quad for a star count that may come from a hand-edited save.
    static int32_t ClampedStars(int32_t stars);
    // The first cover of the pack, else pack 0's, else the first pack's picture in the content.
    static std::string CoverOrDefault(int32_t pack);
    // The loading screen's candy machine, standing where it stood there, showing the candy the loading
    // screen last showed; in the coordinates of the cover layer's 2560 × 1440 box.
    static std::shared_ptr<BaseElement> CreateVantrelMachine(const Rectangle& visible);
    // Seconds the vantrel sheet takes to slide.
    static constexpr float VantrelBlindSeconds = 0.65f;

    void Update(float delta) override;
    void TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) override;
    void TimelineFinished(Timeline* timeline) override;

    void RemoveOpenCloseAnims();
    void PostBoxClosed();
    void ShowConfetti();
    // At Halloween in the classic theme: a costume sticker beside the result panel (`extent`).
    void ShowHalloweenSticker(const Rectangle& extent);
    // The visible bounds in the result group's unscaled coordinates, 48 units in from every side.
    Rectangle StickerArea() const;
    static constexpr float StickerMargin = 48;

    int32_t boxMode = NoMode;
    std::shared_ptr<BaseElement> openCloseLayer;
    std::shared_ptr<BaseElement> confettiLayer;
    std::shared_ptr<FittedGroup> resultGroup;
    std::shared_ptr<Image> resultStamp;
    // Run once the box has closed after a win.
    std::function<void()> boxClosedCallback;
    int32_t countPhase = -1;
    float shownTime = 0;
    int32_t shownStarBonus = 0;
    int32_t shownScore = 0;
    float phaseTimer = 0;
    bool confettiWanted = false;
    bool stampWanted = false;
    bool playtest = false;
    BoxLevelResult levelResult;

protected:
    void Dispose(bool disposing) override;

private:
    void ShowOpenCloseAnim(bool open);
    void CreateOpenCloseAnims();
    // The vantrel look's cover: the loading screen's sheet sliding down over the level or up off it,
    // with the candy machine on it when the level is first shown.
    void ShowVantrelBlind(bool open);
    void StartMode(int32_t mode);
    void CountUp(bool done, float t);
    void SetDataAlpha(float alpha, bool withScore);
    std::shared_ptr<Text> Named(const std::string& name);
    void Show(const std::string& name, const std::string& text);
    std::shared_ptr<Confetti> CreateConfettiParticleNear();
    void ScheduleOnSelf(void (BoxOpenClose::*call)());

    ViewController* controller = nullptr;
};

}  // namespace corvx

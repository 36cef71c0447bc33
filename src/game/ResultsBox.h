// The results box of a level as the game screen drives it (child 4 of the game view): it opens over a
// won level, closes when the player replays, goes on or quits, and reports its buttons to the game
// screen. The menus build the real box on this base and the application installs its factory; without
// one (the game screen's own tests) the base element stands in, drawing nothing and closing at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/LevelResult.h"
#include "visual/BaseElement.h"

namespace corvx {

class IButtonDelegation;
class ViewController;

class ResultsBox : public BaseElement {
public:
    // Button ids the box reports to the game screen.
    static constexpr int32_t MenuButton = 5;
    static constexpr int32_t ReplayButton = 8;
    static constexpr int32_t NextButton = 9;

    // Builds the box the game screen shows: `buttons` hears the box's buttons, `controller` is the screen
    // the box is made for (it owns the view the box sits in, so it outlives the box).
    using Factory = std::function<std::shared_ptr<ResultsBox>(std::weak_ptr<IButtonDelegation> buttons,
                                                              ViewController* controller)>;
    static inline Factory Create;
    // The installed factory's box, or the stand-in.
    static std::shared_ptr<ResultsBox> Make(std::weak_ptr<IButtonDelegation> buttons,
                                            ViewController* controller = nullptr);

    // The level's life as the box sees it.
    virtual void LevelFirstStart() {}
    virtual void LevelStart() {}
    // The level is left through the box: it plays its closing and then raises boxClosed.
    virtual void LevelQuit();
    virtual void LevelWon(const LevelResult& result);
    // The won level's stars (quad 13 for a won star, 14 for an empty one) and its headline key.
    virtual void ShowStars(int32_t stars, const std::string& passText);
    // The won level's title as the box's ribbon shows it ("Level 1-4: The Other Side").
    virtual void ShowLevelTitle(const std::string& title);
    // The box covers the visible area; `scale` is the content fit.
    virtual void LayoutBox(float width, float height, float scale);

    // Raised when the box has closed.
    std::function<void()> boxClosed;
    bool newRecord = false;
    bool perfect = false;
    // What the stand-in was last told, for the game screen's callers and tests.
    int32_t shownStars = 0;
    std::string shownPassText;
    std::string shownLevelTitle;
    bool won = false;
};

}  // namespace corvx

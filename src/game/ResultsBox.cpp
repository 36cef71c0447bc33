// The stand-in results box.
#include "game/ResultsBox.h"

namespace corvx {

std::shared_ptr<ResultsBox> ResultsBox::Make(std::weak_ptr<IButtonDelegation> buttons,
                                             ViewController* controller) {
    if (Create)
        if (auto box = Create(std::move(buttons), controller)) return box;
    return std::make_shared<ResultsBox>();
}

// boxClosed runs inside this call, so it must be set beforehand.
void ResultsBox::LevelQuit() {
    // Nothing to animate: closed at once.
    if (boxClosed) boxClosed();
}

void ResultsBox::LevelWon(const LevelResult&) {
    won = true;
}

void ResultsBox::ShowStars(int32_t stars, const std::string& passText) {
    shownStars = stars;
    shownPassText = passText;
}

void ResultsBox::ShowLevelTitle(const std::string& title) {
    shownLevelTitle = title;
}

// Fractions are cut off, not rounded: 1279.6 becomes 1279. The scale is ignored here.
void ResultsBox::LayoutBox(float boxWidth, float boxHeight, float) {
    width = static_cast<int>(boxWidth);
    height = static_cast<int>(boxHeight);
}

}  // namespace corvx

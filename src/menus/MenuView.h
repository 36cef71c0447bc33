// The views the menu shows (MenuView, MovieView) and the pressable element of pack boxes and level
// buttons, which reports its id on touch down.
#pragma once

#include <cstdint>
#include <memory>

#include "screens/View.h"
#include "visual/Button.h"

namespace corvx {

class MovieMgr;

class MenuView : public View {
public:
    // Shows the pointer cursor, then updates like any element.
    void Update(float delta) override;
    void Draw() override;
};

// Shown while a movie plays: the host draws the frame; the children are neither updated nor drawn.
class MovieView : public MenuView {
public:
    std::weak_ptr<MovieMgr> movies;

    void Update(float delta) override;
    void Draw() override;
};

// A box that reports its id at once when pressed, unless it is more than half outside the window.
class TouchBaseElement : public BaseElement {
public:
    std::weak_ptr<IButtonDelegation> delegate;
    int32_t buttonId = 0;
    // Added to the drawn rectangle before the press is tested.
    float dx = 0;
    float dy = 0;
    float dw = 0;
    float dh = 0;

    bool OnTouchDownXY(float x, float y) override;
};

}  // namespace corvx

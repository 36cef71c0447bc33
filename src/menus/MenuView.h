// The views the menu shows: the ids they are kept under, the base every menu view derives from (its
// backdrop, its layout for the window and the way back in its corner), the movie view, what a view's
// builder is handed by the menu (MenuViewKit), and the pressable element of pack boxes and level
// buttons, which reports its id on touch down.
#pragma once

#include <cstdint>
#include <memory>

#include "menus/MenuBackdrop.h"
#include "menus/MenuButtonFactory.h"
#include "screens/View.h"
#include "visual/Button.h"

namespace corvx {

class ITimelineDelegate;
class IScrollableContainerProtocol;
class MovieMgr;
class RectangleElement;
struct ViewportLayoutSnapshot;

// The menu's views by id (ids 2, 8 and 9 are not used).
struct MenuViewId {
    static constexpr int32_t MainMenu = 0;
    static constexpr int32_t Options = 1;
    static constexpr int32_t About = 3;
    static constexpr int32_t Reset = 4;
    static constexpr int32_t PackSelection = 5;
    static constexpr int32_t LevelSelection = 6;
    static constexpr int32_t Movie = 7;
    static constexpr int32_t CandySelection = 10;
    static constexpr int32_t Language = 11;
};

// What the menu hands a view's builder: the button factories bound to the menu's listener, and the
// listeners of the pack strip and of the level start's zoom.
class MenuViewKit : public MenuButtonFactory {
public:
    std::weak_ptr<IScrollableContainerProtocol> stripDelegate;
    std::weak_ptr<ITimelineDelegate> timelineDelegate;
    std::weak_ptr<MovieMgr> movies;
    // The pack the root plays or last played (its save slot's stars are counted on the strip).
    int32_t currentPack = 0;
};

class MenuView : public View {
public:
    // Shows the pointer cursor, then updates like any element.
    void Update(float delta) override;
    void Draw() override;

    // Fits the view to the window: the backdrop covers it, the way back takes its corner. A view with
    // more to place does it after this.
    virtual void LayOut(const ViewportLayoutSnapshot& layout);
    // True when the window changed so much that the view must be built anew (the pack strip, the
    // language grid).
    virtual bool NeedsRebuild(const ViewportLayoutSnapshot& layout) const;

    // Adds the way back (a back button with the id, named "backb").
    void AddBackButton(const MenuViewKit& kit, int32_t backId);
    // At Christmas a started snowfall as the view's last child; nothing otherwise.
    static void AttachSnowfallOverlay(BaseElement& view);

    MenuBackdrop backdrop;
};

// Shown while a movie plays: the host draws the frame; the children are neither updated nor drawn.
class MovieView : public MenuView {
public:
    static std::shared_ptr<MovieView> CreateMovieView(const MenuViewKit& kit);

    void Update(float delta) override;
    void Draw() override;
    void LayOut(const ViewportLayoutSnapshot& layout) override;

    std::weak_ptr<MovieMgr> movies;
    // Black, as large as the window.
    std::shared_ptr<RectangleElement> movieRect;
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

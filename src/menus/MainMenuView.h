// View 0, the main menu: the backdrop with the logo, play, options, quit and the two social buttons.
#pragma once

#include <memory>

#include "menus/MenuView.h"

namespace corvx {

class FittedGroup;

class MainMenuView : public MenuView {
public:
    static std::shared_ptr<MainMenuView> CreateMainMenu(const MenuViewKit& kit);
    void LayOut(const ViewportLayoutSnapshot& layout) override;

    // The logo and the buttons, fitted to the window.
    std::shared_ptr<FittedGroup> mainMenuGroup;
    // The social buttons in the bottom-right corner; none when the language names no social page.
    std::shared_ptr<BaseElement> socialContainer;
};

}  // namespace corvx

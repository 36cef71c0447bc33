/*
 * Moves the running game forward in fixed ticks and polls its state between them, so each wait
 * ends as soon as its condition holds. The longer trips are built from the shorter ones: the menu
 * needs the prebuilt menu first, and a level needs the menu. Button presses go straight to the
 * menu controller, without pointer input.
 */
#include "support/HeadlessJourney.h"

#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/GameLifecycle.h"
#include "app/HeadlessHost.h"
#include "app/RootController.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuController.h"
#include "menus/StartupController.h"

namespace corvx::testing {

namespace {

std::shared_ptr<RootController> Root() {
    return Application::CurrentRootController();
}

}  // namespace

void TickFrames(int count) {
    for (int i = 0; i < count; ++i) GameLifecycle::Tick(16);
}

void TickUntilScreen(const std::string& screen, int limit) {
    for (int i = 0; i < limit && HeadlessHost::ActiveControllerName() != screen; ++i) TickFrames();
    ASSERT_EQ(HeadlessHost::ActiveControllerName(), screen);
}

void TickUntilMenuLoaded() {
    for (int i = 0; i < 600 && !Root()->prebuiltMenu; ++i) TickFrames();
    ASSERT_NE(Root()->prebuiltMenu, nullptr);
}

void GoToMenu() {
    TickUntilMenuLoaded();
    // Set only once the menu is prebuilt, so the remaining ticks wait for the screen change alone.
    std::dynamic_pointer_cast<StartupController>(Root()->GetChild(RootController::StartupChild))
        ->splashFinished = true;
    TickUntilScreen("menu");
}

void PressLevel(int32_t pack, int32_t level) {
    const auto menu = std::dynamic_pointer_cast<MenuController>(Root()->GetChild(RootController::MenuChild));
    ASSERT_NE(menu, nullptr);
    menu->selectedPack = pack;
    // The pack is chosen first, then its grid is prepared and shown before the press.
    menu->PreLevelSelect();
    menu->ShowView(MenuController::LevelSelectionView);
    menu->OnButtonPressed(MenuButtonId::ForLevel(level));
}

void GoToLevel(int32_t pack, int32_t level) {
    GoToMenu();
    PressLevel(pack, level);
    TickUntilScreen("game");
}

}  // namespace corvx::testing

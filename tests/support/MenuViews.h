// The views a menu keeps, reached as the menu stores them (by view id), for tests that read their
// elements.
#pragma once

#include <memory>

#include "menus/LanguageView.h"
#include "menus/LevelSelectionView.h"
#include "menus/MainMenuView.h"
#include "menus/MenuController.h"
#include "menus/OptionsView.h"
#include "menus/PackSelectionView.h"
#include "menus/ResetView.h"

namespace corvx::testing {

inline std::shared_ptr<PackSelectionView> PackViewOf(const MenuController& menu) {
    return menu.ViewAs<PackSelectionView>(MenuController::PackSelectionView);
}
inline std::shared_ptr<LevelSelectionView> LevelViewOf(const MenuController& menu) {
    return menu.ViewAs<LevelSelectionView>(MenuController::LevelSelectionView);
}
inline std::shared_ptr<MainMenuView> MainViewOf(const MenuController& menu) {
    return menu.ViewAs<MainMenuView>(MenuController::MainMenuView);
}
inline std::shared_ptr<LanguageView> LanguageViewOf(const MenuController& menu) {
    return menu.ViewAs<LanguageView>(MenuController::LanguageView);
}
inline std::shared_ptr<ResetView> ResetViewOf(const MenuController& menu) {
    return menu.ViewAs<ResetView>(MenuController::ResetView);
}

}  // namespace corvx::testing

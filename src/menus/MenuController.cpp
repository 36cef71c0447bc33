// The menu's first view and the level choice.
#include "menus/MenuController.h"

#include "core/ContentPaths.h"
#include "core/RootController.h"
#include "core/SoundMgr.h"
#include "game/LevelsList.h"
#include "menus/PackConfig.h"

namespace corvx {

MenuController::MenuController(ViewController* parentController) : ViewController(parentController) {
    for (int32_t id : {MainMenuView, PackSelectionView, LevelSelectionView, MovieView})
        views[id] = std::make_shared<View>();
}

void MenuController::Activate() {
    ViewController::Activate();
    ShowView(firstView);
}

void MenuController::ShowNextPack() {
    ++nextPackShown;
}

void MenuController::ChooseLevel(int32_t pack, int32_t level) {
    SoundMgr::StopMusic();
    RootController* root = Root();
    if (root == nullptr) return;
    root->selectedSaveSlot = PackConfig::GetSaveSlot(pack);
    root->selectedPack = pack;
    root->selectedLevel = level;
    root->transitionType = RootController::NoTransition;
    root->mapPickerMode = false;
    root->currentMapName = LevelsList::Get(pack, level);
    root->currentMap = ContentPaths::LoadXml(ContentPaths::Join({"maps", *root->currentMapName}));
    Deactivate();
}

}  // namespace corvx

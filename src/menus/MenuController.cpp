// The menu's first view and the level choice.
#include "menus/MenuController.h"

#include "audio/SoundMgr.h"
#include "content/ContentPaths.h"
#include "content/PackConfig.h"
#include "levels/LevelsList.h"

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
    ScreenNavigator* root = Root();
    if (root == nullptr) return;
    root->SetTransitionType(ScreenNavigator::NoTransition);
    std::string mapName = LevelsList::Get(pack, level);
    XmlContent map = ContentPaths::LoadXml(ContentPaths::Join({"maps", mapName}));
    root->SelectLevelToPlay(PackConfig::GetSaveSlot(pack), pack, level, std::move(mapName), std::move(map));
    Deactivate();
}

}  // namespace corvx

// The menu (root child 1), standing in until the real menus are built: one empty view per first view
// the root can ask for, and the choice of a level, which hands pack, level and level document to the
// root and leaves.
#pragma once

#include "screens/ViewController.h"

namespace corvx {

class MenuController : public ViewController {
public:
    using FrameworkTypes::Dispose;

    static constexpr int32_t MainMenuView = 0;
    static constexpr int32_t PackSelectionView = 5;
    static constexpr int32_t LevelSelectionView = 6;
    static constexpr int32_t MovieView = 7;

    explicit MenuController(ViewController* parentController);

    void Activate() override;
    // After a finished pack: the pack strip moves on to the next pack.
    void ShowNextPack();
    // A level was chosen: the root gets the pack's save slot, the pack, the level and the level's
    // document, the fade is switched off, and the menu asks to leave.
    void ChooseLevel(int32_t pack, int32_t level);

    int32_t firstView = MainMenuView;
    int32_t nextPackShown = 0;  // how often ShowNextPack ran
};

}  // namespace corvx

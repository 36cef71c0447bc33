// View 10, the candy and skin selection, and the candy the player chose.
#include <algorithm>

#include "core/Log.h"
#include "menus/MenuController.h"
#include "menus/MenuParts.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/FittedGroup.h"
#include "visual/Image.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"
#include "visual/VBox.h"

namespace corvx {

using MenuParts::CenteredColumn;
using MenuParts::Localized;
using MenuParts::MakeImage;
using MenuParts::MakeText;
using MenuParts::NewGroup;

// The candy and skin selection in its least form: the candy tab's title, the chosen candy and the way
// back.
void MenuController::CreateCandySelection() {
    auto view = NewView();
    view->AddChild(CreateBackgroundWithLogowithShadow(false, true, CandySelectionView, nullptr));
    candyGroup = NewGroup();
    auto column = CenteredColumn();
    column->AddChild(MakeText("big_font", Localized("CANDIES_BTN")));
    column->AddChild(MakeImage("menu_logo_new", SelectedCandy()));
    candyGroup->AddChild(column);
    view->AddChild(candyGroup);
    candyGrid.reset();
    StoreViewWithBackButton(CandySelectionView, view, MenuButtonId::SkinSelectBack);
}

int32_t MenuController::SelectedCandy() {
    const int32_t stored = Preferences::GetIntForKey(PreferenceKeys::SelectedCandy);
    const int32_t used = std::clamp(stored, 0, CandyCount - 1);
    if (used != stored)
        Log::Write(*Log::For("Menu"), MenuControllerLog::ValueClamped, PreferenceKeys::SelectedCandy, stored,
                   CandyCount - 1, used);
    return used;
}

}  // namespace corvx

// View 4, the question before the progress is reset.
#include "menus/MenuController.h"
#include "menus/MenuParts.h"
#include "visual/FittedGroup.h"
#include "visual/Text.h"

namespace corvx {

using MenuParts::AnchorBoth;
using MenuParts::Localized;
using MenuParts::MakeText;
using MenuParts::NewGroup;

void MenuController::CreateReset() {
    auto view = NewView();
    view->AddChild(CreateBackgroundWithLogowithShadow(false, true, ResetView, nullptr));
    resetGroup = NewGroup();
    resetText = MakeText("big_font", "");
    resetText->align = Text::ALIGN_CENTER;
    AnchorBoth(*resetText, Anchor::Center);
    resetText->y = -200;
    resetGroup->AddChild(resetText);
    auto yes = CreateButtonWithTextIDDelegate(Localized("YES"), MenuButtonId::ResetYes);
    AnchorBoth(*yes, Anchor::BottomCenter);
    yes->y = -540;
    auto no = CreateButtonWithTextIDDelegate(Localized("NO"), MenuButtonId::ResetNo);
    AnchorBoth(*no, Anchor::BottomCenter);
    no->y = -320;
    resetGroup->AddChild(yes);
    resetGroup->AddChild(no);
    view->AddChild(resetGroup);
    StoreViewWithBackButton(ResetView, view, MenuButtonId::AboutOrResetBack);
    WrapResetText();
}

}  // namespace corvx

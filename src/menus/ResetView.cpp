// View 4, the question before the progress is reset.
#include "menus/ResetView.h"

#include "content/ResourceLookup.h"
#include "core/LayoutMath.h"
#include "core/ScreenPresentation.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuParts.h"
#include "screens/ViewController.h"
#include "visual/FittedGroup.h"
#include "visual/Text.h"

namespace corvx {

using MenuParts::AnchorBoth;
using MenuParts::Localized;
using MenuParts::MakeText;
using MenuParts::NewGroup;

std::shared_ptr<ResetView> ResetView::CreateReset(const MenuViewKit& kit) {
    auto view = std::make_shared<ResetView>();
    view->backdrop = MenuBackdrop::CreateBackgroundWithLogowithShadow(false, true, MenuViewId::Reset, nullptr,
                                                                      kit.delegate);
    view->AddChild(view->backdrop.Root);
    view->resetGroup = NewGroup();
    auto& resetText = view->resetText;
    resetText = MakeText("big_font", "");
    resetText->align = Text::ALIGN_CENTER;
    AnchorBoth(*resetText, Anchor::Center);
    resetText->y = -200;
    view->resetGroup->AddChild(resetText);
    auto yes = kit.CreateButtonWithTextIDDelegate(Localized("YES"), MenuButtonId::ResetYes);
    AnchorBoth(*yes, Anchor::BottomCenter);
    yes->y = -540;
    auto no = kit.CreateButtonWithTextIDDelegate(Localized("NO"), MenuButtonId::ResetNo);
    AnchorBoth(*no, Anchor::BottomCenter);
    no->y = -320;
    view->resetGroup->AddChild(yes);
    view->resetGroup->AddChild(no);
    view->AddChild(view->resetGroup);
    view->AddBackButton(kit, MenuButtonId::AboutOrResetBack);
    view->WrapResetText();
    return view;
}

void ResetView::WrapResetText() {
    if (!resetText) return;
    const float fit = ContentFit::Scale();
    resetText->SetStringandWidth(ResourceLookup::GetString("RESET_TEXT", false),
                                 ScreenPresentation::Current().ViewRect.w * 0.95f / (fit > 0 ? fit : 1));
}

void ResetView::LayOut(const ViewportLayoutSnapshot& layout) {
    MenuView::LayOut(layout);
    ViewController::PlaceFittedContent(resetGroup, ContentFit::Scale());
    WrapResetText();
}

}  // namespace corvx

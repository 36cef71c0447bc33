// View 11, the language selection: a grid of short buttons, one per language.
#include "menus/LanguageView.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "content/ResourceLookup.h"
#include "core/LanguageHelper.h"
#include "core/LayoutMath.h"
#include "core/ScreenPresentation.h"
#include "graphics/Texture2D.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuLayout.h"
#include "menus/MenuParts.h"
#include "screens/ViewController.h"
#include "visual/Button.h"
#include "visual/FittedGroup.h"
#include "visual/HBox.h"
#include "visual/Text.h"
#include "visual/VBox.h"

namespace corvx {

using MenuParts::AnchorBoth;
using MenuParts::NewGroup;

namespace {

// Each language named in itself, so that a player who cannot read the current language finds their own;
// in the order of the UI language codes.
constexpr std::array<std::string_view, 12> kOwnNames{"English", "Русский",  "Deutsch",    "Français",
                                                     "Español", "Italiano", "Nederlands", "Português",
                                                     "한국어",  "日本語",   "简体中文",   "繁體中文"};
// Room left free on each side of a caption inside its button.
constexpr float CaptionMargin = 40;

// Shrinks the caption of both looks of the button until it fits whole between the margins.
void FitCaption(Button& button) {
    for (int look : {0, 1}) {
        const std::shared_ptr<BaseElement> face = button.GetChild(look);
        if (!face) continue;
        const auto label = std::dynamic_pointer_cast<Text>(face->GetChild(0));
        if (!label || label->width <= 0) continue;
        const float room = static_cast<float>(face->width) - 2 * CaptionMargin;
        const float scale = std::min(1.0f, room / static_cast<float>(label->width));
        label->scaleX = label->scaleY = scale;
        label->pingPongEnabled = false;
    }
}

std::string OwnName(size_t index) {
    return index < kOwnNames.size() ? std::string(kOwnNames[index]) : std::string();
}

}  // namespace

int32_t LanguageView::LanguageColumns() {
    const auto buttons = ResourceLookup::GetTexture("menu_buttons");
    return LanguageGridLayout::ColumnsFor(ScreenPresentation::Current().ViewRect, ContentFit::Scale(),
                                          buttons->QuadRectAt(3).w);
}

std::shared_ptr<LanguageView> LanguageView::CreateLanguageSelection(const MenuViewKit& kit) {
    auto view = std::make_shared<LanguageView>();
    view->backdrop = MenuBackdrop::CreateBackgroundWithLogowithShadow(false, true, MenuViewId::Language,
                                                                      nullptr, kit.delegate);
    view->AddChild(view->backdrop.Root);
    auto& languageGroup = view->languageGroup;
    const int32_t languageColumns = view->languageColumns = LanguageColumns();
    languageGroup = NewGroup();
    const std::string current = LanguageHelper::ToCode(LanguageHelper::CurrentLanguage);
    auto column = std::make_shared<VBox>(5, Anchor::HCenter, 2560);
    AnchorBoth(*column, Anchor::Center);
    std::shared_ptr<HBox> row;
    int32_t inRow = 0;
    const auto& codes = LanguageHelper::UiLanguageCodes;
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::string code(codes[i]);
        auto button = kit.CreateShortButtonWithTextIDDelegate(
            OwnName(i), MenuButtonId::ForLanguage(static_cast<int32_t>(i)), code == current);
        FitCaption(*button);
        if (!row || inRow == languageColumns) {
            if (row) column->AddChild(row);
            row = std::make_shared<HBox>(-10, Anchor::VCenter, button->height);
            inRow = 0;
        }
        row->AddChild(button);
        ++inRow;
    }
    if (row) column->AddChild(row);
    languageGroup->AddChild(column);
    view->AddChild(languageGroup);
    view->AddBackButton(kit, MenuButtonId::LanguageBack);
    return view;
}

void LanguageView::LayOut(const ViewportLayoutSnapshot& layout) {
    MenuView::LayOut(layout);
    // Twelve languages in one column are taller than a square window: that grid shrinks to fit.
    ViewController::PlaceShrunkContent(languageGroup, ContentFit::Scale());
}

bool LanguageView::NeedsRebuild(const ViewportLayoutSnapshot&) const {
    return LanguageColumns() != languageColumns;
}

}  // namespace corvx

// View 11, the language selection: a grid of short buttons, one per language.
#include "content/ResourceLookup.h"
#include "core/LanguageHelper.h"
#include "core/LayoutMath.h"
#include "core/ScreenPresentation.h"
#include "graphics/Texture2D.h"
#include "menus/MenuController.h"
#include "menus/MenuLayout.h"
#include "menus/MenuParts.h"
#include "visual/FittedGroup.h"
#include "visual/HBox.h"
#include "visual/VBox.h"

namespace corvx {

using MenuParts::AnchorBoth;
using MenuParts::NewGroup;

int32_t MenuController::LanguageColumns() const {
    const auto buttons = ResourceLookup::GetTexture("menu_buttons");
    return LanguageGridLayout::ColumnsFor(ScreenPresentation::Current().ViewRect, ContentFit::Scale(),
                                          buttons->QuadRectAt(3).w);
}

void MenuController::CreateLanguageSelection() {
    auto view = NewView();
    view->AddChild(CreateBackgroundWithLogowithShadow(false, true, LanguageView, nullptr));
    languageGroup = NewGroup();
    const std::string current = LanguageHelper::ToCode(LanguageHelper::CurrentLanguage);
    languageColumns = LanguageColumns();
    auto column = std::make_shared<VBox>(5, Anchor::HCenter, 2560);
    AnchorBoth(*column, Anchor::Center);
    std::shared_ptr<HBox> row;
    int32_t inRow = 0;
    const auto& codes = LanguageHelper::UiLanguageCodes;
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::string code(codes[i]);
        auto button = CreateShortButtonWithTextIDDelegate(LanguageHelper::GetLanguageDisplayName(code),
                                                          MenuButtonId::ForLanguage(static_cast<int32_t>(i)),
                                                          code == current);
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
    StoreViewWithBackButton(LanguageView, view, MenuButtonId::LanguageBack);
}

}  // namespace corvx

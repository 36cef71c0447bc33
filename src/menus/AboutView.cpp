// View 3, the about view: the title text, the two links and the way back.
#include "core/ParsingHelpers.h"
#include "menus/MenuController.h"
#include "menus/MenuControllerRelay.h"
#include "menus/MenuParts.h"
#include "platform/PlatformServices.h"
#include "visual/FittedGroup.h"
#include "visual/Text.h"
#include "visual/VBox.h"

namespace corvx {

using MenuParts::CenteredColumn;
using MenuParts::Localized;
using MenuParts::MakeText;
using MenuParts::NewGroup;

namespace {
constexpr float AboutColumnWidth = 1300;
}  // namespace

// The about view in its least form: the title, the two links and the way back.
void MenuController::CreateAbout() {
    auto view = NewView();
    view->AddChild(CreateBackgroundWithLogowithShadow(false, true, AboutView, nullptr));
    aboutGroup = NewGroup();
    auto column = CenteredColumn();
    // Texts are centred blocks wrapped to the column; a link is its own web address and pales while
    // pressed.
    const auto block = [](const std::string& text, float alpha) {
        auto made = MakeText("small_font", "");
        made->align = Text::ALIGN_CENTER;
        made->SetStringandWidth(text, AboutColumnWidth);
        made->color = RGBAColor{1, 1, 1, alpha};
        return made;
    };
    column->AddChild(block(ParsingHelpers::ReplaceAll(Localized("ABOUT_FANWORK_MAIN"), "%versionNo%",
                                                      AppVersion::Abbreviate(AppVersion::Current())),
                           1));
    const auto link = [this, &block](const char* key, int32_t id) {
        auto button = std::make_shared<Button>();
        button->InitWithUpElementDownElementandID(block(Localized(key), 1), block(Localized(key), 0.6f), id);
        button->touchLeftInc = button->touchRightInc = button->touchTopInc = button->touchBottomInc = 10;
        button->delegate = relay;
        return button;
    };
    column->AddChild(link("ABOUT_FANWORK_PROJECT_WEBSITE", MenuButtonId::AboutProjectLink));
    column->AddChild(link("ABOUT_FANWORK_QVRH_WEBSITE", MenuButtonId::AboutQvrhLink));
    aboutGroup->AddChild(column);
    view->AddChild(aboutGroup);
    StoreViewWithBackButton(AboutView, view, MenuButtonId::AboutOrResetBack);
}

}  // namespace corvx

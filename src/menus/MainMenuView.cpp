// View 0, the main menu: play, options, quit and the two social buttons.
#include "content/ResourceLookup.h"
#include "graphics/Texture2D.h"
#include "menus/MenuController.h"
#include "menus/MenuParts.h"
#include "platform/PlatformServices.h"
#include "visual/FittedGroup.h"
#include "visual/Image.h"
#include "visual/VBox.h"

namespace corvx {

using MenuParts::AnchorBoth;
using MenuParts::Localized;
using MenuParts::MakeImage;
using MenuParts::NewGroup;

void MenuController::CreateMainMenu() {
    auto view = NewView();
    mainMenuGroup = NewGroup();
    auto root = CreateBackgroundWithLogowithShadow(true, true, MainMenuView, mainMenuGroup);
    auto column = std::make_shared<VBox>(5, Anchor::HCenter, 2560);
    AnchorBoth(*column, Anchor::BottomCenter);
    column->y = -85;
    column->AddChild(CreateButtonWithTextIDDelegate(Localized("PLAY"), MenuButtonId::Play));
    column->AddChild(CreateButtonWithTextIDDelegate(Localized("OPTIONS"), MenuButtonId::Options));
    if (PlatformServices::HostApp)
        column->AddChild(CreateButtonWithTextIDDelegate(Localized("QUIT_BUTTON"), MenuButtonId::Quit));
    mainMenuGroup->AddChild(column);
    socialContainer.reset();
    if (!Localized("FACEBOOK_BUTTON").empty()) {
        socialContainer = std::make_shared<BaseElement>();
        socialContainer->name = "container";
        AnchorBoth(*socialContainer, Anchor::Center);
        socialContainer->width = root->width;
        socialContainer->height = root->height;
        const auto atlas = ResourceLookup::GetTexture("menu_extra_buttons");
        const auto place = [&atlas](BaseElement& element, const Texture2D& texture, int32_t quad) {
            element.anchor = Anchor::TopLeft;
            element.parentAnchor = Anchor::BottomRight;
            element.x = texture.QuadOffsetAt(quad).X - static_cast<float>(atlas->preCutSize.X);
            element.y = texture.QuadOffsetAt(quad).Y - static_cast<float>(atlas->preCutSize.Y);
        };
        auto first = CreateButton2WithImageQuad1Quad2IDDelegate("menu_extra_buttons", 3, 3,
                                                                MenuButtonId::MakerPageLink);
        place(*first, *atlas, 3);
        auto second = CreateButton2WithImageQuad1Quad2IDDelegate("menu_extra_buttons", 2, 2,
                                                                 MenuButtonId::GamePageLink);
        place(*second, *atlas, 2);
        auto label = MakeImage("menu_extra_buttons_en", 0);
        place(*label, *label->texture, 0);
        socialContainer->AddChild(first);
        socialContainer->AddChild(second);
        socialContainer->AddChild(label);
        root->AddChild(socialContainer);
    }
    view->AddChild(root);
    StoreView(MainMenuView, view);
}

}  // namespace corvx

// View 0, the main menu: play, options, quit and the two social buttons.
#include "menus/MainMenuView.h"

#include "content/ResourceLookup.h"
#include "core/LayoutMath.h"
#include "graphics/Texture2D.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuParts.h"
#include "platform/PlatformServices.h"
#include "screens/ViewController.h"
#include "visual/FittedGroup.h"
#include "visual/Image.h"
#include "visual/VBox.h"

namespace corvx {

using MenuParts::AnchorBoth;
using MenuParts::Localized;
using MenuParts::MakeImage;
using MenuParts::NewGroup;

// Builds the main menu's element tree and refits it when the window changes. The fitted group is
// created first because the backdrop takes it as the holder for the logo and hangs it on the root;
// the button column then joins the logo in that group. The social buttons and their label go into
// a separate container on the root, so they keep to the corner and are not scaled with the group.
// Group and container stay as fields of the view because the layout pass needs them again.
std::shared_ptr<MainMenuView> MainMenuView::CreateMainMenu(const MenuViewKit& kit) {
    auto view = std::make_shared<MainMenuView>();
    auto& mainMenuGroup = view->mainMenuGroup;
    auto& socialContainer = view->socialContainer;
    mainMenuGroup = NewGroup();
    view->backdrop = MenuBackdrop::CreateBackgroundWithLogowithShadow(true, true, MenuViewId::MainMenu,
                                                                      mainMenuGroup, kit.delegate);
    const auto& root = view->backdrop.Root;
    auto column = std::make_shared<VBox>(5, Anchor::HCenter, 2560);
    AnchorBoth(*column, Anchor::BottomCenter);
    column->y = -85;
    column->AddChild(kit.CreateButtonWithTextIDDelegate(Localized("PLAY"), MenuButtonId::Play));
    column->AddChild(kit.CreateButtonWithTextIDDelegate(Localized("OPTIONS"), MenuButtonId::Options));
    // Without a host application the column ends at OPTIONS.
    if (PlatformServices::HostApp)
        column->AddChild(kit.CreateButtonWithTextIDDelegate(Localized("QUIT_BUTTON"), MenuButtonId::Quit));
    mainMenuGroup->AddChild(column);
    // An empty string in the current language leaves socialContainer null, so later users of the
    // field have to test it.
    if (!Localized("FACEBOOK_BUTTON").empty()) {
        socialContainer = std::make_shared<BaseElement>();
        socialContainer->name = "container";
        AnchorBoth(*socialContainer, Anchor::Center);
        socialContainer->width = root->width;
        socialContainer->height = root->height;
        const auto atlas = ResourceLookup::GetTexture("menu_extra_buttons");
        // Turns a quad's place in the atlas frame into an offset from the container's bottom-right
        // corner. With a frame 1000 wide, a quad at 900 gets x = -100, so it sits 100 units left
        // of the right edge.
        const auto place = [&atlas](BaseElement& element, const Texture2D& texture, int32_t quad) {
            element.anchor = Anchor::TopLeft;
            element.parentAnchor = Anchor::BottomRight;
            element.x = texture.QuadOffsetAt(quad).X - static_cast<float>(atlas->preCutSize.X);
            element.y = texture.QuadOffsetAt(quad).Y - static_cast<float>(atlas->preCutSize.Y);
        };
        auto first = kit.CreateButton2WithImageQuad1Quad2IDDelegate("menu_extra_buttons", 3, 3,
                                                                    MenuButtonId::MakerPageLink);
        place(*first, *atlas, 3);
        auto second = kit.CreateButton2WithImageQuad1Quad2IDDelegate("menu_extra_buttons", 2, 2,
                                                                     MenuButtonId::GamePageLink);
        place(*second, *atlas, 2);
        auto label = MakeImage("menu_extra_buttons_en", 0);
        // The label's offset comes from its own texture but is measured against the button atlas's
        // frame, which keeps it lined up with the two buttons.
        place(*label, *label->texture, 0);
        socialContainer->AddChild(first);
        socialContainer->AddChild(second);
        socialContainer->AddChild(label);
        root->AddChild(socialContainer);
    }
    view->AddChild(root);
    return view;
}

void MainMenuView::LayOut(const ViewportLayoutSnapshot& layout) {
    MenuView::LayOut(layout);
    ViewController::PlaceFittedContent(mainMenuGroup, ContentFit::Scale());
    // The container has to follow the window size, since its children hang on its bottom-right
    // corner.
    if (socialContainer) {
        socialContainer->width = static_cast<int>(layout.ViewRect.w);
        socialContainer->height = static_cast<int>(layout.ViewRect.h);
    }
}

}  // namespace corvx

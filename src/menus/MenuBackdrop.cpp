// The backdrop behind the menu views: the seasonal background, the logo with its candy button and the turning
// shadow.
#include "menus/MenuBackdrop.h"

#include <algorithm>

#include "content/ResourceLookup.h"
#include "core/ScreenPresentation.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuControllerLog.h"
#include "menus/MenuLayout.h"
#include "menus/MenuParts.h"
#include "menus/MenuView.h"
#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/Button.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

using MenuParts::AnchorBoth;
using MenuParts::MakeImage;
using MenuParts::MakeUntrimmed;
using MenuParts::TurningShadow;

// Builds the layered picture behind a menu view and scales it to the window. Theme and season
// choose the texture; the root then receives the background, the Halloween pictures, the turning
// shadow and the caller's holder in that order. The logo goes into the holder, or onto the root
// below the shadow when there is none. The returned struct shares ownership of the layers that
// need rescaling, so the fitting step that ends the build can be run again for a new window size.
std::string MenuBackdrop::ClassicBackdrop() {
    return SpecialEvents::IsXmas()        ? "menu_bgr_xmas"
           : SpecialEvents::IsHalloween() ? "menu_bgr_halloween"
                                          : "menu_bgr";
}

// The logo decides first: with it the main menu's picture is used whatever viewId says.
std::string MenuBackdrop::VantrelBackdropFor(bool logo, int32_t viewId) {
    if (logo) return "menu_main_bgr_horiz";
    return viewId == MenuViewId::PackSelection ? "menu_campaign_bgr_horiz" : "menu_bgr_default_horiz";
}

std::string MenuBackdrop::ToString() const {
    const auto text = [](const std::shared_ptr<BaseElement>& element) {
        return element ? "BaseElement { Name = " + element->name + " }" : std::string("null");
    };
    return "MenuBackdrop { Root = " + text(Root) + ", Backdrop = " + text(Backdrop) +
           ", Front = " + text(Front) + ", Shadow = " + text(Shadow) + " }";
}

// With 52 pictures a stored 60 gives 51 and a stored -3 gives 0. The correction is logged but not
// written back, so the preference keeps its old value and the message returns on the next call.
int32_t MenuBackdrop::SelectedCandy() {
    const int32_t stored = Preferences::GetIntForKey(PreferenceKeys::SelectedCandy);
    const int32_t used = std::clamp(stored, 0, CandyCount - 1);
    if (used != stored)
        Log::Write(*Log::For("Menu"), MenuControllerLog::ValueClamped, PreferenceKeys::SelectedCandy, stored,
                   CandyCount - 1, used);
    return used;
}

// A null holder is allowed. The order of the AddChild calls is the stacking order, so moving one
// changes what covers what.
MenuBackdrop MenuBackdrop::CreateBackgroundWithLogowithShadow(
    bool logo, bool shadow, int32_t viewId, const std::shared_ptr<BaseElement>& holder,
    const std::weak_ptr<IButtonDelegation>& delegate) {
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    auto root = std::make_shared<BaseElement>();
    root->width = static_cast<int>(visible.w);
    root->height = static_cast<int>(visible.h);
    // The theme is read once here, so the texture name, the quad and the front strip agree with
    // each other.
    const bool classic = !MenuTheme::IsVantrel();
    const std::string texture = classic ? ClassicBackdrop() : VantrelBackdropFor(logo, viewId);
    MenuBackdrop backdrop;
    backdrop.Root = root;
    // The vantrel backdrops are whole pictures, the classic ones atlases.
    backdrop.Backdrop = MakeImage(texture, classic ? 0 : -1);
    // Shared by the background and its front strip so that the two line up. Moving the pivot down
    // by half the height puts it on the bottom edge, and scaling then grows the picture upwards
    // from the window's bottom. The strip is a child of the background but gets the same scale
    // itself; if the parent passed its scale on, a factor of 1.5 would become 2.25.
    const auto placeBackground = [](Image& image) {
        AnchorBoth(image, Anchor::BottomCenter);
        image.scaleX = image.scaleY = 1.25f;
        image.rotationCenterY = static_cast<float>(image.height) / 2;
        image.passTransformationsToChildren = false;
    };
    placeBackground(*backdrop.Backdrop);
    root->AddChild(backdrop.Backdrop);
    if (SpecialEvents::IsHalloween() && classic) AddHalloweenDecorations(*root, logo);
    if (logo) {
        // The vantrel pictures have no separate ground strip, so Front stays null for them.
        if (classic) {
            backdrop.Front = MakeUntrimmed(texture, 1);  // the ground strip, in the backdrop's frame
            placeBackground(*backdrop.Front);
            backdrop.Backdrop->AddChild(backdrop.Front);
        }
        auto logoImage = MakeImage("menu_logo_new", 52);
        AnchorBoth(*logoImage, Anchor::TopCenter);
        logoImage->y = 55;
        const int32_t candy = SelectedCandy();
        // The pressed picture is the same candy at 95 percent, so the button seems to give way
        // under the finger.
        auto candyDown = MakeImage("menu_logo_new", candy);
        candyDown->scaleX = candyDown->scaleY = 0.95f;
        auto candyButton = std::make_shared<Button>();
        candyButton->InitWithUpElementDownElementandID(MakeImage("menu_logo_new", candy), candyDown,
                                                       MenuButtonId::CandyTab);
        candyButton->name = "logoCandyButton";
        candyButton->delegate = delegate;
        AnchorBoth(*candyButton, Anchor::TopCenter);
        candyButton->x = 143;
        candyButton->y = 490;
        // Widens the touch area by 40 units on the four sides of the candy.
        candyButton->touchLeftInc = candyButton->touchRightInc = 40;
        candyButton->touchTopInc = candyButton->touchBottomInc = 40;
        // The hint is shown until the preference says that the candy was changed once.
        if (!Preferences::GetBooleanForKey(PreferenceKeys::CandyWasChanged)) {
            auto hint = MakeImage("candy_selection_fx", 1);
            hint->parentAnchor = Anchor::TopLeft;
            // Beside the candy, its tip bobbing towards the candy's middle.
            const float near = static_cast<float>(candyButton->width) + 5;
            // Centres the hint on the button's height: a button 100 high and a hint 60 high give
            // 20.
            const float level = static_cast<float>(candyButton->height - hint->height) / 2;
            auto bob = std::make_shared<Timeline>(3);
            // The last frame equals the first, so the replay has no jump. One round takes 1.2: 0.6
            // towards the candy and 0.6 back.
            bob->AddKeyFrame(KeyFrame::MakePos(Transition::EaseOut, near + 20, level, 0));
            bob->AddKeyFrame(KeyFrame::MakePos(Transition::EaseIn, near, level, 0.6f));
            bob->AddKeyFrame(KeyFrame::MakePos(Transition::EaseOut, near + 20, level, 0.6f));
            bob->timelineLoopType = Timeline::REPLAY;
            hint->AddTimelinewithID(bob, 0);
            hint->PlayTimeline(0);
            candyButton->AddChild(hint);
        }
        logoImage->AddChild(candyButton);
        if (SpecialEvents::IsXmas()) {
            // Both hats sit on the logo, so they stay on what wears them at every window shape: one on the
            // first letter, one on the candy hanging from the rope at the right.
            const std::pair<int32_t, Vector> hats[] = {{1, {70, 85}}, {0, {1176, -22}}};
            for (const auto& [quad, at] : hats) {
                auto hat = MakeImage("xmas_hat_logo", quad);
                AnchorBoth(*hat, Anchor::TopLeft);
                hat->x = at.X;
                hat->y = at.Y;
                // The quad tells the two hats apart: quad 1 at (70, 85) is the letter's, quad 0 at
                // (1176, -22) the candy's.
                hat->name = quad == 1 ? "logoHat" : "candyHat";
                logoImage->AddChild(hat);
            }
        } else if (SpecialEvents::IsHalloween()) {
            AddHalloweenLogoHat(*logoImage);
        }
        (holder ? holder : root)->AddChild(logoImage);
    }
    if (shadow) {
        backdrop.Shadow = TurningShadow();
        root->AddChild(backdrop.Shadow);
    }
    // Added after the shadow, so that the logo and the buttons in the holder lie above it.
    if (holder) root->AddChild(holder);
    // Replaces the starting scale of 1.25 with the one that fits the window, once the layers
    // exist.
    backdrop.LayOutBackdrop(visible);
    return backdrop;
}

// Can be repeated for each new window size, because the scales are worked out from the unscaled
// picture sizes and not from the previous result. The logo and the holder are left alone; fitting
// them is up to the view.
void MenuBackdrop::LayOutBackdrop(const Rectangle& visible) const {
    if (!Root) return;
    Root->width = static_cast<int>(visible.w);
    Root->height = static_cast<int>(visible.h);
    // A picture without a size would lead to a division by zero, so it keeps the scale it has.
    if (Backdrop && Backdrop->width > 0 && Backdrop->height > 0) {
        // The larger ratio wins, so no strip of the window stays bare. A 2048 x 1536 picture in a
        // 2560 x 1440 window gives 1.25 and 0.9375; at 1.25 it is 1920 high and the surplus runs
        // off the top.
        const float cover = std::max(visible.w / static_cast<float>(Backdrop->width),
                                     visible.h / static_cast<float>(Backdrop->height));
        Backdrop->scaleX = Backdrop->scaleY = cover;
        if (Front) Front->scaleX = Front->scaleY = cover;
    }
    if (Shadow) Shadow->scaleX = Shadow->scaleY = MenuLayoutMath::FullScreenScale(visible, 2);
}

// ---- Halloween

std::shared_ptr<Image> MenuBackdrop::HalloweenDecoration::Create() const {
    auto image = MakeImage("menu_bgr_halloween_decorations", Quad);
    // Anchor is this struct's own field here. Using it for both sides pins a point of the picture
    // to the same point of its parent, and X and Y move it from there.
    image->anchor = image->parentAnchor = Anchor;
    image->x = X;
    image->y = Y;
    image->touchable = false;
    return image;
}

// Rows are quad, anchor, x, y: {2, 36, -21, -486} puts quad 2 by anchor 36 at (-21, -486). The
// table is built on the first call and lives until the program ends, so the reference stays valid.
const std::vector<MenuBackdrop::HalloweenDecoration>& MenuBackdrop::HalloweenDecorationsWithoutLogo() {
    static const std::vector<HalloweenDecoration> table{
        {0, 33, -100, 0}, {1, 12, 2, -1}, {2, 36, -21, -486}, {3, 36, 134, -217}, {4, 36, 82, -411}};
    return table;
}

// Same row layout. These quads, 5 to 8, do not overlap the ones of the table without the logo.
const std::vector<MenuBackdrop::HalloweenDecoration>& MenuBackdrop::HalloweenDecorationsWithLogo() {
    static const std::vector<HalloweenDecoration> table{
        {5, 33, -100, 38}, {6, 9, -99, 487}, {7, 12, 83, 247}, {8, 10, 144, 15}};
    return table;
}

// Creates new images on each call, so calling it twice for one root would double the decorations.
void MenuBackdrop::AddHalloweenDecorations(BaseElement& root, bool withLogo) {
    for (const HalloweenDecoration& entry :
         withLogo ? HalloweenDecorationsWithLogo() : HalloweenDecorationsWithoutLogo())
        root.AddChild(entry.Create());
}

void MenuBackdrop::AddHalloweenLogoHat(BaseElement& logo) {
    // Both worn by the logo itself, so they stay on it however the window is shaped: the hat on its
    // top-left corner, the decoration above it.
    for (const HalloweenDecoration& entry : {HalloweenLogoHat, HalloweenLogoDecoration}) {
        auto image = entry.Create();
        // The two entries are told apart by quad, 9 for the hat and 10 for the decoration, so
        // those numbers must stay different.
        image->name = entry.Quad == HalloweenLogoHat.Quad ? "logoHalloweenHat" : "logoHalloweenDecoration";
        logo.AddChild(image);
    }
}

}  // namespace corvx

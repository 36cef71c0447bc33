// View 3, the about view: logos and credits scrolling by themselves, two links and the way back.
#include "menus/AboutView.h"

#include <algorithm>
#include <cmath>

#include "core/FrameworkTypes.h"
#include "core/LayoutMath.h"
#include "core/Log.h"
#include "core/ParsingHelpers.h"
#include "core/ScreenPresentation.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuLayout.h"
#include "menus/MenuParts.h"
#include "menus/MenuView.h"
#include "visual/Button.h"
#include "visual/Image.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"
#include "visual/VBox.h"

namespace corvx {

using MenuParts::Localized;
using MenuParts::MakeImage;

namespace {

// A link: the text twice, the pressed one paler, its touch zone widened on every side.
std::shared_ptr<Button> CreateCenteredLinkButton(const std::string& text, int32_t id, float width,
                                                 float scale,
                                                 const std::weak_ptr<IButtonDelegation>& delegate) {
    // Up and down states each need a text block of their own, since the paler colour is set on the
    // block itself.
    auto pressed = AboutView::CreateCenteredTextBlock(text, width, scale);
    pressed->color = RGBAColor{1, 1, 1, 0.6f};
    auto button = std::make_shared<Button>();
    button->InitWithUpElementDownElementandID(AboutView::CreateCenteredTextBlock(text, width, scale), pressed,
                                              id);
    button->touchLeftInc = button->touchRightInc = button->touchTopInc = button->touchBottomInc = 10;
    button->delegate = delegate;
    return button;
}

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(float value) {
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace

std::string AboutView::ResolveVersionPlaceholder(const std::string& text) {
    return ParsingHelpers::ReplaceAll(text, "%versionNo%", AppVersion::Abbreviate(AppVersion::Current()));
}

std::shared_ptr<Text> AboutView::CreateCenteredTextBlock(const std::string& text, float width, float scale) {
    auto block = MenuParts::MakeText("small_font", "");
    block->align = Text::ALIGN_CENTER;
    block->wrapLongWords = true;
    block->SetStringandWidth(text, std::trunc(width / scale));
    return block;
}

void AboutView::GrowFromTop(BaseElement& column, float scale) {
    for (int id = 0; id < column.ChildsCount(); ++id) {
        const std::shared_ptr<BaseElement> child = column.GetChild(id);
        if (!child) continue;
        // Scaling about the centre moves a child's top edge, and the second term takes that shift
        // back. A child of height 100 at y 200 with scale 0.5 gets y 100 - 25 = 75; its drawn top
        // is then 75 + 25 = 100, half of 200. The method expects an unscaled layout: a second run
        // would multiply y again while the scale stayed the same.
        child->y = child->y * scale - static_cast<float>(child->height) * 0.5f * (1 - scale);
        child->scaleX = child->scaleY = scale;
    }
    column.height = RoundHalfEven(static_cast<float>(column.height) * scale);
}

// Children go in at their unscaled sizes and are scaled together at the end, so GrowFromTop has to
// come after the last add. The text blocks already allow for that scale in their wrap width.
void AboutView::BuildAboutContainer(float scale, const std::weak_ptr<IButtonDelegation>& delegate) {
    column = std::make_shared<VBox>(0.0f, Anchor::HCenter, static_cast<int>(ColumnWidth));
    const auto add = [this](std::shared_ptr<BaseElement> child) { column->AddChild(std::move(child)); };
    const auto text = [scale](const std::string& string) {
        return CreateCenteredTextBlock(string, ColumnWidth, scale);
    };
    auto spacer = std::make_shared<BaseElement>();
    spacer->width = static_cast<int>(ColumnWidth);
    spacer->height = 100;
    add(spacer);
    add(MakeImage("CorvantaLogo", -1));
    add(text(ResolveVersionPlaceholder(Localized("ABOUT_FANWORK_MAIN"))));
    // The game's own page, when a locale names one (the shipped ones do not: the game has no page of its own
    // to send a player to, and an address that leads nowhere is worse than none).
    if (const std::string page = Localized("ABOUT_FANWORK_PROJECT_WEBSITE"); !page.empty())
        add(CreateCenteredLinkButton(page, MenuButtonId::AboutProjectLink, ColumnWidth, scale, delegate));
    add(text(Localized("ABOUT_FANWORK_PROJECT_NOTE")));
    add(CreateCenteredLinkButton(Localized("ABOUT_FANWORK_QVRH_WEBSITE"), MenuButtonId::AboutQvrhLink,
                                 ColumnWidth, scale, delegate));
    for (const char* key : {"ABOUT_FANWORK_LEAD", "ABOUT_FANWORK_TEAM", "ABOUT_FANWORK_MEMBERS"})
        add(text(Localized(key)));
    add(MakeImage("menu_logo", 1));
    add(text(ResolveVersionPlaceholder(Localized("ABOUT_TEXT"))));
    add(MakeImage("menu_logo", 2));
    add(text(Localized("ABOUT_SPECIAL_THANKS")));
    GrowFromTop(*column, scale);
    // Kept as the fixed base for ResizeWindow, which writes a larger height into the column
    // itself.
    scaledHeight = column->height;

    container = std::make_shared<ScrollableContainer>();
    container->InitWithWidthHeightContainer(ColumnWidth, FrameworkTypes::VisibleBounds().h - ViewportMargin,
                                            column);
    container->anchor = container->parentAnchor = Anchor::Center;
    container->name = "aboutScroll";
    // Each press of the About button scrolls back to the top; a rebuild keeps the place.
    container->resetScrollOnShow = false;
}

// Builds the container before hanging it under the parent. A null back button is accepted: the
// view then lacks one, and ResizeWindow reserves no room for it. Scrolling starts switched off;
// ResetAndEnableAutoScroll or CarryOver turns it on.
std::shared_ptr<MenuView> AboutView::CreateAbout(const std::shared_ptr<BaseElement>& parent,
                                                 const std::weak_ptr<IButtonDelegation>& delegate,
                                                 float scale, const std::shared_ptr<Button>& back) {
    auto view = std::make_shared<MenuView>();
    contentScale = scale;
    autoScroll = false;
    BuildAboutContainer(scale, delegate);
    parent->AddChild(container);
    view->AddChild(parent);
    backButton = back;
    if (backButton) {
        backButton->name = "backb";
        view->AddChild(backButton);
    }
    return view;
}

void AboutView::ResetAndEnableAutoScroll() {
    if (container) container->SetScroll({0, 0});
    autoScroll = true;
}

// Each call advances by one fixed step, whatever time has passed. The offset stops at the bottom,
// so 99.75 with a bottom of 100 becomes 100, but the switch stays on and the result is still true
// there. Content shorter than the viewport has its bottom taken as 0.
bool AboutView::UpdateAutoScroll() {
    if (!autoScroll || !container) return false;
    const Vector scroll = container->GetScroll();
    const float bottom = std::max(container->GetMaxScroll().Y, 0.0f);
    container->SetScroll({scroll.X, std::clamp(scroll.Y + AutoScrollStep, 0.0f, bottom)});
    return true;
}

bool AboutView::HandleMouseWheel(float delta) {
    if (!container) return false;
    // Switched off first, so that the next UpdateAutoScroll does not push on from the place the
    // wheel chose.
    autoScroll = false;
    container->HandleMouseWheel(delta);
    return true;
}

Vector AboutView::ScrollOffset() const {
    return container ? container->GetScroll() : Vector{0, 0};
}

// Needs a container; both callers check for one first.
void AboutView::ClampScroll() {
    const Vector scroll = container->GetScroll();
    container->SetScroll({scroll.X, std::clamp(scroll.Y, 0.0f, std::max(container->GetMaxScroll().Y, 0.0f))});
}

// Refits the viewport, then lengthens the column by the height reserved for the back button, which
// gives extra scroll room at its foot. The clamp comes last because both changes can move the
// furthest allowed offset.
void AboutView::ResizeWindow(const ViewportLayoutSnapshot& layout) {
    if (!container) return;
    container->width = static_cast<int>(ColumnWidth);
    container->height = static_cast<int>(layout.ViewRect.h - ViewportMargin);
    const float reservation = backButton ? HudMetrics::RoomFor(layout, static_cast<float>(backButton->width),
                                                               static_cast<float>(backButton->height))
                                               .Y
                                         : 0;
    // Added to the stored height, not to the current one, so repeated resizes do not pile up: 4000
    // with a reservation of 150 gives 4150 each time.
    column->height = scaledHeight + RoundHalfEven(reservation);
    ClampScroll();
}

// Call it after CreateAbout, which clears the switch and makes a new container. The old offset is
// clamped against the new column, which may be shorter, for example after a change of scale.
void AboutView::CarryOver(const AboutView& previous) {
    autoScroll = previous.autoScroll;
    if (!container) return;
    container->SetScroll(previous.ScrollOffset());
    ClampScroll();
}

}  // namespace corvx

// Fitting the menu views to the window.
#include <algorithm>

#include "content/ResourceLookup.h"
#include "core/LayoutMath.h"
#include "graphics/Texture2D.h"
#include "menus/AboutView.h"
#include "menus/MenuController.h"
#include "menus/MenuLayout.h"
#include "menus/SkinSelectionView.h"
#include "visual/FittedGroup.h"
#include "visual/Image.h"
#include "visual/RectangleElement.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"

namespace corvx {

// Language selection comes before the centred scenes because it may rebuild its view, and the new
// languageGroup then still gets its scale in this pass. The back buttons are placed last, so those
// of views rebuilt on the way are included.
void MenuController::Relayout(const ViewportLayoutSnapshot& snapshot) {
    ViewController::Relayout(snapshot);
    const Rectangle& visible = snapshot.ViewRect;
    for (auto& [id, backdrop] : backdrops) LayOutBackdrop(backdrop, visible);
    LayOutLanguageSelect();
    LayOutCenteredScenes(visible);
    LayOutLevelSelect(snapshot);
    if (skinSelection) skinSelection->Relayout(snapshot);
    LayOutPackSelect(visible);
    WrapResetText();
    LayOutAbout(snapshot);
    for (auto& [id, view] : views) PlaceCornerChrome(BackButton(view), snapshot);
}

// Sizes the root to the window and scales the picture by the larger of the two ratios, so that it
// covers the window and overhangs on one axis. A 1000 x 800 picture in a 2000 x 1000 window has
// ratios 2 and 1.25; at 2 it is 1600 high and 600 of that falls outside.
void MenuController::LayOutBackdrop(const MenuBackdrop& backdrop, const Rectangle& visible) {
    if (!backdrop.Root) return;
    backdrop.Root->width = static_cast<int>(visible.w);
    backdrop.Root->height = static_cast<int>(visible.h);
    // A picture without a size would make the ratios divide by zero, so it keeps its scale.
    if (backdrop.Backdrop && backdrop.Backdrop->width > 0 && backdrop.Backdrop->height > 0) {
        const float cover = std::max(visible.w / static_cast<float>(backdrop.Backdrop->width),
                                     visible.h / static_cast<float>(backdrop.Backdrop->height));
        backdrop.Backdrop->scaleX = backdrop.Backdrop->scaleY = cover;
        // The front picture is a child of the backdrop but does not inherit its scale, so it needs
        // the same factor itself to stay in line.
        if (backdrop.Front) backdrop.Front->scaleX = backdrop.Front->scaleY = cover;
    }
    if (backdrop.Shadow)
        backdrop.Shadow->scaleX = backdrop.Shadow->scaleY = MenuLayoutMath::FullScreenScale(visible, 2);
}

void MenuController::LayOutCenteredScenes(const Rectangle& visible) {
    const float fit = ContentFit::Scale();
    PlaceFittedContent(mainMenuGroup, fit);
    for (const std::shared_ptr<BaseElement>& element :
         {socialContainer, std::shared_ptr<BaseElement>(movieRect)}) {
        // Either may be missing: the social container is built only when its label has a text, and
        // the black rectangle belongs to the movie view.
        if (!element) continue;
        element->width = static_cast<int>(visible.w);
        element->height = static_cast<int>(visible.h);
    }
    PlaceFittedContent(optionsGroup, fit);
    if (optionsShadow)
        optionsShadow->scaleX = optionsShadow->scaleY = MenuLayoutMath::FullScreenScale(visible, 2);
    // Twelve languages in one column are taller than a square window: that grid shrinks to fit.
    PlaceShrunkContent(languageGroup, fit);
    PlaceFittedContent(resetGroup, fit);
    PlaceFittedContent(packGroup, fit);
}

void MenuController::LayOutLevelSelect(const ViewportLayoutSnapshot& layout) {
    const Rectangle& visible = layout.ViewRect;
    if (levelSheet) {
        PlaceLevelsSheet(visible);
    } else {
        PlaceLevelSpines(visible);
    }
    // The turning shadow, the star counter and the back button's corner belong to both kinds of grid.
    if (levelShadow) levelShadow->scaleX = levelShadow->scaleY = MenuLayoutMath::FullScreenScale(visible, 2);
    const auto found = views.find(LevelSelectionView);
    // Without a level view or a back button this is an empty rectangle, and the grid below then
    // gives up no height for the corner.
    const Rectangle corner =
        CornerChromeRect(BackButton(found == views.end() ? nullptr : found->second), layout);
    if (levelGrid) {
        levelGrid->width = static_cast<int>(visible.w);
        // The grid ends above the back button: in a window 1440 high with a corner of 200 it gets
        // 1130.
        levelGrid->height = static_cast<int>(visible.h - 110 - corner.h);
        if (levelsBox) levelsBox->width = static_cast<int>(visible.w);
    }
    if (levelGroup) {
        float preferred = ContentFit::Scale();
        // A row wider than the window sets the scale instead of the common fit: a row of 2000 in a
        // window of 1600 gives 0.8, at which it just fits.
        if (widestLevelRow > visible.w && widestLevelRow > 0) preferred = visible.w / widestLevelRow;
        const std::shared_ptr<BaseElement> grid = levelGroup->GetChildWithName("levelsBox");
        const float gridHeight = grid ? static_cast<float>(grid->height) : 0;
        // The areas the grid must not run into: the star counter, if there is one, and the back
        // button's corner. ScaleFor weighs them against the preferred scale.
        std::vector<Rectangle> keepClear;
        if (levelStarText) keepClear.push_back(StarTotalRect(levelStarText.get(), visible));
        keepClear.push_back(corner);
        const float scale = LevelGridFit::ScaleFor(keepClear, visible, preferred, widestLevelRow, gridHeight);
        PlaceFittedGroup(levelGroup, scale);
    }
    PlaceStarTotal(levelStarText.get());
}

// Scaling happens about the centre, so a shrunk counter would draw away from its corner; the
// half-size terms move it back. With a fit of 0.5, a width of 200 leaves a gap of 50, and x
// becomes 50 - 15 = 35, which puts the right edge 15 inside its corner.
void MenuController::PlaceStarTotal(BaseElement* counter) {
    if (!counter) return;
    const float fit = ContentFit::Scale();
    counter->scaleX = counter->scaleY = fit;
    counter->x = static_cast<float>(counter->width) * 0.5f * (1 - fit) - 30 * fit;
    counter->y = 40 * fit - static_cast<float>(counter->height) * 0.5f * (1 - fit);
}

// The counter's area in window coordinates, measured from the right edge: a counter 200 wide at a
// fit of 0.5 in a window 2000 wide starts at 2000 - 100 - 30 = 1870.
Rectangle MenuController::StarTotalRect(const BaseElement* counter, const Rectangle& visible) {
    if (!counter) return {};
    const float fit = ContentFit::Scale();
    return {visible.w - static_cast<float>(counter->width) * fit - 30, 40,
            static_cast<float>(counter->width) * fit, static_cast<float>(counter->height) * fit};
}

// The pack view is built for one window size, so it is replaced only when that size has changed.
// Whether it is on screen is noted before the drop, because the new view has to be shown again in
// that case.
void MenuController::LayOutPackSelect(const Rectangle& visible) {
    const auto found = views.find(PackSelectionView);
    if (found == views.end()) return;
    if (packViewBuiltFor.w == visible.w && packViewBuiltFor.h == visible.h) return;
    const bool wasActive = activeViewID == PackSelectionView;
    DropView(PackSelectionView);
    CreatePackSelect();
    if (wasActive)
        if (const std::shared_ptr<View> view = ActiveView()) view->Show();
}

// The rows are fixed when the view is built, so only a different column count calls for a rebuild;
// other size changes are left to the group's scale.
void MenuController::LayOutLanguageSelect() {
    if (!views.contains(LanguageView) || LanguageColumns() == languageColumns) return;
    const bool wasActive = activeViewID == LanguageView;
    DropView(LanguageView);
    CreateLanguageSelection();
    if (wasActive)
        if (const std::shared_ptr<View> view = ActiveView()) view->Show();
}

// The text sits in a scaled group, so the wrapping width is divided by that scale: 95% of a 2000
// window is 1900, and at a fit of 0.5 the text wraps at 3800, which shows as 1900. A fit of zero
// or less counts as 1 to keep the division valid.
void MenuController::WrapResetText() {
    if (!resetText) return;
    const float fit = ContentFit::Scale();
    resetText->SetStringandWidth(ResourceLookup::GetString("RESET_TEXT", false),
                                 ScreenPresentation::Current().ViewRect.w * 0.95f / (fit > 0 ? fit : 1));
}

// Views name their back button in one of two ways, and both are tried. A null view, a missing
// child or a child of another type gives null, which callers must expect.
std::shared_ptr<Button> MenuController::BackButton(const std::shared_ptr<BaseElement>& view) {
    if (!view) return nullptr;
    if (auto button = std::dynamic_pointer_cast<Button>(view->GetChildWithName("backb"))) return button;
    return std::dynamic_pointer_cast<Button>(view->GetChildWithName("backButton"));
}

// The room the button takes up in the bottom left corner, with y counted down from the top of the
// window.
Rectangle MenuController::CornerChromeRect(const std::shared_ptr<Button>& button,
                                           const ViewportLayoutSnapshot& layout) {
    if (!button) return {};
    const Vector room =
        HudMetrics::RoomFor(layout, static_cast<float>(button->width), static_cast<float>(button->height));
    return {0, layout.ViewRect.h - room.Y, room.X, room.Y};
}

void MenuController::PlaceCornerChrome(const std::shared_ptr<Button>& button,
                                       const ViewportLayoutSnapshot& layout) {
    if (!button) return;
    const float w = static_cast<float>(button->width);
    const float h = static_cast<float>(button->height);
    const float m = std::max(w, h);
    if (m <= 0) return;
    // The chrome size is a lower bound: a button of 200 with a chrome size of 120 is never scaled
    // below 0.6, even if the content scale is 0.5.
    const float s = std::max(ContentFit::ScaleForAspect(layout.Aspect()), HudMetrics::ChromeSize(layout) / m);
    button->scaleX = button->scaleY = s;
    // Keeps the bottom left corner in place while the button scales about its centre: at a width
    // of 200 and a scale of 0.5 the left edge would move in by 50, and x = -50 takes that back.
    // The height is treated likewise, downward.
    button->x = -w * 0.5f * (1 - s);
    button->y = h * 0.5f * (1 - s);
    const auto atlas = ResourceLookup::GetTexture("menu_extra_buttons");
    const Vector offset = atlas->QuadOffsetAt(0);
    const Rectangle quad = atlas->QuadRectAt(0);
    // The touch zone does not follow the scale by itself, so the picture's rectangle is scaled
    // about the button's centre too: an offset of 20 in a width of 200 becomes 100 - 80 * 0.5 = 60
    // at half scale. It relies on the button using quad 0 of this texture, as
    // CreateBackButtonWithDelegateID does.
    button->forcedTouchZoneX = w / 2 + (offset.X - w / 2) * s;
    button->forcedTouchZoneY = h / 2 + (offset.Y - h / 2) * s;
    button->forcedTouchZoneWidth = quad.w * s;
    button->forcedTouchZoneHeight = quad.h * s;
}

}  // namespace corvx

namespace corvx {

void MenuController::LayOutAbout(const ViewportLayoutSnapshot& layout) {
    if (!aboutView) return;
    // Texts are wrapped for the scale they were built at: a new scale builds the screen anew, where it was.
    if (aboutView->ContentScale() != ContentFit::Scale()) {
        // Keeps the old view alive past DropView, so that CarryOver can still read its state.
        const std::shared_ptr<corvx::AboutView> previous = aboutView;
        const bool shown = activeViewID == AboutView;
        DropView(AboutView);
        CreateAbout();
        if (shown)
            if (const std::shared_ptr<View> view = ActiveView()) view->Show();
        aboutView->CarryOver(*previous);
    }
    aboutView->ResizeWindow(layout);
}

}  // namespace corvx

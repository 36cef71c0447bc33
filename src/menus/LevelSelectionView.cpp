// View 6: the level buttons of the selected pack over its cover, the pack's star counter, the way back,
// and the fades and the shadow zoom that the start of a level plays.
#include "menus/LevelSelectionView.h"

#include <algorithm>
#include <exception>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "core/LayoutMath.h"
#include "core/ScreenPresentation.h"
#include "menus/LoadingController.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuControllerLog.h"
#include "menus/MenuLayout.h"
#include "menus/MenuParts.h"
#include "menus/PackSelectionView.h"
#include "presentation/MenuTheme.h"
#include "save/Preferences.h"
#include "screens/ViewController.h"
#include "visual/FittedGroup.h"
#include "visual/HBox.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"
#include "visual/Timeline.h"
#include "visual/VBox.h"

namespace corvx {

namespace {

using MenuParts::MakeImage;
using MenuParts::MakeUntrimmed;

// Adds exactly two key frames, so `capacity` must be at least 2. The fade only describes the
// change and runs when somebody plays it.
std::shared_ptr<Timeline> ColorFade(int capacity, RGBAColor from, RGBAColor to, float seconds) {
    auto fade = std::make_shared<Timeline>(capacity);
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, from, 0));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, to, seconds));
    return fade;
}

constexpr RGBAColor White{1, 1, 1, 1};
// All four channels are zero, so a fade from White to Clear lowers red, green and blue together
// with alpha.
constexpr RGBAColor Clear{0, 0, 0, 0};

}  // namespace

// Picks the shape of the grid from the number of levels: fewer levels get larger buttons set
// further apart. 9 levels make three rows of three, 10 levels make rows of 4, 4 and 2, and 25
// levels make five rows of five at their natural size.
LevelGridRule LevelGridRule::For(int32_t levels) {
    LevelGridRule rule;
    if (levels <= 9) {
        rule = {3, 100, 1.25f, false};
    } else if (levels <= 12) {
        rule = {4, 60, 1.25f, false};
    } else {
        rule = {5, 10, 1.0f, false};
    }
    // Set after the branches because each of them assigns the whole rule. 25 levels still fill
    // five rows of five, while a 26th opens a sixth row and turns scrolling on.
    rule.Scrolls = levels > 25;
    return rule;
}

// A level gives at most three stars, so 40 stars in a pack of 25 levels read "40/75".
std::string LevelSelectionText::Counter(int32_t stars, int32_t levels) {
    return std::to_string(stars) + "/" + std::to_string(levels * 3);
}

// Maps 0 stars to quad 2 and 3 stars to quad 5; a stored 7 also gives 5, and a stored -1 gives 2.
int32_t LevelSelectionText::StarRowQuad(int32_t stars) {
    // A hand-edited save may hold any number; only quads 2 to 5 are star rows.
    return std::clamp(stars, 0, 3) + 2;
}

// `level` counts from 0 while the caption counts from 1. The lock state and the stars are both
// read from the save slot of the pack, so a button shows the progress of the moment it was built
// and must be built again to show newer progress.
std::shared_ptr<TouchBaseElement> LevelSelectionView::CreateButtonForLevelPack(const MenuViewKit& kit,
                                                                               int32_t level, int32_t pack) {
    const int32_t slot = PackConfig::GetSaveSlot(pack);
    const bool open = Preferences::GetUnlockedForPackLevel(slot, pack, level) != UNLOCKEDSTATE::LOCKED;
    const int32_t stored =
        Preferences::GetBoxIntForKey(slot, Preferences::GetPackLevelKey("STARS_", pack, level));
    auto element = std::make_shared<TouchBaseElement>();
    element->delegate = kit.delegate;
    element->dx = 5;
    element->dw = -10;
    std::shared_ptr<Image> background;
    if (open) {
        element->buttonId = MenuButtonId::ForLevel(level);
        background = MakeUntrimmed("menu_level_ui", 0);
        auto number = Text::CreateWithFontandString("big_font", std::to_string(level + 1));
        number->anchor = number->parentAnchor = Anchor::Center;
        number->y = -5;
        background->AddChild(number);
        const int32_t quad = LevelSelectionText::StarRowQuad(stored);
        // The two differ only when the stored count was clamped. A stored 7 gives quad 5, and 5 is
        // not 9, so the log gets the key, the stored 7, the limit 3 and the 3 stars really shown.
        if (quad != stored + 2)
            Log::Write(*Log::For("Menu"), MenuControllerLog::ValueClamped,
                       Preferences::GetPackLevelKey("STARS_", pack, level), stored, 3, quad - 2);
        auto row = MakeUntrimmed("menu_level_ui", quad);
        row->anchor = row->parentAnchor = Anchor::TopLeft;
        background->AddChild(row);
    } else {
        // A locked level keeps its place in the grid but carries no level id, no number and no
        // star row.
        element->buttonId = MenuButtonId::None;
        background = MakeUntrimmed("menu_level_ui", 1);
    }
    background->anchor = background->parentAnchor = Anchor::Center;
    element->AddChild(background);
    // Must come after the background is added, since the size is taken from the children.
    // BuildLevelGrid then scales this width and height for its rows.
    element->SetSizeToChildsBounds();
    return element;
}

// Builds the view from back to front: sheet or cover, shadow, counter, grid, back button. The
// fades, the dimming and the shadow's zoom all sit under timeline id 0, so the start of a level
// can play the same id on each element; none of them is started here.
std::shared_ptr<LevelSelectionView> LevelSelectionView::CreateLevelSelect(const MenuViewKit& kit,
                                                                          int32_t selectedPack) {
    auto view = std::make_shared<LevelSelectionView>();
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    const int32_t packTotal = static_cast<int32_t>(PackConfig::Packs().size());
    // With no packs the upper bound would be -1, below the lower bound, which std::clamp does not
    // allow; the inner max keeps it at 0.
    const int32_t pack = std::clamp(selectedPack, 0, std::max(0, packTotal - 1));
    const int32_t levels = PackConfig::GetLevelCount(pack);
    const LevelGridRule rule = LevelGridRule::For(levels);

    const bool vantrel = MenuTheme::IsVantrel();
    if (vantrel) {
        view->AddLevelSheet(visible);
    } else {
        view->AddLevelCover(pack, visible);
    }
    view->AddLevelShadow(kit);
    const int32_t stars = Preferences::GetTotalStarsInPack(PackConfig::GetSaveSlot(pack), pack);
    const std::string counterText = LevelSelectionText::Counter(stars, levels);
    auto counter = vantrel ? PackSelectionView::CreateVantrelTextWithStar(counterText)
                           : MenuButtonFactory::CreateTextWithStar(counterText);
    // BuildLevelGrid only creates the grid and sets `levelGrid` or `levelGroup`; it is added to
    // the view further down, after the counter. The fade goes on the element it returns.
    view->BuildLevelGrid(kit, pack, levels, rule, visible)
        ->AddTimelinewithID(ColorFade(3, White, Clear, 0.3f), 0);

    counter->anchor = counter->parentAnchor = Anchor::TopRight;
    counter->name = "starText";
    counter->x = -30;
    counter->y = 40;
    counter->AddTimelinewithID(ColorFade(2, White, Clear, 0.3f), 0);
    view->levelStarText = counter;
    view->AddChild(counter);
    // Exactly one of the two fields is set, following `rule.Scrolls`. In the fitted case the group
    // is added, while the fade sits on the box inside it. The cast gives both branches a common
    // type.
    view->AddChild(rule.Scrolls ? std::shared_ptr<BaseElement>(view->levelGrid) : view->levelGroup);

    auto back = kit.CreateBackButtonWithDelegateID(MenuButtonId::LevelSelectBack);
    back->name = "backButton";
    back->AddTimelinewithID(ColorFade(2, White, Clear, 0.3f), 0);
    view->AddChild(back);
    return view;
}

namespace {

// Darkens to 85% brightness but stays opaque, in the same 0.3 seconds that the fades and the
// shadow's zoom take.
std::shared_ptr<Timeline> LevelBackDim() {
    auto dim = std::make_shared<Timeline>(3);
    dim->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, White, 0));
    dim->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, RGBAColor{0.85f, 0.85f, 0.85f, 1}, 0.3f));
    return dim;
}

}  // namespace

// The vantrel look has no cover and no spines: the loading screen's sheet lies behind the grid and dims
// when a level starts.
void LevelSelectionView::AddLevelSheet(const Rectangle& visible) {
    // LayOut chooses between sheet and cover by whether `levelSheet` is set, so the fields of the
    // other look are emptied here, and AddLevelCover empties `levelSheet` in turn.
    levelCoverLeft.reset();
    levelCoverRight.reset();
    levelSpineLeft.reset();
    levelSpineRight.reset();
    levelSheet = LoadingView::CreateVantrelSheet(nullptr);
    levelSheet->name = "levelsBack";
    levelSheet->AddTimelinewithID(LevelBackDim(), 0);
    PlaceLevelsSheet(visible);
    AddChild(levelSheet);
}

void LevelSelectionView::PlaceLevelsSheet(const Rectangle& visible) {
    if (!levelSheet) return;
    // Scaled about its middle to cover the window, centred.
    const auto w = static_cast<float>(levelSheet->width);
    const auto h = static_cast<float>(levelSheet->height);
    const Rectangle covered = LayoutMath::CoverInside(w, h, visible);
    // An empty sheet would divide by zero, so it keeps scale 1.
    const float s = w > 0 ? covered.w / w : 1;
    levelSheet->scaleX = levelSheet->scaleY = s;
    // Scaling about the middle moves the visible left edge to x + w * (1 - s) / 2, so that shift
    // is taken off again. For w = 2560 and s = 0.5 the shift is 640, and x = -640 puts the edge at
    // 0. Subtracting `visible.x` makes the position relative to the view.
    levelSheet->x = covered.x - visible.x - w * 0.5f * (1 - s);
    levelSheet->y = covered.y - visible.y - h * 0.5f * (1 - s);
}

// The two halves of the pack's cover, dimmed when a level starts, and the spines between them. A cover
// that does not load leaves the grid over the plain menu colour rather than the menu unusable.
void LevelSelectionView::AddLevelCover(int32_t pack, const Rectangle& visible) {
    const std::string cover = PackSelectionView::PackCoverOrDefault(pack);
    levelCoverLeft.reset();
    levelCoverRight.reset();
    levelSheet.reset();
    try {
        auto left = MakeImage(cover, 0);
        auto right = MakeImage(cover, 0);
        left->x = visible.w * 0.5f - static_cast<float>(left->width);
        // The right half is a child of the left one, yet PlaceLevelSpines gives each half its own
        // scale and position. If the left half passed its transformation on, the right half would
        // be scaled and moved twice.
        left->passTransformationsToChildren = false;
        right->x = visible.w * 0.5f;
        // Both halves show the same quad; the right one is that picture turned half way round.
        right->rotation = 180;
        right->y = -0.5f;
        left->name = "levelsBack";
        left->AddTimelinewithID(LevelBackDim(), 0);
        left->AddChild(right);
        // The fields are set only once both halves exist. When a load throws, they stay null, and
        // PlaceLevelSpines then works without a cover.
        levelCoverLeft = left;
        levelCoverRight = right;
        AddChild(left);
    } catch (const std::exception& error) {
        Log::Write(*Log::For("Menu"), MenuControllerLog::CoverUnavailable, cover, pack,
                   std::string(error.what()));
    }
    // The spines stand outside the try block, so a pack whose cover failed to load still gets
    // them.
    levelSpineLeft = MakeImage("menu_level_ui", 6);
    levelSpineRight = MakeImage("menu_level_ui", 7);
    for (const auto& spine : {levelSpineLeft, levelSpineRight}) {
        spine->y = 80;
        AddChild(spine);
    }
    PlaceLevelSpines(visible);
}

// The shadow that turns slowly and zooms in when a level starts; the end of the zoom starts the level.
void LevelSelectionView::AddLevelShadow(const MenuViewKit& kit) {
    levelShadow = MakeImage("menu_bgr_shadow", 0);
    levelShadow->name = "shadow";
    levelShadow->anchor = levelShadow->parentAnchor = Anchor::Center;
    levelShadow->scaleX = levelShadow->scaleY = 2;
    auto zoom = std::make_shared<Timeline>(2);
    zoom->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 2, 2, 0));
    zoom->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 5, 5, 0.3f));
    // Only the zoom reports to the delegate; the turning timeline is given none here.
    zoom->delegate = kit.timelineDelegate;
    levelShadow->AddTimelinewithID(zoom, 0);
    levelShadow->AddTimelinewithID(MenuParts::TurningTimeline(), 1);
    // The turning runs from the moment the view is built, while the zoom under id 0 waits to be
    // played.
    levelShadow->PlayTimeline(1);
    AddChild(levelShadow);
}

// The rows of level buttons: fitted in a group when they fit on the screen, else in a scrolling
// container. Answers the element that fades out when a level starts.
std::shared_ptr<BaseElement> LevelSelectionView::BuildLevelGrid(const MenuViewKit& kit, int32_t pack,
                                                                int32_t levels, const LevelGridRule& rule,
                                                                const Rectangle& visible) {
    // A scrolling box is as wide as the window; a fitted one uses the 2560-unit design width and
    // is scaled as a whole by its group.
    auto box = std::make_shared<VBox>(LevelGridRule::RowGap, Anchor::HCenter,
                                      static_cast<int>(rule.Scrolls ? visible.w : 2560));
    // LayOut finds the box inside `levelGroup` by this name to learn the height of the grid, so
    // both places must change together.
    box->name = "levelsBox";
    box->x = 0;
    widestLevelRow = 0;
    for (int32_t first = 0; first < levels; first += rule.PerRow) {
        auto row = std::make_shared<HBox>(rule.Spacing, Anchor::VCenter, rule.RowHeight());
        // The last row may be short: with 26 levels and five per row, the row starting at 25 holds
        // a single button.
        for (int32_t l = first; l < std::min(levels, first + rule.PerRow); ++l) {
            auto button = CreateButtonForLevelPack(kit, l, pack);
            // The drawing scale alone would not change the room a button takes, so its width and
            // height grow too, before the row receives it. At 1.25 a button 200 wide takes up 250.
            if (rule.Scale != 1) {
                button->scaleX = button->scaleY = rule.Scale;
                button->width = static_cast<int>(static_cast<float>(button->width) * rule.Scale);
                button->height = static_cast<int>(static_cast<float>(button->height) * rule.Scale);
            }
            row->AddChild(button);
        }
        box->AddChild(row);
        widestLevelRow = std::max(widestLevelRow, static_cast<float>(row->width));
    }
    levelsBox = box;
    if (!rule.Scrolls) {
        box->anchor = box->parentAnchor = Anchor::TopLeft;
        // Centres the box in the 1440-unit design height: a box 900 high starts at 270.
        box->y = (1440 - static_cast<float>(box->height)) * 0.5f;
        levelGroup = std::make_shared<FittedGroup>();
        levelGroup->anchor = levelGroup->parentAnchor = Anchor::TopLeft;
        levelGroup->AddChild(box);
        levelGrid.reset();
        return box;
    }
    box->y = 0;
    // Extra height below the rows, so that the content scrolls on past the last one.
    box->height += 95;
    auto container = std::make_shared<ScrollableContainer>();
    // The top 110 units stay outside the scrolling area: the container is that much shorter and
    // starts that much lower. LayOut repeats the 110 when it sets the height again.
    container->InitWithWidthHeightContainer(visible.w, visible.h - 110, box);
    container->bounceVertically = true;
    container->y = 110;
    container->name = "levelsGrid";
    levelGrid = container;
    levelGroup.reset();
    return container;
}

// Called when the cover is built and again on every layout without a sheet. Each position is
// computed afresh from the window and the unscaled sizes, so repeated calls do not add up.
void LevelSelectionView::PlaceLevelSpines(const Rectangle& visible) {
    // The cover halves and the spines cover the window at the full-screen scale, scaled about its middle:
    // the halves meet on the middle line, and each spine stands where its atlas offset puts it in a
    // 2560-wide design centred on the view.
    const float s = MenuLayoutMath::FullScreenScale(visible, 1);
    // Stands in for the height of the cover when none was loaded, so the spines still get a
    // vertical position.
    float coverHeight = 1440;
    if (levelCoverLeft) {
        const auto w = static_cast<float>(levelCoverLeft->width);
        const auto h = static_cast<float>(levelCoverLeft->height);
        coverHeight = h;
        levelCoverLeft->scaleX = levelCoverLeft->scaleY = s;
        // Puts the scaled right edge on the middle line. With w = 1280, s = 1.5 and a window 3840
        // wide, x is 320 and the picture covers 0 to 1920.
        levelCoverLeft->x = visible.w * 0.5f - w * (s + 1) * 0.5f;
        levelCoverLeft->y = (visible.h - h * s) * 0.5f - h * 0.5f * (1 - s);
        if (levelCoverRight) {
            levelCoverRight->scaleX = levelCoverRight->scaleY = s;
            // Here the scaled left edge meets the middle line: the same numbers give x = 2240, and
            // the picture starts at 1920.
            levelCoverRight->x = visible.w * 0.5f - w * (1 - s) * 0.5f;
            levelCoverRight->y = levelCoverLeft->y - 0.5f;
        }
    }
    const float dy = (visible.h - coverHeight * s) * 0.5f;
    const std::pair<std::shared_ptr<Image>, int> spines[] = {{levelSpineLeft, 6}, {levelSpineRight, 7}};
    for (const auto& [spine, quad] : spines) {
        if (!spine) continue;
        const float ox = Image::GetQuadOffset("menu_level_ui", quad).X;
        const auto w = static_cast<float>(spine->width);
        spine->scaleX = spine->scaleY = s;
        // Measures the spine's centre from the design's middle at 1280, scales that distance and
        // steps back half the unscaled width. For ox = 1270, w = 40, s = 1.5 and a window 3840
        // wide, the distance 10 becomes 15, the centre lands on 1935 and x is 1915.
        spine->x = (ox + w * 0.5f - 1280) * s + visible.w * 0.5f - w * 0.5f;
        spine->y = 80 * s - static_cast<float>(spine->height) * 0.5f * (1 - s) + dy;
    }
}

void LevelSelectionView::LayOut(const ViewportLayoutSnapshot& layout) {
    MenuView::LayOut(layout);
    const Rectangle& visible = layout.ViewRect;
    if (levelSheet) {
        PlaceLevelsSheet(visible);
    } else {
        PlaceLevelSpines(visible);
    }
    // The turning shadow, the star counter and the back button's corner belong to both kinds of grid.
    if (levelShadow) levelShadow->scaleX = levelShadow->scaleY = MenuLayoutMath::FullScreenScale(visible, 2);
    // Needed by both kinds of grid below, so it is worked out before either is sized.
    const Rectangle corner =
        MenuChrome::CornerChromeRect(MenuChrome::BackButton(SharedAs<BaseElement>()), layout);
    if (levelGrid) {
        levelGrid->width = static_cast<int>(visible.w);
        // With the container starting at 110, its lower edge ends `corner.h` above the bottom of
        // the window. A window 1440 high and a corner of 200 leave 1130.
        levelGrid->height = static_cast<int>(visible.h - 110 - corner.h);
        if (levelsBox) levelsBox->width = static_cast<int>(visible.w);
    }
    if (levelGroup) {
        float preferred = ContentFit::Scale();
        // A row wider than the window sets the preferred scale itself: 1500 units in a window of
        // 1200 give 0.8.
        if (widestLevelRow > visible.w && widestLevelRow > 0) preferred = visible.w / widestLevelRow;
        const std::shared_ptr<BaseElement> grid = levelGroup->GetChildWithName("levelsBox");
        const float gridHeight = grid ? static_cast<float>(grid->height) : 0;
        std::vector<Rectangle> keepClear;
        if (levelStarText) keepClear.push_back(MenuChrome::StarTotalRect(levelStarText.get(), visible));
        keepClear.push_back(corner);
        // The preferred scale is only a wish; the final one also depends on the rectangles of the
        // counter and the back button and on the size of the grid.
        const float scale = LevelGridFit::ScaleFor(keepClear, visible, preferred, widestLevelRow, gridHeight);
        ViewController::PlaceFittedGroup(levelGroup, scale);
    }
    MenuChrome::PlaceStarTotal(levelStarText.get());
}

}  // namespace corvx

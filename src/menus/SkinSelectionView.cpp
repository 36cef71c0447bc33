// View 10, the candy and skin selection: its tabs, the grids of candies, ropes and finger traces, the
// slot frames, the grid kept per tab and the reflow when the window changes; the candy the player chose.
#include "menus/SkinSelectionView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/ResourceMgr.h"
#include "core/LayoutMath.h"
#include "menus/MenuLayout.h"
#include "menus/MenuParts.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/Button.h"
#include "visual/HBox.h"
#include "visual/Image.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"
#include "visual/VBox.h"

namespace corvx {

using MenuParts::AnchorBoth;
using MenuParts::Localized;
using MenuParts::MakeImage;
using MenuParts::MakeText;
using MenuParts::MakeUntrimmed;

namespace {

// The whole part of a count of items, clamped to 1..most (most when the divisor is not above 0).
int32_t CountThatFits(float room, float pitch, int32_t most) {
    // Written as a negated comparison so that a NaN pitch ends here too, and no division by zero
    // follows.
    if (!(pitch > 0)) return most;
    const float fits = std::floor(room / pitch);
    // Even a room too narrow for one item gives 1, so callers can divide by the result. A room of
    // 1260 with a pitch of 291 gives 4.33, thus 4.
    if (!(fits >= 1)) return 1;
    // Compared as floats before the cast, since a value too large for int32_t must not be
    // converted.
    return fits >= static_cast<float>(most) ? most : static_cast<int32_t>(fits);
}

// Turns a mode into an index of the cache and of the tabs; a value outside 0 to 3 falls back to 0.
// The enum's values have to follow the order in which the tabs are made.
size_t ModeIndex(CandySelectionMode mode) {
    const auto value = static_cast<int32_t>(mode);
    return value >= 0 && value < 4 ? static_cast<size_t>(value) : 0;
}

// Where a plain grid takes its pictures from: slot `i` draws quad FirstQuad + i of Texture.
// Untrimmed chooses between MakeUntrimmed and MakeImage.
struct GridSource {
    int32_t Count;
    const char* Texture;
    int32_t FirstQuad;
    bool Untrimmed;
};

GridSource SourceFor(CandySelectionMode mode) {
    switch (mode) {
        case CandySelectionMode::Rope:
            return {CandySelectionView::RopeSlots, CandySelectionView::FrameTexture,
                    CandySelectionView::FirstRopeQuad, false};
        case CandySelectionMode::Trace:
            return {CandySelectionView::TraceSlots, CandySelectionView::TraceTexture, 0, true};
        // Candies, and any mode without a case. The Mimbo mode does not get this far, because
        // CreateGrid refuses it first.
        default:
            return {CandySelectionView::CandySlots, CandySelectionView::FrameTexture,
                    CandySelectionView::FirstCandyQuad, false};
    }
}

}  // namespace

// ---- Layout

float SkinSelectionTabLayout::GetCenteredX(int32_t column, int32_t items, float pitch) {
    // Offsets from the centre line, spread evenly to both sides: 4 items at a pitch of 300 stand
    // at -450, -150, 150 and 450, and a single item at 0.
    return static_cast<float>(column) * pitch - static_cast<float>(items - 1) * pitch / 2;
}

// Derives all sizes from the visible rectangle. The tab sizes come in unscaled and are multiplied
// by `scale` here, while `backRoom` is used as it is. The steps build on each other: tab rows give
// the header, columns give the grid's width, and both decide the height of the window.
SkinSelectionLayout SkinSelectionLayout::For(const Rectangle& visible, float scale, float largestTabWidth,
                                             float largestTabHeight, Vector backRoom) {
    const float s = scale;
    SkinSelectionLayout layout;
    layout.Scale = s;
    const float avail = visible.w - 20;
    layout.TabPitch = (largestTabWidth + 24) * s;
    const int32_t firstPerRow = CountThatFits(avail, layout.TabPitch, TabCount);
    // Division rounded up: four tabs with three fitting in a row give (4 + 3 - 1) / 3 = 2 rows.
    layout.TabRows = (TabCount + firstPerRow - 1) / firstPerRow;
    // Balanced rows: three that would fit in one row become two and two.
    layout.TabsPerRow = (TabCount + layout.TabRows - 1) / layout.TabRows;
    layout.TabHeight = largestTabHeight * s;
    layout.SlotWidth = 271 * s;
    layout.SlotGap = 20 * s;
    // The pitch counts a gap for each column, though the last one has none, so a grid that fits
    // keeps some air. At scale 1 and a visible width of 1280, 1260 / 291 allows 4 columns, and the
    // grid is 4 * 271 + 3 * 20 = 1144 wide.
    layout.Columns = CountThatFits(avail, layout.SlotWidth + layout.SlotGap, MaxColumns);
    layout.GridWidth = static_cast<float>(layout.Columns) * layout.SlotWidth +
                       static_cast<float>(layout.Columns - 1) * layout.SlotGap;
    // The tab rows with 10 between them, 50 above (the same 50 as in TabTopFor) and 30 below. With
    // tabs 100 high at scale 1, one row makes 180 and two rows make 290.
    layout.HeaderHeight = static_cast<float>(layout.TabRows) * layout.TabHeight +
                          static_cast<float>(layout.TabRows - 1) * 10 * s + 50 * s + 30 * s;
    // A grid reaching under the back button also keeps clear of the button's height.
    const float margin = (visible.w - layout.GridWidth) / 2;
    // Despite its name this height is kept free below the window, as the window begins right under
    // the header. With a margin of 68 and a back button room of 150 by 140, the grid reaches under
    // the button and 140 is kept instead of 120.
    const float topReserve = std::max(120 * s, margin < backRoom.X ? backRoom.Y : 0.0f);
    // Never lower than one slot, even when the header and the reserve leave less than that on a
    // short screen.
    layout.ViewportHeight = std::max(336 * s, visible.h - layout.HeaderHeight - topReserve);
    layout.SlotHeight = 336 * s;
    // Taller than the slot by 67.2 units at scale 1; the row box centres its slots in this height.
    layout.RowHeight = 403.2f * s;
    layout.RowSpacing = 10 * s;
    return layout;
}

float SkinSelectionLayout::TabX(int32_t index, int32_t count) const {
    // A layout that was not filled in may hold 0 tabs per row; at least 1 keeps the division below
    // valid.
    const int32_t perRow = std::max(TabsPerRow, 1);
    const int32_t row = index / perRow;
    const int32_t column = index - row * perRow;
    // The last row may hold fewer tabs and is centred by its own number. With two per row and four
    // tabs, index 3 is column 1 of row 1 and stands half a pitch right of the centre.
    const int32_t items = std::min(perRow, count - row * perRow);
    return SkinSelectionTabLayout::GetCenteredX(column, items, TabPitch);
}

// The top of the tab's row, not yet corrected for the tab's scale. With tabs 100 high, two per row
// and scale 1, index 2 is in row 1 and gets 50 + 110 = 160.
float SkinSelectionLayout::TabTopFor(int32_t index) const {
    const int32_t row = index / std::max(TabsPerRow, 1);
    return 50 * Scale + (TabHeight + 10 * Scale) * static_cast<float>(row);
}

// ---- Mode cache

CandySelectionModeCache::Activation CandySelectionModeCache::ActivateMode(CandySelectionMode mode) const {
    // Changes nothing in the cache; it only reports whether the mode still has no grid and must be
    // built.
    return {mode, State(mode).Grid == nullptr};
}

// Replaces grid, slots and preview together, so that an entry does not mix the parts of two
// builds.
void CandySelectionModeCache::StoreState(CandySelectionMode mode, std::shared_ptr<BaseElement> grid,
                                         std::shared_ptr<SlotButtonList> slots,
                                         MimboPreviewBuildState preview) {
    CandySelectionModeState& state = State(mode);
    state.Grid = std::move(grid);
    state.Slots = std::move(slots);
    state.AnimatedPreview = std::move(preview);
}

CandySelectionModeState& CandySelectionModeCache::State(CandySelectionMode mode) {
    return states[ModeIndex(mode)];
}

const CandySelectionModeState& CandySelectionModeCache::State(CandySelectionMode mode) const {
    return states[ModeIndex(mode)];
}

// ---- The view

CandySelectionView::CandySelectionView() : random(std::random_device{}()) {}

CandySelectionView::~CandySelectionView() {
    // Waits for the task unless LeavePreparseRunning was called before, which empties the future
    // and makes this return at once.
    WaitForPreparse();
}

void CandySelectionView::LeavePreparseRunning() {
    // Does not block although the task may still run: the pending list keeps its own copy of the
    // future, and the wait moves to process exit or the next reset.
    preparse = {};
}

void CandySelectionView::WaitForPreparse() {
    if (preparse.valid()) preparse.wait();
}

// A mode without a case of its own shares the candy's key, as it shares the candy's index in
// ModeIndex.
const char* CandySelectionView::PreferenceKeyFor(CandySelectionMode mode) {
    switch (mode) {
        case CandySelectionMode::Rope:
            return PreferenceKeys::SelectedRope;
        case CandySelectionMode::Mimbo:
            return PreferenceKeys::SelectedMimbo;
        case CandySelectionMode::Trace:
            return PreferenceKeys::SelectedTrace;
        default:
            return PreferenceKeys::SelectedCandy;
    }
}

// The button id carries both the kind of slot and its index, so the delegate can tell the slots
// apart by id alone.
int32_t CandySelectionView::SlotIdFor(CandySelectionMode mode, int32_t index) {
    switch (mode) {
        case CandySelectionMode::Rope:
            return MenuButtonId::ForRopeSlot(index);
        case CandySelectionMode::Mimbo:
            return MenuButtonId::Make(MenuButtonId::MimboSlotKind, index);
        case CandySelectionMode::Trace:
            return MenuButtonId::ForTraceSlot(index);
        default:
            return MenuButtonId::ForCandySlot(index);
    }
}

// Can be called again for a new build: it first drops everything of the earlier one. The order
// matters afterwards: tabs and back button come before the layout that measures them, the scroll
// container before the grid, and the candy grid before the warmup of the monsters.
std::shared_ptr<ScrollableContainer> CandySelectionView::CreateCandySelection(
    BaseElement& view, std::weak_ptr<IButtonDelegation> buttonDelegate, std::shared_ptr<Button> backButton) {
    // A pre-parse of an earlier build only fills the importer's cache; it is let finish first.
    WaitForPreparse();
    delegate = std::move(buttonDelegate);
    CurrentMode = CandySelectionMode::Candy;
    modeCache = CandySelectionModeCache();
    currentSlots = std::make_shared<SlotButtonList>();
    animatedPreview = {};
    // StartMimboWarmup does nothing while a warmup exists, so the old one, whose buttons belong to
    // the earlier build, has to go first.
    warmup.reset();
    tabs = {};
    // Made before the layout, which keeps the grid clear of it.
    back = std::move(backButton);

    const ViewportLayoutSnapshot& snapshot = ScreenPresentation::Current();
    const Rectangle& visible = snapshot.ViewRect;
    root = std::make_shared<BaseElement>();
    AnchorBoth(*root, Anchor::TopLeft);
    root->width = static_cast<int>(visible.w);
    root->height = static_cast<int>(visible.h);
    background = MakeImage(BackgroundTexture, -1);
    AnchorBoth(*background, Anchor::Center);
    root->AddChild(background);
    CoverBackground(visible);

    const std::array<std::pair<const char*, int32_t>, 4> tabSpecs{{{"CANDIES_BTN", MenuButtonId::CandyTab},
                                                                   {"ROPE_SKINS_BTN", MenuButtonId::RopeTab},
                                                                   {"MIMBO_BTN", MenuButtonId::MimboTab},
                                                                   {"TRACES_BTN", MenuButtonId::TraceTab}}};
    // One label size for the row: the scale that fits the longest label into its pill serves all four.
    float labelScale = 1;
    for (const auto& [key, id] : tabSpecs) labelScale = std::min(labelScale, TabLabelScale(key, "big_font"));
    for (size_t i = 0; i < tabSpecs.size(); ++i) {
        tabs[i] = CreateTabButton(tabSpecs[i].first, tabSpecs[i].second, "big_font", labelScale);
        root->AddChild(tabs[i]);
    }
    // The tabs have to exist by now: LayoutFor takes its pitch and tab height from them and would
    // measure 0 without them.
    const SkinSelectionLayout layout = LayoutFor(snapshot);
    PlaceTabs(layout);

    gridContainer = std::make_shared<BaseElement>();
    gridContainer->width = static_cast<int>(layout.GridWidth);
    // Only a starting height. AttachCachedGrid gives the container the size of the grid it
    // receives.
    gridContainer->height = 10;
    scroll = std::make_shared<ScrollableContainer>();
    scroll->InitWithWidthHeightContainer(layout.GridWidth, layout.ViewportHeight, gridContainer);
    root->AddChild(scroll);
    scrollTrack = MakeImage(ScrollBarTexture, 0);
    scrollTrack->color = RGBAColor{1, 1, 1, ScrollTrackAlpha};
    scrollThumb = MakeImage(ScrollBarTexture, 0);
    for (const auto& bar : {scrollTrack, scrollThumb}) {
        AnchorBoth(*bar, Anchor::TopCenter);
        root->AddChild(bar);
    }
    PlaceWindow(layout);
    // From here on Relayout takes effect; before this it returns without touching anything.
    built = true;

    UpdateTabButtonStates();
    AttachCurrentModeGrid();
    // Comes after the candy grid, so the monsters' slots wait for later calls of Update and do not
    // delay the first picture.
    StartMimboWarmup();

    view.AddChild(root);
    if (back) {
        back->name = "backb";
        view.AddChild(back);
    }
    return scroll;
}

// Combines the largest tab width and height, so every tab fits the common pitch whatever its
// label. Without a back button the room is zero and adds nothing to the reserve.
SkinSelectionLayout CandySelectionView::LayoutFor(const ViewportLayoutSnapshot& snapshot) const {
    float tabWidth = 0;
    float tabHeight = 0;
    for (const auto& tab : tabs) {
        if (!tab) continue;
        tabWidth = std::max(tabWidth, static_cast<float>(tab->width));
        tabHeight = std::max(tabHeight, static_cast<float>(tab->height));
    }
    const Vector room = back ? HudMetrics::RoomFor(snapshot, static_cast<float>(back->width),
                                                   static_cast<float>(back->height))
                             : Vector{0, 0};
    return SkinSelectionLayout::For(snapshot.ViewRect, ContentFit::ScaleForAspect(snapshot.Aspect()),
                                    tabWidth, tabHeight, room);
}

// Sets scale and place of the tabs from the layout. A tab 100 high at scale 0.8 is moved up by 100
// * 0.2 / 2 = 10, which puts its visible top edge on the row's top.
void CandySelectionView::PlaceTabs(const SkinSelectionLayout& layout) {
    const float s = layout.Scale;
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i]) continue;
        Button& tab = *tabs[i];
        tab.scaleX = tab.scaleY = s;
        const auto index = static_cast<int32_t>(i);
        tab.x = layout.TabX(index, SkinSelectionLayout::TabCount);
        // The tab scales about its centre: its scaled top edge lies on the row's top.
        tab.y = layout.TabTopFor(index) - static_cast<float>(tab.height) * (1 - s) / 2;
    }
}

void CandySelectionView::PlaceWindow(const SkinSelectionLayout& layout) {
    if (!scroll) return;
    AnchorBoth(*scroll, Anchor::TopCenter);
    scroll->width = static_cast<int>(layout.GridWidth);
    scroll->height = static_cast<int>(layout.ViewportHeight);
    scroll->x = 0;
    scroll->y = layout.HeaderHeight;
    // Keeps the player's scroll position where the new range allows it. The window's size is set
    // first, and the grid must have been reflowed already, since the greatest scroll depends on
    // both.
    const Vector at = scroll->GetScroll();
    // A content shorter than the window could give a negative value, and std::clamp needs a lower
    // bound that is not above the upper one.
    const float most = std::max(0.0f, scroll->GetMaxScroll().Y);
    scroll->SetScroll({at.X, std::clamp(at.Y, 0.0f, most)});
    // Remembered because PlaceScrollBar also runs from Update, where no layout is at hand.
    scrollBarScale = layout.Scale;
    PlaceScrollBar();
}

void CandySelectionView::PlaceScrollBar() {
    if (!scroll || !scrollTrack || !scrollThumb) return;
    const float window = static_cast<float>(scroll->height);
    const float most = scroll->GetMaxScroll().Y;
    // Less than half a unit of travel counts as no scrolling, which also keeps the division by
    // `most` sound. The height test covers both bars, as they use the same picture and are
    // stretched by dividing by its height.
    const bool scrolls = most > 0.5f && window > 0 && scrollTrack->height > 0;
    scrollTrack->visible = scrollThumb->visible = scrolls;
    if (!scrolls) return;
    const float s = scrollBarScale;
    // The thumb takes the share of the track that the window shows of the content, whose height is
    // window + most. A window of 800 with 800 more to scroll gives 800 * 800 / 1600 = 400. It is
    // kept above a shortest length, but never longer than the track.
    const float thumb =
        std::min(window, std::max(window * window / (window + most), ScrollThumbShortest * s));
    // Dragged past an end the window springs back: the thumb stays within its track.
    const float share = std::clamp(scroll->GetScroll().Y / most, 0.0f, 1.0f);
    const auto place = [&](Image& bar, float top, float length) {
        const auto height = static_cast<float>(bar.height);
        bar.scaleX = s;
        bar.scaleY = length / height;
        // The bars hang from the centre line, so half the window's width leads to its right edge;
        // the gap and half of the bar's own scaled width follow.
        bar.x = static_cast<float>(scroll->width) / 2 +
                (ScrollBarGap * s + static_cast<float>(bar.width) * s / 2);
        // The bar stretches about its centre: its stretched top edge lies at `top`.
        bar.y = top - height * (1 - bar.scaleY) / 2;
    };
    place(*scrollTrack, scroll->y, window);
    // The thumb travels only the part of the track it does not fill: with a window of 800 and a
    // thumb of 400, a share of 0.5 puts it 200 below the window's top.
    place(*scrollThumb, scroll->y + (window - thumb) * share, thumb);
}

void CandySelectionView::CoverBackground(const Rectangle& visible) {
    // A picture without a size would lead to a division by zero in the cover scale, so the
    // background then keeps the scale it has.
    if (!background || background->width <= 0 || background->height <= 0) return;
    const float cover = LayoutMath::Cover(static_cast<float>(background->width),
                                          static_cast<float>(background->height), visible)
                            .Scale;
    background->scaleX = background->scaleY = cover;
}

// Makes a pill and a label only to measure them; neither is kept. The caller takes the smallest
// result over all labels before it makes the real tabs.
float CandySelectionView::TabLabelScale(const std::string& labelKey, const std::string& font) const {
    const auto look = MakeImage(FrameTexture, TabUp);
    const auto label = MakeText(font, Localized(labelKey));
    // A word longer than the pill is shrunk into it rather than run into the next tab.
    const float room = static_cast<float>(look->width) - 2 * TabLabelMargin;
    // Only shrinks, never enlarges: a label 325 wide in a room of 260 gets 0.8, and one that fits
    // keeps 1.
    if (label->width > 0 && static_cast<float>(label->width) > room && room > 0)
        return room / static_cast<float>(label->width);
    return 1;
}

std::shared_ptr<Button> CandySelectionView::CreateTabButton(const std::string& labelKey, int32_t id,
                                                            const std::string& font, float labelScale) {
    // Called once for each look of the button, because the up and down pictures each need a label
    // of their own.
    const auto state = [&](int32_t quad) {
        auto look = MakeImage(FrameTexture, quad);
        auto label = MakeText(font, Localized(labelKey));
        AnchorBoth(*label, Anchor::Center);
        label->scaleX = label->scaleY = labelScale;
        look->AddChild(label);
        return look;
    };
    auto tab = std::make_shared<Button>();
    tab->InitWithUpElementDownElementandID(state(TabUp), state(TabDown), id);
    tab->delegate = delegate;
    AnchorBoth(*tab, Anchor::TopCenter);
    return tab;
}

void CandySelectionView::UpdateTabButtonStates() {
    // SetTabActive needs a button to work on, so nothing is marked until all the tabs have been
    // made.
    if (std::any_of(tabs.begin(), tabs.end(), [](const auto& tab) { return !tab; })) return;
    for (size_t i = 0; i < tabs.size(); ++i) SetTabActive(*tabs[i], ModeIndex(CurrentMode) == i);
}

void CandySelectionView::SetTabActive(Button& tab, bool active) {
    // Both looks of the button get the same quad. The active tab therefore looks pressed whether
    // it is touched or not, and an inactive one does not change under a touch.
    for (int child = 0; child < 2; ++child)
        if (const auto look = std::dynamic_pointer_cast<Image>(tab.GetChild(child)))
            look->SetDrawQuad(active ? TabDown : TabUp);
}

std::shared_ptr<VBox> CandySelectionView::NewColumnBox(const SkinSelectionLayout& layout) {
    return std::make_shared<VBox>(layout.RowSpacing, Anchor::HCenter, static_cast<int>(layout.GridWidth));
}

// The row has the fixed height of the layout and centres its slots vertically within it.
std::shared_ptr<HBox> CandySelectionView::NewRow(const SkinSelectionLayout& layout) {
    return std::make_shared<HBox>(layout.SlotGap, Anchor::VCenter, static_cast<int>(layout.RowHeight));
}

// Builds a whole grid in one go. CreateSlotButton appends to `currentSlots`, so the caller has to
// put a fresh list there first, as BuildAndAttachGrid does.
std::shared_ptr<VBox> CandySelectionView::CreateGrid(CandySelectionMode mode) {
    if (mode == CandySelectionMode::Mimbo)
        throw std::logic_error("Mimbo grids are built through the warmup pipeline.");
    const SkinSelectionLayout layout = LayoutFor(ScreenPresentation::Current());
    auto column = NewColumnBox(layout);
    const GridSource source = SourceFor(mode);
    const int32_t selected = Preferences::GetIntForKey(PreferenceKeyFor(mode));
    // Rounded up so that the rest gets a row too: 10 items in 4 columns make (10 + 3) / 4 = 3
    // rows, the last with 2 slots, where the loop below stops at the item count.
    const int32_t rows = (source.Count + layout.Columns - 1) / layout.Columns;
    for (int32_t r = 0; r < rows; ++r) {
        auto row = NewRow(layout);
        for (int32_t i = r * layout.Columns; i < std::min(source.Count, (r + 1) * layout.Columns); ++i)
            row->AddChild(CreateSlotButton(i, selected, source.Texture, source.FirstQuad + i, layout,
                                           SlotIdFor(mode, i), source.Untrimmed));
        column->AddChild(row);
    }
    if (gridContainer) {
        gridContainer->width = column->width;
        gridContainer->height = column->height;
    }
    return column;
}

std::shared_ptr<Button> CandySelectionView::CreateSlotButton(int32_t index, int32_t selected,
                                                             const std::string& texture, int32_t quad,
                                                             const SkinSelectionLayout& layout, int32_t id,
                                                             bool untrimmed) {
    const bool chosen = index == selected;
    auto up = MakeImage(FrameTexture, chosen ? SelectedUp : FrameUp);
    auto down = MakeImage(FrameTexture, chosen ? SelectedDown : FrameDown);
    // Each frame gets its own picture of the item, as one element cannot hang under two parents.
    // The picture is the same in both, so a press changes only the frame around it.
    for (const auto& frame : {up, down}) {
        auto item = untrimmed ? MakeUntrimmed(texture, quad) : MakeImage(texture, quad);
        AnchorBoth(*item, Anchor::Center);
        item->y = ItemOffset;
        frame->AddChild(item);
    }
    auto button = std::make_shared<Button>();
    button->InitWithUpElementDownElementandID(up, down, id);
    button->delegate = delegate;
    auto record = std::make_shared<SlotButtonData>();
    record->Index = index;
    record->SlotButton = button;
    record->UpFrame = up;
    record->DownFrame = down;
    SizeSlot(*record, layout);
    // Appended in index order, which FlowGrid keeps when it spreads the buttons over new rows.
    currentSlots->push_back(record);
    return button;
}

void CandySelectionView::SizeSlot(SlotButtonData& record, const SkinSelectionLayout& layout) {
    for (const auto& frame : {record.UpFrame, record.DownFrame}) {
        if (!frame) continue;
        AnchorBoth(*frame, Anchor::Center);
        // The frames are pictures in design size and need the scale. The button's width and height
        // are taken from slot sizes that already contain it, so the touch area matches what is
        // drawn.
        frame->scaleX = frame->scaleY = layout.Scale;
    }
    if (!record.SlotButton) return;
    // Halves round to even.
    record.SlotButton->width = static_cast<int>(std::nearbyint(layout.SlotWidth));
    record.SlotButton->height = static_cast<int>(std::nearbyint(layout.SlotHeight));
}

// Only the quads of the frames change; the items and previews inside them stay. It works on the
// shown tab's list and does not store the choice.
void CandySelectionView::UpdateCandySlotButtons(int32_t selected) {
    for (const auto& record : *currentSlots) {
        const bool chosen = record->Index == selected;
        if (record->UpFrame) record->UpFrame->SetDrawQuad(chosen ? SelectedUp : FrameUp);
        if (record->DownFrame) record->DownFrame->SetDrawQuad(chosen ? SelectedDown : FrameDown);
    }
}

// ---- Tabs and the grid cache

void CandySelectionView::SwitchToMode(CandySelectionMode mode) {
    if (mode == CurrentMode || !scroll) return;
    // Storing and detaching both have to happen while CurrentMode still names the old tab, since
    // the slots and the preview held by the view belong to that one.
    StoreCurrentModeState();
    DetachModeGrid(CurrentMode);
    CurrentMode = mode;
    UpdateTabButtonStates();
    AttachCurrentModeGrid();
    // The new tab starts at its top; the old tab's position means nothing for a grid of another
    // height.
    scroll->SetScroll({0, 0});
}

void CandySelectionView::StoreCurrentModeState() {
    CandySelectionModeState& state = modeCache.State(CurrentMode);
    state.Slots = currentSlots;
    state.AnimatedPreview = animatedPreview;
    // Takes the grid from the container when the cache has none, so that it is not built again on
    // the next visit.
    if (!state.Grid && gridContainer && gridContainer->ChildsCount() > 0)
        state.Grid = gridContainer->GetChild(0);
}

void CandySelectionView::DetachModeGrid(CandySelectionMode mode) {
    if (!gridContainer) return;
    const CandySelectionModeState& state = modeCache.State(mode);
    // Removes the very grid the cache knows. Without one, whatever stands as the first child is
    // taken out, so that two grids cannot lie over each other.
    if (state.Grid)
        gridContainer->RemoveChild(state.Grid.get());
    else if (gridContainer->ChildsCount() > 0)
        gridContainer->RemoveChildWithID(0);
}

void CandySelectionView::AttachCurrentModeGrid() {
    // The monsters' grid is completed before the cache is asked, so a warmup that is only half
    // done is finished rather than started again.
    if (CurrentMode == CandySelectionMode::Mimbo) EnsureMimboGridReady();
    if (modeCache.ActivateMode(CurrentMode).NeedsBuild)
        BuildAndAttachGrid(CurrentMode);
    else
        AttachCachedGrid(modeCache.State(CurrentMode));
}

void CandySelectionView::AttachCachedGrid(CandySelectionModeState& state) {
    // Other methods dereference `currentSlots` without a test, so an entry without a list gets an
    // empty one instead of null.
    currentSlots = state.Slots ? state.Slots : std::make_shared<SlotButtonList>();
    animatedPreview = state.AnimatedPreview;
    if (!state.Grid || !scroll || !gridContainer) return;
    // The scroll range follows from the container's size, which therefore has to change with every
    // grid that is attached.
    gridContainer->width = state.Grid->width;
    gridContainer->height = state.Grid->height;
    state.Grid->parentAnchor = Anchor::TopLeft;
    gridContainer->AddChild(state.Grid);
}

void CandySelectionView::BuildAndAttachGrid(CandySelectionMode mode) {
    if (mode == CandySelectionMode::Mimbo) {
        CompleteMimboWarmupSynchronously();
        if (!modeCache.State(mode).Grid) {
            auto state = CreateMimboWarmupState();
            BuildMimboWarmupSlots(*state, state->Count);
            StoreCompletedMimboWarmupState(std::move(state));
        }
        AttachCachedGrid(modeCache.State(mode));
        return;
    }
    // A new list rather than a cleared one: the old list is shared with the cache entry of the tab
    // just left, and clearing it would empty that tab too.
    currentSlots = std::make_shared<SlotButtonList>();
    animatedPreview = {};
    auto grid = CreateGrid(mode);
    // Stored first and attached through the cache, so a fresh grid takes the same path as one that
    // is shown again.
    modeCache.StoreState(mode, grid, currentSlots, {});
    AttachCachedGrid(modeCache.State(mode));
}

// ---- Window changes

void CandySelectionView::Relayout(const ViewportLayoutSnapshot& snapshot) {
    if (!built || !root) return;
    const Rectangle& visible = snapshot.ViewRect;
    root->width = static_cast<int>(visible.w);
    root->height = static_cast<int>(visible.h);
    CoverBackground(visible);
    const SkinSelectionLayout layout = LayoutFor(snapshot);
    PlaceTabs(layout);
    ReflowGrids(layout);
    PlaceWindow(layout);
}

// Spreads the existing buttons over rows for the new number of columns instead of making them
// anew. Hidden tabs are treated as well, so switching to one later shows the right columns at
// once.
void CandySelectionView::ReflowGrids(const SkinSelectionLayout& layout) {
    // The shown tab's cache entry learns the preview chosen since it was stored, so that attaching
    // the reflowed grid keeps the playing preview.
    if (modeCache.State(CurrentMode).Grid) {
        modeCache.State(CurrentMode).Slots = currentSlots;
        modeCache.State(CurrentMode).AnimatedPreview = animatedPreview;
    }
    for (const CandySelectionMode mode : {CandySelectionMode::Candy, CandySelectionMode::Rope,
                                          CandySelectionMode::Mimbo, CandySelectionMode::Trace}) {
        CandySelectionModeState& state = modeCache.State(mode);
        if (!state.Grid || !state.Slots) continue;
        const bool shown = mode == CurrentMode;
        // The old grid has to leave the container before state.Grid is overwritten, because
        // DetachModeGrid finds it through that very pointer.
        if (shown) DetachModeGrid(mode);
        state.Grid = FlowGrid(*state.Slots, layout).Grid;
        if (shown) AttachCachedGrid(state);
    }
    // A build still under way goes on in the new layout: its finished slots are flowed again, and
    // the next one must land right behind them.
    if (warmup) {
        warmup->Layout = layout;
        const Flow flow = FlowGrid(*warmup->SlotButtons, layout);
        warmup->Grid = flow.Grid;
        // Tells whether the last row has space left. In 3 columns, 7 slots leave a row with 1
        // slot, and building continues there with RowFill 1. 6 slots fill their rows, so
        // CurrentRow becomes null and the next slot opens a new row. Without any slots there is no
        // row at all.
        const bool open = flow.LastRow && flow.LastRowCount < layout.Columns;
        warmup->CurrentRow = open ? flow.LastRow : nullptr;
        warmup->RowFill = open ? flow.LastRowCount : 0;
    }
}

// Returns the new grid with its last row and that row's fill, which a running warmup needs in
// order to continue. The records keep their order, and incomplete ones are passed over without
// leaving a hole.
CandySelectionView::Flow CandySelectionView::FlowGrid(const SlotButtonList& slots,
                                                      const SkinSelectionLayout& layout) {
    Flow flow{NewColumnBox(layout), nullptr, 0};
    for (const auto& record : slots) {
        if (!record || !record->SlotButton) continue;
        // The scale may have changed with the window, so the slot gets its new size before it is
        // put into a row.
        SizeSlot(*record, layout);
        if (!flow.LastRow || flow.LastRowCount == layout.Columns) {
            flow.LastRow = NewRow(layout);
            flow.Grid->AddChild(flow.LastRow);
            flow.LastRowCount = 0;
        }
        // The same button moves: its old row lets go of it first.
        if (BaseElement* oldRow = record->SlotButton->parent) oldRow->RemoveChild(record->SlotButton.get());
        flow.LastRow->AddChild(record->SlotButton);
        ++flow.LastRowCount;
    }
    return flow;
}

const std::vector<std::string>& CandySelectionView::SkinViewPictures() {
    // Made once, on the first call; later calls return a reference to the same list.
    static const std::vector<std::string> names{BackgroundTexture, FrameTexture, TraceTexture,
                                                ScrollBarTexture};
    return names;
}

}  // namespace corvx

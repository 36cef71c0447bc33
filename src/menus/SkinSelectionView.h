// View 10, the candy and skin selection: four tabs (candies, ropes, monster skins, finger traces) over a
// scrollable grid of framed slots, one grid per tab kept while the view lives, the layout that reflows
// the tabs and grids with the window, and the monster grid's live previews built a slot per frame
// after a background pre-parse of the skins' animation files.
#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/ScreenPresentation.h"
#include "core/ValueTypes.h"
#include "menus/MenuButtonId.h"
#include "presentation/MimboSlotPreviewLayout.h"

namespace corvx {

class BaseElement;
class Button;
class HBox;
class IButtonDelegation;
class ITargetAnimationBackend;
class Image;
class ScrollableContainer;
class VBox;

// The tabs in their order; the same values as the menu's button resolver speaks in.
using CandySelectionMode = SkinSelectionMode;

class CandySelectionViewLog {
public:
    static constexpr LogEvent WarmupFailed{1736, "WarmupFailed", LogLevel::Debug,
                                           "Mimbo warmup failed; falling back to on-demand creation."};
    static constexpr LogEvent PreviewUnavailable{
        1737, "PreviewUnavailable", LogLevel::Warning,
        "The preview of skin {SkinId} ('{File}') could not be built ({Reason}); its slot stays empty."};
};

// Where tab i of `count` sits: column * pitch - (items - 1) * pitch / 2 from the centre.
struct SkinSelectionTabLayout {
    static float GetCenteredX(int32_t column, int32_t items, float pitch);
};

// The view's measures for one window, view units.
struct SkinSelectionLayout {
    static constexpr int32_t TabCount = 4;
    static constexpr int32_t MaxColumns = 4;

    float Scale = 1;
    float TabPitch = 0;
    int32_t TabsPerRow = TabCount;
    int32_t TabRows = 1;
    float TabHeight = 0;
    int32_t Columns = MaxColumns;
    float SlotWidth = 271;
    float SlotHeight = 336;
    float SlotGap = 20;
    float RowHeight = 403.2f;
    float RowSpacing = 10;
    float GridWidth = 0;
    float HeaderHeight = 0;
    float ViewportHeight = 0;

    // `visible` is the view's rectangle, `scale` the content fit, the tab size the largest unscaled tab,
    // `backRoom` what the back button keeps clear in its corner ((0, 0) without one).
    static SkinSelectionLayout For(const Rectangle& visible, float scale, float largestTabWidth,
                                   float largestTabHeight, Vector backRoom);
    float TabX(int32_t index, int32_t count) const;
    float TabTopFor(int32_t index) const;

    bool operator==(const SkinSelectionLayout&) const = default;
};

// One slot of a grid. The previews are the monster slots' only.
struct SlotButtonData {
    int32_t Index = 0;
    std::shared_ptr<Button> SlotButton;
    std::shared_ptr<Image> UpFrame;
    std::shared_ptr<Image> DownFrame;
    std::shared_ptr<BaseElement> UpPreview;
    std::shared_ptr<BaseElement> DownPreview;
};

using SlotButtonList = std::vector<std::shared_ptr<SlotButtonData>>;

// The one monster preview that plays.
struct MimboPreviewBuildState {
    std::shared_ptr<ITargetAnimationBackend> Backend;
    std::shared_ptr<BaseElement> Element;
};

struct CandySelectionModeState {
    std::shared_ptr<BaseElement> Grid;
    std::shared_ptr<SlotButtonList> Slots;
    MimboPreviewBuildState AnimatedPreview;
};

class CandySelectionModeCache {
public:
    struct Activation {
        CandySelectionMode Mode = CandySelectionMode::Candy;
        bool NeedsBuild = true;
    };

    Activation ActivateMode(CandySelectionMode mode) const;
    void StoreState(CandySelectionMode mode, std::shared_ptr<BaseElement> grid,
                    std::shared_ptr<SlotButtonList> slots, MimboPreviewBuildState preview);
    CandySelectionModeState& State(CandySelectionMode mode);
    const CandySelectionModeState& State(CandySelectionMode mode) const;

private:
    std::array<CandySelectionModeState, 4> states;
};

// The monster grid while it is being built.
struct MimboWarmupState {
    std::shared_ptr<VBox> Grid;
    std::shared_ptr<SlotButtonList> SlotButtons = std::make_shared<SlotButtonList>();
    MimboPreviewBuildState PreviewState;
    std::shared_ptr<HBox> CurrentRow;
    int32_t Selected = 0;
    int32_t Count = 1;
    int32_t Built = 0;
    int32_t RowFill = 0;
    SkinSelectionLayout Layout;
};

// Built by the menu controller (which owns it) for view 10; every build starts over on the candy tab.
class CandySelectionView {
public:
    static constexpr const char* FrameTexture = "skin_selection";
    static constexpr const char* BackgroundTexture = "skin_bg";
    static constexpr const char* TraceTexture = "fingertrace_skin";
    // The bar beside the grid window that shows the grid scrolls: a pill stretched along the window as
    // its track, and over it one as long as the window's share of the grid, where the window stands.
    static constexpr const char* ScrollBarTexture = "menu_scrollbar";
    static constexpr float ScrollBarGap = 30;         // units of the layout scale between window and bar
    static constexpr float ScrollThumbShortest = 80;  // units of the layout scale
    static constexpr float ScrollTrackAlpha = 0.35f;
    static constexpr int32_t FrameUp = 0;
    static constexpr int32_t FrameDown = 1;
    static constexpr int32_t SelectedUp = 2;
    static constexpr int32_t SelectedDown = 3;
    static constexpr int32_t TabUp = 4;
    static constexpr int32_t TabDown = 5;
    static constexpr int32_t FirstCandyQuad = 6;
    static constexpr int32_t FirstRopeQuad = 60;
    static constexpr int32_t CandySlots = 52;
    static constexpr int32_t RopeSlots = 9;
    static constexpr int32_t TraceSlots = 11;
    static constexpr float ItemOffset = -20;
    // Kept free on each side of a tab's label.
    static constexpr float TabLabelMargin = 24;
    // The fixed pose of a monster preview that does not play.
    static constexpr float StaticPoseSeconds = 14.0f / 30.0f;

    CandySelectionView();
    ~CandySelectionView();
    CandySelectionView(const CandySelectionView&) = delete;
    CandySelectionView& operator=(const CandySelectionView&) = delete;

    // Fills `view` (tabs, grid window, the back button last) and answers the scroll container.
    std::shared_ptr<ScrollableContainer> CreateCandySelection(BaseElement& view,
                                                              std::weak_ptr<IButtonDelegation> buttonDelegate,
                                                              std::shared_ptr<Button> backButton);
    void SwitchToMode(CandySelectionMode mode);
    // Lets a running pre-parse finish without this view waiting for it (it only fills a cache and is
    // waited for at exit).
    void LeavePreparseRunning();
    // Frames the slot with the index as chosen, all others as not.
    void UpdateCandySlotButtons(int32_t selected);
    // After the choice was stored: the frames move and the chosen monster's preview plays.
    void SelectMimboSlot(int32_t index);
    // While the view shows: the warm-up step and the playing preview.
    void Update(float delta);
    void Relayout(const ViewportLayoutSnapshot& snapshot);

    SkinSelectionLayout LayoutFor(const ViewportLayoutSnapshot& snapshot) const;
    // The pictures only this view shows: loaded when it opens, freed when it closes.
    static const std::vector<std::string>& SkinViewPictures();
    // The stored value of a tab's preference.
    static const char* PreferenceKeyFor(CandySelectionMode mode);
    static int32_t SlotIdFor(CandySelectionMode mode, int32_t index);

    // ---- Monster grid
    void StartMimboWarmup();
    void EnsureMimboGridReady();
    void WarmMimboGridIncrementally();
    void CompleteMimboWarmupSynchronously();
    std::unique_ptr<MimboWarmupState> CreateMimboWarmupState() const;
    void BuildMimboWarmupSlots(MimboWarmupState& state, int32_t count);
    void StoreCompletedMimboWarmupState(std::unique_ptr<MimboWarmupState> state);
    // Every skin's file and the two overlays, as the backends ask the importer for them.
    static std::vector<std::string> MimboXmlPaths();
    // Parses them into the importer's cache (the background task, which reads nothing else).
    static void PreparseMimboXmlDefinitions(const std::vector<std::string>& paths);
    std::shared_ptr<Button> CreateMimboSlotButton(int32_t index, int32_t selected,
                                                  const SkinSelectionLayout& layout, int32_t id,
                                                  SlotButtonList& slots,
                                                  MimboPreviewBuildState& previewState);
    std::shared_ptr<BaseElement> CreateMimboPreview(int32_t index, MimboSlotPreviewMode mode, bool animate,
                                                    MimboPreviewBuildState& previewState);
    std::shared_ptr<BaseElement> CreateClassicMimboPreview(bool animated,
                                                           MimboPreviewBuildState& previewState);
    std::shared_ptr<BaseElement> CreateXmlMimboPreview(int32_t index, bool animate,
                                                       MimboPreviewBuildState& previewState);
    static void ConfigureMimboPreviewLayout(BaseElement& element, float scale, float yOffset);
    std::shared_ptr<SlotButtonData> FindSlotButtonData(int32_t index) const;
    void ReplaceUpPreview(const std::shared_ptr<SlotButtonData>& record, MimboSlotPreviewMode mode,
                          bool animate);
    void CleanupPreview();

    // ---- State (read by the tests)
    CandySelectionMode CurrentMode = CandySelectionMode::Candy;
    std::weak_ptr<IButtonDelegation> delegate;
    std::shared_ptr<BaseElement> root;
    std::shared_ptr<Image> background;
    std::array<std::shared_ptr<Button>, 4> tabs;
    std::shared_ptr<ScrollableContainer> scroll;
    std::shared_ptr<BaseElement> gridContainer;
    std::shared_ptr<Button> back;
    std::shared_ptr<Image> scrollTrack;
    std::shared_ptr<Image> scrollThumb;
    std::shared_ptr<SlotButtonList> currentSlots = std::make_shared<SlotButtonList>();
    CandySelectionModeCache modeCache;
    MimboPreviewBuildState animatedPreview;
    std::unique_ptr<MimboWarmupState> warmup;
    // The pre-parse; polled without waiting. The view waits for it only when it is destroyed.
    std::shared_future<void> preparse;
    std::mt19937 random;
    bool built = false;

private:
    void PlaceTabs(const SkinSelectionLayout& layout);
    void PlaceWindow(const SkinSelectionLayout& layout);
    // The scroll bar beside the window, shown only while the grid is taller than the window.
    void PlaceScrollBar();
    float scrollBarScale = 1;
    void CoverBackground(const Rectangle& visible);
    // The scale that fits a tab label into the pill (1 when it fits as it is).
    float TabLabelScale(const std::string& labelKey, const std::string& font) const;
    std::shared_ptr<Button> CreateTabButton(const std::string& labelKey, int32_t id, const std::string& font,
                                            float labelScale);
    std::shared_ptr<VBox> CreateGrid(CandySelectionMode mode);
    std::shared_ptr<Button> CreateSlotButton(int32_t index, int32_t selected, const std::string& texture,
                                             int32_t quad, const SkinSelectionLayout& layout, int32_t id,
                                             bool untrimmed);
    static void SizeSlot(SlotButtonData& record, const SkinSelectionLayout& layout);
    void UpdateTabButtonStates();
    static void SetTabActive(Button& tab, bool active);
    void StoreCurrentModeState();
    void DetachModeGrid(CandySelectionMode mode);
    void AttachCurrentModeGrid();
    void AttachCachedGrid(CandySelectionModeState& state);
    void BuildAndAttachGrid(CandySelectionMode mode);
    void ReflowGrids(const SkinSelectionLayout& layout);
    struct Flow {
        std::shared_ptr<VBox> Grid;
        std::shared_ptr<HBox> LastRow;
        int32_t LastRowCount = 0;
    };
    static Flow FlowGrid(const SlotButtonList& slots, const SkinSelectionLayout& layout);
    static std::shared_ptr<VBox> NewColumnBox(const SkinSelectionLayout& layout);
    static std::shared_ptr<HBox> NewRow(const SkinSelectionLayout& layout);
    void WaitForPreparse();
};

}  // namespace corvx

// The monster tab of the skin selection: one slot per skin with a live preview drawn by the level's own
// animation backends, the chosen skin's preview playing and the others holding a pose; the skins'
// files pre-parsed on a background task and the slots built one per frame while the view shows.
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "content/ContentPaths.h"
#include "core/ProcessSlots.h"
#include "menus/MenuParts.h"
#include "menus/SkinSelectionView.h"
#include "presentation/FlashXmlImporter.h"
#include "presentation/FlashXmlStageRoot.h"
#include "presentation/FlashXmlTargetAnimationBackend.h"
#include "presentation/MimboSkinRegistry.h"
#include "presentation/OriginalTargetAnimationBackend.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/Button.h"
#include "visual/HBox.h"
#include "visual/Image.h"
#include "visual/VBox.h"

namespace corvx {

using MenuParts::MakeImage;

namespace {

// The pre-parses still running, whichever view started them. A short run may end while one runs: the
// process waits for them at exit, before its statics (the importer's cache among them) go, and every
// process reset waits for them before the caches are emptied.
struct PendingPreparses {
    // Guards the list below: a view adds to it through KeepUntilExit, and WaitForPendingPreparses
    // empties it.
    std::mutex lock;
    std::vector<std::shared_future<void>> tasks;
};

// Built on first use rather than at program start, so KeepUntilExit can decide when it comes to
// life and therefore how late it is destroyed.
PendingPreparses& Pending() {
    static PendingPreparses pending;
    return pending;
}

// Takes the whole list out under the lock and waits with the lock released, so KeepUntilExit is
// not held up by a slow parse. A second call finds an empty list and returns at once; a task added
// after the swap is left for the next call.
void WaitForPendingPreparses() {
    std::vector<std::shared_future<void>> tasks;
    {
        const std::lock_guard<std::mutex> hold(Pending().lock);
        tasks.swap(Pending().tasks);
    }
    for (const auto& task : tasks) task.wait();
}

// Holds a second reference to the task's shared state. The last future of a std::async task blocks
// in its destructor until the task ends, so without this copy a view that drops its own future
// would stall there.
void KeepUntilExit(const std::shared_future<void>& task) {
    static std::once_flag registered;
    std::call_once(registered, [] {
        // Made first, so that both outlive the wait registered after them.
        FlashXmlImporter::ParseCount();
        // Exit handlers and static destructors run in reverse order of registration and
        // construction. The list has to exist before std::atexit is called, or it would be
        // destroyed before the wait that reads it.
        Pending();
        std::atexit(&WaitForPendingPreparses);
    });
    const std::lock_guard<std::mutex> hold(Pending().lock);
    // Ended tasks are dropped on each addition, so the list does not grow with every visit to the
    // view. A zero wait only asks for the state and never blocks.
    std::erase_if(Pending().tasks, [](const std::shared_future<void>& done) {
        return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    Pending().tasks.push_back(task);
}

// The initializer runs the registration during static initialization; the constant itself is not
// read here, hence the attribute.
[[maybe_unused]] const bool preparsesRegistered = ProcessSlots::Register(
    "SkinSelectionPreparses", ProcessSlots::Phase::Application, &WaitForPendingPreparses);

// A future that was never set, or was given up by LeavePreparseRunning, counts as ended: there is
// nothing to wait for, and the slots may be built.
bool TaskEnded(const std::shared_future<void>& task) {
    return !task.valid() || task.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Picks the pose of a preview that does not play. A negative timeline id means that the skin lacks
// that animation, so the choice falls from the third idle variation (one skin only) to the excited
// state and then to the idle loop. The caller seeks into the started timeline afterwards.
void PlayStaticXmlPreviewState(FlashXmlTargetAnimationBackend& backend, const MimboSkinDefinition& skin) {
    if (skin.Id == "MIMBO_ORIGINAL_FLASH" &&
        skin.GetTimelineId(TargetAnimationState::IdleVariationThree) >= 0)
        backend.Play(TargetAnimationState::IdleVariationThree, true);
    else if (skin.GetTimelineId(TargetAnimationState::Excited) >= 0)
        backend.Play(TargetAnimationState::Excited, true);
    else
        backend.Play(TargetAnimationState::IdleLoop, true);
}

}  // namespace

void CandySelectionView::StartMimboWarmup() {
    // A finished grid or a warmup already under way makes a second call do nothing, so a build in
    // progress is not thrown away.
    if (modeCache.State(CandySelectionMode::Mimbo).Grid || warmup) return;
    warmup = CreateMimboWarmupState();
    // The paths are read here: the task touches neither the skin list nor the content settings.
    preparse =
        std::async(std::launch::async, [paths = MimboXmlPaths()] {
            // Nothing escapes the task: a failure is logged, and the future still becomes ready.
            // The incremental build then goes ahead and parses whatever is not cached while it
            // makes the slots.
            try {
                PreparseMimboXmlDefinitions(paths);
            } catch (const std::exception& ex) {
                Log::WriteException(*Log::For("Content.Resources"), CandySelectionViewLog::WarmupFailed, ex);
            } catch (...) {
                Log::Write(*Log::For("Content.Resources"), CandySelectionViewLog::WarmupFailed);
            }
        }).share();
    KeepUntilExit(preparse);
}

// Lists each skin's animation file, then the sleep and bubble overlays that the backends share.
std::vector<std::string> CandySelectionView::MimboXmlPaths() {
    std::vector<std::string> paths;
    for (const MimboSkinDefinition& skin : MimboSkinRegistry::Skins()) paths.push_back(skin.AnimationXmlPath);
    for (const char* overlay :
         {FlashXmlTargetAnimationBackend::SleepOverlayFile, FlashXmlTargetAnimationBackend::BubbleFile})
        paths.push_back(ContentPaths::Join({ContentPaths::AnimationsFolder, overlay}));
    return paths;
}

void CandySelectionView::PreparseMimboXmlDefinitions(const std::vector<std::string>& paths) {
    // The results are dropped here, as the importer's cache is what counts. A file that throws
    // ends the loop, and the files after it are left to be parsed when their slots are built.
    for (const std::string& path : paths) FlashXmlImporter::ParseFile(path);
}

// Called before the monster tab is attached. Opening the tab early therefore costs one long frame
// instead of showing a half-filled grid.
void CandySelectionView::EnsureMimboGridReady() {
    if (!modeCache.State(CandySelectionMode::Mimbo).Grid) CompleteMimboWarmupSynchronously();
}

// Called from Update on each frame and whichever tab is shown. It makes at most one slot per call,
// and none until the pre-parse has ended, so that the frame does not parse what the task is about
// to deliver.
void CandySelectionView::WarmMimboGridIncrementally() {
    if (!warmup || modeCache.State(CandySelectionMode::Mimbo).Grid || !TaskEnded(preparse)) return;
    BuildMimboWarmupSlots(*warmup, 1);
    // Moving the pointer out leaves `warmup` null, which stops further calls at the first test.
    // The grid only goes into the cache here; AttachCurrentModeGrid puts it on screen.
    if (warmup->Built >= warmup->Count) StoreCompletedMimboWarmupState(std::move(warmup));
}

void CandySelectionView::CompleteMimboWarmupSynchronously() {
    if (modeCache.State(CandySelectionMode::Mimbo).Grid) return;
    // Not waiting for the task: a file it has not parsed yet is parsed here, through the same cache.
    if (!warmup) warmup = CreateMimboWarmupState();
    // Asking for the full count is fine for a half-built state: the target is capped at Count and
    // building resumes from Built, so slots made in earlier frames are kept.
    BuildMimboWarmupSlots(*warmup, warmup->Count);
    StoreCompletedMimboWarmupState(std::move(warmup));
}

// Fixes the layout and the chosen skin for the whole build, as the slots are made over many
// frames. ReflowGrids replaces the layout and the grid if the window changes in between.
std::unique_ptr<MimboWarmupState> CandySelectionView::CreateMimboWarmupState() const {
    auto state = std::make_unique<MimboWarmupState>();
    state->Layout = LayoutFor(ScreenPresentation::Current());
    state->Grid = NewColumnBox(state->Layout);
    state->Selected = Preferences::GetIntForKey(PreferenceKeys::SelectedMimbo);
    // One more than the registry's skins, because slot 0 is the classic monster, which has its own
    // backend: 5 registered skins give 6 slots, with indices 0 to 5.
    state->Count = static_cast<int32_t>(MimboSkinRegistry::Skins().size()) + 1;
    return state;
}

// Can be called again and again: Built, CurrentRow and RowFill carry the position over from one
// call to the next. With 4 columns, the slot with index 3 fills the row and releases it, and index
// 4 opens the second row.
void CandySelectionView::BuildMimboWarmupSlots(MimboWarmupState& state, int32_t count) {
    const int32_t target = std::min(state.Count, state.Built + count);
    while (state.Built < target) {
        if (!state.CurrentRow) {
            state.CurrentRow = NewRow(state.Layout);
            state.Grid->AddChild(state.CurrentRow);
            state.RowFill = 0;
        }
        state.CurrentRow->AddChild(CreateMimboSlotButton(state.Built, state.Selected, state.Layout,
                                                         SlotIdFor(CandySelectionMode::Mimbo, state.Built),
                                                         *state.SlotButtons, state.PreviewState));
        ++state.Built;
        // Only the builder's reference is let go. The row stays in the grid, and a null CurrentRow
        // tells the next pass to open a new one.
        if (++state.RowFill >= state.Layout.Columns) state.CurrentRow.reset();
    }
}

void CandySelectionView::StoreCompletedMimboWarmupState(std::unique_ptr<MimboWarmupState> state) {
    if (!state) return;
    // The cache shares the grid, the slot list and the playing preview. The rest of the state ends
    // with this function.
    modeCache.StoreState(CandySelectionMode::Mimbo, state->Grid, state->SlotButtons, state->PreviewState);
}

// Makes a button with separate up and down frames, each with a preview of its own, since an
// element hangs under one parent. Only the up preview of the chosen slot may play; the others hold
// still.
std::shared_ptr<Button> CandySelectionView::CreateMimboSlotButton(int32_t index, int32_t selected,
                                                                  const SkinSelectionLayout& layout,
                                                                  int32_t id, SlotButtonList& slots,
                                                                  MimboPreviewBuildState& previewState) {
    const bool chosen = index == selected;
    auto record = std::make_shared<SlotButtonData>();
    record->Index = index;
    record->UpFrame = MakeImage(FrameTexture, chosen ? SelectedUp : FrameUp);
    record->DownFrame = MakeImage(FrameTexture, chosen ? SelectedDown : FrameDown);
    record->SlotButton = std::make_shared<Button>();
    record->SlotButton->InitWithUpElementDownElementandID(record->UpFrame, record->DownFrame, id);
    record->SlotButton->delegate = delegate;

    // Index 0 uses the classic backend, whose still and playing forms are separate modes. The
    // other slots use one Xml mode, and `chosen` is passed on to say whether it plays.
    const MimboSlotPreviewMode upMode = index != 0 ? MimboSlotPreviewMode::Xml
                                        : chosen   ? MimboSlotPreviewMode::ClassicAnimated
                                                   : MimboSlotPreviewMode::ClassicStatic;
    record->UpPreview = CreateMimboPreview(index, upMode, chosen, previewState);
    record->UpFrame->AddChild(record->UpPreview);
    const MimboSlotPreviewMode downMode =
        index != 0 ? MimboSlotPreviewMode::Xml : MimboSlotPreviewMode::ClassicStatic;
    // The pressed frame's preview is always made still, so building it leaves the `previewState`
    // written for the up frame untouched.
    record->DownPreview = CreateMimboPreview(index, downMode, false, previewState);
    record->DownFrame->AddChild(record->DownPreview);

    SizeSlot(*record, layout);
    // The record goes into the list in index order. Relaying the grid depends on that order, and
    // choosing a monster later finds the slot through its record.
    slots.push_back(record);
    return record->SlotButton;
}

std::shared_ptr<BaseElement> CandySelectionView::CreateMimboPreview(int32_t index, MimboSlotPreviewMode mode,
                                                                    bool animate,
                                                                    MimboPreviewBuildState& previewState) {
    switch (mode) {
        case MimboSlotPreviewMode::ClassicStatic:
            return CreateClassicMimboPreview(false, previewState);
        case MimboSlotPreviewMode::ClassicAnimated:
            return CreateClassicMimboPreview(true, previewState);
        case MimboSlotPreviewMode::Xml:
            return CreateXmlMimboPreview(index, animate, previewState);
        default:
            throw std::out_of_range("previewMode");
    }
}

std::shared_ptr<BaseElement> CandySelectionView::CreateClassicMimboPreview(
    bool animated, MimboPreviewBuildState& previewState) {
    const MimboSlotPreviewLayout placement = MimboSlotPreviewLayout::Resolve(
        animated ? MimboSlotPreviewMode::ClassicAnimated : MimboSlotPreviewMode::ClassicStatic);
    auto backend = std::make_shared<OriginalTargetAnimationBackend>(false, false, false, false, false);
    std::shared_ptr<BaseElement> element = backend->Element();
    ConfigureMimboPreviewLayout(*element, placement.Scale, placement.VerticalOffset);
    backend->Initialize(nullptr);
    // Its parent's update never advances it; only the playing preview is updated, by the view.
    element->updateable = false;
    // Only a playing preview is reported back. The state holds the backend together with its
    // element, so both last as long as the preview plays.
    if (animated) previewState = {backend, element};
    return element;
}

std::shared_ptr<BaseElement> CandySelectionView::CreateXmlMimboPreview(int32_t index, bool animate,
                                                                       MimboPreviewBuildState& previewState) {
    const MimboSlotPreviewLayout placement = MimboSlotPreviewLayout::Resolve(MimboSlotPreviewMode::Xml);
    const MimboSkinDefinition& skin = MimboSkinRegistry::GetXmlSkinDefinition(index);
    std::shared_ptr<FlashXmlTargetAnimationBackend> backend;
    try {
        backend = std::make_shared<FlashXmlTargetAnimationBackend>(skin);
    } catch (const std::exception& ex) {
        // The slot stays, empty: the menu goes on, and a level with this skin logs the same fault.
        Log::Write(*Log::For("Content.Resources"), CandySelectionViewLog::PreviewUnavailable, skin.Id,
                   skin.AnimationXmlPath, ex.what());
        // The empty element takes the place of the preview, so the record and the frame stay
        // complete. `previewState` is left as it was, and so there is nothing for Update to play.
        auto empty = std::make_shared<BaseElement>();
        ConfigureMimboPreviewLayout(*empty, placement.Scale, placement.VerticalOffset);
        return empty;
    }
    std::shared_ptr<BaseElement> element = backend->Element();
    ConfigureMimboPreviewLayout(*element, placement.Scale, placement.VerticalOffset);
    backend->Initialize(nullptr);
    element->updateable = false;
    if (!animate) {
        PlayStaticXmlPreviewState(*backend, skin);
        // Moves the timeline just started to a fixed time. As the element is not updated
        // afterwards, it keeps that pose. With no current timeline there is nothing to seek.
        if (backend->CurrentTimelineId >= 0) backend->SeekCurrentTimeline(StaticPoseSeconds);
        return element;
    }
    previewState = {backend, element};
    // The idle variant is drawn from the view's own generator; `low` and `high` can both come up.
    backend->PlayRandomIdleVariant(
        [this](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); });
    return element;
}

// Centres the preview in its frame with one scale for both axes, so `yOffset` is measured from the
// frame's centre. A custom anchor left on the element is switched off first.
void CandySelectionView::ConfigureMimboPreviewLayout(BaseElement& element, float scale, float yOffset) {
    element.scaleX = element.scaleY = scale;
    element.hasCustomAnchor = false;
    element.customAnchorX = element.customAnchorY = 0;
    element.anchor = element.parentAnchor = Anchor::Center;
    element.x = 0;
    element.y = yOffset;
}

// ---- Choosing a monster

std::shared_ptr<SlotButtonData> CandySelectionView::FindSlotButtonData(int32_t index) const {
    // Searches the list of the shown tab only. A null result is allowed for: ReplaceUpPreview
    // ignores it.
    for (const auto& record : *currentSlots)
        if (record && record->Index == index) return record;
    return nullptr;
}

void CandySelectionView::SelectMimboSlot(int32_t index) {
    int32_t previous = -1;
    // The slot that was playing is recognised by its element, so this search has to come before
    // CleanupPreview, which forgets that element. Without a match `previous` stays -1 and no slot
    // is reset.
    if (animatedPreview.Element)
        for (const auto& record : *currentSlots)
            if (record && record->UpPreview == animatedPreview.Element) previous = record->Index;
    CleanupPreview();
    UpdateCandySlotButtons(index);
    // The old slot gets a still preview back. Choosing the same slot again skips this, since the
    // call below replaces its preview anyway. Going from slot 0 to slot 3, slot 0 becomes
    // ClassicStatic and slot 3 a playing Xml preview.
    if (previous >= 0 && previous != index)
        ReplaceUpPreview(FindSlotButtonData(previous),
                         previous == 0 ? MimboSlotPreviewMode::ClassicStatic : MimboSlotPreviewMode::Xml,
                         false);
    ReplaceUpPreview(FindSlotButtonData(index),
                     index == 0 ? MimboSlotPreviewMode::ClassicAnimated : MimboSlotPreviewMode::Xml, true);
}

void CandySelectionView::ReplaceUpPreview(const std::shared_ptr<SlotButtonData>& record,
                                          MimboSlotPreviewMode mode, bool animate) {
    if (!record || !record->UpFrame) return;
    if (record->UpPreview) record->UpFrame->RemoveChild(record->UpPreview.get());
    // The new preview reports into a local state, which is taken over only when it plays.
    // Otherwise resetting the old slot would overwrite the view's record of the playing one.
    MimboPreviewBuildState fresh;
    record->UpPreview = CreateMimboPreview(record->Index, mode, animate, fresh);
    record->UpFrame->AddChild(record->UpPreview);
    if (animate) animatedPreview = fresh;
}

void CandySelectionView::CleanupPreview() {
    // Detaches the element from whatever parent it has now, then drops the view's references to
    // the element and its backend.
    if (animatedPreview.Element)
        if (BaseElement* parent = animatedPreview.Element->parent)
            parent->RemoveChild(animatedPreview.Element.get());
    animatedPreview = {};
}

// Runs once per frame. The scroll bar is placed each time because a drag moves the content without
// telling the view. The playing preview is advanced by hand because its `updateable` flag is off,
// and it stands still while another tab is shown.
void CandySelectionView::Update(float delta) {
    WarmMimboGridIncrementally();
    PlaceScrollBar();
    if (CurrentMode == CandySelectionMode::Mimbo && animatedPreview.Element)
        animatedPreview.Element->Update(delta);
}

}  // namespace corvx

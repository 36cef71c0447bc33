// View 5 in the vantrel look: a wide strip of large boxes gliding past one another, the box in the middle
// lit up, the floor brightening under a box at rest, and the butterfly over the caged pack.
#include <algorithm>
#include <cmath>

#include "content/PackConfig.h"
#include "core/FrameworkTypes.h"
#include "core/LayoutMath.h"
#include "core/ParsingHelpers.h"
#include "core/ProcessSlots.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuLayout.h"
#include "menus/MenuParts.h"
#include "menus/PackSelectionView.h"
#include "menus/VantrelButterfly.h"
#include "platform/PlatformServices.h"
#include "save/Preferences.h"
#include "screens/ViewController.h"
#include "visual/Button.h"
#include "visual/FittedGroup.h"
#include "visual/HBox.h"
#include "visual/Image.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"

namespace corvx {

using MenuParts::Localized;

namespace {

constexpr const char* BoxAtlas = "menu_pack_selection_vtl";
constexpr int32_t FloorHighlightQuad = 0;
constexpr int32_t BoxQuad = 1;
constexpr int32_t SelectedBoxQuad = 2;
// Pictures take the eight quads 5 to 12, right before StarQuad, so VantrelPackPicture must stay
// within 0 to 7.
constexpr int32_t FirstPictureQuad = 5;
constexpr int32_t StarQuad = 13;
constexpr int32_t PerfectQuad = 14;
constexpr int32_t CageQuad = 17;
constexpr int32_t ButterflyBodyQuad = 18;
constexpr int32_t FloorQuad = 21;
constexpr float BoxFrame = 937;
constexpr float BoxSquare = 937.5f;
// Smaller than BoxSquare, so neighbouring boxes overlap by 937.5 - 851.5625 = 85.9375 art units.
constexpr float BoxStep = 851.5625f;
// Measured down from the centre of the box frame. Half the frame is 468.5, so the hint's centre
// sits about 64 units below the frame's bottom edge.
constexpr float HintY = 532.8125f;
const RGBAColor SelectedColour{0.6745098f, 0.33333334f, 0.050980393f, 1};
const RGBAColor IdleColour{0.21176471f, 0.39215687f, 0.6627451f, 1};

// Process-wide: once the player has touched the butterfly it sits on the cage for the rest of the run.
bool butterflyUntouched = true;
// The lambda puts the flag back to its starting value when the process state is reset, so a later
// run in the same process gets a flying butterfly again.
[[maybe_unused]] const bool slotsRegistered = ProcessSlots::Register(
    "VantrelButterflyTouched", ProcessSlots::Phase::State, [] { butterflyUntouched = true; });

int RoundEven(float value) {
    return static_cast<int>(std::nearbyint(value));
}

// A name the box does not have is skipped, so the update loop can treat open, locked and
// coming-soon boxes alike.
void SetColour(BaseElement& root, const char* name, RGBAColor colour) {
    if (const auto found = root.GetChildWithName(name)) found->color = colour;
}

}  // namespace

// Middle of the drawn part of the box within its untrimmed frame. The strip centres boxes on this
// point, not on the middle of the frame.
Vector PackSelectionView::VantrelBoxArtCenter() {
    const Vector offset = Image::GetQuadOffset(BoxAtlas, BoxQuad);
    const Vector size = Image::GetQuadSize(BoxAtlas, BoxQuad);
    return {offset.X + size.X / 2, offset.Y + size.Y / 2};
}

// A configured picture outside 0 to 7 falls back to the pack index: pack 9 with picture -1 gives 9
// % 8 = 1, which is quad 6.
int32_t PackSelectionView::VantrelPackPicture(int32_t pack) {
    const int32_t picture = PackConfig::GetVtlPackPicture(pack);
    return picture >= 0 && picture <= 7 ? picture : pack % 8;
}

// Layers keep their untrimmed frame and share one top-left corner, so they line up without offsets
// of their own. The name is the key by which UpdateVantrelPackSelect recolours them.
std::shared_ptr<Image> PackSelectionView::CreateVantrelBoxLayer(int32_t quad, const std::string& name) {
    auto layer = MenuParts::MakeUntrimmed(BoxAtlas, quad);
    layer->anchor = layer->parentAnchor = Anchor::TopLeft;
    layer->name = name;
    return layer;
}

// Once one pack is flagged for the bamboo gate, only flagged packs are caged; with no flags the
// last pack is. The coming-soon index, equal to the pack count, fails both tests.
bool PackSelectionView::IsVantrelCagedPack(int32_t pack) {
    const int32_t packs = PackConfig::PackCount();
    if (PackConfig::AnyPackUsesBambooGate())
        return pack >= 0 && pack < packs && PackConfig::GetUseBambooGate(pack);
    return pack == packs - 1;
}

// Searches from the end, so with several caged packs the highest index gets the butterfly. -1
// means there is none, and AddVantrelButterfly then stops.
int32_t PackSelectionView::VantrelButterflyPack() {
    for (int32_t pack = PackConfig::PackCount() - 1; pack >= 0; --pack)
        if (IsVantrelCagedPack(pack)) return pack;
    return -1;
}

std::shared_ptr<Image> PackSelectionView::CreateVantrelLock(int32_t pack) {
    auto lock = IsVantrelCagedPack(pack) ? MenuParts::MakeUntrimmed(BoxAtlas, CageQuad)
                                         : MenuParts::MakeUntrimmed("menu_lock_vtl", 0);
    lock->anchor = lock->parentAnchor = Anchor::TopLeft;
    return lock;
}

std::shared_ptr<BaseElement> PackSelectionView::CreateVantrelTextWithStar(const std::string& text) {
    auto row = std::make_shared<HBox>(0, Anchor::VCenter, 78);
    auto label = Text::CreateWithFontandString("big_font", text);
    // The full width is kept because the pivot needs it, while the stored width shrinks along with
    // the scale. A label 201 wide gets pivot -100 and width 140 (140.7 cut down).
    const int w = label->width;
    label->scaleX = label->scaleY = 0.7f;
    label->rotationCenterX = static_cast<float>(-(w / 2));
    label->width = static_cast<int>(static_cast<float>(w) * 0.7f);
    row->AddChild(label);
    row->AddChild(MenuParts::MakeImage(BoxAtlas, StarQuad));
    return row;
}

// Scroll points are added as -i * step. Turning the sign gives the view's left edge in content
// coordinates, the same terms as GetScroll().X, so either can feed the butterfly's scrollOffset. A
// missing strip or an index out of range gives 0.
float PackSelectionView::VantrelViewLeftAt(int32_t index) const {
    if (!packStrip || index < 0 || index >= packStrip->scrollPointsCount) return 0;
    return -packStrip->scrollPoints[static_cast<size_t>(index)].X;
}

// Builds one box of the strip. The outer element is sized in screen units; everything inside the
// frame uses unscaled art units. An index at or past the pack count makes the coming-soon box,
// which has no button, picture or lock.
std::shared_ptr<TouchBaseElement> PackSelectionView::CreateVantrelPackElement(const MenuViewKit& kit,
                                                                              int32_t pack, float boxSize,
                                                                              float scale, float hintRoom) {
    const int32_t packs = PackConfig::PackCount();
    const bool comingSoon = pack >= packs;
    const int32_t slot = PackConfig::GetSaveSlot(pack);
    // Must run before the state is read below, or a pack it opens would still be drawn with its
    // old state.
    MenuParts::OpenPackWithEnoughStars(pack, packs, slot);
    const UNLOCKEDSTATE state =
        comingSoon ? UNLOCKEDSTATE::UNLOCKED : Preferences::GetUnlockedForPackLevel(slot, pack, 0);

    auto element = std::make_shared<TouchBaseElement>();
    element->delegate = kit.delegate;
    element->buttonId = comingSoon ? MenuButtonId::None : MenuButtonId::ForPack(pack);
    element->width = element->height = RoundEven(boxSize);
    // The left part overlaps the previous box: it takes no touches.
    element->dx = 109.375f * scale;
    // Takes off the width that dx skips, so the right edge of the touch area stays put. The
    // 109.375 units cover the whole 85.9375 overlap with the previous box.
    element->dw = -109.375f * scale;

    // The only place where the scale is applied, so children of the frame must not multiply by it
    // again.
    auto frame = std::make_shared<BaseElement>();
    frame->width = frame->height = static_cast<int>(BoxFrame);
    frame->scaleX = frame->scaleY = scale;
    frame->anchor = frame->parentAnchor = Anchor::Center;
    element->AddChild(frame);
    auto box = std::make_shared<BaseElement>();
    box->name = "boxContainer";
    box->width = box->height = static_cast<int>(BoxFrame);
    box->anchor = box->parentAnchor = Anchor::TopLeft;
    frame->AddChild(box);

    // Both looks are present in each box, one over the other; UpdateVantrelPackSelect cross-fades
    // them by distance from the middle.
    box->AddChild(CreateVantrelBoxLayer(BoxQuad, "box"));
    box->AddChild(CreateVantrelBoxLayer(SelectedBoxQuad, "boxSelected"));
    if (!comingSoon) {
        auto picture = CreateVantrelBoxLayer(FirstPictureQuad + VantrelPackPicture(pack), "boxPic");
        picture->color = IdleColour;
        picture->fullColorTint = true;
        box->AddChild(picture);
    }

    auto title = Text::CreateWithFontandString(
        "big_font",
        comingSoon ? Localized("BOX_SOON_LABEL") : PackConfig::GetPackTitle(pack, false).value_or(""));
    title->align = Text::ALIGN_CENTER;
    title->SetStringandWidth(title->text, -1);
    // The tightest of three limits wins: a title 1000 wide and 100 high gives 0.625, 4.0625 and
    // 0.75, so 0.625. The inner max keeps an empty title from dividing by zero.
    const float titleScale = std::min({625.0f / std::max(static_cast<float>(title->width), 1.0f),
                                       406.25f / std::max(static_cast<float>(title->height), 1.0f), 0.75f});
    title->scaleX = title->scaleY = titleScale;
    // Moves the pivot to the top edge, to match the TopCenter anchor: a title that is scaled down
    // more still starts at the same height.
    title->rotationCenterY = -static_cast<float>(title->height) / 2;
    title->anchor = Anchor::TopCenter;
    title->parentAnchor = Anchor::TopLeft;
    title->x = 578.125f;
    title->y = comingSoon ? 343.75f : 203.125f;
    box->AddChild(title);

    // A freshly opened pack still gets its lock, with a fade attached as timeline 0. The timeline
    // is not started here.
    if (!comingSoon && state == UNLOCKEDSTATE::JUSTUNLOCKED) {
        auto lock = CreateVantrelLock(pack);
        lock->name = "lockHideMe";
        lock->AddTimelinewithID(MenuParts::LockFade(), 0);
        box->AddChild(lock);
    }
    if (!comingSoon && state == UNLOCKEDSTATE::LOCKED) {
        const int32_t needed = PackConfig::GetUnlockStars(pack);
        auto lock = CreateVantrelLock(pack);
        box->AddChild(lock);
        // The cage carries no star count; for a caged pack the number appears only in the hint.
        if (!IsVantrelCagedPack(pack)) {
            auto stars = CreateVantrelTextWithStar(std::to_string(needed));
            stars->anchor = stars->parentAnchor = Anchor::Center;
            stars->x = 25;
            stars->y = 156.25f;
            lock->AddChild(stars);
        }
        auto hint = Text::CreateWithFontandString("small_font", "");
        hint->name = "hintText";
        hint->align = Text::ALIGN_CENTER;
        const std::string hintText =
            ParsingHelpers::ReplaceAll(Localized("UNLOCK_HINT"), "%d", std::to_string(needed));
        hint->SetStringandWidth(hintText, 625);
        // Too tall for the room above the floor line: wrap again at double width to get fewer
        // lines.
        if (static_cast<float>(hint->height) / 2 > hintRoom) hint->SetStringandWidth(hintText, 1250);
        hint->anchor = hint->parentAnchor = Anchor::Center;
        hint->x = 125;
        // Lifts the hint by what still does not fit. With a height of 100 and a room of 40, 50 -
        // 40 = 10, so y becomes 522.8125.
        hint->y = HintY - std::max(static_cast<float>(hint->height) / 2 - hintRoom, 0.0f);
        // Starts invisible; the update fades it in as its box nears the middle.
        hint->color = RGBAColor{0, 0, 0, 0};
        // Added to the frame rather than the box, so the bounce timeline on the box does not move
        // the hint.
        frame->AddChild(hint);
    }
    if (!comingSoon && Preferences::IsPackPerfect(slot, pack))
        box->AddChild(CreateVantrelBoxLayer(PerfectQuad, "perfect"));
    box->AddTimelinewithID(MenuParts::BoxBounce(), 0);
    return element;
}

// Builds the whole view back to front: backdrop, floor, strip, star total, arrows, back button.
// The strip, its scroll points and packElements must be filled before the butterfly is added,
// since that step reads all three.
std::shared_ptr<PackSelectionView> PackSelectionView::CreateVantrelPackSelect(const MenuViewKit& kit) {
    auto view = std::make_shared<PackSelectionView>();
    view->vantrel = true;
    view->stripDelegate = kit.stripDelegate;
    const Rectangle vb = FrameworkTypes::VisibleBounds();
    const float cs = ContentFit::Scale();
    const Rectangle fb = ViewController::FittedBoxAt(cs);
    view->backdrop = MenuBackdrop::CreateBackgroundWithLogowithShadow(false, false, MenuViewId::PackSelection,
                                                                      nullptr, kit.delegate);
    const auto& root = view->backdrop.Root;
    // Height of the boxes' middle, measured from the top of the visible area. With vb.y 0, fb.y 40
    // and cs 0.5 it is 40 + 280 = 320.
    const float stripLine = (fb.y - vb.y) + 560 * cs;

    // The floor and its highlight, on the design box's bottom edge.
    auto floor = std::make_shared<FittedGroup>();
    floor->anchor = floor->parentAnchor = Anchor::TopLeft;
    // Bottom of the visible area in the floor group's own unscaled units: vb.y 0, vb.h 800, fb.y
    // 40 and cs 0.5 give 760 / 0.5 = 1520.
    const float visibleBottom = (vb.y + vb.h - fb.y) / cs;
    for (const int32_t quad : {FloorQuad, FloorHighlightQuad}) {
        auto picture = MenuParts::MakeImage(BoxAtlas, quad);
        picture->anchor = picture->parentAnchor = Anchor::TopLeft;
        // The floor's offset serves both quads on purpose of alignment: they get the same
        // position, and separate offsets would shift the highlight against the floor.
        const Vector offset = Image::GetQuadOffset(BoxAtlas, FloorQuad);
        picture->x = 1397 - offset.X;
        picture->y = visibleBottom - 22 - offset.Y;
        floor->AddChild(picture);
        if (quad == FloorHighlightQuad) view->vantrelFloorHighlight = picture;
    }
    root->AddChild(floor);
    ViewController::PlaceFittedGroup(floor, cs);

    const int32_t packs = PackConfig::PackCount();
    const int32_t boxes = packs + (PackConfig::GetComingSoonPackIndex() >= 0 ? 1 : 0);
    const float boxSize = BoxSquare * cs;
    const float step = BoxStep * cs;
    const Vector art = VantrelBoxArtCenter();
    // Puts the art centre of box 0 in the middle of the view when the scroll is 0.
    const float x0 = vb.w / 2 - art.X * cs;
    // Vertical centre of the elements. 468.75 is half of BoxSquare, so the art's centre, not the
    // square's, lands on stripLine.
    const float centreLine = stripLine - (art.Y - 468.75f) * cs;

    auto content = std::make_shared<BaseElement>();
    // One view width plus a step for each further box lets the last box reach the middle too. Five
    // boxes at step 851.5625 in a 1920 view need 5326.25, rounded up to 5327.
    content->width = static_cast<int>(std::ceil(static_cast<float>(boxes - 1) * step + vb.w));
    content->height = static_cast<int>(vb.h);
    auto strip = std::make_shared<ScrollableContainer>();
    strip->InitWithWidthHeightContainer(vb.w, vb.h, content);
    strip->flingSpeed = FrameworkTypes::RTD(5);
    strip->bounceHorizontally = true;
    strip->resetScrollOnShow = false;
    strip->childTouchDownStopsScroll = strip->childTouchMoveStopsScroll = strip->childTouchUpStopsScroll =
        true;
    strip->delegate = kit.stripDelegate;
    view->packStrip = strip;

    const std::shared_ptr<BaseElement> backdrop = view->backdrop.Backdrop;
    const float floorLine =
        vb.h - (backdrop ? static_cast<float>(backdrop->height) * 0.12037037f * backdrop->scaleY : 0);
    // Art units from the hint's centre down to the floor line, less a margin of 8. For floorLine
    // 700, centreLine 350 and cs 0.5: (700 - 616.40625) / 0.5 - 8 = 159.1875.
    const float hintRoom = (floorLine - (HintY * cs + centreLine)) / cs - 8;
    auto& packElements = view->packElements;
    // Holds at least packs + 1 entries even without a coming-soon box. The spare entry stays null,
    // so readers must test for null.
    packElements.assign(static_cast<size_t>(std::max(boxes, packs + 1)), nullptr);
    for (int32_t i = 0; i < boxes; ++i) {
        auto element = view->CreateVantrelPackElement(kit, i, boxSize, cs, hintRoom);
        packElements[static_cast<size_t>(i)] = element;
        element->anchor = element->parentAnchor = Anchor::CenterLeft;
        element->x = x0 + static_cast<float>(i) * step;
        element->y = centreLine - vb.h / 2;
        content->AddChild(element);
        // Point i cancels the i * step in the element's x, which brings box i to the middle.
        strip->AddScrollPoint(-static_cast<float>(i) * step, 0);
    }
    // Added to the content after the boxes, so it scrolls with them and is a later child than the
    // cage.
    view->AddVantrelButterfly(*content, vb, cs, boxSize);
    root->AddChild(strip);

    auto counter = CreateVantrelTextWithStar(ParsingHelpers::ReplaceAll(Localized("TOTAL_STARS"), "%d", "") +
                                             std::to_string(Preferences::GetTotalStars()));
    counter->name = "text";
    counter->anchor = counter->parentAnchor = Anchor::TopRight;
    MenuChrome::PlaceStarTotal(counter.get());
    root->AddChild(counter);

    const float arrowWidth = Image::GetQuadSize("menu_pack_ui", 6).X;
    auto& packPrevious = view->packPrevious;
    packPrevious =
        kit.CreateButton2WithImageQuad1Quad2IDDelegate("menu_pack_ui", 6, 7, MenuButtonId::PackPrevious);
    packPrevious->anchor = Anchor::CenterRight;
    packPrevious->parentAnchor = Anchor::CenterLeft;
    packPrevious->y = stripLine - vb.h / 2;
    // The edge passed is the arrow's inner one: its scaled width plus a gap of 10 from the side of
    // the view. The next arrow mirrors this from the right.
    MenuChrome::PlacePackEdge(*packPrevious, arrowWidth * cs + 10, cs, false, false);
    root->AddChild(packPrevious);
    auto& packNext = view->packNext;
    packNext = kit.CreateButton2WithImageQuad1Quad2IDDelegate("menu_pack_ui", 6, 7, MenuButtonId::PackNext);
    packNext->anchor = packNext->parentAnchor = Anchor::CenterLeft;
    packNext->y = stripLine - vb.h / 2;
    MenuChrome::PlacePackEdge(*packNext, vb.w - arrowWidth * cs - 10, cs, true, false);
    root->AddChild(packNext);

    view->AddChild(root);
    // Remembers the view rect this layout was made for; the positions above are computed once and
    // do not follow a later change.
    view->packViewBuiltFor = ScreenPresentation::Current().ViewRect;
    view->AddBackButton(kit, MenuButtonId::PackSelectBack);
    return view;
}

// Derives colours and the butterfly's offset from the current scroll alone, so it can be called at
// any time and must be called again after the strip moves.
void PackSelectionView::UpdateVantrelPackSelect() {
    if (!packStrip || packStrip->scrollPointsCount <= 0) return;
    const float scroll = packStrip->GetScroll().X;
    if (vantrelButterfly) vantrelButterfly->scrollOffset = scroll;
    const auto& points = packStrip->scrollPoints;
    // The gap between points is negative here, which the abs below absorbs. A single point has no
    // gap, and 1 avoids a division by zero.
    const float distance = packStrip->scrollPointsCount >= 2 ? points[1].X - points[0].X : 1;
    float mostSelected = 0;
    for (int32_t i = 0; i < packStrip->scrollPointsCount; ++i) {
        if (static_cast<size_t>(i) >= packElements.size() || !packElements[static_cast<size_t>(i)]) continue;
        BaseElement& element = *packElements[static_cast<size_t>(i)];
        // Distance from the middle in steps, capped at 1. At step 800 and scroll 200, box 0 gets
        // 0.25, box 1 gets 0.75 and box 2 gets 1.
        const float far = std::min(std::abs((scroll + points[static_cast<size_t>(i)].X) / distance), 1.0f);
        const float sel = 1 - far;
        mostSelected = std::max(mostSelected, sel);
        SetColour(element, "box", {far, far, far, far});
        SetColour(element, "boxSelected", {sel, sel, sel, sel});
        SetColour(element, "hintText", {sel, sel, sel, sel});
        SetColour(element, "boxPic",
                  {IdleColour.r + (SelectedColour.r - IdleColour.r) * sel,
                   IdleColour.g + (SelectedColour.g - IdleColour.g) * sel,
                   IdleColour.b + (SelectedColour.b - IdleColour.b) * sel, 1});
    }
    // Dark while the strip is halfway between two boxes (0.5 gives 0), half lit at 0.75 and full
    // when a box is at rest in the middle.
    const float v = std::max(2 * mostSelected - 1, 0.0f);
    if (vantrelFloorHighlight) vantrelFloorHighlight->color = {v, v, v, v};
}

void PackSelectionView::AddVantrelButterfly(BaseElement& content, const Rectangle& vb, float cs,
                                            float boxSize) {
    // Cleared first, so each early return below leaves the view without a butterfly.
    vantrelButterfly.reset();
    const int32_t pack = VantrelButterflyPack();
    if (pack < 0 || static_cast<size_t>(pack) >= packElements.size() ||
        !packElements[static_cast<size_t>(pack)])
        return;
    // Only a locked pack still has its cage to land on.
    if (Preferences::GetUnlockedForPackLevel(PackConfig::GetSaveSlot(pack), pack, 0) != UNLOCKEDSTATE::LOCKED)
        return;
    const BaseElement& element = *packElements[static_cast<size_t>(pack)];
    // The element is anchored to the vertical middle, so its y is turned back into a top edge in
    // content coordinates, which the landing point needs.
    const float top = vb.h / 2 + element.y - boxSize / 2;
    const Vector bodyOffset = Image::GetQuadOffset(BoxAtlas, ButterflyBodyQuad);
    const Vector bodySize = Image::GetQuadSize(BoxAtlas, ButterflyBodyQuad);
    auto butterfly = std::make_shared<VantrelButterfly>(cs);
    butterfly->screenSize = {vb.w, vb.h};
    butterfly->landingPoint = {element.x + (bodyOffset.X + bodySize.X / 2 + 15.625f) * cs,
                               top + (bodyOffset.Y + bodySize.Y / 2) * cs};
    // The remembered box may lie past the end of the strip: box 7 with five scroll points becomes
    // 4.
    const int32_t selected = std::min(Preferences::GetLastBox(), packStrip->scrollPointsCount - 1);
    butterfly->scrollOffset = VantrelViewLeftAt(selected);
    butterfly->SetViewRect(butterfly->scrollOffset);
    if (selected != pack && butterflyUntouched) {
        // Starts one scaled body width left of the visible area, so it flies in from outside. On
        // its own pack, or once touched, it is already sitting on the landing point.
        butterfly->x = butterfly->scrollOffset - static_cast<float>(butterfly->width) * cs;
        butterfly->y = vb.h / 3;
    } else {
        butterfly->SetFlyingMode(VantrelButterfly::Landed);
        butterfly->x = butterfly->landingPoint.X;
        butterfly->y = butterfly->landingPoint.Y;
    }
    // The view owns the butterfly through its strip: the butterfly holds the view weakly.
    std::weak_ptr<PackSelectionView> weakView = SharedAs<PackSelectionView>();
    // The flag is set before the view is looked up, so the touch counts even if the view is gone.
    butterfly->onTouched = [weakView, pack] {
        butterflyUntouched = false;
        const auto view = weakView.lock();
        if (!view) return;
        if (view->vantrelButterfly) view->vantrelButterfly->SetFlyingMode(VantrelButterfly::Landing);
        view->MoveStripTo(pack, 1.8f);
    };
    butterfly->onGone = [weakView] {
        if (const auto view = weakView.lock()) view->vantrelButterfly.reset();
    };
    content.AddChild(butterfly);
    vantrelButterfly = butterfly;
}

// Does nothing once the butterfly has been touched. Until then it gets the view position of the
// target pack, and lands only when that pack is its own.
void PackSelectionView::SteerVantrelButterfly(int32_t pack) {
    if (!vantrelButterfly || !butterflyUntouched || !packStrip || pack >= packStrip->scrollPointsCount)
        return;
    vantrelButterfly->SetViewRect(VantrelViewLeftAt(pack));
    vantrelButterfly->SetFlyingMode(pack == VantrelButterflyPack() ? VantrelButterfly::Landing
                                                                   : VantrelButterfly::Transition);
}

bool PackSelectionView::VantrelButterflyUntouched() {
    return butterflyUntouched;
}

}  // namespace corvx

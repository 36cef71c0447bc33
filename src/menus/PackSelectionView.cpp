// View 5: the pack strip. Boxes scroll one by one past a middle slot; a locked pack shows its lock and
// the stars it needs, a pack that opened since the last visit fades its lock when the strip first
// settles on it, and a pack list that ends with a pack without levels ends the strip with the
// coming-soon box. The box the strip heads for is remembered in the preferences.
#include "menus/PackSelectionView.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "content/ResourceMgr.h"
#include "core/LanguageHelper.h"
#include "core/LayoutMath.h"
#include "core/ParsingHelpers.h"
#include "core/ScreenPresentation.h"
#include "graphics/DrawHelper.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuLayout.h"
#include "menus/MenuParts.h"
#include "menus/PopUpMenu.h"
#include "menus/VantrelButterfly.h"
#include "platform/PlatformServices.h"
#include "presentation/MenuTheme.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "save/StarTotals.h"
#include "screens/ViewController.h"
#include "visual/Button.h"
#include "visual/HBox.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

using MenuParts::Localized;
using MenuParts::MakeUntrimmed;

// A quad at its own size, for pictures placed by their own anchor (badge, ribbon, counter star).
std::shared_ptr<Image> MakePlain(const std::string& texture, int32_t quad) {
    auto image = std::make_shared<Image>();
    image->InitWithTexture(ResourceLookup::GetTexture(texture));
    image->SetDrawQuad(quad);
    return image;
}

// In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
// Sizes of boxes, slots and spacer all pass through here, so they round alike.
int RoundEven(float value) {
    return static_cast<int>(std::nearbyint(value));
}

// The pack's picture, pack 0's when its quad is not in its atlas.
std::pair<std::string, int32_t> BoxPicture(const PackBoxLook& look, const PackBoxLook& first) {
    // Only the wanted quad is checked against its atlas. The fallback is returned as it is, so
    // pack 0 has to name a quad that exists.
    const auto atlas = ResourceLookup::GetTexture(look.Atlas);
    if (look.Quad >= 0 && look.Quad < static_cast<int32_t>(atlas->quads.size()))
        return {look.Atlas, look.Quad};
    return {first.Atlas, first.Quad};
}

// The atlas's untrimmed size, its pixel size when it has none.
Vector FullSize(const Texture2D& atlas) {
    if (MathHelper::VectEqual(atlas.preCutSize, MathHelper::VectUndefined))
        return {static_cast<float>(atlas.width), static_cast<float>(atlas.height)};
    return atlas.preCutSize;
}

// A locked box: the lock with the stars it needs on the picture, and the hint below the box.
void AddPackLock(BaseElement& element, Image& picture, int32_t needed, const PackStripLayout& layout) {
    // The lock and its star count hang on the picture and inherit its scale. The hint hangs on the
    // unscaled element instead, which is why layout.Scale is multiplied into its offset and its
    // size by hand.
    auto lock = MakeUntrimmed("menu_pack_ui", 2);
    lock->anchor = lock->parentAnchor = Anchor::TopLeft;
    picture.AddChild(lock);
    auto stars = MenuButtonFactory::CreateTextWithStar(std::to_string(needed));
    stars->anchor = stars->parentAnchor = Anchor::Center;
    stars->y = 110;
    lock->AddChild(stars);
    auto hint = Text::CreateWithFontandString("small_font", "");
    hint->align = Text::ALIGN_CENTER;
    hint->anchor = Anchor::TopCenter;
    hint->parentAnchor = Anchor::BottomCenter;
    hint->SetStringandWidth(
        ParsingHelpers::ReplaceAll(Localized("UNLOCK_HINT"), "%d", std::to_string(needed)), 600);
    hint->y = -60 * layout.Scale;
    hint->scaleX = hint->scaleY = 0.7f * layout.Scale;
    // This moves the pivot from the text's middle to its top edge, so shrinking does not pull the
    // hint away from the box. It depends on the height and therefore has to follow
    // SetStringandWidth.
    hint->rotationCenterY = -static_cast<float>(hint->height) / 2;
    hint->name = "unlockHint";
    element.AddChild(hint);
}

// The hole behind an open box, with the monster sitting in it.
std::shared_ptr<BaseElement> MonsterSlotFor(const PackStripLayout& layout, const PackBoxLook& look,
                                            const std::shared_ptr<ScrollableContainer>& strip, float y) {
    auto monsterSlot = MonsterSlot::Create(layout, look.HoleColor, strip);
    monsterSlot->anchor = monsterSlot->parentAnchor = Anchor::TopLeft;
    monsterSlot->y = y;
    auto monster = MakeUntrimmed("menu_pack_ui", 1);
    monster->anchor = Anchor::CenterLeft;
    // Without a parent anchor the position is not taken from the slot: x and y are computed from
    // the strip's place on the screen. The monster so stays where it is while its box scrolls
    // past, and MonsterSlot::Draw decides how much of it shows.
    monster->parentAnchor = Anchor::None;
    monster->scaleX = monster->scaleY = layout.Scale;
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    // Scaling happens about the middle, which moves the visible left edge inwards; the last term
    // takes that back. A 400 wide monster at scale 0.5 would appear 100 too far right, and 400 *
    // 0.5 * 0.5 = 100 is subtracted.
    monster->x = strip->x + layout.BoxWidth - layout.PackOffset() -
                 static_cast<float>(monster->width) * (1 - layout.Scale) * 0.5f;
    monster->y = strip->y + visible.h * 0.5f;
    monsterSlot->AddChild(monster);
    return monsterSlot;
}

void AddPerfectBadge(Image& picture) {
    auto badge = MakePlain("menu_pack_ui", 8);
    badge->anchor = badge->parentAnchor = Anchor::BottomLeft;
    badge->x = 100;
    badge->y = -100;
    picture.AddChild(badge);
}

// The lock of a pack that opened since the last visit; it fades and grows when the strip settles there.
void AddFadingLock(Image& picture) {
    auto lock = MakeUntrimmed("menu_pack_ui", 2);
    // SettleOn finds the lock by this name and plays timeline 0 on it, so name and timeline number
    // must stay in step with that method.
    lock->name = "lockHideMe";
    lock->anchor = lock->parentAnchor = Anchor::TopLeft;
    lock->AddTimelinewithID(MenuParts::LockFade(), 0);
    picture.AddChild(lock);
}

void AddPackRibbon(Image& picture, const std::string& labelKey) {
    auto ribbon = MakePlain("menu_pack_ui", 9);
    ribbon->anchor = ribbon->parentAnchor = Anchor::BottomRight;
    ribbon->x = ribbon->y = -90;
    auto label = Text::CreateWithFontandString("big_font", Localized(labelKey));
    label->scaleX = label->scaleY = 0.35f;
    label->anchor = label->parentAnchor = Anchor::Center;
    label->rotation = -16;
    ribbon->AddChild(label);
    picture.AddChild(ribbon);
}

// Every level of the pack won: its ribbon has nothing more to announce.
bool PackFinished(int32_t slot, int32_t pack) {
    // A level counts as won once its stored score is above 0, and the first one without a score
    // ends the search. An index outside the pack list yields 0 levels and is reported as not
    // finished.
    const int32_t levels = PackConfig::GetLevelCount(pack);
    for (int32_t level = 0; level < levels; ++level)
        if (Preferences::GetBoxIntForKey(slot, Preferences::GetPackLevelKey("SCORE_", pack, level)) <= 0)
            return false;
    return levels > 0;
}

// How far right of the picture's middle the box window (and the front around it) is centred.
float WindowCentreOffset(const Image& picture) {
    const auto ui = ResourceLookup::GetTexture("menu_pack_ui");
    if (ui->quads.empty()) return 0;
    // Half the picture's width is taken from the middle of quad 0. With the quad at offset 100,
    // 300 wide, in a picture of 600, this gives 100 + 150 - 300 = -50, so the title moves 50 to
    // the left. An atlas without quads leaves it centred.
    return ui->QuadOffsetAt(0).X + ui->QuadRectAt(0).w * 0.5f - static_cast<float>(picture.width) * 0.5f;
}

void AddPackTitle(Image& picture, const std::string& title, bool comingSoon) {
    auto titleText = Text::CreateWithFontandString("big_font", "");
    titleText->x = WindowCentreOffset(picture);
    titleText->align = Text::ALIGN_CENTER;
    titleText->SetStringandWidth(title, comingSoon ? 656 : -1);
    titleText->anchor = titleText->parentAnchor = Anchor::TopCenter;
    titleText->scaleX = titleText->scaleY = 0.75f;
    // German and English titles start out slightly narrower; the fitting below works from
    // whichever horizontal scale is set here, so this has to come first.
    const Language language = LanguageHelper::CurrentLanguage;
    if (language == Language::LANGDE || language == Language::LANGEN) titleText->scaleX = 0.7f;
    // A longer title is narrowed to fit across the box front, down to 0.6.
    constexpr float SideMargin = 55;
    const float room = static_cast<float>(picture.width) - 2 * SideMargin;
    // Only scaleX changes, the letters keep their height. With a picture of 700 the room is 590: a
    // title of 900 at 0.75 would take 675 and is narrowed to about 0.656, while one of 1000 stops
    // at 0.6 and takes 600. The result can't be wider than before, since this branch needs a title
    // that exceeds the room.
    if (titleText->width > 0 && room > 0 && static_cast<float>(titleText->width) * titleText->scaleX > room)
        titleText->scaleX = std::max(0.6f, room / static_cast<float>(titleText->width));
    titleText->y = 140;
    titleText->name = "packTitle";
    picture.AddChild(titleText);
}

// The squash and stretch of a box the strip settles on.
}  // namespace

// Works out how many whole boxes fit side by side once 200 units are set aside. A window of 1920
// with boxes of 600 gives 1720 / 600, cut to 2 columns; a window of 700 gives 0, raised to 1. A
// box width of 0 skips the division and keeps 3. The gap is negative, so neighbouring boxes
// overlap, by 10 at scale 0.5.
PackStripLayout PackStripLayout::For(float visibleWidth, float scale, float unscaledBoxWidth) {
    PackStripLayout layout;
    layout.Scale = scale;
    layout.BoxWidth = unscaledBoxWidth * scale;
    int32_t columns = 3;
    if (layout.BoxWidth > 0) columns = static_cast<int32_t>((visibleWidth - 200) / layout.BoxWidth);
    layout.Columns = std::clamp(columns, 1, 3);
    layout.Gap = -20 * scale;
    return layout;
}

// Gathers what the strip needs to draw one pack. An index outside the list returns the default
// look instead of failing, and a missing title or label becomes an empty string, which callers
// read as "nothing to show".
PackBoxLook PackBoxLook::For(int32_t pack) {
    PackBoxLook look;
    const auto& packs = PackConfig::Packs();
    if (pack < 0 || pack >= static_cast<int32_t>(packs.size())) return look;
    const PackDefinition& definition = packs[static_cast<size_t>(pack)];
    look.Atlas = definition.PackSpritesheet;
    look.Quad = definition.PackQuadIndex;
    look.Title = PackConfig::GetPackTitle(pack, true).value_or("");
    look.LabelKey = PackConfig::GetBoxLabelText(pack).value_or("");
    look.HoleColor = PackConfig::GetBoxHoleBgColor(pack);
    return look;
}

// ---- Monster slot

std::shared_ptr<MonsterSlot> MonsterSlot::Create(const PackStripLayout& layout, RGBAColor holeColor,
                                                 const std::shared_ptr<ScrollableContainer>& strip) {
    auto slot = std::make_shared<MonsterSlot>();
    const auto atlas = ResourceLookup::GetTexture("menu_pack_ui");
    const Vector full = FullSize(*atlas);
    // Width and height are stored already scaled, but the hole's rectangle is kept in atlas units,
    // and Draw multiplies it by the scale. Mixing the two would scale the hole twice or not at
    // all.
    slot->width = RoundEven(full.X * layout.Scale);
    slot->height = RoundEven(full.Y * layout.Scale);
    slot->fillColor = holeColor;
    const Vector offset = atlas->QuadOffsetAt(0);
    const Rectangle hole = atlas->QuadRectAt(0);
    slot->holeX = offset.X;
    slot->holeY = offset.Y;
    slot->holeWidth = hole.w;
    slot->holeHeight = hole.h;
    slot->scale = layout.Scale;
    // The slot sits inside the strip's own content, so it refers back to the strip weakly; an
    // owning pointer would make the two keep each other alive.
    slot->container = strip;
    return slot;
}

// Intersects a band of the slot, 240 to 440 in unscaled units from its left edge, with the strip's
// horizontal extent. At scale 0.5 and drawX 0 the band is 120 to 220; a strip starting at 200
// leaves a window 20 wide. A band wholly outside the strip, or a strip that no longer exists,
// gives width 0, which Draw takes as "no monster".
Rectangle MonsterSlot::RevealWindow(float visibleHeight) const {
    const auto strip = container.lock();
    const float stripX = strip ? strip->drawX : 0;
    const float stripW = strip ? static_cast<float>(strip->width) : 0;
    const float left = std::max(drawX + 240 * scale, stripX);
    const float right = std::min(drawX + 440 * scale, stripX + stripW);
    return {left, 0, std::max(right - left, 0.0f), visibleHeight};
}

void MonsterSlot::Draw() {
    PreDraw();
    // The hole is filled before the narrower scissor is set, so its colour shows across the whole
    // opening while only the monster is cut to the reveal window. PreDraw comes first because
    // drawX and drawY are needed here.
    DrawHelper::DrawSolidRectWOBorder(drawX + holeX * scale, drawY + holeY * scale, holeWidth * scale,
                                      holeHeight * scale, fillColor);
    const Rectangle window = RevealWindow(ScreenPresentation::Current().ViewRect.h);
    if (window.w > 0) {
        if (PlatformServices::RenderBackend) Renderer::SetScissor(window.x, window.y, window.w, window.h);
        PostDraw();
        // The strip's own rectangle is set again rather than clipping being lifted, because the
        // boxes that follow are still drawn inside the strip.
        if (PlatformServices::RenderBackend)
            if (const auto strip = container.lock())
                Renderer::SetScissor(strip->drawX, strip->drawY, static_cast<float>(strip->width),
                                     static_cast<float>(strip->height));
    } else {
        // Nothing of the monster shows: the children sit this frame out, the rest of PostDraw runs.
        std::vector<std::pair<BaseElement*, bool>> hidden;
        for (int id = children.FirstId(); id != -1; id = children.NextIdAfter(id))
            if (BaseElement* child = children.Find(id)) {
                // The previous visibility is noted for each child, so one that was already hidden
                // stays hidden when the flags are put back after PostDraw.
                hidden.emplace_back(child, child->visible);
                child->visible = false;
            }
        PostDraw();
        for (const auto& [child, wasVisible] : hidden) child->visible = wasVisible;
    }
}

// ---- The strip

float PackSelectionView::GetBoxWidth() {
    // Twice the left offset is added to the trimmed width, which takes the transparent border to
    // be equal on both sides: a quad of 500 at offset 50 makes a box of 600. Pack 0 sets the
    // measure for the columns, the viewport and the spacer of the whole strip.
    const PackBoxLook look = PackBoxLook::For(0);
    const auto atlas = ResourceLookup::GetTexture(look.Atlas);
    return atlas->QuadRectAt(look.Quad).w + 2 * atlas->QuadOffsetAt(look.Quad).X;
}

PackStripLayout PackSelectionView::PackStrip() {
    return PackStripLayout::For(ScreenPresentation::Current().ViewRect.w, ContentFit::Scale(), GetBoxWidth());
}

// Searches from the back, so with several packs without levels the last one wins: level counts 25,
// 25, 0 give 2. The result is -1 when every pack has levels, and CreatePackSelect then adds no
// extra box.
int32_t PackSelectionView::ComingSoonPackIndex() {
    const auto& packs = PackConfig::Packs();
    for (int32_t i = static_cast<int32_t>(packs.size()) - 1; i >= 0; --i)
        if (packs[static_cast<size_t>(i)].LevelCount == 0) return i;
    return -1;
}

// Builds one box. The outer element takes the press and carries the size the row lays out; the
// inner boxContainer holds the picture with everything on it and is what bounces. The state read
// from the save slot chooses between a locked box, an open one and an open one whose lock still
// has to fade, while an index from PackCount upwards gives the coming-soon box.
std::shared_ptr<TouchBaseElement> PackSelectionView::CreatePackElementforContainer(
    const MenuViewKit& kit, int32_t pack, const std::shared_ptr<ScrollableContainer>& strip) {
    auto element = std::make_shared<TouchBaseElement>();
    element->delegate = kit.delegate;
    auto boxContainer = std::make_shared<BaseElement>();
    boxContainer->name = "boxContainer";
    boxContainer->anchor = boxContainer->parentAnchor = Anchor::TopRight;
    element->AddChild(boxContainer);

    const int32_t packs = PackConfig::PackCount();
    const int32_t slot = PackConfig::GetSaveSlot(pack);
    // This has to run before the state is read below: a pack that opens here must already be built
    // as open, with its fading lock, and not with the star requirement.
    MenuParts::OpenPackWithEnoughStars(pack, packs, slot);

    const bool comingSoon = pack >= packs;
    const int32_t picturePack = comingSoon ? ComingSoonPackIndex() : pack;
    // The coming-soon box borrows the look of the pack without levels. Should there be none, the
    // index -1 is raised to 0 and pack 0's picture is used.
    const PackBoxLook look = PackBoxLook::For(std::max(picturePack, 0));
    const auto [atlas, quad] = BoxPicture(look, PackBoxLook::For(0));
    const UNLOCKEDSTATE state =
        comingSoon ? UNLOCKEDSTATE::LOCKED : Preferences::GetUnlockedForPackLevel(slot, pack, 0);
    // The coming-soon box can't lead to any levels, so it reports the neutral id instead of a
    // pack's.
    element->buttonId = comingSoon ? MenuButtonId::None : MenuButtonId::ForPack(pack);

    const PackStripLayout layout = PackStrip();
    auto picture = MakeUntrimmed(atlas, quad);
    picture->anchor = picture->parentAnchor = Anchor::Center;
    picture->scaleX = picture->scaleY = layout.Scale;
    if (comingSoon) {
        boxContainer->AddChild(picture);
    } else if (state == UNLOCKEDSTATE::LOCKED) {
        boxContainer->AddChild(picture);
        AddPackLock(*element, *picture, PackConfig::Packs()[static_cast<size_t>(pack)].UnlockStars, layout);
    } else {
        // The slot goes in ahead of the picture, so the hole and the monster lie behind the box
        // front and show through its window.
        boxContainer->AddChild(MonsterSlotFor(layout, look, strip, picture->y));
        boxContainer->AddChild(picture);
        if (Preferences::IsPackPerfect(slot, pack)) AddPerfectBadge(*picture);
        if (state == UNLOCKEDSTATE::JUSTUNLOCKED) AddFadingLock(*picture);
    }
    if (!comingSoon && !look.LabelKey.empty() && !PackFinished(slot, pack))
        AddPackRibbon(*picture, look.LabelKey);
    AddPackTitle(*picture, comingSoon ? Localized("BOX_SOON_LABEL") : look.Title, comingSoon);
    boxContainer->AddTimelinewithID(MenuParts::BoxBounce(), 0);

    // The picture is scaled only when drawn and its width and height stay unscaled, so the scaled
    // size is written to both elements by hand. A picture of 700 at scale 0.5 makes an element of
    // 350, and this is the width the scroll points advance by.
    element->width = boxContainer->width = RoundEven(static_cast<float>(picture->width) * layout.Scale);
    element->height = boxContainer->height = RoundEven(static_cast<float>(picture->height) * layout.Scale);
    return element;
}

// Builds the strip for the present window size: star counter, spacer, boxes with their scroll
// points, then edges and arrows around them. Positions are computed once from that size, which is
// why the view remembers it and asks to be rebuilt when it changes. The vantrel look has its own
// builder and leaves at once.
std::shared_ptr<PackSelectionView> PackSelectionView::CreatePackSelect(const MenuViewKit& kit) {
    if (MenuTheme::IsVantrel()) return CreateVantrelPackSelect(kit);
    auto view = std::make_shared<PackSelectionView>();
    view->stripDelegate = kit.stripDelegate;
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    view->backdrop = MenuBackdrop::CreateBackgroundWithLogowithShadow(false, true, MenuViewId::PackSelection,
                                                                      nullptr, kit.delegate);
    const auto& root = view->backdrop.Root;

    const int32_t slot = PackConfig::GetSaveSlot(kit.currentPack);
    // The placeholder is removed and the number appended, so the total stands at the end wherever
    // the translation had its placeholder. Only the save slot of the current pack is counted.
    std::string counterText = ParsingHelpers::ReplaceAll(Localized("TOTAL_STARS"), "%d", "");
    auto counter = MenuButtonFactory::CreateTextWithStar(
        counterText + std::to_string(Preferences::GetTotalStarsInBox(slot)));
    counter->name = "text";
    counter->anchor = counter->parentAnchor = Anchor::TopRight;
    MenuChrome::PlaceStarTotal(counter.get());
    root->AddChild(counter);

    const PackStripLayout layout = PackStrip();
    auto row = std::make_shared<HBox>(layout.Gap, Anchor::VCenter, static_cast<int>(visible.h));
    auto strip = std::make_shared<ScrollableContainer>();
    // The viewport is a whole number of boxes wide, so the strip does not cut through a box at
    // rest merely because the window has an odd width.
    const float viewport = static_cast<float>(layout.Columns) * layout.BoxWidth;
    const int32_t packs = PackConfig::PackCount();
    // PackCount covers just the packs with levels; one more box is added when some pack has none,
    // and it takes the index right after them.
    const int32_t boxes = packs + (ComingSoonPackIndex() >= 0 ? 1 : 0);
    strip->InitWithWidthHeightContainer(viewport, visible.h, row);
    strip->flingSpeed = FrameworkTypes::RTD(5);
    strip->bounceHorizontally = true;
    strip->resetScrollOnShow = false;
    strip->childTouchDownStopsScroll = strip->childTouchMoveStopsScroll = strip->childTouchUpStopsScroll =
        true;
    // Both halves are cut to whole numbers to keep the strip on whole units: a window of 1920 and
    // a viewport of 1200 put it at 960 - 600 = 360.
    strip->x = static_cast<float>(static_cast<int>(visible.w * 0.5f) - static_cast<int>(viewport) / 2);
    strip->delegate = kit.stripDelegate;
    view->packStrip = strip;

    const auto atlasUi = ResourceLookup::GetTexture("menu_pack_ui");
    const float fullHeight = FullSize(*atlasUi).Y;
    auto spacer = std::make_shared<BaseElement>();
    // The row adds its negative gap after the spacer, so the gap is subtracted here in advance.
    // With boxes of 600 and a gap of -20 the spacer is 620 wide and the first box starts at 600,
    // exactly one box width in.
    spacer->width = RoundEven(layout.BoxWidth - layout.Gap);
    spacer->height = RoundEven(fullHeight * layout.Scale);
    row->AddChild(spacer);
    auto& packElements = view->packElements;
    // One entry more than there are playable packs: the last belongs to the coming-soon box and
    // stays null without one, so readers have to test the pointer.
    packElements.assign(static_cast<size_t>(packs + 1), nullptr);
    float offset = layout.PackOffset();
    // Every box asks for its slot's star total; they are summed once for the whole strip.
    const StarTotalsSnapshot starTotals;
    for (int32_t i = 0; i < boxes; ++i) {
        auto element = view->CreatePackElementforContainer(kit, i, strip);
        packElements[static_cast<size_t>(i)] = element;
        row->AddChild(element);
        // Points are negative because the content moves left to bring a later box in. Each lies
        // one box width plus gap beyond the one before: for boxes of 600 and a gap of -20 they are
        // 580 apart. Point i belongs to box i, which the index arguments of SettleOn and
        // PlaceAtBox rely on.
        strip->AddScrollPoint(-offset, 0);
        // The gap is negative, so this trims the touch area by the overlap with the next box. A
        // press in the overlapping part then goes to the right-hand box alone.
        element->dw = layout.Gap;
        offset += static_cast<float>(element->width) + layout.Gap;
    }
    // Room beyond the last box, so that the content does not end with it. It is added after the
    // loop, when the row's width already includes all boxes.
    row->width += 1000;

    // Places a border picture in screen coordinates, without a parent anchor, at half the window's
    // height. The lambda captures locals by reference and may be used only within this method.
    const auto edge = [&](int32_t quad, int8_t ownAnchor, float edgeX, bool flipped) {
        auto image = MakeUntrimmed("menu_pack_ui", quad);
        image->anchor = ownAnchor;
        image->parentAnchor = Anchor::None;
        image->y = visible.h * 0.5f;
        MenuChrome::PlacePackEdge(*image, edgeX, layout.Scale, flipped, flipped);
        root->AddChild(image);
    };
    // The order of the calls is the layering: the pictures of quad 4 are added ahead of the strip
    // and those of quad 5 after it, so the boxes slide between the two. The right-hand ones are
    // the same quads flipped.
    edge(4, Anchor::CenterLeft, strip->x - 2 * layout.Scale, false);
    edge(4, Anchor::CenterRight, strip->x + viewport + 2 * layout.Scale, true);
    root->AddChild(strip);
    edge(5, Anchor::CenterRight, strip->x + 3 * layout.Scale, false);
    edge(5, Anchor::CenterLeft, strip->x + viewport - 3 * layout.Scale, true);

    const float arrowWidth = static_cast<float>(atlasUi->QuadRectAt(6).w);
    auto& packPrevious = view->packPrevious;
    packPrevious =
        kit.CreateButton2WithImageQuad1Quad2IDDelegate("menu_pack_ui", 6, 7, MenuButtonId::PackPrevious);
    packPrevious->anchor = Anchor::CenterRight;
    packPrevious->parentAnchor = Anchor::CenterLeft;
    // Normally the arrow sits 40 scaled units outside the strip, but never so far out that it
    // would leave the window. With the strip at 30, scale 0.5 and an arrow of 100, the first value
    // is 10 and the second 60; 60 wins and keeps a margin of 10. The next arrow mirrors this with
    // std::min at the right side.
    MenuChrome::PlacePackEdge(*packPrevious,
                              std::max(strip->x - 40 * layout.Scale, arrowWidth * layout.Scale + 10),
                              layout.Scale, false, false);
    root->AddChild(packPrevious);
    auto& packNext = view->packNext;
    packNext = kit.CreateButton2WithImageQuad1Quad2IDDelegate("menu_pack_ui", 6, 7, MenuButtonId::PackNext);
    packNext->anchor = packNext->parentAnchor = Anchor::CenterLeft;
    MenuChrome::PlacePackEdge(
        *packNext,
        std::min(strip->x + viewport + 40 * layout.Scale, visible.w - arrowWidth * layout.Scale - 10),
        layout.Scale, true, false);
    root->AddChild(packNext);

    view->AddChild(root);
    // This is the size the strip was computed for; NeedsRebuild compares the window against it.
    view->packViewBuiltFor = visible;
    view->AddBackButton(kit, MenuButtonId::PackSelectBack);
    return view;
}

// Any change of width or height counts, however small, because columns, scale and scroll points
// are fixed when the view is built. A window that only moved keeps the view.
bool PackSelectionView::NeedsRebuild(const ViewportLayoutSnapshot& layout) const {
    return packViewBuiltFor.w != layout.ViewRect.w || packViewBuiltFor.h != layout.ViewRect.h;
}

// Jumps to a box without gliding and returns the one actually taken, or nothing if the strip was
// left alone. Normally both ends are clamped. In the vantrel look only the upper end is: with 5
// points, box 9 becomes 4, but box -1 places nothing, and neither does a strip without points.
std::optional<int32_t> PackSelectionView::PlaceAtBox(int32_t box) {
    if (!packStrip) return std::nullopt;
    int32_t last = FixScrollPoint(box);
    if (vantrel) {
        // The vantrel strip keeps a stored box past its end on the last one, and none before its first.
        last = std::min(box, packStrip->scrollPointsCount - 1);
        if (last < 0) return std::nullopt;
    }
    packStrip->PlaceToScrollPoint(last);
    return last;
}

// Clamps to the points the strip really has: with 7 of them, 9 becomes 6 and -2 becomes 0. Before
// any exist the number of playable packs stands in, and the outer max keeps the upper bound at 0
// even without packs, as std::clamp needs a bound that is not below the lower one.
int32_t PackSelectionView::FixScrollPoint(int32_t point) const {
    const int32_t last = packStrip && packStrip->scrollPointsCount > 0
                             ? packStrip->scrollPointsCount - 1
                             : std::max(0, PackConfig::PackCount() - 1);
    return std::clamp(point, 0, last);
}

void PackSelectionView::MoveStripTo(int32_t point, float speed) {
    const int32_t target = FixScrollPoint(point);
    const auto listener = stripDelegate.lock();
    if (packStrip && packStrip->scrollPointsCount > 0) {
        // The listener is set again before the glide starts, so the strip reports its arrival to
        // the same object that is told the target below.
        packStrip->delegate = stripDelegate;
        packStrip->MoveToScrollPoint(target, speed);
        // The container reports target changes of drags only; a glide set from here is reported too.
        if (listener) listener->ScrollableContainerchangedTargetScrollPoint(packStrip.get(), target);
    } else if (listener) {
        // With no strip to move, arrival is reported at once; a listener that waits for it would
        // otherwise wait for a glide that never starts.
        listener->ScrollableContainerreachedScrollPoint(packStrip.get(), target);
    }
}

namespace {

// Back to the up look: up element shown and touchable, pressed element hidden.
void ShowArrowUp(Button& arrow) {
    // Relies on the button's child order: child 0 is the up look, child 1 the pressed one. State
    // and visibility have to change together, or the button would show one look and act on the
    // other.
    arrow.state = Button::BUTTON_UP;
    if (const auto up = arrow.GetChild(0)) up->visible = up->touchable = true;
    if (const auto down = arrow.GetChild(1)) down->visible = false;
}

}  // namespace

void PackSelectionView::ShowArrowsFor(int32_t index) {
    // An arrow shows only where there is a box to step to: none left of the first, none right of the last.
    // An arrow that comes back shows its up look (it may have been hidden while pressed).
    const auto last = static_cast<int32_t>(packElements.size()) - 1;
    const auto show = [](Button* arrow, bool shown) {
        if (!arrow) return;
        // Only an arrow that was hidden is reset. One that is already visible may be under a
        // finger right now and keeps its pressed look.
        if (shown && !arrow->visible) ShowArrowUp(*arrow);
        arrow->visible = arrow->touchable = shown;
    };
    show(packPrevious.get(), index > 0);
    // An empty element list makes last -1, and the next arrow then stays shown because there is no
    // known end to compare with.
    show(packNext.get(), last < 0 || index < last);
}

// Called with the box the strip came to rest on. It resets the arrows, bounces the box and, if the
// pack has just opened, starts the fade of its lock. It returns the pack's state after that, or
// nothing for the coming-soon box and for an index without an element.
std::optional<UNLOCKEDSTATE> PackSelectionView::SettleOn(int32_t index) {
    for (const auto& arrow : {packPrevious, packNext})
        if (arrow && arrow->IsEnabled()) ShowArrowUp(*arrow);
    ShowArrowsFor(index);
    // The index equal to PackCount is the coming-soon box: it has neither save slot nor lock, so
    // it gets the arrows right but no bounce.
    if (index == PackConfig::PackCount()) return std::nullopt;
    if (index < 0 || static_cast<size_t>(index) >= packElements.size()) return std::nullopt;
    const auto element = packElements[static_cast<size_t>(index)];
    if (!element) return std::nullopt;
    if (const auto box = element->GetChildWithName("boxContainer"); box && box->timelines.contains(0))
        box->PlayTimeline(0);
    const int32_t slot = PackConfig::GetSaveSlot(index);
    UNLOCKEDSTATE state = Preferences::GetUnlockedForPackLevel(slot, index, 0);
    // The lock was hung on the picture inside boxContainer, so the search by name has to reach
    // below the element's direct children. Both tests are needed: the lock stays in the tree after
    // its fade, and the stored state is what keeps it from playing again.
    if (const auto lock = element->GetChildWithName("lockHideMe");
        lock && state == UNLOCKEDSTATE::JUSTUNLOCKED) {
        state = UNLOCKEDSTATE::UNLOCKED;
        // The new state is stored as the fade starts, not when it ends. Leaving the view halfway
        // therefore does not bring the lock back, and the next strip is built without it. The
        // caller already receives UNLOCKED.
        Preferences::SetUnlockedForPackLevel(slot, state, index, 0);
        lock->PlayTimeline(0);
        // The cage opened: the butterfly flies off for good.
        if (vantrelButterfly && VantrelButterflyPack() == index)
            vantrelButterfly->SetFlyingMode(VantrelButterfly::Away);
    }
    return state;
}

// Tries the pack itself, then pack 0, then a fixed name, so the result is never empty. Only the
// first cover of each list is looked at: a pack whose first entry is empty falls back to pack 0
// even if it has others.
std::string PackSelectionView::PackCoverOrDefault(int32_t pack) {
    for (const int32_t candidate : {pack, 0}) {
        const auto& covers = PackConfig::GetBoxCovers(candidate);
        if (!covers.empty() && !covers.front().empty()) return covers.front();
    }
    return "bgr_01_cover";
}

}  // namespace corvx

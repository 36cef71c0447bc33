// View 5: the packs as boxes on a strip that scrolls box by box (classic and vantrel looks), its metrics,
// the look of a box and the slot through which the monster is seen in the middle box.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/PackConfig.h"
#include "core/ValueTypes.h"
#include "menus/MenuView.h"
#include "save/Preferences.h"
#include "visual/ColorRect.h"

namespace corvx {

class Image;
class IScrollableContainerProtocol;
class ScrollableContainer;
class VantrelButterfly;

// The strip's metrics for the current window shape.
struct PackStripLayout {
    float Scale = 1;
    int32_t Columns = 3;  // boxes the viewport shows, 1..3
    float BoxWidth = 0;
    float Gap = -20;  // neighbouring boxes overlap by 20 × Scale

    // How far the content moves left so that the box in the middle of three slots is centred in a
    // viewport of Columns slots.
    float PackOffset() const { return static_cast<float>(3 - Columns) * BoxWidth * 0.5f; }

    static PackStripLayout For(float visibleWidth, float scale, float unscaledBoxWidth);
    bool operator==(const PackStripLayout&) const = default;
};

// What a box shows of its pack, as the pack configuration names it: the picture (the pack's sprite
// sheet at its quad), the title (the pack's localized name with its number when the pack file shows
// numbers), the ribbon's label key and the colour of the hole.
struct PackBoxLook {
    std::string Atlas = "menu_pack_selection";
    int32_t Quad = 0;
    std::string Title;     // shown as is
    std::string LabelKey;  // localization key of the ribbon; none when empty
    RGBAColor HoleColor = PackConfig::DefaultBoxHoleBgColor;

    // The look of a pack of the configuration; outside the list, the first picture and no title.
    static PackBoxLook For(int32_t pack);
};

// The first level's unlock state as the strip uses it.
enum class PackUnlock : int32_t { Locked = 0, Unlocked = 1, UnlockedNotShown = 2 };

// The hole of an unlocked box: filled with the pack's colour, with the monster drawn inside it only
// where the hole overlaps the strip's middle slot.
class MonsterSlot : public ColorRect {
public:
    float holeX = 0, holeY = 0, holeWidth = 0, holeHeight = 0;  // unscaled box units
    float scale = 1;
    std::weak_ptr<ScrollableContainer> container;

    static std::shared_ptr<MonsterSlot> Create(const PackStripLayout& layout, RGBAColor holeColor,
                                               const std::shared_ptr<ScrollableContainer>& strip);
    // Where the monster may be drawn: the part of the slot's 240..440 band inside the strip's viewport.
    Rectangle RevealWindow(float visibleHeight) const;
    void Draw() override;
};

class PackSelectionView : public MenuView {
public:
    // The strip of the current look for the current window, resting nowhere yet (PlaceAtBox).
    static std::shared_ptr<PackSelectionView> CreatePackSelect(const MenuViewKit& kit);
    static std::shared_ptr<PackSelectionView> CreateVantrelPackSelect(const MenuViewKit& kit);

    // When the window's size differs from the one the strip was built for.
    bool NeedsRebuild(const ViewportLayoutSnapshot& layout) const override;

    // Puts the strip on the box at once (clamped to the boxes there are); answers the box, none when the
    // strip has no box to rest on.
    std::optional<int32_t> PlaceAtBox(int32_t box);
    // A strip point clamped to the strip's scroll points.
    int32_t FixScrollPoint(int32_t point) const;
    // Glides the strip to a box (speed factor of the glide) and reports the new target to the strip's
    // listener; a strip without points reports the box as reached.
    void MoveStripTo(int32_t point, float speed);
    // The strip came to rest on box `index`: the arrows show where there is a box to step to, the box
    // bounces, a lock that opened fades once. Answers the pack's unlock state, none for a box that is
    // not a pack's.
    std::optional<UNLOCKEDSTATE> SettleOn(int32_t index);
    // The strip heads for (or rests on) box `index`: the arrows show where there is a box to step to from
    // there, so they are right while the strip glides and not only once it rests.
    void ShowArrowsFor(int32_t index);

    // ---- The vantrel look
    // The box in the middle lights up, the others dim; the floor brightens under a box at rest.
    void UpdateVantrelPackSelect();
    // The butterfly follows the strip to `pack`, landing when it is its cage's pack.
    void SteerVantrelButterfly(int32_t pack);
    // The visible area's left edge in strip content coordinates when the strip rests on box `index`.
    float VantrelViewLeftAt(int32_t index) const;

    static float GetBoxWidth();
    static PackStripLayout PackStrip();
    // The last pack without levels, -1 when every pack has levels.
    static int32_t ComingSoonPackIndex();
    static std::string PackCoverOrDefault(int32_t pack);
    // The centre of the box picture in the 937-unit box frame.
    static Vector VantrelBoxArtCenter();
    static int32_t VantrelPackPicture(int32_t pack);
    static std::shared_ptr<Image> CreateVantrelBoxLayer(int32_t quad, const std::string& name);
    static bool IsVantrelCagedPack(int32_t pack);
    // The highest caged pack, -1 without one: the butterfly's.
    static int32_t VantrelButterflyPack();
    static std::shared_ptr<Image> CreateVantrelLock(int32_t pack);
    static std::shared_ptr<BaseElement> CreateVantrelTextWithStar(const std::string& text);
    // False once the player has touched the butterfly in this run.
    static bool VantrelButterflyUntouched();

    std::shared_ptr<ScrollableContainer> packStrip;
    // The boxes, one per pack and the coming-soon box last (empty slots where there is none).
    std::vector<std::shared_ptr<TouchBaseElement>> packElements;
    std::shared_ptr<Button> packPrevious;
    std::shared_ptr<Button> packNext;
    std::shared_ptr<VantrelButterfly> vantrelButterfly;
    std::shared_ptr<Image> vantrelFloorHighlight;
    // The visible rectangle the strip was built for.
    Rectangle packViewBuiltFor;

private:
    std::shared_ptr<TouchBaseElement> CreatePackElementforContainer(
        const MenuViewKit& kit, int32_t pack, const std::shared_ptr<ScrollableContainer>& strip);
    std::shared_ptr<TouchBaseElement> CreateVantrelPackElement(const MenuViewKit& kit, int32_t pack,
                                                               float boxSize, float scale, float hintRoom);
    void AddVantrelButterfly(BaseElement& content, const Rectangle& visible, float scale, float boxSize);

    std::weak_ptr<IScrollableContainerProtocol> stripDelegate;
    bool vantrel = false;
};

}  // namespace corvx

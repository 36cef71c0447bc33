// View 5: the packs as boxes on a strip that scrolls box by box, its metrics, the look of a box and the
// slot through which the monster is seen in the middle box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "content/PackConfig.h"
#include "core/ValueTypes.h"
#include "visual/ColorRect.h"

namespace corvx {

class ScrollableContainer;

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

}  // namespace corvx

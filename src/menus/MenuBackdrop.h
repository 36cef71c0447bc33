// The backdrop behind a menu view: its root, the seasonal or vantrel background, the front layer and the
// turning shadow; how it is built and fitted to the window, and the Halloween pictures it may wear.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ValueTypes.h"

namespace corvx {

class BaseElement;
class IButtonDelegation;
class Image;

struct MenuBackdrop {
    std::shared_ptr<BaseElement> Root;
    std::shared_ptr<Image> Backdrop;
    std::shared_ptr<Image> Front;
    std::shared_ptr<Image> Shadow;

    bool operator==(const MenuBackdrop&) const = default;
    std::string ToString() const;

    // Candy pictures on the logo: "menu_logo_new" quads 0 to 51.
    static constexpr int32_t CandyCount = 52;

    // The root as large as the window with the background, with the logo (and its candy button, which
    // reports to `delegate`) when `logo`, the turning shadow when `shadow`, and `holder` last; laid out
    // at once. The logo goes into `holder` when there is one.
    static MenuBackdrop CreateBackgroundWithLogowithShadow(bool logo, bool shadow, int32_t viewId,
                                                           const std::shared_ptr<BaseElement>& holder,
                                                           const std::weak_ptr<IButtonDelegation>& delegate);
    // The background covers the window; the shadow turns at the full-screen scale.
    void LayOutBackdrop(const Rectangle& visible) const;

    // The classic look's backdrop atlas for the season: Christmas's, Halloween's or the everyday one.
    static std::string ClassicBackdrop();
    // The vantrel look's whole picture: the main menu's with the logo, the pack view's, or the default.
    static std::string VantrelBackdropFor(bool logo, int32_t viewId);
    // The selected candy clamped to the pictures there are (a hand-edited save can hold anything).
    static int32_t SelectedCandy();

    // The Halloween pictures of a backdrop: one of "menu_bgr_halloween_decorations", anchored and
    // placed against its parent by the one anchor.
    struct HalloweenDecoration {
        int32_t Quad = 0;
        int8_t Anchor = 0;
        float X = 0;
        float Y = 0;
        std::shared_ptr<Image> Create() const;
        bool operator==(const HalloweenDecoration&) const = default;
    };
    static const std::vector<HalloweenDecoration>& HalloweenDecorationsWithoutLogo();
    static const std::vector<HalloweenDecoration>& HalloweenDecorationsWithLogo();
    static constexpr HalloweenDecoration HalloweenLogoHat{9, 9, 75, -35};
    static constexpr HalloweenDecoration HalloweenLogoDecoration{10, 9, 77, -110};
    // In October with the classic theme, on a backdrop with or without the logo.
    static void AddHalloweenDecorations(BaseElement& root, bool withLogo);
    // The hat and decoration the logo wears in October.
    static void AddHalloweenLogoHat(BaseElement& logo);
};

}  // namespace corvx

// The scene's heads-up display: the three HUD stars that fill as stars are collected, and the fading
// level title in its own pool, both laid out in view units for the current window.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace corvx {

class Animation;
class AnimationsPool;
class BaseElement;

// The two lines of the level title.
class LevelLabel {
public:
    using Lines = std::pair<std::optional<std::string>, std::optional<std::string>>;
    static Lines Resolve(bool customLevel, const std::string& displayName, const std::string& levelWord,
                         const std::string& numberText);
};

class SceneHud {
public:
    // The three HUD stars (quad 1 of "hud_ui", filling over 11 frames), children of `parent`; nothing
    // when they exist.
    void CreateHudStars(BaseElement& parent);
    // Each HUD star stops its filling and shows the empty star again.
    void InitializeHUDStars();
    // The HUD star of the `collected`-th star plays its filling; nothing outside 1 to 3.
    void FillHudStar(int32_t collected);
    // HUD stars and level title for the current window.
    void RelayoutHud();
    void PlaceLevelLabel();
    // The fading "levelLabel" in `labelPool` with these lines; nothing without a first line.
    void ShowLevelLabel(const LevelLabel::Lines& lines);

    std::shared_ptr<AnimationsPool> labelPool;
    std::array<std::shared_ptr<Animation>, 3> hudStars;
    int32_t hudStarWidth = 0, hudStarHeight = 0;
};

}  // namespace corvx

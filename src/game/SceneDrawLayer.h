// The layers of a frame in which level mechanisms draw, listed in the order the scene draws them (the
// names say what of the scene's own drawing lies around them; a numbered layer is drawn before the next
// number). The scene calls every registered mechanism once per layer (ILevelMechanism::DrawLayer from
// GameScene::Draw); a mechanism draws only in the layers that are its own and ignores the others. A new
// family picks the layer whose place suits it (the same layer as another family: drawn after it when
// loaded later), or adds one here and draws it from SceneDrawing.cpp. All layers but the last are drawn
// in world units through the camera.
#pragma once

#include <cstdint>

namespace corvx {

enum class SceneDrawLayer : int32_t {
    // Inside the background's scale, once per background tile the view touches (translated to it): what
    // shows on the background itself.
    BackgroundTile,
    // World units from here on; blending on with (ONE, ONE_MINUS_SRC_ALPHA) unless said otherwise.
    // Before the first monster's stand; the colour is reset to white before the fourth.
    BelowStand1,
    BelowStand2,
    BelowStand3,
    BelowStand4,
    // After the first monster's stand, before the monsters.
    BelowMonsters,
    // After the monsters, under the ropes.
    Objects1,
    Objects2,
    Objects3,
    Objects4,
    Objects5,
    Objects6,
    Objects7,
    Objects8,
    Objects9,
    Objects10,
    Objects11,
    Objects12,
    Objects13,
    // Only the last mechanism (in load order) that holds a candy (HoldsCandy): what lies under it.
    HeldCandyBack,
    Objects14,
    Objects15,
    Objects16,
    Objects17,
    // The blending set again to (ONE, ONE_MINUS_SRC_ALPHA) before it.
    Objects18,
    // Just before the anchors.
    BelowAnchors,
    // After the anchors, the link rope and the fired guns' cups, before the stars.
    AboveAnchors,
    // After the stars and the effects in front of them, before the candies.
    AboveStars,
    // Every mechanism that holds a candy (HoldsCandy), right after the whole candies: what lies over it.
    HeldCandyFront,
    // Before the halves of split candies.
    AboveCandies,
    // After the halves of split candies, before the spiders on the anchors.
    AboveHalves1,
    AboveHalves2,
    AboveHalves3,
    // View units, after the camera is cancelled and before the level title.
    Screen,
};

}  // namespace corvx

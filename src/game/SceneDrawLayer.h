// The layers of a frame in which level mechanisms draw, in the order the scene draws them. The scene
// calls every registered mechanism once per layer (ILevelMechanism::DrawLayer from GameScene::Draw);
// a mechanism draws only in the layers that are its own and ignores the others. All layers but the
// last are drawn in world units through the camera.
#pragma once

#include <cstdint>

namespace corvx {

enum class SceneDrawLayer : int32_t {
    // Inside the background's scale, once per background tile the view touches (translated to it): what
    // shows on the background itself.
    BackgroundTile = 0,
    // World units from here on; blending on with (ONE, ONE_MINUS_SRC_ALPHA) unless said otherwise.
    Pollen,
    GravityButtons,
    MouseHoles,
    RocketLayer,  // the rockets' own layer, before the monster's stand
    WaterBack,    // after the first monster's stand, before the monster
    TutorialTexts,
    Tutorials,
    AntPaths,
    Razors,
    Discs,
    Conveyors,
    Bubbles,
    Pumps,
    Spikes,
    TimeFreezeSwitches,
    Bouncers,
    BambooTubes,
    HandsBack,     // each hand's children
    HeldClawBack,  // only the last hand (in order) that holds a candy: its claw under the candy
    Mice,
    Socks,  // a sock draws itself 85 units higher than its position
    SteamTubesBack,
    Lanterns,
    Ghosts,
    LightEmitterLights,  // after the anchors and the connector rope
    Rockets,             // a rocket carrying a hidden candy draws nothing
    HandFingers,         // every hand that holds a candy: its fingers over the candy
    Snails,
    WaterFront,  // after the halves of split candies
    LightEmitterBottles,
    SteamTubesFront,
    // View units, after the camera is cancelled and before the level title.
    PauseSwitcherWaves,
    // World units again: the stains kicked suction mounts leave, drawn just before the anchors.
    Stains,
};

}  // namespace corvx

// The parts of the scene's frame (the scene keeps their order in GameScene::Draw) and the background's
// scale for the window. The scene owns one, bound to the parts of itself a frame shows.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/ValueTypes.h"
#include "game/SceneDrawLayer.h"

namespace corvx {

class AnimationsPool;
class BaseElement;
class Grab;
class MechanismContext;
class MechanismRegistry;
class RopeDrawer;
class RopeRegistry;
class SceneBodies;
class SceneCamera;
class SceneHud;
class SceneInput;
class SceneLevelStart;
class SceneMonsters;
class Star;
class Texture2D;
class TileMap;
struct SceneLevelState;
struct TargetContext;

class SceneDrawing {
public:
    // What a frame reads of the scene, which outlives its drawing: its lists and components, and the
    // mechanisms, which draw their layers through the context.
    struct Parts {
        const SceneCamera& sceneCamera;
        const std::shared_ptr<TileMap>& background;
        const std::shared_ptr<Texture2D>& backgroundTexture;
        const RGBAColor& backgroundTint;
        const std::function<std::shared_ptr<Texture2D>()>& extensionPanelTexture;
        const float& extensionPanelOffsetY;
        const SceneLevelState& level;
        const SceneInput& input;
        const MechanismRegistry& mechanisms;
        MechanismContext& context;
        const SceneBodies& sceneBodies;
        const std::vector<std::shared_ptr<Grab>>& grabs;
        const SceneLevelStart& starter;
        const std::shared_ptr<BaseElement>& targetSupport;
        const std::vector<std::shared_ptr<TargetContext>>& targets;
        SceneMonsters& monsters;
        const std::shared_ptr<RopeRegistry>& ropes;
        const std::shared_ptr<RopeDrawer>& ropeDrawer;
        const std::vector<std::shared_ptr<Star>>& stars;
        const std::shared_ptr<AnimationsPool>& frontEffectsPool;
        const std::shared_ptr<AnimationsPool>& effectsPool;
        const SceneHud& hud;
    };

    explicit SceneDrawing(Parts parts) : scene(parts) {}

    // The parts of the frame, in the order the scene draws them: the background with its extension
    // panels and what the mechanisms show on it; the monsters with the layers around them and the
    // mechanisms under the ropes; the anchors with their ropes; the stars, the effects in front of them
    // and the mechanisms over them; the candies with what holds them; the effects and finger traces in
    // the world; then, off the camera, the mechanisms' screen layer and the level title.
    void BackgroundLayers();
    void MonstersAndMechanisms();
    void AnchorsAndRopes();
    void StarsAndFrontEffects();
    void CandiesAndHolders();
    void WorldEffects();
    void ScreenOverlays();
    // Every registered mechanism's part of one layer, in registration order.
    void MechanismLayer(SceneDrawLayer layer);
    // The layers from `first` to `last` in their order, each as MechanismLayer draws it.
    void MechanismLayers(SceneDrawLayer first, SceneDrawLayer last);

    // The scale at which the texture covers the view at the camera's zoom; 1 when it cannot be told.
    float CoverScale(const Texture2D* texture) const;
    // The background tile scaled to cover the view and centred.
    void UpdateBackgroundScale();

private:
    // The finger traces of the pointer gestures; none until the gestures are built.
    void FingerTraces();
    // The anchors' back pictures (a gun first learns whether the main candy can be reached).
    void AnchorsBack();
    // The cups that fired guns shot onto the candy.
    void FiredGunCups();
    // Whole bodies (with their highlight while it plays), or the halves of split candies.
    void CandyBodies(bool wholeBodies);

    Parts scene;
    float backgroundScale = 1;
};

}  // namespace corvx

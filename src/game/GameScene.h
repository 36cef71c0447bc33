// The element that plays one level: it owns the level's objects and its components (bodies, camera,
// HUD, input, cutting, outcome, level start and end, drawing, bursts, mechanisms) and the order of a
// step (GameSceneStep.cpp), of a frame (GameSceneDraw.cpp) and of a touch (GameSceneTouch.cpp); what a
// component does lives in the component. Set-up (GameSceneSetup.cpp), the level-wide settings
// (GameSceneLevelMetadata.cpp) and the object walk (GameSceneElementLoaders.cpp) read the level file
// into them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "content/ContentPaths.h"
#include "core/DelayedDispatcher.h"
#include "core/LogOnce.h"
#include "core/ScreenPresentation.h"
#include "core/ValueTypes.h"
#include "game/CandyContext.h"
#include "game/CandyDecisions.h"
#include "game/FingerCut.h"
#include "game/GameSceneDelegate.h"
#include "game/LevelFlowState.h"
#include "game/LevelMechanism.h"
#include "game/LevelMechanismServices.h"
#include "game/LevelObjectFactory.h"
#include "game/LevelResult.h"
#include "game/LevelTextureSource.h"
#include "game/MechanismContext.h"
#include "game/MechanismRegistry.h"
#include "game/MechanismRoles.h"
#include "game/RopeCutting.h"
#include "game/RopeRegistry.h"
#include "game/SceneBodies.h"
#include "game/SceneCamera.h"
#include "game/SceneDrawing.h"
#include "game/SceneEasterEgg.h"
#include "game/SceneEffects.h"
#include "game/SceneElementLoaders.h"
#include "game/SceneHud.h"
#include "game/SceneInput.h"
#include "game/SceneLevelEnd.h"
#include "game/SceneLevelStart.h"
#include "game/SceneMonsters.h"
#include "game/SceneOutcome.h"
#include "game/TargetStates.h"
#include "game/tutorials/TutorialEvent.h"
#include "visual/BaseElement.h"
#include "visual/Button.h"
#include "visual/ITimelineDelegate.h"

namespace corvx {

class AnimationsPool;
class IGameSceneDelegate;
class ILevelSession;
class Texture2D;
class TileMap;
class Bungee;
class Camera2D;
class GameObject;
class Grab;
struct GrabElement;
class Star;
struct MonsterSupportChoice;
class Animation;
class RopeDrawer;
class QuennetHandIntro;
class ToggleButton;
class Timeline;

// Names one of the scene's buttons.
struct GameSceneButtonId {
    int32_t Value = 0;
    bool operator==(const GameSceneButtonId&) const = default;
    std::string ToString() const { return "GameSceneButtonId { Value = " + std::to_string(Value) + " }"; }
};

// What the level holds now: set by the level build and the scene's own steps, read by the game screen,
// the mechanisms (through the context) and the tests.
struct SceneLevelState {
    std::optional<std::string> name;       // the level's title key, when its map names one
    float mapWidth = 0, mapHeight = 0;     // world units
    float mapOriginX = 0, mapOriginY = 0;  // world position of the level's (0, 0)
    float candiesConnectedLength = 0;      // the link rope's length between the first two candies
    int32_t starsCollected = 0;
    float levelTime = 0;  // seconds the camera followed the candy

    Vector MapSize() const { return {mapWidth, mapHeight}; }
    Vector MapOrigin() const { return {mapOriginX, mapOriginY}; }
    // Whether a point is far enough outside the map to count as lost.
    bool PointOutOfScreen(Vector point) const;
};

class GameScene : public BaseElement, public ITimelineDelegate {
public:
    struct MetadataResult {
        float xOffset = 0;     // horizontal centring of the map, world units
        float mapOffsetX = 0;  // the level's own offsets, unscaled whole numbers
        float mapOffsetY = 0;
    };

    explicit GameScene(LevelMechanismServices services = {});
    using BaseElement::Dispose;

    // --- set-up and level start ---
    // The pack's background (GameSceneBackground.cpp).
    void InitializeBackground(int32_t pack);
    void SetBackgroundTexture(std::shared_ptr<Texture2D> texture);
    void InitializeGameState();
    void InitializeCandyObjects();
    // Builds the level from a document: the per-level reset, the level-wide settings, the objects. A
    // document without a root, or a level that leaves the main candy unplaced, is refused: logged with
    // the level's name, false, and the scene keeps no half-built candy state that code could play.
    bool BuildLevel(const pugi::xml_node& root, const std::string& levelName);
    std::shared_ptr<CandyContext> CreateCandyContext(float x, float y,
                                                     std::optional<std::string> candyNumber);
    // side 1 left, 2 right.
    std::shared_ptr<CandyBody> CreateSplitHalfBody(float x, float y, int side);
    void InstallSplitCandyState();
    // Tears down the level pieces that are not plain lists.
    void Hide() override;
    // Builds the level from the loaded document (the level build); a refused level leaves no candy.
    void Show() override;

    // --- level flow (GameSceneLevelFlow.cpp) ---
    // A level document is ready: it becomes the loaded level; it is built at once, or, with
    // `restartWithDim`, when the restart dim reaches its midpoint.
    void XmlLoaderFinishedWithfromwithSuccess(XmlContent level, const std::string& name, bool success);
    // One scene step of the restart dim (dt in seconds); true when the level was rebuilt at the
    // midpoint.
    bool AdvanceRestartFlow(float dt);
    // The level's course (SceneOutcome): the loaded document, the level-flow record, the restart dim.
    SceneOutcome& Outcome() { return outcome; }
    const SceneOutcome& Outcome() const { return outcome; }

    // --- restart and next level, as the game screen asks (GameSceneController.cpp) ---
    enum class NextMapResult { Loaded, LastLevel, Missing };
    // The current level again: the playtest file read anew, else the pack's level file.
    void Reload();
    // The next level of the pack. On the pack's last level nothing is loaded; a next level whose file
    // cannot be read is logged and not played, and the session stays on the current level.
    NextMapResult LoadNextMap();
    // Taps waiting on a touch slot (every tap target, MechanismRoles.h) are dropped when the game screen
    // lets go of every touch.
    void CancelPendingTaps();

    // --- the level document ---
    LevelObjectFactory& Factory() { return factory; }

    // --- anchors, stars, the monster and tutorials (SceneElementLoaders) ---

    // --- bodies (SceneBodies) ---
    // The candies, split halves, link rope, driven candies and candy-pair distances.
    SceneBodies& Bodies() { return sceneBodies; }
    const SceneBodies& Bodies() const { return sceneBodies; }

    // --- the step (GameSceneStep.cpp) ---
    // Every phase of the scene advances by this many seconds per step, whatever time the host passed.
    static constexpr float StepSeconds = 0.016f;
    // One fixed step of the level; the argument is ignored. Nothing the step decides depends on whether
    // or how often the scene is drawn.
    void Update(float delta) override;
    // Registers a level mechanism for the step phases, the touches, the draw layers and its roles (its
    // loader calls this through the context).
    void AddMechanism(std::shared_ptr<ILevelMechanism> mechanism);
    const MechanismRegistry& Mechanisms() const { return mechanisms; }
    // What the mechanisms see of the scene; the scene hands it to every loader and mechanism call.
    MechanismContext& Context() { return context; }
    // The monsters' animations, greetings and where the main one is (SceneMonsters).
    SceneMonsters& Monsters() { return monsters; }
    const SceneMonsters& Monsters() const { return monsters; }
    // A playing easter egg starts its fade-out (true, whatever the fade answered); otherwise false.
    bool DismissEasterEgg();

    // --- touches and cutting (GameSceneTouch.cpp) ---
    static constexpr int PointerSlots = SceneInput::PointerSlots;
    // The pointer state (SceneInput): the touch slots' gestures, click-to-cut, a press on the monster.
    SceneInput& Input() { return input; }
    const SceneInput& Input() const { return input; }
    // Cutting the ropes: swipes, click-to-cut, the highlight (RopeCutting).
    RopeCutting& Cutting() { return cutting; }
    // View units and a touch slot 0-4; every handler answers true, other slots are ignored.
    bool TouchDownXYIndex(float x, float y, int32_t index);
    bool TouchMoveXYIndex(float x, float y, int32_t index);
    bool TouchUpXYIndex(float x, float y, int32_t index);

    // --- the outcome (SceneLevelEnd) and the greeting's delay ---
    // The win, the loss and the restart fade after it.
    SceneLevelEnd& Ending() { return ending; }
    static constexpr float WinReportDelay = 2.0f;
    static constexpr float RestartAfterLossDelay = 1.0f;
    static constexpr float LossAfterBreakDelay = 0.3f;
    static constexpr float GreetingDelay = 1.3f;

    // --- the game screen's link and the easter egg ---
    // The game screen that hears the level's outcome and the root's level session that loads levels;
    // neither is owned, and either may be none (a scene played on its own).
    void Link(IGameSceneDelegate* delegate, ILevelSession* session = nullptr) {
        gameSceneDelegate = delegate;
        levelSession = session;
    }
    // The monster's easter egg, started by taps on the monster; none: taps on the monster start nothing.
    ISceneEasterEgg* EasterEgg() const { return easterEgg.get(); }
    void SetEasterEgg(std::shared_ptr<ISceneEasterEgg> egg) { easterEgg = std::move(egg); }

    // --- state (each level build resets it; see InitializeGameState) ---
    // The scene's own delayed calls, advanced by the scene step; emptied by a reload and the restart.
    std::shared_ptr<DelayedDispatcher> dispatcher = std::make_shared<DelayedDispatcher>();
    std::shared_ptr<AnimationsPool> effectsPool;
    std::vector<std::shared_ptr<TargetContext>> targets;
    std::vector<std::shared_ptr<Grab>> grabs;    // the rope anchors in load order
    std::vector<std::shared_ptr<Star>> stars;    // the stars still in play, in load order
    std::shared_ptr<BaseElement> targetSupport;  // the first monster's support
    LevelTextureSource textures;  // the pictures of anchors, stars and monsters; none: no pictures
    std::shared_ptr<RopeRegistry> ropes;
    std::shared_ptr<IGravityState> gravity;
    // The sounds and bursts the scene and its mechanisms spawn; none: the defaults (DefaultSceneEffects).
    std::shared_ptr<ISceneEffects> effects;
    // What the level holds now, read by the game screen, mechanisms and tests.
    const std::shared_ptr<TileMap>& Background() const { return background; }
    // The particle bursts still playing (SceneEffects.h).
    const SceneBursts& Bursts() const { return bursts; }
    const SceneLevelState& Level() const { return level; }

    // --- drawing and layout (GameSceneDraw.cpp) ---
    // One frame of the level, layer by layer from the background up to the HUD.
    void Draw() override;
    // The HUD (SceneHud): its stars and the level title.
    SceneHud& Hud() { return hud; }
    const SceneHud& Hud() const { return hud; }
    // The level fitted to the current window, then the HUD stars and level title, then the background
    // scale.
    void Relayout();
    // The parts of a frame (SceneDrawing); Draw keeps their order.
    SceneDrawing& Drawing() { return drawing; }

    // --- camera (SceneCamera) ---
    SceneCamera& CameraState() { return sceneCamera; }
    const SceneCamera& CameraState() const { return sceneCamera; }

    // --- level start (SceneLevelStart) ---
    // The level's start after a build: the HUD, the camera, the counters, the hand intro, the title.
    SceneLevelStart& Starter() { return starter; }
    // Where the level sits and how it was opened, as the game controller knows it.
    using LevelStartInfo = SceneLevelStartInfo;
    // The hand intro's end steps; the main candy's appearance restores its looks.
    void TimelineFinished(Timeline* timeline) override;
    // A key frame of a monster's idle loop that reports to the scene: the monsters' idle cadence
    // (SceneMonsters::IdleKeyFrame).
    void TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) override;
    // The game screen tells where the level sits and how it was opened before the level is built.
    void SetLevelStart(const LevelStartInfo& start) { levelStart = start; }
    const LevelStartInfo& LevelStart() const { return levelStart; }
    // The pack of the level, for the monster's support; the game screen sets it.
    void SetPackIndex(int32_t pack) { packIndex = pack; }
    // The second background picture of the pack's list drawn under a tall level, `offsetY` (the pack's
    // P2Y) below the first; the game screen sets it for a pack that has one.
    void SetExtensionPanel(std::function<std::shared_ptr<Texture2D>()> texture, float offsetY) {
        extensionPanelTexture = std::move(texture);
        extensionPanelOffsetY = offsetY;
    }

protected:
    // Disposes the dispatcher and the background and puts the mechanisms away (IPutAwayListener), then
    // the element's own disposal.
    void Dispose(bool disposing) override;

private:
    friend class MechanismContext;     // the narrow view of the scene that mechanisms get
    friend class SceneElementLoaders;  // builds the level's objects into the scene's lists

    // --- the scene's own: tutorials ---
    // Tells the level's tutorials (game/tutorials/SceneTutorials.h) that the event happened to the body.
    void FireTutorial(TutorialEvent event, const CandyBody* body = nullptr);

    // --- the scene's own: effects ---
    ISceneEffects& Effects() const { return effects ? *effects : DefaultSceneEffects(); }

    // --- the scene's own: bodies ---
    // The removal protocol (SceneBodies::TryRetire) over the scene's ropes and mechanisms.
    bool TryRetireCandyBody(const std::shared_ptr<CandyBody>& body, CandyRemovalReason reason) {
        return SceneBodies::TryRetire(body, reason, ropes.get(), mechanisms, context);
    }

    // --- the scene's own: the level document ---
    MetadataResult LoadAllLevelMetadata(const pugi::xml_node& root, float scale, float offsetY);

    // --- the scene's own: touches (GameSceneTouch.cpp) ---
    // At the level's end: the finger traces end and every mechanism drops the touches it holds.
    void CancelTouchesForLevelEnd();
    // The scene is true once the level has an outcome: pointers then only draw.
    bool AcceptsVisualOnlyPointerInput() const {
        return outcome.levelFlow.outcome != LevelFlowState::Playing;
    }

    // Where the scene's bursts go: its effects pool, its effects, its gravity.
    SceneBursts::Site BurstSite() { return {effectsPool, &Effects(), gravity && gravity->IsInverted()}; }
    // Whether a "candy", "candyL" or "candyR" element placed a candy: a level needs one to be played.
    bool MainCandyInPlay() const;

    // The phases of the step (GameSceneStep.cpp, GameSceneAnchors.cpp, GameSceneStars.cpp).
    // The rows from `first` to `last` in their order, each one pass over the mechanisms.
    void StepMechanisms(MechanismPhase first, MechanismPhase last, float delta);
    void StepLevel();
    void StepCameraAndClock(float delta);
    void StepAnchors(float delta);
    void TurnCandyWithRope(Bungee& rope, const std::vector<std::shared_ptr<CandyBody>>& bodies,
                           std::unordered_set<const CandyBody*>& turned);
    void StepCandies(float delta);
    void StepStars(float delta);
    void StepMouths(float delta);
    // True when the level was won and the step ends.
    bool StepEating();
    // True when the level was lost and the step ends.
    bool StepOffScreen();
    void StepRopeHighlight();
    // An auto-radius anchor gives its rope to the first candy-like body within its reach.
    bool TryAutoAttachGrab(const std::shared_ptr<Grab>& grab);

    // Level state that only the scene's own steps change (the mechanism context reads it as a friend).
    std::shared_ptr<TileMap> background;  // one tile repeated both ways
    SceneLevelState level;
    SceneBodies sceneBodies;
    SceneCamera sceneCamera;
    SceneHud hud;
    SceneInput input;
    SceneOutcome outcome;
    SceneBursts bursts;
    RopeCutting cutting{ropes, grabs};
    SceneMonsters monsters{targets, dispatcher};
    SceneElementLoaders loaders{*this};
    SceneDrawing drawing{{sceneCamera,
                          background,
                          backgroundTexture,
                          backgroundTint,
                          extensionPanelTexture,
                          extensionPanelOffsetY,
                          level,
                          input,
                          mechanisms,
                          context,
                          sceneBodies,
                          grabs,
                          starter,
                          targetSupport,
                          targets,
                          monsters,
                          ropes,
                          ropeDrawer,
                          stars,
                          frontEffectsPool,
                          effectsPool,
                          hud}};
    SceneLevelStart starter{{*this, mechanisms, context, hud, sceneCamera, sceneBodies, level, levelStart,
                             gravity, dispatcher, input, cutting, textures, outcome, effectsPool}};
    SceneLevelEnd ending{{outcome, level, sceneBodies, monsters, targets, dispatcher, effectsPool, ropes,
                          gameSceneDelegate, bursts, context, [this] { CancelTouchesForLevelEnd(); },
                          [this] { return BurstSite(); }}};
    // State only the scene's own operations use.
    MechanismRegistry mechanisms;  // in registration order
    std::shared_ptr<Texture2D> backgroundTexture;
    std::shared_ptr<RopeDrawer> ropeDrawer;  // given to every rope that has no drawer
    float targetScaleX = 1, targetScaleY = 1;
    // The colour of the background pass (a night level's dark); set through the mechanism context.
    RGBAColor backgroundTint{1, 1, 1, 1};
    bool firstCandyPlaced = false;
    bool candiesConnected = false;
    bool candiesConnectedBreakable = false;
    LevelObjectFactory factory;
    // The warnings already written about the level file: a restart of the same file repeats none.
    LogOnce::Record levelWarnings;
    LevelMechanismServices services;
    MechanismContext context{*this};
    bool candyElementPlaced = false;
    // Read from the level's settings (GameSceneLevelMetadata.cpp).
    float ropePhysicsSpeed = 0;
    // Set by a time-freeze mechanism through the context (MechanismContext::SetTimeFrozen).
    bool timeFrozen = false;
    IGameSceneDelegate* gameSceneDelegate = nullptr;  // Link's; never owned
    ILevelSession* levelSession = nullptr;
    std::shared_ptr<ISceneEasterEgg> easterEgg;
    // Set by the game screen before the level is built.
    LevelStartInfo levelStart;
    int32_t packIndex = 0;
    std::function<std::shared_ptr<Texture2D>()> extensionPanelTexture;
    float extensionPanelOffsetY = 0;
    std::shared_ptr<AnimationsPool> frontEffectsPool;  // the effects drawn in front of the stars
};

}  // namespace corvx

// Hashes to the id's value.
template <>
struct std::hash<corvx::GameSceneButtonId> {
    size_t operator()(const corvx::GameSceneButtonId& id) const noexcept {
        return static_cast<size_t>(id.Value);
    }
};

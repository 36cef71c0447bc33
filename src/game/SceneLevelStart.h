// The start of a built level as the scene runs it: the level-start listeners, the HUD stars, the
// camera, the counters, the candies' highlight and first blink, the hand intro and the fading level
// title. The scene owns one, bound to the parts of itself it starts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/LevelTextureSource.h"

namespace corvx {

class AnimationsPool;
class BaseElement;
class DelayedDispatcher;
class IGravityState;
class MechanismContext;
class MechanismRegistry;
class QuennetHandIntro;
class RopeCutting;
class SceneBodies;
class SceneCamera;
class SceneHud;
class SceneInput;
class SceneOutcome;
class Timeline;
struct SceneLevelState;

// Where the level sits and how it was opened, as the game controller knows it.
struct SceneLevelStartInfo {
    int32_t pack = 0;
    int32_t level = 0;
    bool playtest = false;
    bool mapPicker = false;
};

class SceneLevelStart {
public:
    // What a start reads and changes of the scene, which outlives its level start.
    struct Parts {
        BaseElement& sceneElement;  // the scene itself, for a delayed call that must not outlive it
        const MechanismRegistry& mechanisms;
        MechanismContext& context;
        SceneHud& hud;
        SceneCamera& sceneCamera;
        const SceneBodies& sceneBodies;
        SceneLevelState& level;
        const SceneLevelStartInfo& levelStart;
        const std::shared_ptr<IGravityState>& gravity;
        const std::shared_ptr<DelayedDispatcher>& dispatcher;
        SceneInput& input;
        RopeCutting& cutting;
        const LevelTextureSource& textures;
        const SceneOutcome& outcome;
        const std::shared_ptr<AnimationsPool>& effectsPool;
    };

    explicit SceneLevelStart(Parts parts) : scene(parts) {}

    // After a successful build: the HUD stars emptied, the camera started, the counters reset and the
    // level title shown.
    void StartLevel();
    // The level title's lines for this level, shown as the fading "levelLabel" in the HUD's label pool.
    void ShowLevelLabel();
    // The level's title key resolved in the current language; a playtest level without one is named
    // by its file; none otherwise.
    std::optional<std::string> ResolveLevelDisplayName() const;
    // Each candy's highlight plays its first blink; run 1.0 s after the level starts.
    void DoCandyBlink();

    // The vantrel theme's hand that carries the main candy in; none when the level starts without it.
    const QuennetHandIntro* HandIntro() const { return handIntro.get(); }
    // The hand while it still runs (the level waits for it); none otherwise.
    QuennetHandIntro* RunningHand() const;
    // While the hand holds the main candy, the candy itself is not drawn.
    bool QuennetHandHolding() const;
    // The hand intro's own timeline ended: it let go, or it is gone. False for any other timeline.
    bool TryAdvanceQuennetHand(Timeline* timeline);

private:
    // Starts the hand intro when the level allows it (the first level of a pack in the vantrel theme,
    // one candy, not opened from the map picker or a playtest, no restart dim running).
    void StartQuennetHand();
    // The candy's highlight ("candies/obj_candy_fx"): an invisible child of its picture that the frame
    // draws additively while it plays; given to each whole candy body that has none.
    void AttachCandyHighlights();

    Parts scene;
    std::shared_ptr<QuennetHandIntro> handIntro;
};

}  // namespace corvx

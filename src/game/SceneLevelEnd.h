// How a level ends as the scene runs it: the win with the candy swallowed and the report after
// GameScene::WinReportDelay, the loss (now, scheduled, or after a candy broke) and the restart fade
// after it. The scene owns one, bound to the parts of itself it ends; every end goes through the
// level-flow record first.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/SceneEffects.h"

namespace corvx {

class AnimationsPool;
class CandyBody;
class DelayedDispatcher;
class IGameSceneDelegate;
class MechanismContext;
class RopeRegistry;
class SceneBodies;
class SceneMonsters;
class SceneOutcome;
struct SceneLevelState;
struct TargetContext;

class SceneLevelEnd {
public:
    // What an end reads and changes of the scene, which outlives its level end.
    struct Parts {
        SceneOutcome& outcome;
        const SceneLevelState& level;
        const SceneBodies& sceneBodies;
        SceneMonsters& monsters;
        const std::vector<std::shared_ptr<TargetContext>>& targets;
        std::shared_ptr<DelayedDispatcher>& dispatcher;  // an end starts a new one
        const std::shared_ptr<AnimationsPool>& effectsPool;
        const std::shared_ptr<RopeRegistry>& ropes;
        IGameSceneDelegate* const& gameSceneDelegate;
        SceneBursts& bursts;
        MechanismContext& context;  // the tutorials' cues, a body's retirement
        // Every touch ends and every mechanism lets go of the touches it holds.
        std::function<void()> cancelTouches;
        // Where the scene's bursts go.
        std::function<SceneBursts::Site()> burstSite;
    };

    explicit SceneLevelEnd(Parts parts) : scene(std::move(parts)) {}

    void GameWon();
    void GameLost();
    // The level is lost `delay` seconds from now unless it already has an outcome.
    void ScheduleGameLost(float delay);
    // A hazard destroyed the body: it leaves play and the level is lost 0.3 s later.
    void BreakCandyBody(const std::shared_ptr<CandyBody>& body);

private:
    // The delayed calls of the win and the loss: the report to the game screen, the restart fade.
    void ReportWin();
    void AnimateLevelRestart();

    Parts scene;
};

}  // namespace corvx

// How a level ends as the scene runs it: the win with the candy swallowed and the report after
// GameScene::WinReportDelay, the loss (now, scheduled, or after a candy broke) and the restart fade
// after it. The scene owns one, bound to itself; every end goes through the level-flow record first.
#pragma once

#include <memory>

namespace corvx {

class CandyBody;
class GameScene;

class SceneLevelEnd {
public:
    // The scene outlives its level end.
    explicit SceneLevelEnd(GameScene& scene) : scene(scene) {}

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

    GameScene& scene;
};

}  // namespace corvx

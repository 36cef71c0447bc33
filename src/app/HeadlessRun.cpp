// The headless run's steps.
#include "app/HeadlessRun.h"

#include <memory>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/GameLifecycle.h"
#include "app/HeadlessAssetPlatform.h"
#include "app/HeadlessHost.h"
#include "app/RootController.h"
#include "app/playtest/CustomLevelSession.h"
#include "game/GameController.h"
#include "game/GameScene.h"

namespace corvx {

void HeadlessRun::Start() {
    GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), nullptr, SurfaceWidth, SurfaceHeight,
                              LanguageHelper::FromSystemCulture(), 1.0f);
}

void HeadlessRun::RunTicks(int count) {
    for (int i = 0; i < count && !CustomLevelSession::Refusal(); ++i) GameLifecycle::Tick(TickMilliseconds);
}

std::string HeadlessRun::SummaryLine() {
    return "[headless] ran " + std::to_string(Ticks) +
           " frames, active controller = " + HeadlessHost::ActiveControllerName();
}

int HeadlessRun::Run(std::ostream& out) {
    Start();
    RunTicks(Ticks);
    // A playtest level the build refused was never played: its line on standard error is the run's
    // whole answer, as for a file that cannot be read.
    if (CustomLevelSession::Refusal()) return 1;
    out << SummaryLine() << std::endl;
    return ExitCode();
}

int HeadlessRun::ExitCode() {
    if (!CustomLevelSession::IsActive()) return 0;
    const auto root = Application::CurrentRootController();
    if (!root || root->activeChildID != RootController::GameChild) return 1;
    // The game screen stands, but on a level its build refused (said in its line): nothing was played.
    const auto game = std::dynamic_pointer_cast<GameController>(root->GetChild(RootController::GameChild));
    const auto scene = game ? game->Scene() : nullptr;
    return scene && scene->Outcome().levelBuilt ? 0 : 1;
}

}  // namespace corvx

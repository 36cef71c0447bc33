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

namespace corvx {

void HeadlessRun::Start() {
    GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), nullptr, SurfaceWidth, SurfaceHeight,
                              LanguageHelper::FromSystemCulture(), 1.0f);
}

void HeadlessRun::RunTicks(int count) {
    for (int i = 0; i < count; ++i) GameLifecycle::Tick(TickMilliseconds);
}

std::string HeadlessRun::SummaryLine() {
    return "[headless] ran " + std::to_string(Ticks) +
           " frames, active controller = " + HeadlessHost::ActiveControllerName();
}

int HeadlessRun::Run(std::ostream& out) {
    Start();
    RunTicks(Ticks);
    out << SummaryLine() << std::endl;
    return ExitCode();
}

int HeadlessRun::ExitCode() {
    if (!CustomLevelSession::IsActive()) return 0;
    const auto root = Application::CurrentRootController();
    return root && root->activeChildID == RootController::GameChild ? 0 : 1;
}

}  // namespace corvx

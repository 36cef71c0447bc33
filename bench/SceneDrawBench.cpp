// CPU cost of building one frame of a shipped level: the scene's Draw into the recording backend (every
// call recorded with its vertices, as a real backend would receive them). The level is the busiest of
// content/maps; its anchors hang their ropes to the candy as the anchors will. Time per iteration is
// time per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "BenchLevels.h"
#include "app/ProcessState.h"
#include "game/GameScene.h"
#include "game/LevelPlacement.h"
#include "game/RopeDrawing.h"
#include "graphics/Texture2D.h"
#include "physics/Bungee.h"
#include "platform/PlatformServices.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

// An anchor as the scene draws it: its rope.
void BM_SceneFrame(benchmark::State& state) {
    ProcessState::Reset();
    auto backend = std::make_shared<testing::RecordingRenderBackend>();
    PlatformServices::RenderBackend = backend;

    const std::filesystem::path level = BusiestLevel();
    pugi::xml_document doc;
    if (level.empty() || !doc.load_file(level.c_str())) {
        state.SkipWithError("no level file");
        return;
    }
    auto scene = std::make_shared<GameScene>();
    auto background = std::make_shared<Texture2D>();
    background->InitWithHandle(std::make_shared<testing::RecordingTextureHandle>(), 1024, 1024);
    scene->SetBackgroundTexture(background);
    if (!scene->BuildLevel(doc.document_element(), level.string())) {
        state.SkipWithError("level not built");
        return;
    }
    scene->Starter().StartLevel();
    size_t calls = 0;
    for (auto _ : state) {
        backend->ClearCalls();
        scene->Draw();
        calls = backend->calls.size();
        benchmark::DoNotOptimize(backend->calls.data());
    }
    state.SetLabel(level.filename().string());
    state.counters["calls"] = double(calls);
    state.counters["ropes"] = double(scene->grabs.size());
    PlatformServices::RenderBackend.reset();
    scene->Dispose();
    ProcessState::Reset();
}

BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvx

// Cost of the rope's part of a scene step: each rope's Update (the Verlet step of its points and 30
// relaxation passes) followed by the step of the candy point it holds, as the scene runs them. Time per
// iteration is time per scene step. BM_RopeDraw: the cost of drawing one rope of 20 or 256 parts (the
// longest there is) laid out sideways far past a window of 2560 by 1440, into the recording backend:
// the curve's samples and the strokes in view.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/ProcessState.h"
#include "game/RopeDrawing.h"
#include "physics/Bungee.h"
#include "platform/PlatformServices.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

constexpr float kStep = 0.016f;

// A rope of `points` points from a pinned anchor to a candy point of weight 1, laid out sideways so
// that it swings and its links keep working.
struct HangingCandy {
    std::shared_ptr<ConstrainedPoint> candy = std::make_shared<ConstrainedPoint>();
    std::shared_ptr<Bungee> rope = std::make_shared<Bungee>();

    HangingCandy(int points, float x) {
        const float segment = Bungee::SegmentLength();
        const float length = segment * float(points - 2);
        rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, x, 0.0f, candy, x + segment * float(points - 1),
                                                  0.0f, length);
        rope->bungeeAnchor->pin = rope->bungeeAnchor->pos;
    }

    void Step() {
        rope->Update(kStep, 1.0f);
        candy->Update(kStep);
    }
};

void RunSteps(benchmark::State& state, int ropes, int points) {
    ProcessState::Reset();
    std::vector<HangingCandy> scene;
    scene.reserve(size_t(ropes));
    for (int i = 0; i < ropes; ++i) scene.emplace_back(points, 5000.0f * float(i));
    for (auto _ : state) {
        for (HangingCandy& hanging : scene) hanging.Step();
        benchmark::ClobberMemory();
    }
    state.counters["ropes"] = double(ropes);
    state.counters["points"] = double(scene.front().rope->parts.size());
    state.SetItemsProcessed(state.iterations() * ropes);
}

// One 40-point rope holding a candy.
void BM_RopeStep(benchmark::State& state) {
    RunSteps(state, 1, 40);
}
// A busy scene: 10 ropes of 30 points, each holding a candy.
void BM_RopeSceneStep(benchmark::State& state) {
    RunSteps(state, 10, 30);
}

void BM_RopeDraw(benchmark::State& state) {
    ProcessState::Reset();
    auto backend = std::make_shared<testing::RecordingRenderBackend>();
    backend->visibleArea = Rectangle{0, 0, 2560, 1440};
    PlatformServices::RenderBackend = backend;
    HangingCandy hanging(static_cast<int>(state.range(0)), 100.0f);
    for (int i = 0; i < 60; ++i) hanging.Step();  // swung into a curve
    RopeDrawer::Sources sources;
    sources.texture = [](std::string_view) { return nullptr; };
    sources.ropeSkin = [] { return 0; };
    sources.christmas = [] { return false; };
    RopeDrawer drawer(sources);
    size_t strokes = 0;
    for (auto _ : state) {
        backend->ClearCalls();
        drawer.DrawBungee(*hanging.rope);
        strokes = backend->calls.size();
    }
    state.counters["parts"] = double(hanging.rope->parts.size());
    state.counters["calls"] = double(strokes);
    PlatformServices::RenderBackend.reset();
    ProcessState::Reset();
}

BENCHMARK(BM_RopeStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeDraw)->Arg(20)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeSceneStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvx

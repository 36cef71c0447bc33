// Cost of one physics step of hanging rope-like chains: the Verlet step of every point, then 30
// relaxation passes, as the rope runs them each scene step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "physics/ConstrainedPoint.h"

namespace corvx {
namespace {

constexpr int kChainPoints = 40;
constexpr int kRelaxationPasses = 30;
constexpr float kStep = 0.016f;
constexpr float kSegment = 30.0f;

// A pinned head, light inner points and a heavy tail, each linked to its predecessor.
std::vector<std::shared_ptr<ConstrainedPoint>> MakeChain(float x) {
    std::vector<std::shared_ptr<ConstrainedPoint>> chain;
    for (int i = 0; i < kChainPoints; ++i) {
        auto p = std::make_shared<ConstrainedPoint>();
        p->SetWeight(i == kChainPoints - 1 ? 1.0f : 0.02f);
        // Laid out sideways so that the chain swings and the links keep working.
        p->pos = {x + kSegment * float(i), 100.0f};
        if (i == 0) {
            p->pin = p->pos;
        } else {
            p->AddConstraintwithRestLengthofType(chain.back().get(), kSegment, ConstraintType::Exact);
        }
        chain.push_back(std::move(p));
    }
    return chain;
}

void StepChains(std::vector<std::vector<std::shared_ptr<ConstrainedPoint>>>& chains) {
    for (auto& chain : chains) {
        for (size_t i = 1; i < chain.size(); ++i) chain[i]->Qcpupdate(kStep, 1.0f);
        for (int pass = 0; pass < kRelaxationPasses; ++pass) {
            for (auto& p : chain) p->SatisfyConstraints();
        }
    }
}

void BM_ChainStep(benchmark::State& state) {
    std::vector<std::vector<std::shared_ptr<ConstrainedPoint>>> chains;
    for (int c = 0; c < state.range(0); ++c) chains.push_back(MakeChain(2000.0f * float(c)));
    for (auto _ : state) {
        StepChains(chains);
        benchmark::ClobberMemory();
    }
    state.counters["chains"] = double(state.range(0));
    state.counters["points"] = double(state.range(0) * kChainPoints);
    // Time per step is the benchmark's own time per iteration (ns).
    state.SetItemsProcessed(state.iterations() * state.range(0) * kChainPoints);
}

BENCHMARK(BM_ChainStep)->Arg(1)->Arg(10)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace corvx

// Benchmarks of the per-frame maths: fast trigonometry against the library, rotations and the
// intersection tests.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/MathHelper.h"

using corvx::MathHelper;
using corvx::Vector;

namespace {

void BM_FmSin(benchmark::State& state) {
    // Called ahead of the loop, so its cost stays out of the timed figure.
    MathHelper::FmInit();
    float angle = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MathHelper::FmSin(angle));
        angle += 0.01f;
    }
}
BENCHMARK(BM_FmSin);

void BM_StdSin(benchmark::State& state) {
    float angle = 0;
    for (auto _ : state) {
        // A float argument selects the single-precision overload, and the angles step as in
        // BM_FmSin, so the two timings compare directly.
        benchmark::DoNotOptimize(std::sin(angle));
        angle += 0.01f;
    }
}
BENCHMARK(BM_StdSin);

void BM_VectRotateAround(benchmark::State& state) {
    Vector v{10, 20};
    float angle = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MathHelper::VectRotateAround(v, angle, 5, 5));
        angle += 0.01f;
    }
}
BENCHMARK(BM_VectRotateAround);

void BM_ObbInOBB(benchmark::State& state) {
    Vector a[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // This diamond's bounding box (9.5 to 14.5) overlaps the square on x and y; only the diagonal
    // parts them, x + y being at least 21.5 here and at most 20 there.
    Vector b[4] = {{12, 9.5f}, {14.5f, 12}, {12, 14.5f}, {9.5f, 12}};
    for (auto _ : state)
        benchmark::DoNotOptimize(MathHelper::ObbInOBB(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]));
}
BENCHMARK(BM_ObbInOBB);

void BM_LineInRect(benchmark::State& state) {
    // Both ends lie outside the square, yet the segment cuts its corner from (0, 1) to (1, 0).
    for (auto _ : state) benchmark::DoNotOptimize(MathHelper::LineInRect(-2, 3, 3, -2, 0, 0, 10, 10));
}
BENCHMARK(BM_LineInRect);

}  // namespace

// Speed of the test patterns at 1920 x 1080: making a pattern (its still picture) and rendering a frame.
#include "pattern_choice.h"
#include "test_pattern.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using tqx::framesource::TestPattern;

const char* const kPatterns[] = {"colorbars100", "ramp-h,bits=10", "zoneplate", "moving-box,stamp"};

std::unique_ptr<TestPattern> make(int pattern, int pictureType) {
    std::string error;
    const auto choice = tqx::framesource::parsePatternChoice(kPatterns[pattern], error);
    return TestPattern::create(*choice, 1920, 1080, pictureType, error);
}

// What an open of the path form costs: the still picture in the given picture type.
void BM_Make(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

// What the playback engine's fill costs per frame: the background copied and the moving parts drawn.
void BM_RenderFrame(benchmark::State& state) {
    const auto pattern = make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<unsigned char> frame(pattern->frameBytes());
    int n = 0;
    for (auto _ : state) {
        pattern->render(n, frame.data());
        n = (n + 1) % pattern->frameCount();
        benchmark::DoNotOptimize(frame.data());
    }
}

} // namespace

BENCHMARK(BM_Make)->Name("Pattern/Make/colorbars100/UYVY")->Args({0, 2})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Make)->Name("Pattern/Make/ramp-h10/raw10")->Args({1, 6})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Make)->Name("Pattern/Make/zoneplate/UYVY")->Args({2, 2})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrame)
    ->Name("Pattern/Frame/moving-box-stamp/UYVY")
    ->Args({3, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrame)
    ->Name("Pattern/Frame/moving-box-stamp/RGB24")
    ->Args({3, 12})
    ->Unit(benchmark::kMillisecond);

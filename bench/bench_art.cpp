// The cost of drawing the art at run time: the About picture at the scales
// a screen may have (its first showing at that density draws it once), and
// the window icon at every size the X11 backend sends.
#include <benchmark/benchmark.h>

#include "Art.h"

namespace {

void BM_Banner(benchmark::State& state) {
    const int num = static_cast<int>(state.range(0)), den = static_cast<int>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(art::Banner(num, den).pixels.data());
    state.SetLabel(std::to_string(art::Scaled(art::kBannerWidth, num, den)) + " x " +
                   std::to_string(art::Scaled(art::kBannerHeight, num, den)));
}
BENCHMARK(BM_Banner)
    ->Args({1, 1})
    ->Args({5, 4})
    ->Args({3, 2})
    ->Args({20, 13})  // 144 dpi as the text height gives it: 20 / 13
    ->Args({7, 4})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond);

void BM_WindowIcons(benchmark::State& state) {
    for (auto _ : state)
        for (int n : {16, 24, 32, 48, 64, 128}) benchmark::DoNotOptimize(art::Icon(n).pixels.data());
}
BENCHMARK(BM_WindowIcons)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// ns per call of the date routines over readings spread across years 1..9999.
#include <vector>

#include <benchmark/benchmark.h>

#include "Reckoning.h"

namespace {

// Readings run from -693593 up to just below 2958465 in steps of 3652.4219. The added 0.37 puts
// each one partway through a day, so the code is not timed on whole values only.
std::vector<double> Readings() {
    std::vector<double> r;
    for (double v = -693593.0; v < 2958465.0; v += 3652.4219)  // about every 10 years
        r.push_back(v + 0.37);
    return r;
}

void BM_ReckonToday(benchmark::State& state) {
    const auto readings = Readings();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReckonToday(readings[i]));
        // The index wraps to 0, so long runs keep cycling over the same spread of years.
        if (++i == readings.size()) i = 0;
    }
}
BENCHMARK(BM_ReckonToday);

void BM_DecodeDate(benchmark::State& state) {
    const auto readings = Readings();
    std::size_t i = 0;
    for (auto _ : state) {
        rtl::Word y, m, d;
        rtl::DecodeDate(readings[i], y, m, d);
        // Feeding the sum to DoNotOptimize keeps the decode from being optimised away.
        benchmark::DoNotOptimize(y + m + d);
        if (++i == readings.size()) i = 0;
    }
}
BENCHMARK(BM_DecodeDate);

void BM_Texts(benchmark::State& state) {
    for (auto _ : state) {
        // 15 December 2026 is day 349: 334 days from January to November, plus 15.
        benchmark::DoNotOptimize(DateText(2026, 12, 15));
        benchmark::DoNotOptimize(DayNumberText(349));
    }
}
BENCHMARK(BM_Texts);

}  // namespace

BENCHMARK_MAIN();

// Cost of the big-event generator per sample, at 48 and 96 kHz, in 128-sample chunks.
#include "BigEvent.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

void BM_BigEvent(benchmark::State& state)
{
    constexpr int chunk = 128;
    psy::Engine::Bfe bfe(static_cast<double>(state.range(0)));
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    std::vector<float> left(chunk * 16), right(chunk * 16), out(chunk);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = dist(gen);
        right[i] = dist(gen);
    }
    int64_t c = 0;
    for (auto _ : state)
    {
        const size_t at = static_cast<size_t>(c % 16) * chunk;
        // Moving delay and level, as while the distance is being automated.
        bfe.process(left.data() + at, right.data() + at, out.data(), chunk,
                    static_cast<double>(c % 100) * 0.3, 0.5 + 0.001 * static_cast<double>(c % 50));
        benchmark::DoNotOptimize(out.data());
        ++c;
    }
    const double samples = static_cast<double>(state.iterations()) * chunk;
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    state.counters["per_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BigEvent)->ArgName("rate")->Arg(48000)->Arg(96000);

} // namespace

BENCHMARK_MAIN();

// Cost of a first prepare's data work: loading and resampling each generated full-size model at the
// common working rates, and the generator's own time per file.
#include "DataFile.h"
#include "SyntheticModel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// Each file rate gets its own file in the temporary directory, named with the process id so that
// two runs at once do not share files; both benchmarks build the path the same way, so the load
// benchmark reads what the generator wrote.
std::string modelPath(int fileRate)
{
    return (std::filesystem::temp_directory_path() /
            ("kestralune_bench_" + std::to_string(getpid()) + "_psy" + std::to_string(fileRate) + ".bin"))
        .string();
}

void BM_Generate(benchmark::State& state)
{
    const int fileRate = int(state.range(0));
    const std::string path = modelPath(fileRate);
    std::string error;
    // Every iteration writes the same path again, so only the last write survives for the size
    // counter below and for the load benchmark.
    for (auto _ : state)
        if (!kestralune::modelgen::writeSyntheticModel(path, fileRate,
                                                       kestralune::modelgen::ModelShape::full(), 2, error))
            state.SkipWithError(error.c_str());
    state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
}

void BM_LoadAndResample(benchmark::State& state)
{
    const int fileRate = int(state.range(0));
    const double rate = double(state.range(1));
    const std::string path = modelPath(fileRate);
    std::string error;
    // The model is generated only if it is absent, so the load benchmark also works when it is run
    // on its own by a filter.
    if (!std::filesystem::exists(path) &&
        !kestralune::modelgen::writeSyntheticModel(path, fileRate, kestralune::modelgen::ModelShape::full(),
                                                   2, error))
        state.SkipWithError(error.c_str());
    for (auto _ : state)
    {
        // A new Data each iteration makes every load start from nothing, allocation included.
        psy::Data data;
        if (!data.load(path, rate, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(data.K.data());
    }
}

void generateArgs(benchmark::internal::Benchmark* b)
{
    for (int r : {44100, 48000, 96000})
        b->Arg(r);
}

void loadArgs(benchmark::internal::Benchmark* b)
{
    // Nine pairs, every file rate against every working rate; the three where they match load
    // without a rate change.
    for (int f : {44100, 48000, 96000})
        for (int r : {44100, 48000, 96000})
            b->Args({f, r});
}
} // namespace

BENCHMARK(BM_Generate)->Apply(generateArgs)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadAndResample)->Apply(loadArgs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The files stay until every benchmark has run, then all three are removed.
    for (int r : {44100, 48000, 96000})
        std::filesystem::remove(modelPath(r));
    return 0;
}

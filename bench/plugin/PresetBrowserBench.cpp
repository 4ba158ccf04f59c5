// Rescanning a large user library in the preset browser, as every click on the preset selector does:
// 50 categories, 2,000 presets and 100 invalid files, including the refresh of both lists and the
// reselection. Target: under 150 ms, so that opening the browser stays instant.
#include <PresetBrowserWindow.h>
#include <UserPresetFile.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
constexpr int categoryCount = 50;
constexpr int presetsPerCategory = 40;
constexpr int invalidPerCategory = 2;

// Preset files as users collect them: numbered names, so that the natural order has digit runs to
// compare, and values with the writer's full precision.
void buildLibrary()
{
    for (int c = 0; c < categoryCount; ++c)
    {
        auto folder = kestralune::userLibraryFolder().getChildFile("Category " + juce::String(c + 1));
        folder.createDirectory();
        for (int p = 0; p < presetsPerCategory; ++p)
        {
            const auto name = "Preset " + juce::String(p + 1);
            PresetValues values{};
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = (float)((c * 7 + p * 13 + (int)i) % 100) / 99.0f;
            folder.getChildFile(name + ".kestralpreset")
                .replaceWithText(kestralune::userPresetFileText(name, values));
        }
        for (int i = 0; i < invalidPerCategory; ++i)
            folder.getChildFile("Broken " + juce::String(i + 1) + ".kestralpreset")
                .replaceWithText(i == 0 ? "{\"schema\": \"kestralune-user-preset-v2\"}" : "not json");
    }
}

void BM_ReloadUserLibrary(benchmark::State& state)
{
    SableLookAndFeel lookAndFeel;
    PresetBrowserWindow window(
        lookAndFeel, [](int) {}, [] { return PresetValues{}; },
        [](const juce::String&, const PresetValues&) {}, [] {});
    window.setSize(860, 620);
    window.reloadUserLibrary("Category 25", "Preset 20");
    if (window.getCategories().size() != 10 + categoryCount || window.getIgnoredFileCount() != 100)
    {
        state.SkipWithError("the library was not read as built");
        return;
    }
    for (auto _ : state)
        window.reloadUserLibrary({}, {});
    state.counters["presets"] = categoryCount * presetsPerCategory;
}
BENCHMARK(BM_ReloadUserLibrary)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The store's scan alone (listing, sorting, reading and checking every file): what the window adds
// on top of it is the difference.
void BM_ScanUserLibraryAlone(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(kestralune::scanUserLibrary(kestralune::userLibraryFolder()));
}
BENCHMARK(BM_ScanUserLibraryAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    // The library lives in the user's configuration folder: the benchmark builds its own in a
    // temporary home.
    auto home = juce::File::createTempFile("kestralune-bench-home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        buildLibrary();
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    home.deleteRecursively();
    return result;
}

// The user library scan the browser runs each time it is shown, on a large library: 50 categories
// with 2,000 presets and 100 invalid files. Target: well under 150 ms, so that opening the browser
// stays instant.
#include <FactoryPresets.h>
#include <PresetLibraryFiles.h>
#include <UserPresetFile.h>
#include <UserPresetStore.h>

#include <benchmark/benchmark.h>

#include <fstream>

namespace
{
// 50 categories with 40 presets and 2 invalid files each give 2,000 presets and 100 files to
// ignore.
constexpr int categoryCount = 50, presetsPerCategory = 40, invalidPerCategory = 2;

void writeFile(const juce::File& file, const juce::String& text)
{
    // Binary mode writes the UTF-8 text byte for byte, with no newline translation.
    std::ofstream out(file.getFullPathName().toStdString(), std::ios::binary);
    out << text.toStdString();
}

class LargeLibrary
{
  public:
    LargeLibrary() : root(juce::File::createTempFile("kestralune-bench-library"))
    {
        using kestralune::factory_presets::presets;
        int n = 0;
        for (int c = 1; c <= categoryCount; ++c)
        {
            const auto folder = kestralune::libraryEntry(root, "Category " + juce::String(c));
            folder.createDirectory();
            for (int p = 1; p <= presetsPerCategory; ++p, ++n)
            {
                // n counts presets across all categories and cycles through the factory presets.
                // Each file gets real values and a name with a number suffix.
                const auto& preset = presets[n % kestralune::factory_presets::factoryPresetCount];
                writeFile(kestralune::userPresetFileFor(folder, "Preset " + juce::String(p)),
                          kestralune::userPresetFileText(juce::String(preset.name) + " " + juce::String(p),
                                                         preset.values));
            }
            // Truncated JSON and a foreign schema give two files per category that the scan must
            // ignore.
            writeFile(kestralune::userPresetFileFor(folder, "Broken"), "{\"schema\": \"kestralune-user-preset-v1\", ");
            writeFile(kestralune::userPresetFileFor(folder, "Old Schema"),
                      "{\"schema\": \"other\", \"name\": \"x\", \"normalisedValues\": []}");
        }
    }
    // Removes the whole tree, folders and files alike.
    ~LargeLibrary() { root.deleteRecursively(); }

    juce::File root;
};

void BM_ScanUserLibrary(benchmark::State& state)
{
    // The library is static, so its files are written once on first use and shared by every run.
    // They are deleted at program exit.
    static LargeLibrary library;
    int presets = 0, ignored = 0;
    for (auto _ : state)
    {
        const auto scan = kestralune::scanUserLibrary(library.root);
        // The count restarts every iteration, so the check below sees only the last scan.
        presets = 0;
        for (const auto& category : scan.categories)
            presets += static_cast<int>(category.userPresets.size());
        ignored = scan.ignoredFileCount;
        benchmark::DoNotOptimize(presets);
    }
    // A scan that missed files would look fast, so wrong counts turn the result into an error.
    if (presets != categoryCount * presetsPerCategory || ignored != categoryCount * invalidPerCategory)
        state.SkipWithError("the scan did not find the library that was written");
    state.counters["presets"] = presets;
    state.counters["ignored"] = ignored;
}
BENCHMARK(BM_ScanUserLibrary)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

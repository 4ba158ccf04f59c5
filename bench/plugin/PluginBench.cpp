// Cost of one 512-sample block at 48 kHz through SablecrestAudioProcessor::processBlock (stereo
// and mono) beside the engine's own process call on the same block: the processor should add
// nothing measurable.
#include "BenchDataHome.h"

#include <PluginProcessor.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000;

// Two sines, never above 0.3 in magnitude. The seed shifts only the first one, by seed * 77
// samples, so each block and channel differs.
void fill(float* x, int n, int seed)
{
    for (int i = 0; i < n; ++i)
        x[i] = 0.25f * std::sin(0.013f * (float)(i + seed * 77)) + 0.05f * std::sin(0.31f * (float)i);
}

// Items per second then counts input samples, 512 per iteration.
void perBlock(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * blockSize);
}

void BM_EngineStereo(benchmark::State& state)
{
    psy::Engine engine;
    std::string error;
    // The engine is prepared straight from the 48 kHz data file with no processor around it. On
    // failure the engine's message becomes the skip reason.
    if (!engine.prepare(benchDataFile("psy48000.bin").getFullPathName().toStdString(), sampleRate, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    // A default processor only supplies the first 16 normalised parameter values, passed unchanged
    // to every call.
    SablecrestAudioProcessor defaults;
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = defaults.getParameters()[i]->getValue();
    std::vector<float> left(blockSize), right(blockSize);
    int block = 0;
    for (auto _ : state)
    {
        // Both benchmarks pause the same way around filling, so the pause overhead is alike on
        // each side of the comparison.
        state.PauseTiming();
        fill(left.data(), blockSize, block);
        fill(right.data(), blockSize, block + 1);
        ++block;
        state.ResumeTiming();
        engine.process(left.data(), right.data(), blockSize, values);
        benchmark::DoNotOptimize(left.data());
    }
    perBlock(state);
}

void BM_ProcessorBlock(benchmark::State& state)
{
    const int channels = (int)state.range(0);
    SablecrestAudioProcessor processor;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    // The same channel set goes on input and output, and it is set before prepareToPlay.
    processor.setBusesLayout({{set}, {set}});
    processor.prepareToPlay(sampleRate, blockSize);
    if (!processor.isEnginePrepared())
    {
        state.SkipWithError(processor.getEngineStatus().toRawUTF8());
        return;
    }
    juce::AudioBuffer<float> buffer(channels, blockSize);
    juce::MidiBuffer midi;
    int block = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int ch = 0; ch < channels; ++ch)
            fill(buffer.getWritePointer(ch), blockSize, block + ch);
        ++block;
        state.ResumeTiming();
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    perBlock(state);
}
} // namespace

BENCHMARK(BM_EngineStereo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessorBlock)->Arg(2)->ArgName("channels")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessorBlock)->Arg(1)->ArgName("channels")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // This is declared before and outside the JUCE scope. HOME therefore points at the temporary
    // home before any processor looks for its data, and the home is removed only after JUCE shuts
    // down.
    const BenchDataHome home;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize(&argc, argv);
        // Unknown flags end the program with status 1 before any benchmark runs.
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return result;
}

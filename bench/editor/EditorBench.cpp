// Cost of one full paint of the editor with all its children (what its 33 ms timer asks for on
// the host's message thread), at the default and the largest size, and of the XY pad alone, with
// JUCE's software renderer. Target: under 3 ms at the default size on one core.
#include <EditorTestAccess.h>

#include <benchmark/benchmark.h>

namespace
{
// A session-like state: the marker near an edge (a glow lit), meters showing, labels filled.
void setUp(SablecrestAudioProcessor& processor, SablecrestAudioProcessorEditor& editor)
{
    processor.apvts.getParameter("horizontal")->setValueNotifyingHost(0.93f);
    processor.apvts.getParameter("vertical")->setValueNotifyingHost(0.3f);
    processor.outputPeakLeft = 0.4f;
    processor.outputPeakRight = 0.2f;
    EditorTestAccess::tick(editor);
}

void BM_EditorFullPaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SablecrestAudioProcessor processor;
    SablecrestAudioProcessorEditor editor(processor);
    const int w = (int)state.range(0), h = (int)state.range(1);
    editor.setSize(w, h);
    setUp(processor, editor);
    juce::Image image(juce::Image::RGB, w, h, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        editor.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(w / 2, h / 2));
    }
}
BENCHMARK(BM_EditorFullPaint)->Args({684, 800})->Args({855, 1000})->Unit(benchmark::kMillisecond);

void BM_XYPadPaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SablecrestAudioProcessor processor;
    SablecrestAudioProcessorEditor editor(processor);
    setUp(processor, editor);
    auto& pad = EditorTestAccess::pad(editor);
    juce::Image image(juce::Image::RGB, pad.getWidth(), pad.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        pad.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(10, 10));
    }
    state.SetLabel(juce::String(pad.getWidth()).toStdString() + " x " + std::to_string(pad.getHeight()));
}
BENCHMARK(BM_XYPadPaint)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Painted into images only: never connect to whatever X server runs on the machine.
    setenv("DISPLAY", ":65000", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

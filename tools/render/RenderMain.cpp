// kestralune-render: runs a WAV file (or a generated test signal) through the installed or a given
// Kestralune plug-in bundle (VST3 or LV2) and writes the result as a WAV file.
#include "PluginHost.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int blockSize = 512;

void printUsage()
{
    std::printf("usage: kestralune-render [--plugin BUNDLE] [--input IN.wav] [--output OUT.wav]\n"
                "                         [--rate HZ] [--seconds S] [--set PARAMETER=VALUE]...\n"
                "  --plugin   a Kestralune.vst3 or Kestralune.lv2 bundle (default: the installed VST3,\n"
                "             else the installed LV2)\n"
                "  --input    audio to process (default: a generated test signal of S seconds)\n"
                "  --output   where to write the result (default: kestralune-render.wav)\n"
                "  --rate     sample rate of the generated signal (default 48000)\n"
                "  --set      a parameter by ID or name, as a plain number in its own units within its\n"
                "             range, or On/Off (1/0, true/false) for a switch: --set distance=60\n"
                "             --set horizontal=-40 --set outputGain=-6 --set safetyLimiter=On;\n"
                "             anything else is refused, naming the parameter's range\n");
}

// Short plucks and clicks, half a second apart, the same in both channels: dry enough that the
// space the plug-in adds is easy to hear.
juce::AudioBuffer<float> testSignal(double rate, double seconds)
{
    const int n = (int)std::lround(rate * seconds);
    juce::AudioBuffer<float> signal(2, n);
    signal.clear();
    juce::Random random(7);
    const double frequencies[] = {220.0, 330.0, 277.18, 440.0};
    const int spacing = (int)(rate * 0.5);
    for (int start = 0, k = 0; start < n; start += spacing, ++k)
    {
        const int length = std::min(n - start, (int)(rate * 0.25));
        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            const double tone = std::sin(2.0 * juce::MathConstants<double>::pi * frequencies[k % 4] * t);
            const double click = i < (int)(rate * 0.003) ? (random.nextFloat() - 0.5) : 0.0;
            const float v = (float)(0.35 * std::exp(-t * 18.0) * tone + 0.5 * click);
            signal.setSample(0, start + i, v);
            signal.setSample(1, start + i, v);
        }
    }
    return signal;
}

bool readInput(const juce::File& file, juce::AudioBuffer<float>& audio, double& rate, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName();
        return false;
    }
    if (reader->lengthInSamples <= 0 || reader->lengthInSamples > (juce::int64)(reader->sampleRate * 3600))
    {
        error = "unsupported length in " + file.getFullPathName();
        return false;
    }
    rate = reader->sampleRate;
    const int n = (int)reader->lengthInSamples;
    audio.setSize(2, n);
    // One channel plays in both; more than two keep the first two.
    reader->read(&audio, 0, n, 0, true, reader->numChannels > 1);
    if (reader->numChannels == 1) audio.copyFrom(1, 0, audio, 0, 0, n);
    return true;
}

bool writeOutput(const juce::File& file, const juce::AudioBuffer<float>& audio, double rate,
                 juce::String& error)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), rate, (unsigned)audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write WAV at " + juce::String(rate) + " Hz";
        return false;
    }
    stream.release(); // the writer owns it now
    if (!writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()))
    {
        error = "writing failed: " + file.getFullPathName();
        return false;
    }
    return true;
}

int fail(const juce::String& message)
{
    std::fprintf(stderr, "kestralune-render: %s\n", message.toRawUTF8());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::File bundle, input;
    juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile("kestralune-render.wav");
    double rate = 48000, seconds = 4;
    juce::StringPairArray settings;
    juce::StringArray settingOrder;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        const bool hasValue = i + 1 < argc;
        auto next = [&] { return juce::String::fromUTF8(argv[++i]); };
        auto path = [&] { return juce::File::getCurrentWorkingDirectory().getChildFile(next()); };
        if (arg == "--help" || arg == "-h")
        {
            printUsage();
            return 0;
        }
        if (!hasValue) return fail("missing value after " + arg);
        if (arg == "--plugin")
            bundle = path();
        else if (arg == "--input")
            input = path();
        else if (arg == "--output")
            output = path();
        else if (arg == "--rate")
            rate = next().getDoubleValue();
        else if (arg == "--seconds")
            seconds = next().getDoubleValue();
        else if (arg == "--set")
        {
            const auto setting = next();
            if (!setting.containsChar('=')) return fail("--set needs PARAMETER=VALUE, got " + setting);
            settingOrder.add(setting.upToFirstOccurrenceOf("=", false, false).trim());
            settings.set(settingOrder.strings.getLast(), setting.fromFirstOccurrenceOf("=", false, false));
        }
        else
        {
            printUsage();
            return fail("unknown option " + arg);
        }
    }
    if (!(seconds > 0 && seconds <= 600)) return fail("the length must lie between 0 and 600 seconds");

    if (bundle == juce::File())
        bundle = kestralune::host::installedVst3Bundle().isDirectory()
                     ? kestralune::host::installedVst3Bundle()
                     : kestralune::host::installedLv2Bundle();

    juce::String error;
    juce::AudioBuffer<float> audio;
    if (input != juce::File() && !readInput(input, audio, rate, error)) return fail(error);
    // The plug-in refuses host rates above 192 kHz (one instance would need more than a core);
    // an input file's own rate is checked too.
    if (!(rate >= 8000 && rate <= 192000))
        return fail("the rate must lie between 8000 and 192000 Hz, not " + juce::String(rate));
    if (input == juce::File()) audio = testSignal(rate, seconds);

    juce::AudioPluginFormatManager formats;
    auto plugin = kestralune::host::loadPlugin(formats, bundle, rate, blockSize, error);
    if (plugin == nullptr)
        return fail(error + " (install the plug-in with scripts/install-plugin.sh, or pass --plugin)");

    for (const auto& key : settingOrder)
    {
        auto* parameter = kestralune::host::findParameter(*plugin, key);
        if (parameter == nullptr) return fail("no parameter named " + key);
        if (!kestralune::host::setParameterFromText(*parameter, settings[key], error))
            return fail("--set " + key + "=" + settings[key] + ": " + error);
    }

    // Leave room for the plug-in's tail of 3.1 s (LV2 has no way to report it).
    const int dryLength = audio.getNumSamples();
    const int tail = (int)std::ceil(std::max(plugin->getTailLengthSeconds(), 3.1) * rate);
    audio.setSize(2, dryLength + tail, true, true);
    const auto dry = audio;

    plugin->enableAllBuses();
    plugin->prepareToPlay(rate, blockSize);
    kestralune::host::processInBlocks(*plugin, audio, blockSize);
    plugin->releaseResources();

    if (!writeOutput(output, audio, rate, error)) return fail(error);

    std::printf("Rendered %s\n", output.getFullPathName().toRawUTF8());
    std::printf("  through %s (%s)\n", bundle.getFullPathName().toRawUTF8(),
                plugin->getPluginDescription().pluginFormatName.toRawUTF8());
    for (const auto& key : settingOrder)
    {
        auto* parameter = kestralune::host::findParameter(*plugin, key);
        std::printf("  %s = %s\n", parameter->getName(64).toRawUTF8(),
                    parameter->getCurrentValueAsText().toRawUTF8());
    }
    bool unchanged = true;
    for (int ch = 0; ch < 2 && unchanged; ++ch)
        unchanged = std::memcmp(dry.getReadPointer(ch), audio.getReadPointer(ch),
                                sizeof(float) * (size_t)audio.getNumSamples()) == 0;
    if (unchanged)
    {
        const auto* bypass = kestralune::host::findParameter(*plugin, "pluginBypass");
        if (bypass != nullptr && bypass->getValue() >= 0.5f)
            std::printf("  note: the audio came out unchanged: Plugin Bypass is On\n");
        else
            std::printf("  note: the audio came out unchanged: the plug-in found no data files "
                        "(scripts/install-plugin.sh installs them)\n");
    }
    return 0;
}

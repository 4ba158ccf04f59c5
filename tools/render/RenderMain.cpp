// kestralune-render: runs a WAV file (or a generated test signal) through the installed or a given
// Kestralune plug-in bundle (VST3 or LV2) and writes the result as a WAV file.
#include "InputAudio.h"
#include "OutputFile.h"
#include "PluginHost.h"
#include "TestSignal.h"

#include <DataFileChoice.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The same size goes to loadPlugin, prepareToPlay and processInBlocks; the plug-in is prepared for
// blocks no larger than this.
constexpr int blockSize = 512;
// The output: a stereo WAV of 24-bit samples.
constexpr int outputChannels = 2, outputBits = 24;
// Frames read, processed and written at a time: the render's memory does not grow with its length.
constexpr int chunkFrames = 8192;

void printUsage()
{
    std::printf("usage: kestralune-render [--plugin BUNDLE] [--input IN.wav] [--output OUT.wav]\n"
                "                         [--rate HZ] [--seconds S] [--set PARAMETER=VALUE]...\n"
                "  --plugin   a Kestralune.vst3 or Kestralune.lv2 bundle (default: the installed VST3,\n"
                "             else the installed LV2)\n"
                "  --input    audio to process, WAV or AIFF, 8000 to 192000 Hz, at most an hour long\n"
                "             (default: a generated test signal); a file whose header claims more audio\n"
                "             than the file holds is refused\n"
                "  --output   where to write the result (default: kestralune-render.wav): written beside it\n"
                "             under a temporary name and renamed over it only once complete, so a failed\n"
                "             render (a full disk, say) leaves nothing there. Only a new name or a regular\n"
                "             file is taken: a directory, device or FIFO is refused and never replaced, and\n"
                "             so is the input file itself\n"
                "  --rate     sample rate of the generated signal (default 48000)\n"
                "  --seconds  length of the generated signal (default 4, at most 600)\n"
                "  --set      a parameter by ID or name, as a plain number in its own units within its\n"
                "             range, or On/Off (1/0, true/false) for a switch: --set distance=60\n"
                "             --set horizontal=-40 --set outputGain=-6 --set safetyLimiter=On;\n"
                "             anything else is refused, naming the parameter's range\n"
                "The render opens no window and needs no display.\n");
}

// Returns 1, so `return fail(...)` ends main with that status.
int fail(const juce::String& message)
{
    std::fprintf(stderr, "kestralune-render: %s\n", message.toRawUTF8());
    return 1;
}

// A number as a whole text, or false.
bool parseNumber(const juce::String& text, double& value)
{
    // Unlike the parameter parser, strtod also takes exponents and hex. The whole trimmed text
    // must be used up, so "48k" fails, and a parsed "inf" is refused by the finiteness test.
    const auto utf8 = text.trim().toStdString();
    char* end = nullptr;
    value = std::strtod(utf8.c_str(), &end);
    return !utf8.empty() && end == utf8.c_str() + utf8.size() && std::isfinite(value);
}

bool isSilent(const juce::AudioBuffer<float>& block, int frames)
{
    // Only the first two channels and the first `frames` samples are looked at; a count of 0
    // counts as silent.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            if (block.getSample(ch, i) != 0.0f) return false;
    return true;
}

// Why the plug-in passed the audio through, from what this tool can see. A prepared engine changes
// any audio that is not silent unless Plugin Bypass is On; the hosting interfaces carry no word
// from the processor about its engine, so the data file is looked for where the plug-in looks
// (Resources beside its binary's folder, then the user's application data).
juce::String unchangedReason(juce::AudioPluginInstance& plugin, const juce::File& bundle, double rate,
                             bool inputSilent)
{
    // Reasons are tried in order: silent input, then the bypass switch, then where the data file
    // was or was not found.
    if (inputSilent) return "the input is silent";
    const auto* bypass = kestralune::host::findParameter(plugin, "pluginBypass");
    // A normalised value of at least 0.5 is read as On.
    if (bypass != nullptr && bypass->getValue() >= 0.5f) return "Plugin Bypass is On";

    const auto name = kestralune::dataFileName(kestralune::chooseDataRate(rate));
    juce::StringArray places;
    // Each .so anywhere in the bundle gives one candidate place, two folders up from the binary:
    // Contents/x86_64-linux/Kestralune.so gives Contents/Resources.
    for (const auto& binary : bundle.findChildFiles(juce::File::findFiles, true, "*.so"))
        places.addIfNotAlreadyThere(
            binary.getParentDirectory().getParentDirectory().getChildFile("Resources").getFullPathName());
    // The user's application data folder is always tried, and tried last.
    places.add(juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                   .getChildFile("Application Support/Sablecrest")
                   .getFullPathName());
    // The first place that holds the file decides the message.
    for (const auto& place : places)
        if (juce::File(place).getChildFile(name).existsAsFile())
            return "the plug-in's engine is not prepared although its data file " + name + " is at " + place +
                   ": the plug-in could not use that file";
    return "the plug-in's engine is not prepared: it found no " + name + " in " +
           places.joinIntoString(" or ") + " (scripts/install-plugin.sh installs it)";
}
} // namespace

int main(int argc, char** argv)
{
    // The hosted plug-in's framework opens the X display named by DISPLAY as soon as it loads, and
    // falls back to ":0" when there is none; a render shows no window. A name that is no display
    // name makes that fail at once, without a connection.
    ::setenv("DISPLAY", "none", 1);
    // Sets up JUCE's message and GUI system, which hosting a plug-in needs, and shuts it down when
    // main returns.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::File bundle, input;
    juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile("kestralune-render.wav");
    double rate = 48000, seconds = 4;
    juce::StringPairArray settings;
    juce::StringArray settingOrder;

    // Every option except --help takes the next argument as its value; --help is checked first, so
    // it works even as the last argument.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        const bool hasValue = i + 1 < argc;
        // Moves `i` on, so the value is not read again as an option.
        auto next = [&] { return juce::String::fromUTF8(argv[++i]); };
        if (arg == "--help" || arg == "-h")
        {
            printUsage();
            return 0;
        }
        if (!hasValue) return fail("missing value after " + arg);
        const auto value = next();
        // A relative name is taken from the current folder.
        auto path = [&] { return juce::File::getCurrentWorkingDirectory().getChildFile(value); };
        if ((arg == "--plugin" || arg == "--input" || arg == "--output") && value.isEmpty())
            return fail(arg + " needs a file name, not an empty text");
        if (arg == "--plugin")
            bundle = path();
        else if (arg == "--input")
            input = path();
        else if (arg == "--output")
            output = path();
        else if (arg == "--rate" || arg == "--seconds")
        {
            // The same parser fills whichever variable the option names.
            if (!parseNumber(value, arg == "--rate" ? rate : seconds))
                return fail(arg + " takes a number, not \"" + value + "\"");
        }
        else if (arg == "--set")
        {
            if (!value.containsChar('=')) return fail("--set needs PARAMETER=VALUE, got " + value);
            settingOrder.add(value.upToFirstOccurrenceOf("=", false, false).trim());
            // The order of options is kept apart from the values. A key given twice appears twice
            // in the order but keeps only its last value: "--set a=1 --set a=2" sets a to 2,
            // twice.
            settings.set(settingOrder.strings.getLast(), value.fromFirstOccurrenceOf("=", false, false));
        }
        else
        {
            printUsage();
            return fail("unknown option " + arg);
        }
    }
    // Zero is refused and 600 is allowed.
    if (!(seconds > 0 && seconds <= 600)) return fail("the length must lie between 0 and 600 seconds");

    if (bundle == juce::File())
        bundle = kestralune::host::installedVst3Bundle().isDirectory()
                     ? kestralune::host::installedVst3Bundle()
                     : kestralune::host::installedLv2Bundle();

    juce::String error;
    kestralune::render::InputAudio inputAudio;
    juce::int64 sourceFrames = 0;
    // An input file sets the rate and the length, so --rate and --seconds only affect the
    // generated signal.
    if (input != juce::File())
    {
        if (!inputAudio.open(input, error)) return fail(error);
        rate = inputAudio.getSampleRate();
        sourceFrames = inputAudio.getLength();
    }
    else
    {
        if (const auto problem = kestralune::render::sampleRateProblem(rate); problem.isNotEmpty())
            return fail(problem);
        // For example, 48000 Hz for 4 s gives 192000 frames and 44100 Hz for 0.5 s gives 22050.
        sourceFrames = (juce::int64)std::llround(rate * seconds);
    }

    kestralune::render::OutputFile outputFile;
    // The output is checked after the input is open, so the same-file test can see the input, and
    // before the plug-in loads, so a refused target fails early. Without an input, that test is
    // skipped.
    if (!outputFile.open(output, input, error)) return fail(error);

    juce::AudioPluginFormatManager formats;
    auto plugin = kestralune::host::loadPlugin(formats, bundle, rate, blockSize, error);
    if (plugin == nullptr)
        return fail(error + " (install the plug-in with scripts/install-plugin.sh, or pass --plugin)");

    // Settings are applied in the order given, before prepareToPlay.
    for (const auto& key : settingOrder)
    {
        auto* parameter = kestralune::host::findParameter(*plugin, key);
        if (parameter == nullptr) return fail("no parameter named " + key);
        if (!kestralune::host::setParameterFromText(*parameter, settings[key], error))
            return fail("--set " + key + "=" + settings[key] + ": " + error);
    }

    auto stream = outputFile.createStream();
    // A raw pointer is kept so the header size can still be read once the writer owns the stream.
    auto* written = stream.get();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), rate, outputChannels, outputBits, {}, 0));
    if (writer == nullptr) return fail("cannot write WAV at " + juce::String(rate) + " Hz");
    stream.release(); // the writer owns it now
    // The stream's position now counts the bytes of the header written so far, which commit()
    // needs for its size check.
    const auto headerBytes = written->getPosition();

    // The plug-in's tail of 3.1 s follows the input (LV2 has no way to report it).
    const auto tailFrames = (juce::int64)std::ceil(std::max(plugin->getTailLengthSeconds(), 3.1) * rate);
    const auto totalFrames = sourceFrames + tailFrames;

    plugin->enableAllBuses();
    // Buses are enabled before preparing, so the plug-in is prepared with the layout it will
    // process.
    plugin->prepareToPlay(rate, blockSize);
    kestralune::render::TestSignal testSignal(rate);
    juce::AudioBuffer<float> block(2, chunkFrames), dry(2, chunkFrames);
    bool unchanged = true, inputSilent = true;
    for (juce::int64 done = 0; done < totalFrames;)
    {
        // With 10000 source frames, the first chunk takes 8192 from the source, the second takes
        // 1808, and the rest are all tail.
        const int frames = (int)std::min<juce::int64>(chunkFrames, totalFrames - done);
        const int fromSource = (int)juce::jlimit<juce::int64>(0, frames, sourceFrames - done);
        // Cleared first, so tail frames and frames past the end of the source are silence.
        block.clear();
        if (fromSource > 0)
        {
            if (input == juce::File())
                testSignal.next(block, fromSource);
            else if (!inputAudio.read(block, fromSource, error))
                return fail(error);
        }
        // Only source frames decide whether the input was silent; the silent tail is left out.
        inputSilent = inputSilent && isSilent(block, fromSource);
        for (int ch = 0; ch < 2; ++ch)
            dry.copyFrom(ch, 0, block, ch, 0, frames);

        // A view of just `frames` samples, so the last, shorter chunk processes no stale samples.
        juce::AudioBuffer<float> view(block.getArrayOfWritePointers(), 2, frames);
        kestralune::host::processInBlocks(*plugin, view, blockSize);
        // The comparison is bit for bit; once one chunk differs, `unchanged` stays false for the
        // rest of the render.
        for (int ch = 0; ch < 2 && unchanged; ++ch)
            unchanged = std::memcmp(dry.getReadPointer(ch), block.getReadPointer(ch),
                                    sizeof(float) * (size_t)frames) == 0;

        // The stream's first error explains a failed write, since the writer itself reports only
        // false.
        if (!writer->writeFromAudioSampleBuffer(block, 0, frames))
            return fail("cannot write " + output.getFullPathName() + ": " + outputFile.getWriteError() +
                        " (nothing was written there)");
        done += frames;
    }
    plugin->releaseResources();

    // Must come before commit(): destroying the writer completes the WAV header and deletes the
    // stream.
    writer.reset(); // writes the final header
    // Each frame takes 2 × 24 / 8 = 6 bytes, so 4 s at 48 kHz plus the tail is 340800 frames, or
    // 2044800 bytes after the header.
    if (!outputFile.commit(headerBytes + totalFrames * outputChannels * outputBits / 8, error))
        return fail(error);

    std::printf("Rendered %s\n", output.getFullPathName().toRawUTF8());
    std::printf("  through %s (%s)\n", bundle.getFullPathName().toRawUTF8(),
                plugin->getPluginDescription().pluginFormatName.toRawUTF8());
    for (const auto& key : settingOrder)
    {
        // Found again by the same key that succeeded before the render, and printed as the plug-in
        // now reports it.
        auto* parameter = kestralune::host::findParameter(*plugin, key);
        std::printf("  %s = %s\n", parameter->getName(64).toRawUTF8(),
                    parameter->getCurrentValueAsText().toRawUTF8());
    }
    // The note is only printed: an unchanged render still exits with 0.
    if (unchanged)
        std::printf("  note: the audio came out unchanged: %s\n",
                    unchangedReason(*plugin, bundle, rate, inputSilent).toRawUTF8());
    return 0;
}

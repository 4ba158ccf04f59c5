/*
 * Tests the processor as a host drives it: which data file each host rate picks, the fixed
 * host-facing answers and bus layouts, and pass-through with published peaks when no data file
 * loads. With the files installed, it checks rendering through the engine and the fallback or
 * refusal for other rates. It also covers reset, mono chunking, host bypass and parameter values
 * that are not finite. PreparedProcessor links the data files into the user folder before each
 * test and removes them after. UnpreparedProcessor removes them first, so prepareToPlay finds no
 * file. render works on a copy, so the input stays available for comparison.
 */
#include "PluginTestSupport.h"

#include <DataFileChoice.h>

#include <JuceTestSupport.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using testsupport::allFinite;
using testsupport::identical;

// The fixed seed 1234 makes every call return the same buffer. Each channel's sine runs at a
// frequency scaled by its index plus one, so channels differ. Every sample stays under 0.4 in
// magnitude.
juce::AudioBuffer<float> testSignal(int channels, int samples)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    juce::Random random(1234);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(ch, i,
                             0.3f * std::sin(0.031f * (float)i * (float)(ch + 1)) +
                                 0.2f * (random.nextFloat() - 0.5f));
    return buffer;
}

juce::AudioBuffer<float> render(SablecrestAudioProcessor& processor, const juce::AudioBuffer<float>& input)
{
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    return buffer;
}

class PreparedProcessor : public ::testing::Test
{
  protected:
    // Each test starts with the files in place and leaves the folder removed.
    void SetUp() override { installDataFiles(); }
    void TearDown() override { removeDataFiles(); }
};

class UnpreparedProcessor : public ::testing::Test
{
  protected:
    // There is no TearDown: the test that installs files removes them itself.
    void SetUp() override { removeDataFiles(); }
};
} // namespace

TEST(DataRate, ChoiceByHostRate)
{
    const struct
    {
        double hostRate;
        int dataRate;
    } cases[] = {
        {8000, 48000},   {16000, 48000},  {24000, 48000},    {48000, 48000},    {50000, 48000},
        {60000, 48000},  {63999, 48000},  {11025, 44100},    {22050, 44100},    {32000, 44100},
        {44100, 44100},  {46000, 44100},  {64000, 96000},    {88200, 96000},    {96000, 96000},
        {176400, 96000}, {192000, 96000}, {46008.70, 48000}, {46008.69, 44100},
    };
    // The boundary cases fall on either side of sqrt(44100 × 48000) ≈ 46008.695. From 64000 up,
    // rates take the 96000 file.
    for (const auto& c : cases)
        EXPECT_EQ(kestralune::chooseDataRate(c.hostRate), c.dataRate) << c.hostRate;
    EXPECT_EQ(kestralune::dataFileName(44100), "psy44100.bin");
}

TEST(DataRate, FileFallsBackToTheUserDataFolder)
{
    EXPECT_EQ(kestralune::locateDataFile("psy48000.bin"), userDataFolder().getChildFile("psy48000.bin"));
}

TEST(Processor, IdentityAndHostFacingConstants)
{
    SablecrestAudioProcessor processor;
    EXPECT_EQ(processor.getName(), "Kestralune");
    EXPECT_DOUBLE_EQ(processor.getTailLengthSeconds(), 3.1);
    EXPECT_EQ(processor.getLatencySamples(), 0);
    EXPECT_FALSE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    // Only one program exists, so selecting another is ignored.
    processor.setCurrentProgram(3);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "Shell");
    EXPECT_EQ(processor.getProgramName(5), "Shell");
    EXPECT_EQ(processor.getEngineStatus(), "Engine not prepared");
}

TEST(Processor, BusesAreOneStereoInputAndOutput)
{
    SablecrestAudioProcessor processor;
    ASSERT_EQ(processor.getBusCount(true), 1);
    ASSERT_EQ(processor.getBusCount(false), 1);
    EXPECT_EQ(processor.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ(processor.getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE(processor.getBus(true, 0)->isEnabled());
}

TEST(Processor, AcceptsOnlyMonoToMonoAndStereoToStereo)
{
    using Set = juce::AudioChannelSet;
    SablecrestAudioProcessor processor;
    const struct
    {
        Set in, out;
        bool accepted;
    } cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::disabled(), Set::stereo(), false},
        {Set::stereo(), Set::disabled(), false},
        {Set::create5point1(), Set::create5point1(), false},
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(processor.checkBusesLayoutSupported(layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
    // After switching to mono in and out, the processor has one output channel.
    EXPECT_TRUE(processor.setBusesLayout({{Set::mono()}, {Set::mono()}}));
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 1);
}

TEST_F(UnpreparedProcessor, PassesAudioThroughAndPublishesPeaks)
{
    SablecrestAudioProcessor processor;
    processor.prepareToPlay(48000, 512);
    EXPECT_FALSE(processor.isEnginePrepared());
    EXPECT_EQ(processor.getPreparedSampleRate(), 0.0);
    // The engine's own error text names the file it could not open.
    EXPECT_TRUE(processor.getEngineStatus().contains("psy48000.bin")) << processor.getEngineStatus();

    auto input = testSignal(2, 512);
    // Setting -0.9 makes the right channel's peak known exactly, since the test signal otherwise
    // stays under 0.4.
    input.setSample(1, 100, -0.9f);
    const auto output = render(processor, input);
    EXPECT_TRUE(identical(input, output));
    // Published peaks are magnitudes, so a negative sample counts by its size.
    EXPECT_FLOAT_EQ(processor.outputPeakLeft.load(), input.getMagnitude(0, 0, 512));
    EXPECT_FLOAT_EQ(processor.outputPeakRight.load(), 0.9f);
}

TEST_F(UnpreparedProcessor, PeaksOfOneChannelAndOfAClearedBuffer)
{
    SablecrestAudioProcessor processor;
    ASSERT_TRUE(processor.setBusesLayout({{juce::AudioChannelSet::mono()}, {juce::AudioChannelSet::mono()}}));
    processor.prepareToPlay(48000, 256);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> mono(1, 256);
    mono.clear();
    mono.setSample(0, 7, -0.5f);
    processor.processBlock(mono, midi);
    // In mono, both published peaks carry the one channel's magnitude.
    EXPECT_EQ(processor.outputPeakLeft.load(), 0.5f);
    EXPECT_EQ(processor.outputPeakRight.load(), 0.5f);

    juce::AudioBuffer<float> cleared(1, 256);
    cleared.clear();
    ASSERT_TRUE(cleared.hasBeenCleared());
    // A cleared buffer publishes peaks of zero.
    processor.processBlock(cleared, midi);
    EXPECT_EQ(processor.outputPeakLeft.load(), 0.0f);
    EXPECT_EQ(processor.outputPeakRight.load(), 0.0f);
}

TEST_F(UnpreparedProcessor, PreparesAgainAtTheSameRateAfterAFailure)
{
    SablecrestAudioProcessor processor;
    processor.prepareToPlay(44100, 512);
    ASSERT_FALSE(processor.isEnginePrepared());
    // The data files appear only after the first, failed prepare; a second prepare at the same
    // rate must then load.
    installDataFiles();
    processor.prepareToPlay(44100, 512);
    EXPECT_TRUE(processor.isEnginePrepared());
    EXPECT_EQ(processor.getEngineStatus(), "psy44100.bin @ 44100 Hz");
    EXPECT_EQ(processor.getPreparedSampleRate(), 44100.0);
    removeDataFiles();
}

TEST_F(PreparedProcessor, RendersThroughTheEngineAndPublishesOutputPeaks)
{
    SablecrestAudioProcessor processor;
    processor.prepareToPlay(48000, 512);
    ASSERT_TRUE(processor.isEnginePrepared()) << processor.getEngineStatus();
    EXPECT_EQ(processor.getEngineStatus(), "psy48000.bin @ 48000 Hz");

    const auto input = testSignal(2, 512);
    const auto output = render(processor, input);
    // A differing output shows the engine ran instead of passing the audio through.
    EXPECT_FALSE(identical(input, output));
    EXPECT_TRUE(allFinite(output));
    EXPECT_EQ(processor.outputPeakLeft.load(), output.getMagnitude(0, 0, 512));
    EXPECT_EQ(processor.outputPeakRight.load(), output.getMagnitude(1, 0, 512));

    // A host rate without a file of its own is served by the nearest data file.
    processor.prepareToPlay(32000, 512);
    // The status names the file used and the host's own rate.
    EXPECT_EQ(processor.getEngineStatus(), "psy44100.bin @ 32000 Hz");
}

TEST_F(PreparedProcessor, RatesTheEngineCannotRunAreRefusedAndTheAudioPassesThrough)
{
    // Even with every data file in place: the text says why, and nothing is loaded.
    for (double rate : {500.0, 352800.0, 384000.0})
    {
        SablecrestAudioProcessor processor;
        processor.prepareToPlay(rate, 512);
        EXPECT_FALSE(processor.isEnginePrepared()) << rate;
        EXPECT_EQ(processor.getPreparedSampleRate(), 0.0);
        EXPECT_EQ(processor.getEngineStatus(),
                  "unsupported sample rate " + juce::String((int)rate) + " Hz (1000 to 192000 Hz)");
        const auto input = testSignal(2, 512);
        EXPECT_TRUE(identical(input, render(processor, input)));
    }
}

TEST_F(PreparedProcessor, ResetKeepsTheEnginePreparedAndRestartsTheSameRendering)
{
    SablecrestAudioProcessor processor;
    processor.prepareToPlay(48000, 512);
    ASSERT_TRUE(processor.isEnginePrepared());
    const auto input = testSignal(2, 512);
    const auto first = render(processor, input);

    removeDataFiles(); // the same rate must not touch the file again
    // Releasing resources keeps the loaded engine.
    processor.releaseResources();
    EXPECT_TRUE(processor.isEnginePrepared());
    processor.prepareToPlay(48000, 512);
    EXPECT_TRUE(processor.isEnginePrepared());
    // Preparing again must restart the engine's state, so the same input gives the same output bit
    // for bit.
    EXPECT_TRUE(identical(first, render(processor, input)));
}

TEST_F(PreparedProcessor, MonoRunsInScratchSizedChunksAndAveragesBothOutputs)
{
    SablecrestAudioProcessor processor;
    ASSERT_TRUE(processor.setBusesLayout({{juce::AudioChannelSet::mono()}, {juce::AudioChannelSet::mono()}}));
    processor.prepareToPlay(48000, 512);
    ASSERT_TRUE(processor.isEnginePrepared());

    const int n = 10000;
    const auto input = testSignal(1, n);
    const auto output = render(processor, input);

    // The same engine run by hand: the input doubled into a stereo pair, in chunks of 4096,
    // 4096 and 1808 samples, and the two outputs averaged.
    psy::Engine engine;
    std::string error;
    ASSERT_TRUE(engine.prepare(userDataFolder().getChildFile("psy48000.bin").getFullPathName().toStdString(),
                               48000, error));
    // The normalised values of all sixteen parameters, in host order, are passed to the engine as
    // the processor is expected to pass them.
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = processor.getParameters()[i]->getValue();
    std::vector<float> left(input.getReadPointer(0), input.getReadPointer(0) + n), right = left;
    // Chunks start at 0, 4096 and 8192, and the last one is 10000 - 8192 = 1808 samples long.
    for (int p : {0, 4096, 8192})
        engine.process(left.data() + p, right.data() + p, std::min(4096, n - p), values);
    int mismatches = 0;
    for (int i = 0; i < n; ++i)
        mismatches += output.getSample(0, i) != (left[(size_t)i] + right[(size_t)i]) * 0.5f;
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(processor.outputPeakLeft.load(), processor.outputPeakRight.load());
}

TEST_F(PreparedProcessor, AHostsOwnBypassRunsTheEngineAsPluginBypassDoes)
{
    // processBlockBypassed (an LV2 host's "enabled" port off) fades to the dry signal and back like
    // Plugin Bypass, with the stages running, and leaves the parameter alone.
    const int block = 512, blocks = 24;
    const auto input = testSignal(2, block * blocks);
    auto run = [&](bool hostSwitch)
    {
        SablecrestAudioProcessor processor;
        processor.prepareToPlay(48000, block);
        auto* bypass = processor.apvts.getParameter("pluginBypass");
        auto audio = input;
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            // Blocks 6 to 13 are the switched-off stretch, that is samples 3072 to 7167.
            const bool off = b >= 6 && b < 14;
            juce::AudioBuffer<float> slice(audio.getArrayOfWritePointers(), 2, b * block, block);
            if (hostSwitch && off)
                processor.processBlockBypassed(slice, midi);
            else
            {
                // The plain run drives the Plugin Bypass parameter directly and sets it back to 0
                // after the stretch.
                bypass->setValueNotifyingHost(off ? 1.0f : 0.0f);
                processor.processBlock(slice, midi);
            }
        }
        // Both runs must end with the parameter at 0; the host path never writes it at all.
        EXPECT_EQ(bypass->getValue(), 0.0f);
        return audio;
    };
    const auto viaHost = run(true);
    EXPECT_TRUE(identical(viaHost, run(false)));
    // Dry from the 1024th sample after the switch to the switch back, and not before.
    const int first = 6 * block;
    // At 1022 samples after the switch the fade is still under way, so the sample must still
    // differ from the dry input.
    EXPECT_NE(viaHost.getSample(0, first + 1022), input.getSample(0, first + 1022));
    for (int i = first + 1023; i < 14 * block; ++i)
        ASSERT_EQ(viaHost.getSample(0, i), input.getSample(0, i)) << i;
}

TEST_F(PreparedProcessor, NonFiniteParameterValuesReachTheEngineAsTheDefault)
{
    const auto input = testSignal(2, 2048);
    auto renderWith = [&](const char* id, float normalised)
    {
        SablecrestAudioProcessor processor;
        processor.prepareToPlay(48000, 2048);
        // A null id leaves every parameter at its default; this is the reference render.
        if (id != nullptr) processor.apvts.getParameter(id)->setValueNotifyingHost(normalised);
        return render(processor, input);
    };
    const auto reference = renderWith(nullptr, 0);
    ASSERT_TRUE(allFinite(reference));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const char* id : {"horizontal", "distance", "inputGain", "diffusion"})
    {
        SCOPED_TRACE(id);
        const auto withNan = renderWith(id, nan);
        // A NaN write leaves the default in place, so the render must match the reference exactly.
        EXPECT_TRUE(identical(reference, withNan));
        EXPECT_TRUE(allFinite(renderWith(id, inf)));
        // Infinite writes are clamped, so all that is required is a finite output.
        EXPECT_TRUE(allFinite(renderWith(id, -inf)));
    }
    // A legal value is handed on untouched.
    EXPECT_FALSE(identical(reference, renderWith("inputGain", 0.25f)));
}

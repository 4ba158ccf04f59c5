/*
 * Measures how a preset colours a fixed programme. One shared pink-noise buffer is built once and
 * fed identically to both channels of a fresh processor set to the preset's values. The steady
 * part of the output is then compared with the input's. Power is handled in linear units and
 * summed across channels before conversion to dB, so each figure is a difference of two dB values.
 */
#include "PresetListener.h"

#include "PluginTestSupport.h"

#include <AudioMeasures.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace presettest
{
namespace
{
using namespace audiomeasures;

constexpr double rate = 48000;
constexpr int blockSize = 512;
// 2.5 s of noise; the figures come from the last 1.5 s, when the late tail (RT60 up to 2.8 s)
// carries more than 99 % of its steady power.
constexpr std::size_t length = 120000, steadyFrom = 48000;

struct Bands
{
    // Linear power summed over both channels, for the whole spectrum, 4–16 kHz and below 80 Hz.
    double all, treble, bass;
};

Bands bandsOf(const std::vector<float>& left, const std::vector<float>& right)
{
    Bands b{};
    for (const auto* x : {&left, &right})
    {
        const std::vector<double> s = welchSpectrum(*x, steadyFrom, length);
        // bandDb gives dB, and 10^(dB/10) turns it back into power so that the two channels can be
        // added.
        b.all += std::pow(10, bandDb(s, rate, 0, rate / 2) / 10);
        b.treble += std::pow(10, bandDb(s, rate, 4000, 16000) / 10);
        b.bass += std::pow(10, bandDb(s, rate, 0, 80) / 10);
    }
    return b;
}

struct Programme
{
    std::vector<float> samples = pinkNoise(length, programmeDb, rate);
    Bands bands = bandsOf(samples, samples);
    // Both input channels carry the same samples, so the stereo input power is twice one
    // channel's.
    double power = 2 * std::pow(10, channelDb(samples, steadyFrom, length) / 10);
};

const Programme& programme()
{
    // Built on the first call and then reused by every hear.
    static const Programme p;
    return p;
}
} // namespace

PresetListener::PresetListener() : modelHolder(std::make_unique<SablecrestAudioProcessor>())
{
    modelHolder->prepareToPlay(rate, blockSize);
}

PresetListener::~PresetListener() = default;

HeardPreset PresetListener::hear(const PresetValues& values) const
{
    const Programme& in = programme();
    SablecrestAudioProcessor processor;
    for (size_t i = 0; i < values.size(); ++i)
        processor.apvts.getParameter(kestralune::presetParameterIds[i])->setValueNotifyingHost(values[i]);
    processor.apvts.getParameter("safetyLimiter")->setValueNotifyingHost(0.0f);
    // Preparing after the values are set starts the engine with the preset already in place.
    processor.prepareToPlay(rate, blockSize);
    HeardPreset heard;
    if (!processor.isEnginePrepared())
    {
        // With no engine, the test is marked failed and all three figures stay 0.
        ADD_FAILURE() << processor.getEngineStatus();
        return heard;
    }
    std::vector<float> left(length), right(length);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (std::size_t start = 0; start < length; start += blockSize)
    {
        // 120000 samples make 234 full blocks and a last one of 192 samples.
        const int n = int(std::min<std::size_t>(blockSize, length - start));
        // Keeping the allocation lets the shorter last block reuse the buffer.
        buffer.setSize(2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            std::memcpy(buffer.getWritePointer(ch), in.samples.data() + start, sizeof(float) * size_t(n));
        processor.processBlock(buffer, midi);
        std::memcpy(left.data() + start, buffer.getReadPointer(0), sizeof(float) * size_t(n));
        std::memcpy(right.data() + start, buffer.getReadPointer(1), sizeof(float) * size_t(n));
    }
    const double l = channelDb(left, steadyFrom, length), r = channelDb(right, steadyFrom, length);
    const Bands out = bandsOf(left, right);
    // For example, output power equal to the stereo input power gives 0 dB.
    heard.levelDb = db(std::pow(10, l / 10) + std::pow(10, r / 10)) - db(in.power);
    // The ratio of shares cancels the overall level. An output whose treble share matches the
    // input's gives 0 dB, whatever its loudness.
    heard.trebleShareDb = db(out.treble / out.all) - db(in.bands.treble / in.bands.all);
    heard.bassDb = db(out.bass) - db(in.bands.bass);
    return heard;
}
} // namespace presettest

#include "FactoryCategoryTable.h"
#include "FactoryPresetNames.h"
#include "PluginTestSupport.h"
#include "PresetListener.h"

#include <FactoryPresets.h>
#include <JuceTestSupport.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using kestralune::factory_presets::factoryPresetCount;
using kestralune::factory_presets::presets;
using namespace presettest;

// The engine's limiter ceiling; a float conversion of it may land one step above.
const float limiterCeiling = std::nextafter(0.98855317f, 2.0f);

// One test per category, so that the categories render in parallel.
class FactoryPresetRender : public ::testing::TestWithParam<presettest::FactoryCategory>
{
  protected:
    void SetUp() override { installDataFiles(); }
    void TearDown() override { removeDataFiles(); }
};

std::string testName(const ::testing::TestParamInfo<presettest::FactoryCategory>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c != 0; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

// Each preset is heard through its own processor; one listener per suite keeps the model loaded.
std::unique_ptr<PresetListener> listener;

void openListener()
{
    installDataFiles();
    listener = std::make_unique<PresetListener>();
}

void closeListener()
{
    listener.reset();
    removeDataFiles();
}

class FactoryPresetsHeard : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { openListener(); }
    static void TearDownTestSuite() { closeListener(); }
};

// One test per category, so that the categories are heard in parallel.
class FactoryCategoryHeard : public ::testing::TestWithParam<presettest::FactoryCategory>
{
  protected:
    static void SetUpTestSuite() { openListener(); }
    static void TearDownTestSuite() { closeListener(); }
};

} // namespace

// Full-scale noise, 24 dB hotter through the input gain: every preset must stay finite, audible
// and under the limiter's ceiling.
TEST_P(FactoryPresetRender, FiniteOutputUnderTheLimiterCeiling)
{
    constexpr int blockSize = 512, blocks = 70;
    juce::Random random(7);
    // Keeps the loaded model shared, so that each preset's processor prepares without reloading it.
    SablecrestAudioProcessor holder;
    holder.prepareToPlay(48000, blockSize);
    int rendered = 0;
    for (int index = 0; index < factoryPresetCount; ++index)
    {
        const auto& preset = presets[index];
        if (std::strcmp(preset.category, GetParam().name) != 0) continue;
        SCOPED_TRACE(preset.name);
        SablecrestAudioProcessor processor;
        for (size_t i = 0; i < preset.values.size(); ++i)
            processor.apvts.getParameter(kestralune::presetParameterIds[i])
                ->setValueNotifyingHost(preset.values[i]);
        processor.apvts.getParameter("inputGain")->setValueNotifyingHost(1.0f);
        ASSERT_EQ(processor.apvts.getParameter("safetyLimiter")->getValue(), 1.0f);
        processor.prepareToPlay(48000, blockSize);
        ASSERT_TRUE(processor.isEnginePrepared()) << processor.getEngineStatus();

        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        double energy = 0.0;
        bool finite = true;
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample(ch, i, random.nextFloat() * 2.0f - 1.0f);
            processor.processBlock(buffer, midi);
            finite = finite && testsupport::allFinite(buffer);
            peak = std::max(peak, buffer.getMagnitude(0, blockSize));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    energy += double(buffer.getSample(ch, i)) * buffer.getSample(ch, i);
        }
        EXPECT_TRUE(finite);
        EXPECT_LE(peak, limiterCeiling);
        EXPECT_GT(energy / (2.0 * blockSize * blocks), 1e-6) << "silent";
        ++rendered;
    }
    EXPECT_GT(rendered, 0);
}

INSTANTIATE_TEST_SUITE_P(Categories, FactoryPresetRender, ::testing::ValuesIn(presettest::factoryCategories),
                         testName);

// Against the same preset with the zone mirrored around beside: a name that puts the sound behind
// keeps less of the 4-16 kHz band (the head's shadow), one that puts it in front more.
TEST_F(FactoryPresetsHeard, RearNamesSoundDullerAndFrontNamesBrighterThanWithTheZoneMirrored)
{
    std::printf("pink noise %.0f dBFS RMS, limiter off; 4-16 kHz share against the zone mirrored\n",
                programmeDb);
    int heard = 0;
    for (const auto& preset : presets)
    {
        const bool rear = namesBehind(preset.name), front = namesInFront(preset.name);
        if (!rear && !front) continue;
        PresetValues mirrored = preset.values;
        mirrored[zone] = 1.0f - mirrored[zone];
        const double difference =
            listener->hear(preset.values).trebleShareDb - listener->hear(mirrored).trebleShareDb;
        std::printf("  %-42s zone %+4.0f %%: %+5.1f dB\n", preset.name, preset.values[zone] * 200 - 100,
                    difference);
        if (rear)
        {
            EXPECT_LE(difference, -2) << preset.name;
        }
        else
        {
            EXPECT_GE(difference, 2) << preset.name;
        }
        ++heard;
    }
    EXPECT_GE(heard, 20);
}

// Far and background names recede: each at least 3 dB under the input, on average at least 3 dB
// under the category's close, focus and front names, and, where the category is meant for layering,
// still above its natural fall-off (the same preset with attenuation 100 %).
TEST_P(FactoryCategoryHeard, FarAndBackgroundNamesRecede)
{
    const auto& category = GetParam();
    std::printf("pink noise %.0f dBFS RMS, limiter off; level against the input\n", programmeDb);
    double farSum = 0, nearSum = 0;
    int farCount = 0, nearCount = 0;
    for (int i = category.first; i < category.first + category.count; ++i)
    {
        const auto& preset = presets[i];
        const bool far = namesFar(preset.name), near = namesNear(preset.name);
        if (!far && !near) continue;
        const double level = listener->hear(preset.values).levelDb;
        std::printf("  %-42s %-4s %+6.1f dB", preset.name, far ? "far" : "near", level);
        if (near)
        {
            nearSum += level, ++nearCount;
            std::printf("\n");
            continue;
        }
        farSum += level, ++farCount;
        EXPECT_LE(level, -3) << preset.name;
        if (category.layering)
        {
            PresetValues natural = preset.values;
            natural[attenuation] = 1.0f;
            const double naturalLevel = listener->hear(natural).levelDb;
            std::printf(", natural fall-off %+6.1f dB", naturalLevel);
            EXPECT_GE(level - naturalLevel, 1) << preset.name << ": a layer keeps more than its fall-off";
        }
        std::printf("\n");
    }
    if (farCount > 0 && nearCount > 0)
    {
        const double farMean = farSum / farCount, nearMean = nearSum / nearCount;
        std::printf("  mean: far %+.1f dB, near %+.1f dB\n", farMean, nearMean);
        EXPECT_LE(farMean, nearMean - 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Categories, FactoryCategoryHeard, ::testing::ValuesIn(presettest::factoryCategories),
                         testName);

TEST_F(FactoryPresetsHeard, MuffledAndOccludedNamesLoseTheTreble)
{
    std::printf("pink noise %.0f dBFS RMS, limiter off\n", programmeDb);
    int heard = 0;
    for (const auto& preset : presets)
    {
        const std::string name = preset.name;
        if (name.find("Muffled") == std::string::npos && name.find("Occluded") == std::string::npos) continue;
        const double share = listener->hear(preset.values).trebleShareDb;
        std::printf("  %-42s 4-16 kHz share %+5.1f dB against the input's\n", preset.name, share);
        EXPECT_LE(share, -3) << preset.name;
        ++heard;
    }
    EXPECT_EQ(heard, 3);
}

// The hall as the audience hears it: each row of the orchestra a step quieter on average than the
// row before it, and the choir, on its risers at the back, quieter than every string and woodwind
// section.
TEST_F(FactoryPresetsHeard, TheOrchestraGetsQuieterRowByRow)
{
    const std::vector<std::vector<const char*>> rows = {
        {"Ensemble - Strings", "Instrument - First Violins", "Instrument - Second Violins",
         "Instrument - Violas", "Instrument - Cellos", "Instrument - Double Basses"},
        {"Ensemble - Woodwinds", "Instrument - Flutes & Piccolo", "Instrument - Clarinets & Oboes",
         "Instrument - Bassoons"},
        {"Ensemble - Brass", "Instrument - French Horns", "Instrument - Trumpets", "Instrument - Low Brass"},
        {"Ensemble - Percussion", "Instrument - Orchestral Percussion", "Instrument - Timpani",
         "Ensemble - Choir", "Instrument - Choir"},
    };
    std::printf("pink noise %.0f dBFS RMS, limiter off; level against the input\n", programmeDb);
    std::vector<double> means;
    double quietestInFront = 0, loudestChoir = -1e9;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        double sum = 0;
        for (const char* name : rows[r])
        {
            const double level = listener->hear(valuesOf(name)).levelDb;
            std::printf("  row %zu  %-36s %+6.1f dB\n", r + 1, name, level);
            sum += level;
            if (r < 2) quietestInFront = std::min(quietestInFront, level);
            if (std::strstr(name, "Choir") != nullptr) loudestChoir = std::max(loudestChoir, level);
        }
        means.push_back(sum / double(rows[r].size()));
        std::printf("  row %zu mean %+6.1f dB\n", r + 1, means.back());
        if (r > 0)
        {
            EXPECT_LT(means[r], means[r - 1]) << "row " << r + 1;
        }
    }
    EXPECT_LT(loudestChoir, quietestInFront);
}

// The big event only opens beyond about 12.6 m and grows with distance: a preset that turns it full
// on for its name must sit where it is heard.
TEST_F(FactoryPresetsHeard, GiantCreatureHasTheBigEventsRumble)
{
    PresetValues without = valuesOf("Giant Creature");
    ASSERT_EQ(without[bigEvent], 1.0f);
    without[bigEvent] = 0.0f;
    const double gain = listener->hear(valuesOf("Giant Creature")).bassDb - listener->hear(without).bassDb;
    std::printf("  below 80 Hz, big event 100 %% against 0 %%: %+.2f dB\n", gain);
    EXPECT_GE(gain, 1.5);
}

#include "FactoryCategoryTable.h"
#include "PluginTestSupport.h"

#include <FactoryPresets.h>
#include <JuceTestSupport.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
using kestralune::factory_presets::factoryPresetCount;
using kestralune::factory_presets::presets;

// The engine's limiter ceiling; a float conversion of it may land one step above.
const float limiterCeiling = std::nextafter(0.98855317f, 2.0f);

// One test per category, so that the categories render in parallel.
class FactoryPresetRender : public ::testing::TestWithParam<presettest::FactoryCategory>
{
  protected:
    void SetUp() override { installDataFiles(); }
    void TearDown() override { removeDataFiles(); }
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
                         [](const ::testing::TestParamInfo<presettest::FactoryCategory>& info)
                         {
                             std::string name;
                             for (const char* c = info.param.name; *c != 0; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

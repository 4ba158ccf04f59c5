/*
 * Checks the processor's sixteen parameters against a table of ids, names, ranges, defaults and
 * labels, in the order the host sees them. It also checks the exact texts of the value formatters
 * and of the parameters, and how writes that are not finite or are out of range are handled. Each
 * test builds its own processor, so no value carries over from one test to the next.
 */
#include "PluginTestSupport.h"

#include <ParameterText.h>

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace
{
// One expected parameter. The bounds are in user units, the default is normalised to 0 to 1, and
// isSwitch stands for boolean, discrete and a step of 1 together.
struct ParameterRow
{
    const char* id;
    const char* name;
    bool isSwitch;
    float minimum, maximum;
    float defaultNormalised;
    const char* label;
};

// Row order is the order getParameters() must return. Vertical 0.575 on -100 to 100 is (15 + 100)
// / 200, that is +15 %.
const ParameterRow parameterTable[] = {
    {"horizontal", "Horizontal", false, -100, 100, 0.5f, "%"},
    {"vertical", "Vertical", false, -100, 100, 0.575f, "%"},
    {"panBypass", "Pan Bypass", true, 0, 1, 0.0f, ""},
    {"zone", "Zone", false, -100, 100, 0.6f, "%"},
    {"zoneBypass", "Zone Bypass", true, 0, 1, 0.0f, ""},
    {"distance", "Distance", false, 0, 100, 0.1001f, "%"},
    {"attenuation", "Attenuation", false, 0, 100, 1.0f, "%"},
    {"proximity", "Proximity", false, 0, 100, 0.25f, "%"},
    {"widthLoss", "Width Loss", false, 0, 100, 0.5f, "%"},
    {"diffusion", "Diffusion", false, 0, 100, 0.35f, "%"},
    {"bigEvent", "Big Event", false, 0, 100, 0.2f, "%"},
    {"distanceBypass", "Distance Bypass", true, 0, 1, 0.0f, ""},
    {"inputGain", "Input Gain", false, -24, 24, 0.5f, "dB"},
    {"outputGain", "Output Gain", false, -24, 24, 0.5f, "dB"},
    {"safetyLimiter", "Safety Limiter", true, 0, 1, 1.0f, ""},
    {"pluginBypass", "Plugin Bypass", true, 0, 1, 0.0f, ""},
};
} // namespace

TEST(Parameters, SixteenInFixedOrderWithRangesDefaultsAndLabels)
{
    SablecrestAudioProcessor processor;
    const auto& params = processor.getParameters();
    // Stops before the loop could index past a shorter list.
    ASSERT_EQ(params.size(), 16);

    std::set<juce::String> ids;
    for (int i = 0; i < 16; ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE(row.id);
        // A null cast would mean the parameter is not ranged, and the later calls need a ranged
        // one.
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), row.id);
        EXPECT_EQ(p->getVersionHint(), 1);
        EXPECT_EQ(p->getName(100), row.name);
        EXPECT_EQ(p->getLabel(), row.label);
        EXPECT_FLOAT_EQ(p->getValue(), row.defaultNormalised);
        EXPECT_FLOAT_EQ(p->getDefaultValue(), row.defaultNormalised);
        EXPECT_TRUE(p->isAutomatable());
        EXPECT_FALSE(p->isMetaParameter());
        EXPECT_EQ(processor.apvts.getParameter(row.id), p);
        EXPECT_STREQ(SablecrestAudioProcessor::parameterIds[(size_t)i], row.id);
        EXPECT_EQ(p->isBoolean(), row.isSwitch);
        EXPECT_EQ(p->isDiscrete(), row.isSwitch);
        const auto& range = p->getNormalisableRange();
        EXPECT_EQ(range.start, row.minimum);
        EXPECT_EQ(range.end, row.maximum);
        // Switches step by whole units, and continuous controls have no step.
        EXPECT_EQ(range.interval, row.isSwitch ? 1.0f : 0.0f);
        EXPECT_EQ(range.skew, 1.0f);
        ids.insert(row.id);
    }
    // Sixteen distinct ids show the table itself has no duplicates.
    EXPECT_EQ(ids.size(), 16u);
    EXPECT_EQ(processor.apvts.getParameter("nothing"), nullptr);
    EXPECT_EQ(processor.getBypassParameter(), processor.apvts.getParameter("pluginBypass"));
}

TEST(Parameters, DistanceDefaultIsTheFloatTenPointZeroOne)
{
    SablecrestAudioProcessor processor;
    auto* distance = processor.apvts.getParameter("distance");
    // Exact float equality: the normalised 0.1001 over 0 to 100 must come back as 10.01f, while
    // its text rounds to one decimal.
    EXPECT_EQ(distance->convertFrom0to1(distance->getValue()), 10.01f);
    EXPECT_EQ(distance->getCurrentValueAsText(), "10.0 %");
}

TEST(ParameterText, FormattersGiveTheExactTexts)
{
    using namespace kestralune;
    const struct
    {
        juce::String (*format)(float, int);
        float value;
        const char* text;
    } cases[] = {
        {formatGain, 0.0f, "0.0 dB"},
        {formatGain, 0.04f, "+0.0 dB"},
        {formatGain, -0.04f, "-0.0 dB"},
        {formatGain, 0.25f, "+0.2 dB"},
        {formatGain, 0.75f, "+0.8 dB"},
        {formatGain, 24.0f, "+24.0 dB"},
        {formatGain, -24.0f, "-24.0 dB"},
        {formatPercent, 0.0f, "0 %"},
        {formatPercent, 25.0f, "25 %"},
        {formatPercent, 10.01f, "10.0 %"},
        {formatPercent, 33.45f, "33.5 %"},
        {formatPercent, 99.96f, "100.0 %"},
        {formatPercent, 0.5f, "0.5 %"},
        {formatPercent, 100.0f, "100 %"},
        {formatSignedPercent, 0.0f, "0 %"},
        {formatSignedPercent, 15.0f, "+15 %"},
        {formatSignedPercent, -2.5f, "-2.5 %"},
        {formatSignedPercent, 0.04f, "+0.0 %"},
        {formatSignedPercent, -0.04f, "-0.0 %"},
        {formatSignedPercent, -100.0f, "-100 %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.format(c.value, 100), c.text) << c.value;
    // The maximum length never shortens a text.
    EXPECT_EQ(formatSignedPercent(15.0f, 2), "+15 %");
}

TEST(ParameterText, ParametersShowTheirTextsAndHostsParseThemBack)
{
    SablecrestAudioProcessor processor;
    const struct
    {
        const char* id;
        float normalised;
        const char* text;
    } cases[] = {
        {"horizontal", 0.5f, "0 %"},   {"vertical", 0.575f, "+15 %"},    {"horizontal", 0.0f, "-100 %"},
        {"zone", 0.625f, "+25 %"},     {"proximity", 0.25f, "25 %"},     {"attenuation", 1.0f, "100 %"},
        {"inputGain", 0.5f, "0.0 dB"}, {"outputGain", 1.0f, "+24.0 dB"}, {"inputGain", 0.0f, "-24.0 dB"},
        {"panBypass", 0.0f, "Off"},    {"safetyLimiter", 1.0f, "On"},
    };
    for (const auto& c : cases)
    {
        auto* p = processor.apvts.getParameter(c.id);
        // getText turns a normalised value into the shown text: horizontal 0.0 is "-100 %", and
        // outputGain 1.0 is "+24.0 dB".
        EXPECT_EQ(p->getText(c.normalised, 2), c.text) << c.id;
    }
    // No text-to-value function of our own: the framework reads the leading number.
    auto* vertical = processor.apvts.getParameter("vertical");
    EXPECT_FLOAT_EQ(vertical->getValueForText("+15 %"), 0.575f);
    // The sign and the unit are optional: "15" reads back to the same normalised value as "+15 %".
    EXPECT_FLOAT_EQ(vertical->getValueForText("15"), 0.575f);
}

// Hosts write whatever their automation or a typed text gives: a value that is not finite leaves
// the parameter as it was, a finite one out of range is clamped.
TEST(Parameters, WritesThatAreNotFiniteLeaveTheValueAndOthersClamp)
{
    SablecrestAudioProcessor processor;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (auto* parameter : processor.getParameters())
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(p->paramID);
        // Switches are held at the opposite of their default and other controls at 0.3125, so a
        // write that fell back to the default would be seen.
        const float held = p->isBoolean() ? 1.0f - p->getDefaultValue() : 0.3125f;
        p->setValueNotifyingHost(held);
        const auto text = p->getCurrentValueAsText();
        // -nan is still NaN; both signs are tried for NaN and for infinity.
        for (const float value : {nan, -nan, inf, -inf})
        {
            p->setValue(value);
            EXPECT_EQ(p->getValue(), held) << value;
            p->setValueNotifyingHost(value);
            EXPECT_EQ(p->getValue(), held) << value;
        }
        EXPECT_EQ(p->getCurrentValueAsText(), text);
        // Only continuous controls are checked for clamping, at both ends.
        if (!p->isBoolean())
        {
            p->setValueNotifyingHost(1e30f);
            EXPECT_EQ(p->getValue(), 1.0f);
            p->setValueNotifyingHost(-2.0f);
            EXPECT_EQ(p->getValue(), 0.0f);
        }
    }
}

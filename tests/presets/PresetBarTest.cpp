/*
 * Tests the editor's preset bar: its label and tooltip, the previous and next arrows, timer-driven
 * matching of the live parameters against the factory table, and how user preset names are shown
 * and dropped. Each test gets a fresh processor and an editor built over it, and reaches the
 * editor through EditorTestAccess. Matching only runs when the test calls tick(), so every
 * parameter change is followed by a tick before the bar is checked. A gesture-counting listener
 * shows which parameters a load writes and how.
 */
#include <EditorTestAccess.h>
#include <FactoryPresets.h>

#include <gtest/gtest.h>

using Access = EditorTestAccess;
using kestralune::presetParameterIds;
using kestralune::factory_presets::presets;

namespace
{
// Built with fromUTF8 so the three bytes are read as a single character when it is joined into the
// expected tooltip.
const juce::String emDash = juce::String::fromUTF8("\xe2\x80\x94");

class PresetBar : public ::testing::Test
{
  protected:
    juce::String label() { return Access::selector(*editor).getButtonText(); }
    juce::String tooltip() { return Access::selector(*editor).getTooltip(); }
    int current() { return Access::currentFactoryPreset(*editor); }
    void clickPrevious() { Access::previous(*editor).onClick(); }
    void clickNext() { Access::next(*editor).onClick(); }
    void tick() { Access::tick(*editor); }
    juce::RangedAudioParameter& parameter(const char* id) { return *processor.apvts.getParameter(id); }
    void set(const char* id, float normalised) { parameter(id).setValueNotifyingHost(normalised); }
    // A factory match means all four agree: the stored index, the name as label, the "category /
    // name" tooltip, and the live parameters equal to that record's values.
    void expectFactory(int index)
    {
        EXPECT_EQ(current(), index);
        EXPECT_EQ(label(), presets[index].name);
        EXPECT_EQ(tooltip(), juce::String(presets[index].category) + " / " + presets[index].name + " " +
                                 emDash + " click to browse");
        EXPECT_TRUE(Access::matches(*editor, presets[index].values));
    }
    // Custom is shown as index -1 with a fixed label and tooltip.
    void expectCustom()
    {
        EXPECT_EQ(current(), -1);
        EXPECT_EQ(label(), "CUSTOM");
        EXPECT_EQ(tooltip(), "Current settings do not match a factory preset");
    }

    SablecrestAudioProcessor processor;
    // Held by pointer so a test can replace the editor while keeping the same processor and its
    // parameter state.
    std::unique_ptr<SablecrestAudioProcessorEditor> editor =
        std::make_unique<SablecrestAudioProcessorEditor>(processor);
};

// Counts the change gestures on one parameter.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    explicit GestureCount(juce::AudioProcessorParameter& p) : parameter(p) { parameter.addListener(this); }
    ~GestureCount() override { parameter.removeListener(this); }
    void parameterValueChanged(int, float) override {}
    // The conditional yields an lvalue, so exactly one of the two counters is incremented for each
    // notification.
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }
    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0;
};
} // namespace

// Default parameters match no record. From custom, ">" goes to the first record and "<" goes to
// the last, index 145 in a table of 146.
TEST_F(PresetBar, DefaultsShowCustomAndTheArrowsStartFromEitherEnd)
{
    expectCustom();
    tick();
    expectCustom();
    clickNext();
    expectFactory(0);
    EXPECT_EQ(label(), "Below Listener");

    // Back to custom: "<" starts from the last record.
    set("zone", 0.123f);
    // Changing zone breaks the match with record 0. The tick makes the bar show custom again
    // before "<" is pressed.
    tick();
    expectCustom();
    clickPrevious();
    expectFactory(145);
    EXPECT_EQ(label(), "Surround Height Downmix - Top Rear");
}

// Going "<" from 0 lands on 145. From 144, two presses of ">" pass 145 and wrap to 0.
TEST_F(PresetBar, ArrowsStepAndWrap)
{
    Access::loadFactoryPreset(*editor, 0);
    clickPrevious();
    expectFactory(145);
    clickNext();
    expectFactory(0);
    clickNext();
    expectFactory(1);
    Access::loadFactoryPreset(*editor, 144);
    clickNext();
    clickNext();
    expectFactory(0);
}

// Gain, limiter and bypass are set to non-default values first, so the checks below show that
// loading leaves them alone.
TEST_F(PresetBar, LoadingWritesTheTwelveValuesEachInItsOwnGestureAndNothingElse)
{
    set("inputGain", 0.3f);
    set("outputGain", 0.7f);
    set("safetyLimiter", 0.0f);
    set("pluginBypass", 1.0f);
    std::vector<std::unique_ptr<GestureCount>> counts;
    for (const char* id : presetParameterIds)
        counts.push_back(std::make_unique<GestureCount>(parameter(id)));
    // Listens to a parameter outside the twelve, which must see no gesture at all.
    GestureCount gain(parameter("inputGain"));

    Access::loadFactoryPreset(*editor, 7); // "INIT"
    expectFactory(7);
    for (size_t i = 0; i < 12; ++i)
    {
        EXPECT_FLOAT_EQ(parameter(presetParameterIds[i]).getValue(), presets[7].values[i])
            << presetParameterIds[i];
        EXPECT_EQ(counts[i]->begins, 1) << presetParameterIds[i];
        EXPECT_EQ(counts[i]->ends, 1) << presetParameterIds[i];
    }
    // The raw values are in plain units, so these check the normalised values of record 7 after
    // their ranges are applied.
    EXPECT_NEAR(processor.apvts.getRawParameterValue("horizontal")->load(), -15.0f, 1e-4);
    EXPECT_NEAR(processor.apvts.getRawParameterValue("vertical")->load(), 15.0f, 1e-4);
    EXPECT_NEAR(processor.apvts.getRawParameterValue("zone")->load(), 20.0f, 1e-4);
    EXPECT_NEAR(processor.apvts.getRawParameterValue("distance")->load(), 10.01001f, 1e-4);
    EXPECT_FLOAT_EQ(parameter("inputGain").getValue(), 0.3f);
    EXPECT_FLOAT_EQ(parameter("outputGain").getValue(), 0.7f);
    EXPECT_FLOAT_EQ(parameter("safetyLimiter").getValue(), 0.0f);
    EXPECT_FLOAT_EQ(parameter("pluginBypass").getValue(), 1.0f);
    EXPECT_EQ(gain.begins, 0);

    const auto values = Access::currentValues(*editor);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(values[i], presets[7].values[i]);
}

TEST_F(PresetBar, LoadFactoryPresetWrapsAnyIndex)
{
    // Indices wrap modulo 146. For example -147 + 292 = 145, 297 - 292 = 5, and 66 is already in
    // range.
    const std::pair<int, int> cases[] = {{146, 0}, {-1, 145}, {-146, 0}, {-147, 145}, {292 + 5, 5}, {66, 66}};
    for (const auto& [index, loaded] : cases)
    {
        Access::loadFactoryPreset(*editor, index);
        expectFactory(loaded);
        EXPECT_FLOAT_EQ(parameter("distance").getValue(), presets[loaded].values[5]) << index;
    }
}

TEST_F(PresetBar, MatchingToleranceIsInclusive)
{
    // Record 9 has attenuation at 0, so the offsets below are the whole difference from that
    // record.
    Access::loadFactoryPreset(*editor, 9); // "INIT Zeroed Out": attenuation 0
    auto values = presets[9].values;
    values[6] = 0.0006f;
    // An offset of 0.0006 still matches and 0.0007 does not, so the limit lies between them and
    // the comparison includes it.
    EXPECT_TRUE(Access::matches(*editor, values));
    values[6] = 0.0007f;
    EXPECT_FALSE(Access::matches(*editor, values));

    // Through the parameters and the timer: 0.0006 off keeps the preset, 0.0007 loses it.
    set("attenuation", 0.0006f);
    // Guards that the parameter keeps 0.0006 unrounded. Otherwise the tick below would not be
    // testing the tolerance.
    ASSERT_FLOAT_EQ(parameter("attenuation").getValue(), 0.0006f);
    tick();
    expectFactory(9);
    set("attenuation", 0.0007f);
    tick();
    expectCustom();
}

// Records 102 and 103 hold equal values. While the index stays 103 each tick keeps it, but a
// search from custom finds 102 first.
TEST_F(PresetBar, TheCurrentIndexWinsOverAnEarlierTwin)
{
    Access::loadFactoryPreset(*editor, 103); // "Slowburner Pad", the twin of 102
    for (int i = 0; i < 5; ++i)
    {
        tick();
        expectFactory(103);
    }
    // Breaking the match and restoring it passes through custom, so the first twin is found.
    const float distance = parameter("distance").getValue();
    set("distance", distance + 0.01f);
    tick();
    expectCustom();
    set("distance", distance);
    tick();
    expectFactory(102);
    EXPECT_EQ(label(), "Slow-Burn Arpeggio");
}

TEST_F(PresetBar, UserPresetHoldsTheLabelUntilItsValuesChange)
{
    // A user preset with the values of "INIT": the user name wins while it is set.
    Access::loadUserPreset(*editor, "Kick Room", presets[7].values);
    // The user name takes the label even though the values equal "INIT", and the factory index
    // stays -1.
    EXPECT_EQ(current(), -1);
    EXPECT_EQ(label(), "Kick Room");
    EXPECT_EQ(tooltip(), "USER / Kick Room " + emDash + " click to browse");
    for (int i = 0; i < 3; ++i)
    {
        tick();
        EXPECT_EQ(label(), "Kick Room");
        EXPECT_EQ(current(), -1);
    }

    const float proximity = parameter("proximity").getValue();
    set("proximity", proximity + 0.2f);
    tick();
    // Any change of values clears the stored user name for good.
    EXPECT_TRUE(Access::currentUserPresetName(*editor).isEmpty());
    expectCustom();
    // Moving back finds the factory twin; the user name does not come back.
    set("proximity", proximity);
    tick();
    expectFactory(7);
}

TEST_F(PresetBar, UserPresetWithoutAFactoryTwin)
{
    // Value-initialised to all zeros. Index 5 is distance, so only distance is set.
    PresetValues values{};
    values[5] = 0.42f;
    Access::loadUserPreset(*editor, "Odd", values);
    EXPECT_EQ(label(), "Odd");
    EXPECT_FLOAT_EQ(parameter("distance").getValue(), 0.42f);
    set("widthLoss", 0.9f);
    tick();
    expectCustom();
    EXPECT_TRUE(Access::currentUserPresetName(*editor).isEmpty());
}

TEST_F(PresetBar, DeletingTheLoadedUserPresetFallsBackToAFactoryMatch)
{
    Access::loadUserPreset(*editor, "Twin", presets[45].values); // "Hyper Height"
    // Deleting clears the name and leaves the values, so the next match finds record 45. The "Odd"
    // values below have no twin, so the bar falls back to custom.
    Access::userPresetDeleted(*editor);
    EXPECT_TRUE(Access::currentUserPresetName(*editor).isEmpty());
    expectFactory(45);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(parameter(presetParameterIds[i]).getValue(), presets[45].values[i]) << "values stay";

    PresetValues odd{};
    odd[0] = 0.31f;
    Access::loadUserPreset(*editor, "Odd", odd);
    Access::userPresetDeleted(*editor);
    expectCustom();
}

TEST_F(PresetBar, ANewEditorFindsTheFirstMatchAndForgetsUserPresets)
{
    Access::loadUserPreset(*editor, "Mine", presets[103].values);
    EXPECT_EQ(label(), "Mine");
    // A new editor carries no user name over and searches from index 0, so it shows 102 rather
    // than 103.
    editor = std::make_unique<SablecrestAudioProcessorEditor>(processor);
    expectFactory(102);
    EXPECT_TRUE(Access::currentUserPresetName(*editor).isEmpty());
}

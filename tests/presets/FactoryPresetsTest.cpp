/*
 * Checks the static factory preset table: its parameter order against the processor, the ten
 * contiguous category runs with sorted names, the exact bits of chosen rows, the value ranges and
 * bypass flags, the one allowed duplicate, and how named presets relate to each other. Values are
 * compared bit for bit through sameBits, so any float rounding counts as a difference. The
 * category runs come from presettest::factoryCategories, the value positions from the presettest
 * enum, and valuesOf finds a preset by its exact name.
 */
#include "FactoryCategoryTable.h"
#include "FactoryPresetNames.h"
#include "PluginTestSupport.h"

#include <FactoryPresets.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using kestralune::factory_presets::factoryPresetCount;
using kestralune::factory_presets::presets;
using namespace presettest;

bool sameBits(const PresetValues& a, const PresetValues& b)
{
    // memcmp compares raw bytes, so 0.0f and -0.0f count as different, and two NaNs with the same
    // bits count as equal; the size comes from a, so b must hold at least as many floats.
    return std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}
} // namespace

TEST(FactoryPresets, PresetValuesNameTheFirstTwelveParametersInOrder)
{
    // Position i in PresetValues must drive the processor parameter at position i, since the
    // presets are applied by index.
    for (size_t i = 0; i < kestralune::presetParameterIds.size(); ++i)
        EXPECT_STREQ(kestralune::presetParameterIds[i], SablecrestAudioProcessor::parameterIds[i]) << i;
}

TEST(FactoryPresets, TenCategoriesInContiguousAlphabeticalRuns)
{
    // The count constant and the array length must both be 146, so the table and the constant
    // cannot drift apart.
    ASSERT_EQ(factoryPresetCount, 146);
    ASSERT_EQ(std::size(presets), 146u);
    int next = 0;
    size_t longest = 0;
    for (const auto& run : presettest::factoryCategories)
    {
        // Each run must begin where the previous one ended, so the runs leave no gaps and do not
        // overlap.
        ASSERT_EQ(run.first, next);
        for (int i = run.first; i < run.first + run.count; ++i)
        {
            EXPECT_STREQ(presets[i].category, run.name) << i;
            if (i > run.first)
            {
                // A strictly increasing strcmp means byte order, so uppercase sorts before
                // lowercase and no name repeats within a category.
                EXPECT_LT(std::strcmp(presets[i - 1].name, presets[i].name), 0) << i;
            }
            for (const char* c = presets[i].name; *c != 0; ++c)
                EXPECT_TRUE(*c >= 32 && *c < 127) << presets[i].name;
            longest = std::max(longest, std::strlen(presets[i].name));
        }
        next += run.count;
    }
    EXPECT_EQ(next, 146);
    // The longest name must be exactly 40 characters, which pins the width the names take.
    EXPECT_EQ(longest, 40u);
    EXPECT_STREQ(presets[7].name, "INIT");
    EXPECT_STREQ(presets[145].name, "Surround Height Downmix - Top Rear");
}

TEST(FactoryPresets, GivenRowsHoldTheirValuesBitForBit)
{
    // Each row gives an index, a name and all twelve values; the values must match the table's
    // bits exactly.
    const struct
    {
        int index;
        const char* name;
        PresetValues values;
    } rows[] = {
        {0, "Below Listener", {0.5f, 0.25f, 0, 0.5f, 0, 0.05005005f, 1, 0.2f, 0.5f, 0.25f, 0, 0}},
        {7, "INIT", {0.425f, 0.575f, 0, 0.6f, 0, 0.1001001f, 1, 0.25f, 0.5f, 0.35f, 0.2f, 0}},
        {8, "INIT Full Simulation", {0.575f, 0.575f, 0, 0.625f, 0, 0.12512513f, 1, 1, 1, 1, 1, 0}},
        {9, "INIT Zeroed Out", {0.5f, 0.5f, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0}},
        {35, "Whisper In Ear", {0, 0.625f, 0, 0.35f, 0, 0, 1, 1, 0.2f, 0, 0, 0}},
        {45, "Hyper Height", {0.5f, 1, 0, 0.55f, 0, 0.2002002f, 1, 0.2f, 0.4f, 0.1f, 0, 0}},
        {66, "Horror From The Depths", {0.5f, 0, 0, 0.5f, 0, 0.8508509f, 1, 0, 0, 1, 1, 0}},
        {102,
         "Slow-Burn Arpeggio",
         {0.5f, 0.175f, 0, 0.165f, 0, 0.9209209f, 0.6f, 0.1f, 0.75f, 0.7f, 0.5f, 0}},
        {103, "Slowburner Pad", {0.5f, 0.175f, 0, 0.165f, 0, 0.9209209f, 0.6f, 0.1f, 0.75f, 0.7f, 0.5f, 0}},
        {140, "LFE Maker", {0.49706745f, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0}},
        {142, "Surround Downmix - Rear Aggressive", {0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {144, "Surround Height Downmix - Top Middle", {0.5f, 1, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& row : rows)
    {
        EXPECT_STREQ(presets[row.index].name, row.name);
        EXPECT_TRUE(sameBits(presets[row.index].values, row.values)) << row.name;
    }
}

TEST(FactoryPresets, ValuesInRangeNoBypassOneTwinAndNoneAtTheDefaults)
{
    SablecrestAudioProcessor processor;
    // Zero-initialised, then filled from each parameter's normalised default, so that no preset
    // may equal the plugin's startup state.
    PresetValues defaults{};
    for (size_t i = 0; i < defaults.size(); ++i)
        defaults[i] = processor.apvts.getParameter(kestralune::presetParameterIds[i])->getDefaultValue();

    for (int i = 0; i < factoryPresetCount; ++i)
    {
        const auto& v = presets[i].values;
        SCOPED_TRACE(presets[i].name);
        for (float x : v)
            EXPECT_TRUE(x >= 0.0f && x <= 1.0f) << x;
        // The three bypass flags must be off in every preset.
        EXPECT_EQ(v[panBypass], 0.0f);
        EXPECT_EQ(v[zoneBypass], 0.0f);
        EXPECT_EQ(v[distanceBypass], 0.0f);
        EXPECT_FALSE(sameBits(v, defaults));
        // Each pair of presets is checked once (j runs only past i), and only the pair at 102 and
        // 103 may hold identical values.
        for (int j = i + 1; j < factoryPresetCount; ++j)
            EXPECT_EQ(sameBits(v, presets[j].values), i == 102 && j == 103) << presets[j].name;
    }
}

TEST(FactoryPresets, DepthLayersStepOnlyInDistanceFromCloseToDistant)
{
    const char* layers[] = {"Depth Layer 01 - Close", "Depth Layer 02 - Near", "Depth Layer 03 - Mid",
                            "Depth Layer 04 - Far", "Depth Layer 05 - Distant"};
    for (size_t i = 1; i < std::size(layers); ++i)
    {
        // Copies the previous layer and gives it the current layer's distance, so the bitwise
        // compare proves distance is the only value that differs.
        auto previous = valuesOf(layers[i - 1]);
        const auto& current = valuesOf(layers[i]);
        EXPECT_LT(previous[distance], current[distance]) << layers[i];
        previous[distance] = current[distance];
        EXPECT_TRUE(sameBits(previous, current)) << layers[i];
    }
    EXPECT_LT(valuesOf(layers[0])[distance], 2.0f / 15.0f); // within proximity range
    EXPECT_GT(valuesOf(layers[4])[distance], 7.0f / 15.0f); // where the big event opens
}

TEST(FactoryPresets, FrontAndRearPairsAreMirrorImages)
{
    const struct
    {
        const char* front;
        const char* rear;
    } pairs[] = {
        {"Front Rear Separation - Front", "Front Rear Separation - Rear"},
        {"Front Rear Separation - Front Aggressive", "Front Rear Separation - Rear Aggressive"},
        {"Surround Height Downmix - Top Front", "Surround Height Downmix - Top Rear"},
        {"Front Presence", "Rear Presence"},
    };
    for (const auto& pair : pairs)
    {
        auto front = valuesOf(pair.front);
        const auto& rear = valuesOf(pair.rear);
        // A front zone above 0.5 mirrors to 1 minus itself, e.g. 0.7 to 0.3; the exact float
        // equality rules out rounding in the table.
        EXPECT_GT(front[zone], 0.5f) << pair.front;
        EXPECT_EQ(front[zone], 1.0f - rear[zone]) << pair.front;
        // With the zone copied across, the whole arrays must match bit for bit, so the pair
        // differs only in zone.
        front[zone] = rear[zone];
        EXPECT_TRUE(sameBits(front, rear)) << pair.front;
    }
    // The two downmix steps differ only in how far behind they put the source.
    auto rear = valuesOf("Surround Downmix - Rear");
    const auto& aggressive = valuesOf("Surround Downmix - Rear Aggressive");
    // Both downmix presets must sit behind (zone below 0.5), and the aggressive one must sit
    // further behind.
    EXPECT_LT(rear[zone], 0.5f);
    EXPECT_LT(aggressive[zone], rear[zone]);
    rear[zone] = aggressive[zone];
    EXPECT_TRUE(sameBits(rear, aggressive));
}

TEST(FactoryPresets, NamesThatPromiseAPlaceGetIt)
{
    const auto& thunder = valuesOf("Distant Thunder");
    // Distant Thunder must be far, at 0.8 or more of the distance range, and must turn the big
    // event mostly on.
    EXPECT_GE(thunder[distance], 0.8f);
    EXPECT_GE(thunder[bigEvent], 0.8f);
    const auto& whisper = valuesOf("Whisper In Ear");
    // Whisper In Ear must sit at zero distance with horizontal at its lowest value.
    EXPECT_EQ(whisper[distance], 0.0f);
    EXPECT_EQ(whisper[horizontal], 0.0f);
    EXPECT_EQ(valuesOf("Hyper Height")[vertical], 1.0f);
    EXPECT_EQ(valuesOf("Hyper Distance")[distance], 1.0f);
    EXPECT_EQ(valuesOf("Below The Floor")[vertical], 0.0f);
    EXPECT_GT(valuesOf("Height Exaggeration Aggressive")[vertical],
              valuesOf("Height Exaggeration")[vertical]);
    EXPECT_GT(valuesOf("Height Exaggeration")[vertical], 0.5f);
    // The orchestra is seated as the audience sees it.
    EXPECT_LT(valuesOf("Instrument - First Violins")[horizontal], 0.5f);
    EXPECT_GT(valuesOf("Instrument - Double Basses")[horizontal], 0.5f);
    // The strings must sit nearer than the woodwinds, and the woodwinds nearer than the brass.
    EXPECT_LT(valuesOf("Ensemble - Strings")[distance], valuesOf("Ensemble - Woodwinds")[distance]);
    EXPECT_LT(valuesOf("Ensemble - Woodwinds")[distance], valuesOf("Ensemble - Brass")[distance]);
}

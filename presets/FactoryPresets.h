#pragma once

#include "PresetValues.h"

namespace kestralune::factory_presets
{
struct FactoryPreset
{
    const char* category; // display name of the category, plain ASCII
    const char* name;     // display name of the preset, plain ASCII
    PresetValues values;
};

inline constexpr int factoryPresetCount = 146;

// The read-only factory presets: ten categories in contiguous runs, each run in alphabetical order
// of name. A record's position is its factory preset index.
extern const FactoryPreset presets[factoryPresetCount];
} // namespace kestralune::factory_presets

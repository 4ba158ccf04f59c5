// The ten factory categories as the tests expect the table to hold them: each a contiguous run of
// presets, in this order.
#pragma once

#include <ostream>

namespace presettest
{
struct FactoryCategory
{
    const char* name;
    int first, count; // the run's first factory preset index and its length
    bool layering;    // its presets lower attenuation so that layers keep level in a mix
};

inline constexpr FactoryCategory factoryCategories[] = {
    {"Root", 0, 13, false},
    {"Film & TV", 13, 13, false},
    {"Audio Drama", 26, 10, false},
    {"Sound Design", 36, 15, false},
    {"Ambiences", 51, 10, false},
    {"Baked Game Assets", 61, 15, false},
    {"Contemporary Music", 76, 15, true},
    {"Cinematic Soundtrack", 91, 14, true},
    {"Orchestra & Ensembles", 105, 24, false},
    {"Spatial Utilities", 129, 17, false},
};

// How a parameterised test names the category in its messages.
inline void PrintTo(const FactoryCategory& category, std::ostream* out)
{
    *out << category.name;
}
} // namespace presettest

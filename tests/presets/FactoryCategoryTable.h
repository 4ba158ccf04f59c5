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
};

inline constexpr FactoryCategory factoryCategories[] = {
    {"Root", 0, 13},
    {"Film & TV", 13, 13},
    {"Audio Drama", 26, 10},
    {"Sound Design", 36, 15},
    {"Ambiences", 51, 10},
    {"Baked Game Assets", 61, 15},
    {"Contemporary Music", 76, 15},
    {"Cinematic Soundtrack", 91, 14},
    {"Orchestra & Ensembles", 105, 24},
    {"Spatial Utilities", 129, 17},
};

// How a parameterised test names the category in its messages.
inline void PrintTo(const FactoryCategory& category, std::ostream* out)
{
    *out << category.name;
}
} // namespace presettest

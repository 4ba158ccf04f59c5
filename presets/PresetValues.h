#pragma once

#include <array>

// The twelve effect controls a preset sets, as normalised values (0..1), in the order of
// kestralune::presetParameterIds. The gains, the safety limiter and the plug-in bypass are never
// part of a preset. The unit of the factory table, the user preset files and every preset exchange
// between the browser and the editor.
using PresetValues = std::array<float, 12>;

namespace kestralune
{
// Parameter IDs of the PresetValues entries, index for index (the first twelve host parameters).
inline constexpr std::array<const char*, 12> presetParameterIds{
    "horizontal",  "vertical",  "panBypass", "zone",      "zoneBypass", "distance",
    "attenuation", "proximity", "widthLoss", "diffusion", "bigEvent",   "distanceBypass"};
} // namespace kestralune

// Factory presets looked up by name, and what their names say about where the sound is.
#pragma once

#include <FactoryPresets.h>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace presettest
{
// Positions in PresetValues.
enum : size_t
{
    horizontal,
    vertical,
    panBypass,
    zone,
    zoneBypass,
    distance,
    attenuation,
    proximity,
    widthLoss,
    diffusion,
    bigEvent,
    distanceBypass
};

inline const PresetValues& valuesOf(const char* name)
{
    using kestralune::factory_presets::presets;
    for (const auto& p : presets)
        if (std::strcmp(p.name, name) == 0) return p.values;
    ADD_FAILURE() << "no factory preset " << name;
    return presets[0].values;
}

// The words of the part of a name that says where the sound is: after the last " - " when there is
// one ("Front Rear Separation - Rear", "Depth Layer 04 - Far"), else the whole name.
inline std::vector<std::string> placeWords(const std::string& name)
{
    const size_t dash = name.rfind(" - ");
    std::istringstream in(dash == std::string::npos ? name : name.substr(dash + 3));
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

inline bool hasAny(const std::vector<std::string>& words, std::initializer_list<const char*> wanted)
{
    for (const auto& w : words)
        for (const char* x : wanted)
            if (w == x) return true;
    return false;
}

// A name that puts the sound far away or in the background. "ASMR Far But Not Far" takes its far
// word back: its point is to keep the closeness.
inline bool namesFar(const std::string& name)
{
    if (name.find("Not Far") != std::string::npos) return false;
    return hasAny(placeWords(name),
                  {"Distant", "Distance", "Far", "Background", "Backdrop", "Depth", "Establishing"});
}

// A name that puts the sound close, in focus or in front.
inline bool namesNear(const std::string& name)
{
    return hasAny(placeWords(name), {"Close", "Focus", "Front", "Foreground", "On-Screen"});
}

inline bool namesBehind(const std::string& name)
{
    return hasAny(placeWords(name), {"Rear", "Behind"});
}

inline bool namesInFront(const std::string& name)
{
    return hasAny(placeWords(name), {"Front"});
}
} // namespace presettest

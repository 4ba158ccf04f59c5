// The automation the benchmarks play: pan, zone and distance moving a little all the time, so that
// every 1024-sample boundary rebuilds all three groups and starts a crossfade, the engine's most
// expensive steady work.
#pragma once

#include <cmath>

struct AutomatedPosition
{
    float horizontal, vertical, zone, distance; // normalised values
};

// Where the automation stands `t` seconds in.
inline AutomatedPosition automatedPosition(double t)
{
    const double twoPi = 2.0 * M_PI;
    return {float(0.5 + 0.3 * std::sin(twoPi * 0.25 * t)), float(0.575 + 0.2 * std::sin(twoPi * 0.17 * t)),
            float(0.6 + 0.2 * std::sin(twoPi * 0.11 * t)), float(0.15 + 0.05 * std::sin(twoPi * 0.07 * t))};
}

#pragma once

#include <cstddef>

namespace psy
{

struct GridSegment
{
    int i = 0;
    double t = 0;
};

// Segment of an ascending table of n >= 2 doubles holding x: c = entries not greater than x,
// i = 0 when c is 0 else min(c - 1, n - 2), t = (x - T[i]) / (T[i + 1] - T[i]) clamped to 0..1.
inline GridSegment gridSegment(const double* table, int n, double x)
{
    int c = 0;
    while (c < n && table[c] <= x)
        ++c;
    GridSegment s;
    s.i = c == 0 ? 0 : (c - 1 < n - 2 ? c - 1 : n - 2);
    double t = (x - table[s.i]) / (table[s.i + 1] - table[s.i]);
    s.t = t > 0 ? (t < 1 ? t : 1.0) : 0.0; // a NaN t becomes 0
    return s;
}

} // namespace psy

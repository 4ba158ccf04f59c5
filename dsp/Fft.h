#pragma once

#include "VectorOps.h"

namespace psy
{

// One FFT setup made for the largest size the engine needs (4096 points); it serves
// every smaller transform too. Shared read-only by every engine of one data set.
struct Fft
{
    FFTSetup setup = nullptr;
    int log2n = 12;

    Fft() = default;
    ~Fft();
    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;

    // Makes the setup for log2n; false when it could not be made.
    bool create(int log2Size = 12);
};

} // namespace psy

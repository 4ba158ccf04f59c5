#pragma once

#include "Fft.h"

#include <cstdint>
#include <vector>

namespace psy
{

// Spectra of the late tail kernels, transformed once per data set and shared read-only.
// Partition p of channel ch (p >= 1) is taps pB .. pB + B - 1, zero-padded to 2B, forward
// transformed and scaled by 1/(8B); partition 0 is never transformed (flag stays 1).
struct LateIr
{
    int B = 0;
    int log2n = 0;
    int numParts = 0;
    int numCh = 0;
    std::vector<float> re, im;     // numCh x numParts x B
    std::vector<uint8_t> zeroPart; // numCh x numParts

    // K and KR: rows of kLen floats at the working rate; channel ch < 2 mCount is row ch of K,
    // channel 2 mCount + j is row j of KR. ratio: working rate / file rate (picks B).
    void build(const Fft& fft, const float* K, const float* KR, int kLen, int mCount, double ratio);
};

} // namespace psy

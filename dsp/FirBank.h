#pragma once

#include <cstdint>
#include <vector>

namespace psy
{

// The late head filters: direct-form FIRs on the four direct-path signals, two coefficient
// sets crossfaded like the convolvers' slots.
struct FirBank
{
    int numIn = 4;
    int numFilters = 0;
    int taps = 1;
    int histLen = 128;
    std::vector<int> inMap;
    std::vector<float> staging;     // numFilters x taps
    std::vector<float> coef[2];     // numFilters x taps each
    std::vector<uint8_t> nonzero[2]; // numFilters each
    int cur = 0;
    bool fading = false;
    std::vector<float> history; // numIn x histLen
    std::vector<float> fadeBuf; // 128

    // Sizes everything for 4 x mCount filters of max(mLen, 1) taps; keeps cur.
    void configure(int mCount, int mLen);
    void commit(bool fade);
    // One chunk of n <= 128 samples. in: numIn inputs; out: numFilters outputs;
    // lateIn: numFilters pointers set to out[f] when filter f sounds, else null.
    void process(const float* const* in, float* const* out, const float** lateIn, int n, const float* ramp);
    // Clears history and fading; keeps the coefficient sets and cur.
    void resetState();
};

} // namespace psy

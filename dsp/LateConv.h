#pragma once

#include "LateIr.h"

#include <cstdint>
#include <vector>

namespace psy
{

// Uniformly partitioned FFT convolver for the long late tails, one block (B) of delay:
// applies each late row from tap B on. Partitions 2..P-1 are spread over the block.
struct LateConv
{
    const Fft* fft = nullptr;
    const LateIr* late = nullptr;
    std::vector<int> outMap;
    int numOut = 2;
    int blockLen = 0;
    int numParts = 0;
    int numIn = 0;
    int progress = 2;
    int64_t pos = 0;
    int64_t frame = 0;
    std::vector<float> inBlocks;          // numIn x 2B
    std::vector<uint8_t> inNonzero, prevNonzero; // numIn
    std::vector<float> ringRe, ringIm;    // numIn x P x B
    std::vector<uint8_t> ringZero;        // numIn x P
    std::vector<float> accRe, accIm;      // numOut x B
    std::vector<uint8_t> accUsed;         // numOut
    std::vector<float> outBuf;            // numOut x B
    std::vector<uint8_t> outActive;       // numOut
    std::vector<float> scratch;           // 2B

    void configure(const Fft* fftSetup, const LateIr* ir);
    // in: numIn pointers (null = silence); out: numOut arrays, added to. Never crosses a B boundary.
    void process(const float* const* in, float* const* out, int n);
    void accumulate(int upTo);
    void frameWork();
    void resetState();
};

} // namespace psy

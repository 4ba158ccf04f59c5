#pragma once

#include "Fft.h"

#include <cstdint>
#include <vector>

namespace psy
{

// Zero-latency uniformly partitioned convolver: one mono input, up to four impulse responses
// (one per output), two slots of responses so that a new set can be crossfaded in.
// Partition 0 runs as a direct FIR; partitions 1.. run as 256-point overlap-save FFTs.
struct MultiConv
{
    static constexpr int B = 128;

    struct Slot
    {
        std::vector<float> head;     // numOut x 128
        std::vector<float> partRe;   // numOut x P x bins
        std::vector<float> partIm;   // numOut x P x bins
        std::vector<uint8_t> zeroPart; // numOut x P; 1 = skipped; always 1 for p = 0
        std::vector<uint8_t> zeroCh;   // numOut; 1 = whole response is zero
        std::vector<float> tail;     // numOut x 128
    };

    const Fft* fft = nullptr;
    int numOut = 0;
    int irLen = 1;
    int numParts = 1;
    int bins = 128;
    std::vector<float> staging; // numOut x irLen, written by the builders
    Slot slots[2];
    int cur = 0;
    bool fading = false;
    int64_t pos = 0;
    std::vector<float> history; // 255: 127 previous samples, then the new block
    std::vector<float> fftIn;   // 256: previous block, then the current one
    bool inNonzero = false;
    bool prevNonzero = false;
    std::vector<float> ringRe, ringIm; // P x bins
    std::vector<uint8_t> ringZero;     // P
    std::vector<float> accRe, accIm;   // bins
    std::vector<float> scratch;        // 256
    std::vector<float> fadeBuf;        // 128

    void init(const Fft* fftSetup, int outputs, int len);
    void fillSlot(Slot& s);
    // n samples, never crossing a 128-sample boundary of pos; outs are overwritten.
    void process(const float* in, float* const* outs, int n, const float* ramp);
    void frameWork();
    void computeFrame(Slot& s, int64_t frame);
    // Clears the signal state (history, input windows, ring flags, tails, fading, pos);
    // keeps staging, the slots' responses and cur.
    void resetState();
};

} // namespace psy

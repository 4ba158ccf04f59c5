/*
 * Convolves one mono input with up to numOut responses with no latency. init sizes every buffer,
 * fillSlot turns the staged responses into one slot's head taps and partition spectra, process
 * writes each call's output, and frameWork acts only when pos has just reached a block boundary,
 * transforming the finished input window and precomputing the tails that the next block's process
 * calls add. Partition 0 runs directly over a 255-sample history, while partitions 1 and up are
 * summed in the frequency domain against a ring of input spectra, so their output is ready one
 * block ahead. fillSlot and computeFrame both use scratch.
 */
#include "MultiConv.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace psy
{
namespace
{

constexpr int log2Size = 8; // 256-point transforms: two 128-sample blocks
// Forward x forward x inverse comes out 4N = 1024 times too large; the response spectra carry the
// correction so that input spectra and results need none.
constexpr float partScale = 0.0009765625f;

bool anyNonzero(const float* x, int n)
{
    // A NaN compares unequal to 0 and so counts as non-zero.
    for (int i = 0; i < n; ++i)
        if (x[i] != 0.0f) return true;
    return false;
}

// Output channel c of one slot for n samples at offset off of the block: the direct head over
// the input history plus the frequency-domain tail; exact zeros for a silent channel.
void slotOutput(const MultiConv::Slot& s, const float* hist, int c, int off, int n, float* dst)
{
    constexpr int B = MultiConv::B;
    if (s.zeroCh[c])
    {
        std::fill(dst, dst + n, 0.0f);
        return;
    }
    // With the head reversed (stride -1 from its last tap), dst[i] is the sum over k of head[k]
    // times hist[127 + i - k], where hist[127 + i] is this call's sample i; the 127 samples before
    // it complete the 128-tap partition even when off > 0.
    vDSP_conv(hist, 1, s.head.data() + c * B + (B - 1), -1, dst, 1, n, B);
    // frameWork computed this tail for the whole block at the last boundary; off picks out this
    // call's part of it.
    const float* tail = s.tail.data() + c * B + off;
    for (int i = 0; i < n; ++i)
        dst[i] += tail[i];
}
} // namespace

void MultiConv::init(const Fft* fftSetup, int outputs, int len)
{
    fft = fftSetup;
    numOut = outputs;
    // Lengths below 2 become 1, so numParts is at least 1; for example, len 300 gives numParts 3.
    irLen = len < 2 ? 1 : len;
    numParts = (irLen + B - 1) / B;

    const size_t nOut = static_cast<size_t>(numOut);
    const size_t parts = static_cast<size_t>(numParts);
    const size_t nBins = static_cast<size_t>(bins);
    staging.assign(nOut * static_cast<size_t>(irLen), 0.0f);
    for (Slot& s : slots)
    {
        s.head.assign(nOut * B, 0.0f);
        s.partRe.assign(nOut * parts * nBins, 0.0f);
        s.partIm.assign(nOut * parts * nBins, 0.0f);
        s.zeroPart.assign(nOut * parts, 1);
        s.zeroCh.assign(nOut, 1);
        s.tail.assign(nOut * B, 0.0f);
    }
    fading = false;
    pos = 0;
    history.assign(2 * B - 1, 0.0f);
    fftIn.assign(2 * B, 0.0f);
    inNonzero = false;
    prevNonzero = false;
    ringRe.assign(parts * nBins, 0.0f);
    ringIm.assign(parts * nBins, 0.0f);
    ringZero.assign(parts, 1);
    accRe.assign(nBins, 0.0f);
    accIm.assign(nBins, 0.0f);
    scratch.assign(2 * B, 0.0f);
    fadeBuf.assign(B, 0.0f);
}

void MultiConv::fillSlot(Slot& s)
{
    const int P = numParts;
    const int L = irLen;
    for (int c = 0; c < numOut; ++c)
    {
        const float* r = staging.data() + static_cast<size_t>(c) * L;
        float* head = s.head.data() + c * B;
        // Taps past the response's end stay zero in head, so a short response becomes a short FIR.
        const int headLen = std::min(L, B);
        std::memcpy(head, r, sizeof(float) * headLen);
        std::fill(head + headLen, head + B, 0.0f);
        bool nonzero = anyNonzero(r, headLen);

        uint8_t* zeroPart = s.zeroPart.data() + c * P;
        zeroPart[0] = 1;
        for (int p = 1; p < P; ++p)
        {
            // The last partition may be short: with L = 300, p = 2 copies min(44, 128) = 44 taps,
            // and scratch is zero-padded to 256, the overlap-save layout that computeFrame
            // expects.
            const int k = std::min(L - B * p, B);
            const float* taps = r + B * p;
            if (!anyNonzero(taps, k))
            {
                zeroPart[p] = 1;
                continue;
            }
            zeroPart[p] = 0;
            nonzero = true;
            std::memcpy(scratch.data(), taps, sizeof(float) * k);
            std::fill(scratch.begin() + k, scratch.end(), 0.0f);
            const size_t at = (static_cast<size_t>(c) * P + p) * bins;
            DSPSplitComplex spec{s.partRe.data() + at, s.partIm.data() + at};
            vDSP_ctoz(reinterpret_cast<const DSPComplex*>(scratch.data()), 2, &spec, 1, B);
            vDSP_fft_zrip(fft->setup, &spec, 1, log2Size, kFFTDirection_Forward);
            vDSP_vsmul(spec.realp, 1, &partScale, spec.realp, 1, bins);
            vDSP_vsmul(spec.imagp, 1, &partScale, spec.imagp, 1, bins);
        }
        // zeroCh lets slotOutput and computeFrame write plain zeros for a response whose taps are
        // all zero.
        s.zeroCh[c] = nonzero ? 0 : 1;
    }
}

void MultiConv::process(const float* in, float* const* outs, int n, const float* ramp)
{
    // For example, pos = 300 gives off = 44, so this call covers at most 84 samples.
    const int off = static_cast<int>(pos % B);
    assert(n >= 0 && off + n <= B); // calls never cross a block boundary
    float* hist = history.data();
    std::memcpy(hist + (B - 1), in, sizeof(float) * n);
    if (numParts >= 2)
    {
        // The FFT window is needed only when there are partitions past the head.
        std::memcpy(fftIn.data() + B + off, in, sizeof(float) * n);
        // The flag only rises within a block and frameWork clears it, so one non-zero sample is
        // enough to get the block's spectrum computed.
        if (!inNonzero && anyNonzero(in, n)) inNonzero = true;
    }

    const Slot& now = slots[cur];
    const Slot& next = slots[1 - cur];
    for (int c = 0; c < numOut; ++c)
    {
        float* out = outs[c];
        slotOutput(now, hist, c, off, n, out);
        if (!fading) continue;

        float* y = fadeBuf.data();
        // Both slots filter the same history, so the crossfade mixes two responses to identical
        // input.
        slotOutput(next, hist, c, off, n, y);
        // Weighted as out (1 - w) + y w so that the ramp's ends give exactly one slot or the other.
        for (int i = 0; i < n; ++i)
            out[i] = out[i] * (1.0f - ramp[i]) + y[i] * ramp[i];
    }

    // Keeps the last 127 input samples at the front: after n samples were appended at 127, they
    // sit at n through n + 126.
    std::memmove(hist, hist + n, sizeof(float) * (B - 1));
    pos += n;
}

void MultiConv::frameWork()
{
    // Acts once per finished block, so it may follow every process call; for example, pos = 256
    // gives frame 1, stored in ring entry 1 % numParts.
    if (pos % B != 0 || pos == 0 || numParts < 2) return;
    const int64_t frame = pos / B - 1;
    const size_t e = static_cast<size_t>(frame % numParts);

    // The window spans the previous and the current block, so it is silent only if both were; a
    // flagged entry's old spectrum is never read.
    if (inNonzero || prevNonzero)
    {
        DSPSplitComplex spec{ringRe.data() + e * bins, ringIm.data() + e * bins};
        vDSP_ctoz(reinterpret_cast<const DSPComplex*>(fftIn.data()), 2, &spec, 1, B);
        vDSP_fft_zrip(fft->setup, &spec, 1, log2Size, kFFTDirection_Forward);
        ringZero[e] = 0;
    }
    else
        ringZero[e] = 1;

    // Slides the current block into the first half for the next window.
    std::memcpy(fftIn.data(), fftIn.data() + B, sizeof(float) * B);
    prevNonzero = inNonzero;
    inNonzero = false;

    computeFrame(slots[cur], frame);
    // process mixes both slots while fading, so the incoming slot needs its tail too.
    if (fading) computeFrame(slots[1 - cur], frame);
}

void MultiConv::computeFrame(Slot& s, int64_t frame)
{
    const int P = numParts;
    for (int c = 0; c < numOut; ++c)
    {
        float* tail = s.tail.data() + c * B;
        if (s.zeroCh[c] || P < 2)
        {
            std::fill(tail, tail + B, 0.0f);
            continue;
        }

        bool used = false;
        const uint8_t* zeroPart = s.zeroPart.data() + c * P;
        for (int p = 1; p < P; ++p)
        {
            // Partition p against the window ending at block k lands on block k + p, which is
            // frame + 1; for example, frame 5 with p = 3 uses frame 3's spectrum. Larger p reach
            // further back, so once k < 0 no later partition has input.
            const int64_t k = frame - (p - 1);
            if (k < 0) break;
            const size_t e = static_cast<size_t>(k % P);
            if (ringZero[e] || zeroPart[p]) continue;
            if (!used)
            {
                std::fill(accRe.begin(), accRe.end(), 0.0f);
                std::fill(accIm.begin(), accIm.end(), 0.0f);
                used = true;
            }
            const size_t at = (static_cast<size_t>(c) * P + p) * bins;
            const float* inRe = ringRe.data() + e * bins;
            const float* inIm = ringIm.data() + e * bins;
            // Element 0 packs two real bins: DC in the real part, Nyquist in the imaginary part.
            accRe[0] += inRe[0] * s.partRe[at];
            accIm[0] += inIm[0] * s.partIm[at];
            DSPSplitComplex x{const_cast<float*>(inRe) + 1, const_cast<float*>(inIm) + 1};
            DSPSplitComplex h{s.partRe.data() + at + 1, s.partIm.data() + at + 1};
            DSPSplitComplex acc{accRe.data() + 1, accIm.data() + 1};
            // The other bins are true complex products, multiplied and added into acc in place.
            vDSP_zvma(&x, 1, &h, 1, &acc, 1, &acc, 1, bins - 1);
        }

        if (!used)
        {
            std::fill(tail, tail + B, 0.0f);
            continue;
        }
        DSPSplitComplex acc{accRe.data(), accIm.data()};
        vDSP_fft_zrip(fft->setup, &acc, 1, log2Size, kFFTDirection_Inverse);
        vDSP_ztoc(&acc, 1, reinterpret_cast<DSPComplex*>(scratch.data()), 2, B);
        // Overlap-save: only the second half of the circular result is the linear convolution.
        std::memcpy(tail, scratch.data() + B, sizeof(float) * B);
    }
}

void MultiConv::resetState()
{
    std::fill(history.begin(), history.end(), 0.0f);
    std::fill(fftIn.begin(), fftIn.end(), 0.0f);
    // Resetting the flags is enough: each ring entry is rewritten and unflagged before it is read
    // again, so ringRe and ringIm keep their old values.
    std::fill(ringZero.begin(), ringZero.end(), 1);
    for (Slot& s : slots)
        std::fill(s.tail.begin(), s.tail.end(), 0.0f);
    inNonzero = false;
    prevNonzero = false;
    fading = false;
    pos = 0;
}

} // namespace psy

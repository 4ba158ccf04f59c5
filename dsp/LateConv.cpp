#include "LateConv.h"

#include "VectorOps.h"

#include <algorithm>
#include <cstring>

namespace psy
{

namespace
{

// acc(outMap[c]) += window spectrum e of channel c x late partition p of channel c.
void multiplyAdd(LateConv& lc, size_t c, size_t e, size_t p)
{
    const size_t b = static_cast<size_t>(lc.blockLen);
    const size_t parts = static_cast<size_t>(lc.numParts);
    const size_t ce = c * parts + e;
    const size_t cp = c * parts + p;
    if (lc.ringZero[ce] != 0 || lc.late->zeroPart[cp] != 0) return;
    const size_t o = static_cast<size_t>(lc.outMap[c]);
    float* aRe = lc.accRe.data() + o * b;
    float* aIm = lc.accIm.data() + o * b;
    float* xRe = lc.ringRe.data() + ce * b;
    float* xIm = lc.ringIm.data() + ce * b;
    // vDSP takes non-const split pointers even for its inputs; the spectra are only read.
    float* hRe = const_cast<float*>(lc.late->re.data()) + cp * b;
    float* hIm = const_cast<float*>(lc.late->im.data()) + cp * b;
    // Element 0 packs DC (real part) and Nyquist (imaginary part): two real products.
    aRe[0] += xRe[0] * hRe[0];
    aIm[0] += xIm[0] * hIm[0];
    DSPSplitComplex x{xRe + 1, xIm + 1};
    DSPSplitComplex h{hRe + 1, hIm + 1};
    DSPSplitComplex acc{aRe + 1, aIm + 1};
    vDSP_zvma(&x, 1, &h, 1, &acc, 1, &acc, 1, b - 1);
    lc.accUsed[o] = 1;
}

// Requests channel c's ring entry e (about to be written) and its partition 1 (about to be read).
void fetchBlockEnd(const LateConv& lc, size_t c, size_t e)
{
    const size_t b = static_cast<size_t>(lc.blockLen);
    const size_t parts = static_cast<size_t>(lc.numParts);
    const size_t ce = (c * parts + e) * b;
    const size_t cp = (c * parts + 1) * b;
    const bool part1 = lc.late->zeroPart[c * parts + 1] == 0;
    constexpr size_t lineFloats = 64 / sizeof(float);
    for (size_t i = 0; i < b; i += lineFloats)
    {
        __builtin_prefetch(lc.ringRe.data() + ce + i, 1, 2);
        __builtin_prefetch(lc.ringIm.data() + ce + i, 1, 2);
        if (part1)
        {
            __builtin_prefetch(lc.late->re.data() + cp + i, 0, 2);
            __builtin_prefetch(lc.late->im.data() + cp + i, 0, 2);
        }
    }
}

} // namespace

void LateConv::configure(const Fft* fftSetup, const LateIr* ir)
{
    fft = fftSetup;
    late = ir;
    numOut = 2;
    blockLen = ir->B;
    numParts = ir->numParts;
    numIn = ir->numCh;
    outMap.assign(static_cast<size_t>(numIn), 0);
    for (int c = 0; c < numIn; ++c)
        outMap[static_cast<size_t>(c)] = c % 2;
    progress = 2;
    pos = 0;
    frame = 0;
    const size_t b = static_cast<size_t>(blockLen);
    const size_t ins = static_cast<size_t>(numIn);
    const size_t parts = static_cast<size_t>(numParts);
    inBlocks.assign(ins * 2 * b, 0.0f);
    inNonzero.assign(ins, 0);
    prevNonzero.assign(ins, 0);
    ringRe.assign(ins * parts * b, 0.0f);
    ringIm.assign(ins * parts * b, 0.0f);
    ringZero.assign(ins * parts, 1);
    accRe.assign(static_cast<size_t>(numOut) * b, 0.0f);
    accIm.assign(static_cast<size_t>(numOut) * b, 0.0f);
    accUsed.assign(static_cast<size_t>(numOut), 0);
    outActive.assign(static_cast<size_t>(numOut), 0);
    outBuf.assign(static_cast<size_t>(numOut) * b, 0.0f);
    scratch.assign(2 * b, 0.0f);
}

void LateConv::process(const float* const* in, float* const* out, int n)
{
    if (blockLen <= 0) // not configured: nothing to store or play
        return;
    const size_t b = static_cast<size_t>(blockLen);
    const size_t off = static_cast<size_t>(pos % blockLen);
    const size_t bytes = static_cast<size_t>(n) * sizeof(float);
    for (int c = 0; c < numIn; ++c)
    {
        float* dst = inBlocks.data() + static_cast<size_t>(c) * 2 * b + b + off;
        const float* src = in[c];
        if (src == nullptr)
        {
            std::memset(dst, 0, bytes);
            continue;
        }
        std::memcpy(dst, src, bytes);
        uint8_t& flag = inNonzero[static_cast<size_t>(c)];
        if (flag == 0)
        {
            for (int j = 0; j < n; ++j)
            {
                // A NaN compares unequal to 0 and so marks the block as sounding.
                if (src[j] != 0.0f)
                {
                    flag = 1;
                    break;
                }
            }
        }
    }
    for (int o = 0; o < numOut; ++o)
    {
        if (outActive[static_cast<size_t>(o)] == 0) continue;
        const float* src = outBuf.data() + static_cast<size_t>(o) * b + off;
        float* dst = out[o];
        for (int j = 0; j < n; ++j)
            dst[j] += src[j];
    }
    pos += n;
}

void LateConv::accumulate(int upTo)
{
    const int limit = std::min(numParts, upTo);
    for (int p = progress; p < limit; ++p)
    {
        const int64_t k = frame - p + 1;
        if (k < 0) break;
        const size_t e = static_cast<size_t>(k % numParts);
        for (int c = 0; c < numIn; ++c)
            multiplyAdd(*this, static_cast<size_t>(c), e, static_cast<size_t>(p));
    }
    progress = std::max(progress, limit);
}

void LateConv::frameWork()
{
    if (pos == 0 || blockLen <= 0) return;
    const int64_t rel = pos - frame * blockLen;
    if (rel < blockLen)
    {
        // Walk partitions 2..P-1 in proportion to the samples of the block done so far.
        accumulate(static_cast<int>(rel * (numParts - 2) / blockLen) + 2);
        return;
    }

    accumulate(numParts);

    const size_t b = static_cast<size_t>(blockLen);
    const size_t parts = static_cast<size_t>(numParts);
    // With fewer than two partitions no late tap is ever heard (and with none the ring is
    // empty): the windows are neither transformed nor multiplied.
    const bool anyPart = numParts >= 2;
    const size_t e = anyPart ? static_cast<size_t>(frame % numParts) : 0;
    if (anyPart && numIn > 0) fetchBlockEnd(*this, 0, e);
    for (int c = 0; c < numIn; ++c)
    {
        const size_t ci = static_cast<size_t>(c);
        // The next channel's ring entry and partition 1 were last touched a whole block ago; they
        // are requested now, while this channel's transform keeps the core busy.
        if (anyPart && c + 1 < numIn) fetchBlockEnd(*this, ci + 1, e);
        float* block = inBlocks.data() + ci * 2 * b;
        if (anyPart)
        {
            const size_t ce = ci * parts + e;
            if (inNonzero[ci] != 0 || prevNonzero[ci] != 0)
            {
                DSPSplitComplex z{ringRe.data() + ce * b, ringIm.data() + ce * b};
                vDSP_ctoz(reinterpret_cast<const DSPComplex*>(block), 2, &z, 1, b);
                vDSP_fft_zrip(fft->setup, &z, 1, static_cast<vDSP_Length>(late->log2n),
                              kFFTDirection_Forward);
                ringZero[ce] = 0;
            }
            else
            {
                ringZero[ce] = 1;
            }
        }
        std::memcpy(block, block + b, b * sizeof(float));
        prevNonzero[ci] = inNonzero[ci];
        inNonzero[ci] = 0;

        // Partition 1 pairs with the window just completed.
        if (anyPart) multiplyAdd(*this, ci, e, 1);
    }

    for (int o = 0; o < numOut; ++o)
    {
        const size_t oi = static_cast<size_t>(o);
        outActive[oi] = accUsed[oi];
        if (accUsed[oi] != 0)
        {
            float* aRe = accRe.data() + oi * b;
            float* aIm = accIm.data() + oi * b;
            DSPSplitComplex acc{aRe, aIm};
            vDSP_fft_zrip(fft->setup, &acc, 1, static_cast<vDSP_Length>(late->log2n), kFFTDirection_Inverse);
            vDSP_ztoc(&acc, 1, reinterpret_cast<DSPComplex*>(scratch.data()), 2, b);
            // Overlap-save: only the second half of the circular result is the linear one.
            std::memcpy(outBuf.data() + oi * b, scratch.data() + b, b * sizeof(float));
            std::memset(aRe, 0, b * sizeof(float));
            std::memset(aIm, 0, b * sizeof(float));
        }
        accUsed[oi] = 0;
    }
    ++frame;
    progress = 2;
}

void LateConv::resetState()
{
    std::fill(inBlocks.begin(), inBlocks.end(), 0.0f);
    std::fill(inNonzero.begin(), inNonzero.end(), 0);
    std::fill(prevNonzero.begin(), prevNonzero.end(), 0);
    std::fill(accRe.begin(), accRe.end(), 0.0f);
    std::fill(accIm.begin(), accIm.end(), 0.0f);
    std::fill(accUsed.begin(), accUsed.end(), 0);
    std::fill(outActive.begin(), outActive.end(), 0);
    std::fill(ringZero.begin(), ringZero.end(), 1);
    pos = 0;
    frame = 0;
    progress = 2;
}

} // namespace psy

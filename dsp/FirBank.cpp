/*
 * Runs a bank of direct-form FIR filters over four input signals, one chunk at a time, with two
 * coefficient sets so that a new set can fade in. configure sizes the buffers and maps each filter
 * to its input; commit copies the staging coefficients into a set and flags which filters have any
 * sounding tap; process convolves each chunk against the kept history, crossfades by the caller's
 * ramp and reports which outputs sound. Engine::checkParameters swaps cur once a fade ends.
 */
#include "FirBank.h"

#include "VectorOps.h"

#include <algorithm>
#include <cstring>

namespace psy
{

namespace
{

// Direct convolution of n samples: src holds taps - 1 previous samples, then the n new ones.
// vDSP_conv correlates; handing it the last tap with stride -1 makes it convolve.
void convolve(const float* src, const float* filter, int taps, float* dst, int n)
{
    vDSP_conv(src, 1, filter + taps - 1, -1, dst, 1, static_cast<vDSP_Length>(n),
              static_cast<vDSP_Length>(taps));
}

} // namespace

void FirBank::configure(int mCount, int mLen)
{
    const int m = std::max(mCount, 0);
    numIn = 4;
    inMap.assign(static_cast<size_t>(4 * m), 0);
    // The first 2m filters read inputs 0 and 1 alternately, the rest inputs 2 and 3. Example: m =
    // 2 gives 0, 1, 0, 1, 2, 3, 2, 3.
    for (int f = 0; f < 4 * m; ++f)
        inMap[static_cast<size_t>(f)] = (f % 2) + 2 * (f / (2 * m));
    numFilters = static_cast<int>(inMap.size());
    taps = std::max(mLen, 1);
    // Room for taps - 1 kept samples plus a chunk of up to 128 new ones.
    histLen = taps + 127;
    const size_t coefLen = static_cast<size_t>(numFilters) * static_cast<size_t>(taps);
    staging.assign(coefLen, 0.0f);
    for (int s = 0; s < 2; ++s)
    {
        coef[s].assign(coefLen, 0.0f);
        nonzero[s].assign(static_cast<size_t>(numFilters), 0);
    }
    history.assign(static_cast<size_t>(numIn) * static_cast<size_t>(histLen), 0.0f);
    fadeBuf.assign(128, 0.0f);
    fading = false;
}

void FirBank::commit(bool fade)
{
    // Without a fade the current set is overwritten, as at the first build; with one, the idle
    // set.
    const int s = fade ? 1 - cur : cur;
    std::copy(staging.begin(), staging.end(), coef[s].begin());
    for (int f = 0; f < numFilters; ++f)
    {
        const float* row = staging.data() + static_cast<size_t>(f) * static_cast<size_t>(taps);
        uint8_t any = 0;
        for (int k = 0; k < taps; ++k)
        {
            // A NaN compares unequal to 0 and so counts as a sounding tap.
            if (row[k] != 0.0f)
            {
                any = 1;
                break;
            }
        }
        nonzero[s][static_cast<size_t>(f)] = any;
    }
    fading = fade;
}

void FirBank::process(const float* const* in, float* const* out, const float** lateIn, int n,
                      const float* ramp)
{
    const size_t keep = static_cast<size_t>(taps - 1);
    for (int i = 0; i < numIn; ++i)
    {
        float* h = history.data() + static_cast<size_t>(i) * static_cast<size_t>(histLen);
        std::memcpy(h + keep, in[i], static_cast<size_t>(n) * sizeof(float));
    }

    const int next = 1 - cur;
    for (int f = 0; f < numFilters; ++f)
    {
        const size_t fi = static_cast<size_t>(f);
        const float* src = history.data() + static_cast<size_t>(inMap[fi]) * static_cast<size_t>(histLen);
        const float* curCoef = coef[cur].data() + fi * static_cast<size_t>(taps);
        const float* nextCoef = coef[next].data() + fi * static_cast<size_t>(taps);
        const bool curOn = nonzero[cur][fi] != 0;
        const bool nextOn = fading && nonzero[next][fi] != 0;
        float* y = out[f];

        if (curOn)
        {
            convolve(src, curCoef, taps, y, n);
            if (fading)
            {
                if (nextOn)
                    convolve(src, nextCoef, taps, fadeBuf.data(), n);
                else
                    std::memset(fadeBuf.data(), 0, static_cast<size_t>(n) * sizeof(float));
                // The output moves from the current set's result to the next set's as ramp grows;
                // a filter that falls silent fades to zero through the cleared fadeBuf.
                for (int j = 0; j < n; ++j)
                    y[j] += (fadeBuf[static_cast<size_t>(j)] - y[j]) * ramp[j];
            }
        }
        else if (nextOn)
        {
            // Silent in the current set but sounding in the next: it fades in from silence.
            convolve(src, nextCoef, taps, y, n);
            for (int j = 0; j < n; ++j)
                y[j] *= ramp[j];
        }
        // When neither set sounds, out[f] is left unwritten and the null makes LateConv take the
        // input as silence.
        lateIn[f] = (curOn || nextOn) ? y : nullptr;
    }

    // Keep the last taps - 1 samples; the ranges overlap when the chunk is shorter than that.
    for (int i = 0; i < numIn; ++i)
    {
        float* h = history.data() + static_cast<size_t>(i) * static_cast<size_t>(histLen);
        std::memmove(h, h + n, keep * sizeof(float));
    }
}

void FirBank::resetState()
{
    std::fill(history.begin(), history.end(), 0.0f);
    // Clearing fading keeps cur, so an idle set that was fading in is dropped.
    fading = false;
}

} // namespace psy

#include "Engine.h"

#include "BigEvent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace psy
{

namespace
{

constexpr int chunk = 128;
constexpr int checkEvery = 1024;
constexpr double rampStep = 1.0 / 1024.0;
constexpr double limCeiling = 0.98855317;
constexpr double limDrive = 0.9887123;
// Largest magnitude that enters the processing after the input gain: 2^64, about +385 dBFS, far
// above any real signal. Floats overflow at 2^128, and on the way the convolvers' unscaled
// forward transforms double a lone sample (a single sample of 1.7e38 already gave Inf, and
// Inf x 0 NaN, in the spectral products), the recombination sums eight paths and every stage
// adds its gain; 2^64 leaves those 2^64 of room.
constexpr double maxInput = 18446744073709551616.0;

double gainOf(float v)
{
    return std::pow(10.0, (static_cast<double>(v) - 0.5) * 48.0 / 20.0);
}

bool on(float v)
{
    return v >= 0.5f;
}

// A gain parameter that is not a number holds the gain where it is instead of poisoning the
// smoothed value until the next reset.
double gainTarget(float v, double current)
{
    const double g = gainOf(v);
    return std::isfinite(g) ? g : current;
}

double toward(double v, double target)
{
    if (v < target) return std::min(v + rampStep, target);
    if (v > target) return std::max(v - rampStep, target);
    return v;
}

void loadCurrent(MultiConv& mc)
{
    mc.fillSlot(mc.slots[mc.cur]);
    mc.fading = false;
}

void loadIdle(MultiConv& mc)
{
    MultiConv::Slot& s = mc.slots[1 - mc.cur];
    mc.fillSlot(s);
    std::fill(s.tail.begin(), s.tail.end(), 0.0f);
    mc.fading = true;
}

void finishFade(MultiConv& mc)
{
    if (mc.fading)
    {
        mc.cur = 1 - mc.cur;
        mc.fading = false;
    }
}

} // namespace

void Engine::reset()
{
    if (!shared) return;
    for (MultiConv* mc : {&mc0, &mc1, &mc2, &mc3, &mc4, &mc5})
        mc->resetState();
    firBank.resetState();
    lateConv.resetState();
    bfe->reset();
    built = false;
    samplePos = 0;
    fadeStart = 0;
    fadeActive = false;
    gainsReady = false;
    limEnvL = limEnvR = 0;
}

void Engine::process(float* left, float* right, int numSamples, const float* p)
{
    if (numSamples < 1 || !shared) return;

    if (!built)
    {
        buildDistance(p);
        loadCurrent(mc0);
        loadCurrent(mc1);
        firBank.commit(false);
        buildPan(p);
        loadCurrent(mc2);
        loadCurrent(mc3);
        buildZone(p);
        loadCurrent(mc4);
        loadCurrent(mc5);
        std::copy(p, p + numParameters, lastParams);
        built = true;
    }
    if (!gainsReady)
    {
        inGain = gainTarget(p[12], 1.0);
        outGain = gainTarget(p[13], 1.0);
        limMix = on(p[14]) ? 1.0 : 0.0;
        bypassMix = on(p[15]) ? 1.0 : 0.0;
        gainsReady = true;
    }

    for (int done = 0; done < numSamples;)
    {
        const int len = std::min(chunk - static_cast<int>(samplePos % chunk), numSamples - done);
        float* outL = left + done;
        float* outR = right + done;

        std::memcpy(dryBuf[0], outL, sizeof(float) * static_cast<size_t>(len));
        std::memcpy(dryBuf[1], outR, sizeof(float) * static_cast<size_t>(len));

        // Input gain. The dry copy above keeps the host's samples for the bypass; what enters
        // the processing is a number every stage can carry. A NaN or Inf, or a finite sample
        // beyond maxInput, is processed as silence: once in a convolver's input spectrum it would
        // stay in the ring as NaN for the whole tail. One comparison covers all three.
        const double inTarget = gainTarget(p[12], inGain);
        for (int i = 0; i < len; ++i)
        {
            inGain += (inTarget - inGain) * gainCoef;
            const double l = dryBuf[0][i] * inGain;
            const double r = dryBuf[1][i] * inGain;
            inBuf[0][i] = std::fabs(l) <= maxInput ? static_cast<float>(l) : 0.0f;
            inBuf[1][i] = std::fabs(r) <= maxInput ? static_cast<float>(r) : 0.0f;
        }

        if (fadeActive)
        {
            const int64_t first = samplePos - fadeStart + 1;
            for (int i = 0; i < len; ++i)
                rampBuf[i] = static_cast<float>(first + i) * (1.0f / 1024.0f);
        }

        // Big event, from the gained input.
        double delayOffset = Bfe::delayOffsetFor(p[5], sh->data.ds, sh->data.tau);
        double level = Bfe::levelFor(p, gateD, gateDb);
        if (!std::isfinite(delayOffset))
            delayOffset = 0; // a non-finite distance must not steer the delay-line reads
        if (!std::isfinite(level)) level = 0;
        bfe->process(inBuf[0], inBuf[1], bfeBuf, len, delayOffset, level);

        // Distance stage: direct and early parts, then the late path fed by the direct part.
        mc0.process(inBuf[0], mc0Out, len, rampBuf);
        mc1.process(inBuf[1], mc1Out, len, rampBuf);
        firIn[0] = mc0Out[0];
        firIn[1] = mc0Out[1];
        firIn[2] = mc1Out[0];
        firIn[3] = mc1Out[1];
        firBank.process(firIn.data(), firOut.data(), lateIn.data(), len, rampBuf);
        std::memset(lateOut[0], 0, sizeof(float) * static_cast<size_t>(len));
        std::memset(lateOut[1], 0, sizeof(float) * static_cast<size_t>(len));
        lateConv.process(lateIn.data(), lateOut, len);
        for (int i = 0; i < len; ++i)
        {
            const float a = mc0Out[0][i] + mc0Out[2][i] + mc1Out[0][i] + mc1Out[2][i] + lateOut[0][i];
            const float s = mc0Out[1][i] + mc0Out[3][i] + mc1Out[1][i] + mc1Out[3][i] + lateOut[1][i];
            inBuf[0][i] = (a + s) * 0.5f + bfeBuf[i];
            inBuf[1][i] = (a - s) * 0.5f + bfeBuf[i];
        }

        // Pan stage.
        mc2.process(inBuf[0], mc2Out, len, rampBuf);
        mc3.process(inBuf[1], mc3Out, len, rampBuf);
        for (int i = 0; i < len; ++i)
        {
            inBuf[0][i] = mc2Out[0][i] + mc3Out[0][i];
            inBuf[1][i] = mc2Out[1][i] + mc3Out[1][i];
        }

        // Zone stage.
        mc4.process(inBuf[0], &mc4Out, len, rampBuf);
        mc5.process(inBuf[1], &mc5Out, len, rampBuf);

        // Output gain, safety limiter, plug-in bypass.
        const double outTarget = gainTarget(p[13], outGain);
        const double limTarget = on(p[14]) ? 1.0 : 0.0;
        const double bypTarget = on(p[15]) ? 1.0 : 0.0;
        for (int i = 0; i < len; ++i)
        {
            limMix = toward(limMix, limTarget);
            bypassMix = toward(bypassMix, bypTarget);
            outGain += (outTarget - outGain) * gainCoef;
            const float* z[2] = {mc4Out, mc5Out};
            double* env[2] = {&limEnvL, &limEnvR};
            float* dst[2] = {outL, outR};
            for (int ch = 0; ch < 2; ++ch)
            {
                const double x = z[ch][i] * outGain;
                const double y = x * limDrive;
                const double a = std::fabs(y);
                double& e = *env[ch];
                // A non-finite sample would hold the envelope at NaN or Inf for good, leaving the
                // limiter off or the output muted; it is kept out of the envelope.
                if (std::isfinite(a)) e = a >= e ? a : a + (e - a) * limRelease;
                if (bypassMix >= 1.0)
                {
                    dst[ch][i] = dryBuf[ch][i];
                    continue;
                }
                const double lim = e > limCeiling ? y * limCeiling / e : y;
                double v = limMix <= 0.0 ? x : (limMix >= 1.0 ? lim : x + (lim - x) * limMix);
                if (bypassMix > 0.0) v += (dryBuf[ch][i] - v) * bypassMix;
                dst[ch][i] = static_cast<float>(v);
            }
        }

        samplePos += len;
        done += len;

        if (samplePos % checkEvery == 0) checkParameters(p);

        mc0.frameWork();
        mc2.frameWork();
        mc4.frameWork();
        mc1.frameWork();
        mc3.frameWork();
        mc5.frameWork();
        lateConv.frameWork();
    }
}

// At a 1024-sample boundary: end a finished crossfade, then rebuild the stages whose
// parameters changed into the idle slots and start crossfading to them.
void Engine::checkParameters(const float* p)
{
    if (fadeActive)
    {
        if (samplePos - fadeStart < checkEvery) return;
        for (MultiConv* mc : {&mc0, &mc1, &mc2, &mc3, &mc4, &mc5})
            finishFade(*mc);
        if (firBank.fading)
        {
            firBank.cur = 1 - firBank.cur;
            firBank.fading = false;
        }
        fadeActive = false;
    }
    auto changed = [&](std::initializer_list<int> indices)
    {
        for (int i : indices)
            if (!(p[i] == lastParams[i])) return true;
        return false;
    };
    const bool distance = changed({5, 6, 7, 8, 9, 11});
    const bool pan = changed({0, 1, 2});
    const bool zone = changed({3, 4});
    if (!distance && !pan && !zone) return;
    if (distance)
    {
        buildDistance(p);
        loadIdle(mc0);
        loadIdle(mc1);
        firBank.commit(true);
    }
    if (pan)
    {
        buildPan(p);
        loadIdle(mc2);
        loadIdle(mc3);
    }
    if (zone)
    {
        buildZone(p);
        loadIdle(mc4);
        loadIdle(mc5);
    }
    std::copy(p, p + numParameters, lastParams);
    fadeActive = true;
    fadeStart = samplePos;
}

} // namespace psy

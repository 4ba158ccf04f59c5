// A 4-output convolver with a 4800-tap response fed 128-sample blocks, beside the same block's
// maths (direct head, one forward transform, the partition multiply-adds, one inverse per output)
// done alone on the same arrays. Counter: per_sample (time per input sample).
#include "MultiConv.h"

#include <benchmark/benchmark.h>

#include "Noise.h"
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{

// Block length of the convolver. MathsAlone's order-8 transforms take 2 * B real points, so B is
// 128.
constexpr int B = psy::MultiConv::B;
constexpr int numOut = 4;
constexpr int irLen = 4800;

// One order-12 setup is made on the first call and kept for the program's life. It serves the
// convolver through init and the order-8 transforms in MathsAlone, so no timed loop pays for
// creating it.
const psy::Fft& sharedFft()
{
    static psy::Fft fft;
    if (fft.setup == nullptr) fft.create(12);
    return fft;
}

// Output c gets its own noise response (seed c + 1), shaped by exp(-4k / irLen) so that the last
// tap is about 0.018 of the first. It is stored as row c of staging at c * irLen. The current slot
// is then filled, and MathsAlone reads its head and partition spectra.
void prepare(psy::MultiConv& mc)
{
    mc.init(&sharedFft(), numOut, irLen);
    for (int c = 0; c < numOut; ++c)
    {
        const auto row = noise(irLen, unsigned(c + 1));
        for (int k = 0; k < irLen; ++k)
            mc.staging[size_t(c) * irLen + k] = row[k] * std::exp(-4.0f * float(k) / float(irLen));
    }
    mc.fillSlot(mc.slots[mc.cur]);
}

void perSample(benchmark::State& state)
{
    // B samples per iteration, taken as a rate and then inverted, gives seconds per input sample:
    // 2 µs per block is about 15.6 ns.
    state.counters["per_sample"] = benchmark::Counter(
        double(B), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Convolver(benchmark::State& state)
{
    psy::MultiConv mc;
    prepare(mc);
    // 64 blocks of input are made once and cycled, so generating noise stays out of the timed
    // loop.
    const auto x = noise(B * 64, 99);
    std::vector<float> out(numOut * B);
    float* outs[numOut];
    for (int c = 0; c < numOut; ++c)
        outs[c] = out.data() + c * B;
    size_t block = 0;
    for (auto _ : state)
    {
        mc.process(x.data() + (block++ % 64) * B, outs, B, nullptr);
        // frameWork runs after every block and is timed with it.
        mc.frameWork();
        benchmark::ClobberMemory();
    }
    perSample(state);
}

// The same arithmetic on the convolver's own arrays, without its bookkeeping.
void MathsAlone(benchmark::State& state)
{
    psy::MultiConv mc;
    prepare(mc);
    const psy::MultiConv::Slot& s = mc.slots[mc.cur];
    const int P = mc.numParts;
    // hist holds 2B - 1 samples, so vDSP_conv with B taps yields exactly B outputs.
    const auto window = noise(2 * B, 98);
    const auto hist = noise(2 * B - 1, 97);
    std::vector<float> out(B), scratch(2 * B);
    // Every ring entry holds a spectrum, as it does under a continuous input.
    for (int e = 0; e < P; ++e)
    {
        DSPSplitComplex spec{mc.ringRe.data() + e * B, mc.ringIm.data() + e * B};
        vDSP_ctoz(reinterpret_cast<const DSPComplex*>(window.data()), 2, &spec, 1, B);
        vDSP_fft_zrip(sharedFft().setup, &spec, 1, 8, kFFTDirection_Forward);
    }
    int e0 = 0;
    for (auto _ : state)
    {
        // The new spectrum overwrites entry e0, the oldest one.
        DSPSplitComplex ring{mc.ringRe.data() + e0 * B, mc.ringIm.data() + e0 * B};
        vDSP_ctoz(reinterpret_cast<const DSPComplex*>(window.data()), 2, &ring, 1, B);
        vDSP_fft_zrip(sharedFft().setup, &ring, 1, 8, kFFTDirection_Forward);
        for (int c = 0; c < numOut; ++c)
        {
            // Starting at the last head tap with stride -1 reverses the filter, so vDSP_conv
            // convolves instead of correlating.
            vDSP_conv(hist.data(), 1, s.head.data() + c * B + B - 1, -1, out.data(), 1, B, B);
            std::memset(mc.accRe.data(), 0, B * sizeof(float));
            std::memset(mc.accIm.data(), 0, B * sizeof(float));
            for (int p = 1; p < P; ++p)
            {
                // Partition p pairs with the spectrum p - 1 blocks older than the newest: with P =
                // 4 and e0 = 2, p = 1, 2, 3 read entries 2, 1, 0.
                const int e = (e0 + P - (p - 1)) % P;
                const size_t at = (size_t(c) * P + p) * B;
                // Bin 0 of the packed format holds two reals, DC in the real half and Nyquist in
                // the imaginary half, so each is multiplied alone. Bins 1 to B - 1 take the
                // complex multiply-add.
                mc.accRe[0] += mc.ringRe[e * B] * s.partRe[at];
                mc.accIm[0] += mc.ringIm[e * B] * s.partIm[at];
                DSPSplitComplex x{mc.ringRe.data() + e * B + 1, mc.ringIm.data() + e * B + 1};
                DSPSplitComplex h{const_cast<float*>(s.partRe.data()) + at + 1,
                                  const_cast<float*>(s.partIm.data()) + at + 1};
                DSPSplitComplex acc{mc.accRe.data() + 1, mc.accIm.data() + 1};
                vDSP_zvma(&x, 1, &h, 1, &acc, 1, &acc, 1, B - 1);
            }
            DSPSplitComplex acc{mc.accRe.data(), mc.accIm.data()};
            // The inverse runs in place on the accumulator, and vDSP_ztoc interleaves its B pairs
            // back into 2B real samples.
            vDSP_fft_zrip(sharedFft().setup, &acc, 1, 8, kFFTDirection_Inverse);
            vDSP_ztoc(&acc, 1, reinterpret_cast<DSPComplex*>(scratch.data()), 2, B);
        }
        // After wrapping at P, e0 points at the oldest entry, which the next block overwrites.
        e0 = (e0 + 1) % P;
        benchmark::ClobberMemory();
    }
    perSample(state);
}

} // namespace

BENCHMARK(Convolver);
BENCHMARK(MathsAlone);

BENCHMARK_MAIN();

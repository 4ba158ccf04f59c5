/*
 * Tests psy::FirBank, a bank of FIR filters that reads shared inputs through inMap and holds two
 * coefficient sets, with a crossfade from the heard set to the other. Coefficients are written
 * into staging. commit copies them into the heard set, or with true into the idle set and starts a
 * fade. process then filters one chunk, setting each filter's lateIn to its output buffer when the
 * filter sounds and to null otherwise. Runner feeds whole signals in chunks of cycling sizes, and
 * directConvolution gives the double-precision result that each filter must match.
 */
#include "FirBank.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include "Noise.h"
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{

using Signal = std::vector<float>;

// Reference: y[j] = sum over k of h[k] x[j - k], in double.
std::vector<double> directConvolution(const Signal& x, const float* h, int taps)
{
    // Taps that reach before the start of x are skipped, matching a bank whose history starts at
    // zero.
    std::vector<double> y(x.size(), 0.0);
    for (size_t j = 0; j < x.size(); ++j)
        for (int k = 0; k < taps && static_cast<size_t>(k) <= j; ++k)
            y[j] += static_cast<double>(h[k]) * x[j - static_cast<size_t>(k)];
    return y;
}

// Runs a configured bank over four whole input signals in chunks of the given sizes (cycled),
// the way the engine feeds it, and collects each filter's output and the per-chunk lateIn choice.
struct Runner
{
    psy::FirBank& bank;
    std::vector<Signal> outs;
    std::vector<std::vector<int>> sounding; // per chunk, per filter: lateIn given

    // ins needs at least four signals of equal length, and no chunk may exceed 128, the size of
    // the output buffers.
    void run(const std::vector<Signal>& ins, const std::vector<int>& chunks, const Signal* ramp = nullptr)
    {
        const size_t len = ins[0].size();
        outs.assign(static_cast<size_t>(bank.numFilters), Signal(len, 0.0f));
        std::vector<std::vector<float>> outBufs(static_cast<size_t>(bank.numFilters),
                                                std::vector<float>(128));
        std::vector<float*> outPtrs;
        for (auto& b : outBufs)
            outPtrs.push_back(b.data());
        std::vector<const float*> lateIn(static_cast<size_t>(bank.numFilters), nullptr);
        size_t done = 0;
        size_t c = 0;
        while (done < len)
        {
            // Chunk sizes cycle through chunks, with the last one cut to what is left: 300 samples
            // with {128} run as 128, 128 and 44.
            const int n = static_cast<int>(
                std::min<size_t>(static_cast<size_t>(chunks[c++ % chunks.size()]), len - done));
            const float* in[4];
            for (int i = 0; i < 4; ++i)
                in[i] = ins[static_cast<size_t>(i)].data() + done;
            // Filling the outputs with NaN makes any sample that process failed to write show up
            // in the comparisons.
            for (auto& b : outBufs)
                std::fill(b.begin(), b.end(), std::numeric_limits<float>::quiet_NaN());
            bank.process(in, outPtrs.data(), lateIn.data(), n, ramp ? ramp->data() + done : nullptr);
            std::vector<int> flags;
            for (size_t f = 0; f < outBufs.size(); ++f)
            {
                // Only filters given a lateIn have their chunk copied, so a silent filter leaves
                // zeros in outs.
                flags.push_back(lateIn[f] != nullptr);
                if (lateIn[f] != nullptr)
                {
                    // A sounding filter's lateIn must be its own output buffer.
                    EXPECT_EQ(lateIn[f], outBufs[f].data());
                    std::copy(outBufs[f].begin(), outBufs[f].begin() + n,
                              outs[f].begin() + static_cast<long>(done));
                }
            }
            sounding.push_back(flags);
            done += static_cast<size_t>(n);
        }
    }
};

// Copies bank.taps coefficients from h into row f of staging, so h must hold that many.
void stage(psy::FirBank& bank, int f, const float* h)
{
    std::copy(h, h + bank.taps, bank.staging.begin() + static_cast<long>(f) * bank.taps);
}

// configure(2, 256) gives four inputs and eight filters. histLen is taps + 127: 383 here, and 128
// for the one-tap minimum that configure(0, 0) falls back to.
TEST(FirBank, ConfigureMapsMidSideInputsOfBothConvolvers)
{
    psy::FirBank bank;
    bank.cur = 1;
    bank.configure(2, 256);
    EXPECT_EQ(bank.numIn, 4);
    EXPECT_EQ(bank.numFilters, 8);
    EXPECT_EQ(bank.taps, 256);
    EXPECT_EQ(bank.histLen, 383);
    // Filters 0 to 3 read inputs 0 and 1 alternately, and filters 4 to 7 read inputs 2 and 3.
    EXPECT_EQ(bank.inMap, (std::vector<int>{0, 1, 0, 1, 2, 3, 2, 3}));
    EXPECT_EQ(bank.staging.size(), 8u * 256u);
    EXPECT_EQ(bank.history.size(), 4u * 383u);
    EXPECT_EQ(bank.cur, 1) << "configure keeps the heard set";
    EXPECT_FALSE(bank.fading);

    bank.configure(0, 0);
    EXPECT_EQ(bank.numFilters, 0);
    EXPECT_EQ(bank.taps, 1);
    EXPECT_EQ(bank.histLen, 128);
}

// Filters longer than a chunk keep more history than one chunk holds: the history shift then
// moves overlapping ranges.
TEST(FirBank, OutputEqualsDirectConvolutionForAnyChunking)
{
    // Tap counts of 200 and 256 exceed the 128-sample chunk, so history must carry across several
    // chunks; 1 and 7 cover the short end.
    for (int taps : {1, 7, 200, 256})
    {
        SCOPED_TRACE(taps);
        psy::FirBank bank;
        bank.configure(1, taps);
        std::vector<Signal> coefs;
        for (int f = 0; f < 4; ++f)
        {
            coefs.push_back(noise(static_cast<size_t>(taps), 100u + static_cast<unsigned>(f)));
            stage(bank, f, coefs.back().data());
        }
        // false installs straight into the heard set, with no fade.
        bank.commit(false);

        std::vector<Signal> ins;
        for (unsigned i = 0; i < 4; ++i)
            ins.push_back(noise(1500, 7u + i));
        Runner r{bank, {}, {}};
        // Mixed chunk sizes, including single samples, must give the same output as direct
        // convolution.
        r.run(ins, {128, 1, 37, 128, 5, 100, 128, 3});
        for (int f = 0; f < 4; ++f)
        {
            const auto ref = directConvolution(ins[static_cast<size_t>(bank.inMap[static_cast<size_t>(f)])],
                                               coefs[static_cast<size_t>(f)].data(), taps);
            for (size_t j = 0; j < ref.size(); ++j)
                ASSERT_NEAR(r.outs[static_cast<size_t>(f)][j], ref[j], 1e-4)
                    << "filter " << f << " sample " << j;
        }
    }
}

TEST(FirBank, CommitWritesHeardSetOrIdleSetAndFlagsSoundingFilters)
{
    psy::FirBank bank;
    bank.configure(1, 4);
    const float a[4] = {0, 0, 0.5f, 0};
    const float nanTap[4] = {0, std::numeric_limits<float>::quiet_NaN(), 0, 0};
    stage(bank, 0, a);
    // Filter 2 holds only a NaN tap.
    stage(bank, 2, nanTap);
    bank.commit(false);
    EXPECT_EQ(bank.cur, 0);
    EXPECT_FALSE(bank.fading);
    // nonzero is indexed by set, then by filter.
    EXPECT_EQ(bank.nonzero[0], (std::vector<uint8_t>{1, 0, 1, 0})) << "a NaN tap counts as sounding";
    EXPECT_EQ(bank.coef[0][2], 0.5f);

    // Clearing staging first means the idle set receives only filter 1.
    std::fill(bank.staging.begin(), bank.staging.end(), 0.0f);
    stage(bank, 1, a);
    bank.commit(true);
    EXPECT_EQ(bank.cur, 0) << "commit never switches the heard set";
    EXPECT_TRUE(bank.fading);
    EXPECT_EQ(bank.nonzero[1], (std::vector<uint8_t>{0, 1, 0, 0}));
    EXPECT_EQ(bank.nonzero[0], (std::vector<uint8_t>{1, 0, 1, 0})) << "the heard set is untouched";
}

// Filter 0 sounds in both sets, filter 1 only in the incoming one, filter 2 only in the outgoing one,
// filter 3 in neither.
TEST(FirBank, CrossfadeBlendsTheSetsAndChoosesLateInputs)
{
    // A filter gives a lateIn when it sounds in either set. Its output is old + (new - old) *
    // ramp, with the set where it is silent counting as zero.
    const int taps = 16;
    psy::FirBank bank;
    bank.configure(1, taps);
    const Signal oldCoef = noise(taps, 1), newCoef = noise(taps, 2);
    stage(bank, 0, oldCoef.data());
    stage(bank, 2, oldCoef.data());
    bank.commit(false);
    std::fill(bank.staging.begin(), bank.staging.end(), 0.0f);
    stage(bank, 0, newCoef.data());
    stage(bank, 1, newCoef.data());
    bank.commit(true);

    const size_t len = 1024;
    std::vector<Signal> ins;
    for (unsigned i = 0; i < 4; ++i)
        ins.push_back(noise(len, 20u + i));
    // The ramp rises from 1/1024 to exactly 1 on the last sample.
    Signal ramp(len);
    for (size_t i = 0; i < len; ++i)
        ramp[i] = static_cast<float>(i + 1) * (1.0f / 1024.0f);

    Runner r{bank, {}, {}};
    // Chunks of 50 and 78 check that each chunk reads the ramp at its own offset.
    r.run(ins, {128, 50, 78}, &ramp);
    for (const auto& flags : r.sounding)
        EXPECT_EQ(flags, (std::vector<int>{1, 1, 1, 0}));

    for (int f = 0; f < 3; ++f)
    {
        const Signal& in = ins[static_cast<size_t>(bank.inMap[static_cast<size_t>(f)])];
        const auto oldRef = directConvolution(in, oldCoef.data(), taps);
        const auto newRef = directConvolution(in, newCoef.data(), taps);
        for (size_t j = 0; j < len; ++j)
        {
            const double a = f == 1 ? 0.0 : oldRef[j];
            const double b = f == 2 ? 0.0 : newRef[j];
            ASSERT_NEAR(r.outs[static_cast<size_t>(f)][j], a + (b - a) * ramp[j], 1e-4) << f << " " << j;
        }
    }

    // The engine ends the crossfade; the incoming set is heard alone from then on.
    bank.cur = 1;
    // With set 1 heard alone, filter 2 (old set only) falls silent while filter 1 keeps sounding.
    bank.fading = false;
    Runner after{bank, {}, {}};
    after.run(ins, {128});
    for (const auto& flags : after.sounding)
        EXPECT_EQ(flags, (std::vector<int>{1, 1, 0, 0}));
}

// The second commit writes the same coefficients into the idle set, so the half-way fade before
// the reset blends h with itself. After resetState the fade is off and the history is zero, so the
// output must match convolution from silence.
TEST(FirBank, ResetClearsHistoryAndFadeButKeepsCoefficients)
{
    psy::FirBank bank;
    bank.configure(1, 64);
    const Signal h = noise(64, 3);
    stage(bank, 0, h.data());
    bank.commit(false);
    bank.commit(true);

    std::vector<Signal> ins;
    for (unsigned i = 0; i < 4; ++i)
        ins.push_back(noise(256, 30u + i));
    Signal ramp(256, 0.5f);
    Runner first{bank, {}, {}};
    first.run(ins, {128}, &ramp);

    bank.resetState();
    EXPECT_FALSE(bank.fading);
    Runner again{bank, {}, {}};
    again.run(ins, {128});
    const auto ref = directConvolution(ins[0], h.data(), 64);
    for (size_t j = 0; j < ref.size(); ++j)
        ASSERT_NEAR(again.outs[0][j], ref[j], 1e-4) << j;
}

// Once configure has sized everything and staging is filled, commit, process with and without a
// ramp, and resetState must not allocate, as counted inside the scope.
TEST(FirBank, ProcessAndCommitAllocateNothing)
{
    psy::FirBank bank;
    bank.configure(4, 256);
    for (int f = 0; f < bank.numFilters; ++f)
        stage(bank, f, noise(256, static_cast<unsigned>(f)).data());
    const Signal x = noise(128, 9);
    const float* in[4] = {x.data(), x.data(), x.data(), x.data()};
    std::vector<Signal> outBufs(16, Signal(128));
    std::vector<float*> outs;
    for (auto& b : outBufs)
        outs.push_back(b.data());
    std::vector<const float*> lateIn(16);
    const Signal ramp(128, 0.25f);

    testsupport::AllocationScope scope;
    bank.commit(false);
    bank.process(in, outs.data(), lateIn.data(), 128, nullptr);
    bank.commit(true);
    // 77 samples checks a chunk shorter than 128 during a fade.
    bank.process(in, outs.data(), lateIn.data(), 77, ramp.data());
    bank.resetState();
    EXPECT_EQ(scope.count(), 0);
}

} // namespace

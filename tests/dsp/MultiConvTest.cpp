// The zero-latency partitioned convolver against direct convolution, and its block, silence,
// crossfade and reset behaviour.
#include "MultiConv.h"

#include <gtest/gtest.h>

#include "Noise.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{

// The tests depend on this being 128: run() cuts calls at 128-sample boundaries, and the partition
// counts are ceil(len / 128), so 129 taps give 2 partitions.
constexpr int B = psy::MultiConv::B;
using Signals = std::vector<std::vector<float>>;

// Direct convolution in double, truncated to the input length.
std::vector<double> directConvolution(const std::vector<float>& x, const float* h, int len)
{
    // y is as long as the input, so output past the input's end is dropped, and the k <= t guard
    // treats samples before the start as zero.
    std::vector<double> y(x.size(), 0.0);
    for (size_t t = 0; t < x.size(); ++t)
        for (int k = 0; k < len && size_t(k) <= t; ++k)
            y[t] += double(h[k]) * x[t - size_t(k)];
    return y;
}

class MultiConvTest : public ::testing::Test
{
  protected:
    // One FFT setup of log2 size 12, created once before the first test and shared by every
    // convolver in the suite through init.
    static void SetUpTestSuite() { ASSERT_TRUE(fft.create(12)); }

    // Loads staging (one row per output) into the current slot.
    static void load(psy::MultiConv& mc, const Signals& rows, int slot)
    {
        // staging holds numOut rows of irLen taps back to back, so row c starts at c * irLen;
        // fillSlot then builds the slot's responses and zero flags from it.
        for (int c = 0; c < mc.numOut; ++c)
            std::copy(rows[c].begin(), rows[c].end(), mc.staging.begin() + size_t(c) * mc.irLen);
        mc.fillSlot(mc.slots[slot]);
    }

    // Feeds x in calls whose sizes cycle through `pattern`, cut at every 128-sample boundary as the
    // engine cuts them, with frameWork after each call.
    static Signals run(psy::MultiConv& mc, const std::vector<float>& x, const std::vector<int>& pattern,
                       const std::vector<float>* ramp = nullptr)
    {
        // Outputs start as NaN, so any sample that process fails to write fails the comparison.
        Signals out(size_t(mc.numOut), std::vector<float>(x.size(), std::numeric_limits<float>::quiet_NaN()));
        std::vector<float*> ptrs(size_t(mc.numOut));
        size_t done = 0, j = 0;
        while (done < x.size())
        {
            // n is the smallest of the pattern's next size, the room left in the current block and
            // the input left; for example, pos 120 with pattern 37 gives n = 8, so no call crosses
            // a block boundary.
            const int off = int(mc.pos % B);
            const int n = int(
                std::min<size_t>({size_t(pattern[j++ % pattern.size()]), size_t(B - off), x.size() - done}));
            for (int c = 0; c < mc.numOut; ++c)
                ptrs[c] = out[c].data() + done;
            mc.process(x.data() + done, ptrs.data(), n, ramp ? ramp->data() + done : nullptr);
            mc.frameWork();
            done += size_t(n);
        }
        return out;
    }

    static void expectMatches(const std::vector<float>& got, const std::vector<double>& ref)
    {
        // The tolerance is relative to the largest reference magnitude, and the 1e-12 keeps it
        // above zero when the reference is all zeros.
        double scale = 0.0;
        for (double r : ref)
            scale = std::max(scale, std::fabs(r));
        for (size_t t = 0; t < ref.size(); ++t)
            ASSERT_NEAR(got[t], ref[t], 1e-5 * scale + 1e-12) << "sample " << t;
    }

    static psy::Fft fft;
};
psy::Fft MultiConvTest::fft;

TEST_F(MultiConvTest, InitSizesEverythingAndTreatsShortLengthsAsOne)
{
    struct Case
    {
        int len, irLen, parts;
    };
    // Lengths below one become one, and partitions are ceil(irLen / 128): 4800 / 128 = 37.5 gives
    // 38.
    for (Case cs : {Case{-3, 1, 1}, Case{0, 1, 1}, Case{1, 1, 1}, Case{128, 128, 1}, Case{129, 129, 2},
                    Case{4800, 4800, 38}})
    {
        SCOPED_TRACE(cs.len);
        psy::MultiConv mc;
        // cur is set to 1 before init so the check below can show that init leaves it alone.
        mc.cur = 1;
        mc.init(&fft, 3, cs.len);
        EXPECT_EQ(mc.irLen, cs.irLen);
        EXPECT_EQ(mc.numParts, cs.parts);
        EXPECT_EQ(mc.cur, 1); // init leaves the heard slot alone
        EXPECT_EQ(mc.staging.size(), size_t(3 * cs.irLen));
        EXPECT_EQ(mc.ringRe.size(), size_t(cs.parts * 128));
        EXPECT_EQ(mc.slots[0].partRe.size(), size_t(3 * cs.parts * 128));
        EXPECT_EQ(mc.slots[1].zeroPart, std::vector<uint8_t>(size_t(3 * cs.parts), 1));
        EXPECT_EQ(mc.slots[1].zeroCh, std::vector<uint8_t>(3, 1));
        EXPECT_EQ(mc.ringZero, std::vector<uint8_t>(size_t(cs.parts), 1));
        // The history length is the same for every tap count tried, 255 samples.
        EXPECT_EQ(mc.history.size(), 255u);
    }
}

TEST_F(MultiConvTest, OutputEqualsDirectConvolutionForManyLengths)
{
    // The lengths straddle the 128 and 256 boundaries; odd lengths use 2 outputs and even ones 4,
    // so both output counts are tested.
    for (int len : {1, 5, 127, 128, 129, 200, 256, 300, 1000, 4800})
    {
        SCOPED_TRACE(len);
        const int outs = len % 2 ? 2 : 4;
        psy::MultiConv mc;
        mc.init(&fft, outs, len);
        Signals rows;
        for (int c = 0; c < outs; ++c)
        {
            rows.push_back(noise(size_t(len), uint32_t(len * 10 + c)));
            // Decay like a room so the tail partitions matter but do not dominate.
            for (int k = 0; k < len; ++k)
                rows[c][k] *= std::exp(-3.0f * float(k) / float(len));
        }
        load(mc, rows, mc.cur);
        // 700 extra input samples let the output run well past the response length, so every
        // partition adds to some outputs.
        const auto x = noise(size_t(len) + 700, uint32_t(len));
        const Signals y = run(mc, x, {128});
        for (int c = 0; c < outs; ++c)
        {
            SCOPED_TRACE(c);
            expectMatches(y[c], directConvolution(x, rows[c].data(), len));
        }
    }
}

TEST_F(MultiConvTest, UnitImpulsesPassAndDelayTheInput)
{
    psy::MultiConv mc;
    mc.init(&fft, 2, 500);
    Signals rows(2, std::vector<float>(500, 0.0f));
    rows[0][0] = 1.0f;   // head only: exact copy from the first sample
    rows[1][300] = 1.0f; // partition 2: 300 samples late
    load(mc, rows, 0);
    const auto x = noise(1500, 42);
    const Signals y = run(mc, x, {128});
    // A tap at 0 only must copy the input exactly, with no FFT rounding.
    EXPECT_EQ(y[0], x);
    for (size_t t = 0; t < x.size(); ++t)
        ASSERT_NEAR(y[1][t], t < 300 ? 0.0f : x[t - 300], 1e-6f) << "sample " << t;
}

TEST_F(MultiConvTest, AnySplitOfTheInputIntoCallsGivesTheSameOutput)
{
    psy::MultiConv whole;
    whole.init(&fft, 2, 700);
    const Signals rows{noise(700, 1), noise(700, 2)};
    load(whole, rows, 0);
    const auto x = noise(2000, 3);
    // The reference feeds whole 128-sample blocks; every other pattern must give the same output
    // within 1e-5.
    const Signals ref = run(whole, x, {128});

    // Single samples, odd sizes, a call of 120 followed by one of 8, and sizes that straddle
    // boundaries (cut there as the engine cuts them).
    const std::vector<std::vector<int>> patterns{{1}, {37}, {120, 8}, {5, 90, 33, 128, 64}, {100}};
    for (const auto& pattern : patterns)
    {
        SCOPED_TRACE(pattern.size());
        psy::MultiConv mc;
        mc.init(&fft, 2, 700);
        load(mc, rows, 0);
        const Signals y = run(mc, x, pattern);
        for (int c = 0; c < 2; ++c)
            for (size_t t = 0; t < x.size(); ++t)
                ASSERT_NEAR(y[c][t], ref[c][t], 1e-5f) << "channel " << c << " sample " << t;
    }
}

TEST_F(MultiConvTest, SilentWindowsAreSkippedAndTheTailEndsInExactZeros)
{
    // 600 / 128 = 4.69, so the response has five partitions, the last one short.
    const int len = 600; // five partitions
    psy::MultiConv mc;
    mc.init(&fft, 1, len);
    load(mc, {noise(size_t(len), 5)}, 0);

    std::vector<float> block(B, 0.0f), out(B);
    float* outs[] = {out.data()};
    const int hotBlock = 2;
    for (int k = 0; k < 14; ++k)
    {
        std::fill(block.begin(), block.end(), 0.0f);
        if (k == hotBlock) block[17] = 1.0f;
        mc.process(block.data(), outs, B, nullptr);
        mc.frameWork();
        // e is the ring entry for block k, cycling modulo numParts; for example, block 7 with 5
        // partitions uses entry 2.
        const size_t e = size_t(k % mc.numParts);
        // Only the windows that hold the hot block (ending with it and with the next) are transformed.
        const bool computed = k == hotBlock || k == hotBlock + 1;
        EXPECT_EQ(mc.ringZero[e], computed ? 0 : 1) << "block " << k;
        // After block 2 + 5 = 7 the impulse has left every window, so the output must be exactly
        // zero, not just small.
        if (k > hotBlock + mc.numParts)
        {
            for (float v : out)
                ASSERT_EQ(v, 0.0f) << "block " << k;
        }
    }
}

TEST_F(MultiConvTest, AllZeroChannelsGiveExactZeros)
{
    psy::MultiConv mc;
    mc.init(&fft, 3, 400);
    // The middle row is all zeros, so its channel is flagged silent in zeroCh.
    const Signals rows{noise(400, 6), std::vector<float>(400, 0.0f), noise(400, 7)};
    load(mc, rows, 0);
    EXPECT_EQ(mc.slots[0].zeroCh, (std::vector<uint8_t>{0, 1, 0}));
    // A zero head with a non-zero later partition is a live channel, and a NaN is not zero.
    Signals late(3, std::vector<float>(400, 0.0f));
    late[0][200] = std::numeric_limits<float>::quiet_NaN();
    late[2][390] = 0.5f;
    load(mc, late, 1);
    EXPECT_EQ(mc.slots[1].zeroCh, (std::vector<uint8_t>{0, 1, 0}));
    // zeroPart is indexed ch * numParts + p; 400 taps give 4 partitions, so tap 200 is partition 1
    // of channel 0, and tap 390 is partition 3 of channel 2, at index 2 * 4 + 3 = 11.
    EXPECT_EQ(mc.slots[1].zeroPart[1], 0);
    EXPECT_EQ(mc.slots[1].zeroPart[2 * mc.numParts + 3], 0);
    EXPECT_EQ(mc.slots[1].zeroPart[2 * mc.numParts + 1], 1);

    // With fading set and a ramp of 0.5, both slots are mixed; channel 1 is silent in both, so its
    // output must stay exactly zero.
    mc.fading = true;
    const auto x = noise(1000, 8);
    const std::vector<float> ramp(x.size(), 0.5f);
    const Signals y = run(mc, x, {128}, &ramp);
    for (size_t t = 0; t < x.size(); ++t)
        ASSERT_EQ(y[1][t], 0.0f) << "sample " << t;
}

TEST_F(MultiConvTest, CrossfadeRampEndsGiveExactlyOneSlot)
{
    const int len = 520;
    const Signals a{noise(size_t(len), 9), noise(size_t(len), 10)};
    const Signals b{noise(size_t(len), 11), std::vector<float>(size_t(len), 0.0f)};
    const auto x = noise(1200, 12);

    // only builds a convolver that hears one set of rows from slot 0, the heard slot after init.
    auto only = [&](const Signals& rows)
    {
        psy::MultiConv mc;
        mc.init(&fft, 2, len);
        load(mc, rows, 0);
        return run(mc, x, {128});
    };
    const Signals yA = only(a), yB = only(b);

    for (float w : {0.0f, 1.0f, 0.25f})
    {
        SCOPED_TRACE(w);
        psy::MultiConv mc;
        mc.init(&fft, 2, len);
        // With cur = 1, a is in the heard slot and b in the incoming slot 0; ramp 0 must give a
        // alone, ramp 1 b alone, and 0.25 a mix of 0.75 a and 0.25 b.
        mc.cur = 1;
        load(mc, a, 1);
        load(mc, b, 0);
        mc.fading = true;
        const std::vector<float> ramp(x.size(), w);
        const Signals y = run(mc, x, {128}, &ramp);
        for (int c = 0; c < 2; ++c)
            for (size_t t = 0; t < x.size(); ++t)
            {
                // At the ramp ends the output must match bit for bit, so the unused slot may add
                // nothing, not even rounding.
                if (w == 0.0f)
                    ASSERT_EQ(y[c][t], yA[c][t]) << "channel " << c << " sample " << t;
                else if (w == 1.0f)
                    ASSERT_EQ(y[c][t], yB[c][t]) << "channel " << c << " sample " << t;
                else
                    ASSERT_NEAR(y[c][t], 0.75f * yA[c][t] + 0.25f * yB[c][t], 1e-5f);
            }
    }
}

TEST_F(MultiConvTest, FinishingACrossfadeContinuesWithTheNewSlot)
{
    const int len = 400;
    const Signals a{noise(size_t(len), 13)}, b{noise(size_t(len), 14)};
    const auto x = noise(2048, 15);

    psy::MultiConv ref;
    ref.init(&fft, 1, len);
    load(ref, b, 0);
    const Signals yB = run(ref, x, {128});

    // The fade runs from the start (so the incoming slot's tails have seen the whole input) and
    // is finished after eight blocks, as the engine finishes one.
    psy::MultiConv mc;
    // Slot 0 (heard, cur = 0) holds a and slot 1 holds b; a ramp of 1.0 makes the output all b
    // during the fade.
    mc.init(&fft, 1, len);
    load(mc, a, 0);
    load(mc, b, 1);
    mc.fading = true;
    const std::vector<float> ramp(1024, 1.0f);
    const std::vector<float> first(x.begin(), x.begin() + 1024), second(x.begin() + 1024, x.end());
    const Signals y1 = run(mc, first, {128}, &ramp);
    // Flipping cur and clearing fading finishes the fade; the output carries on exactly as yB,
    // which shows slot 1's tails kept up with the input during the fade.
    mc.cur = 1 - mc.cur;
    mc.fading = false;
    const Signals y2 = run(mc, second, {128});
    for (size_t t = 0; t < 1024; ++t)
    {
        ASSERT_EQ(y1[0][t], yB[0][t]) << "sample " << t;
        ASSERT_EQ(y2[0][t], yB[0][t + 1024]) << "sample " << t + 1024;
    }
}

TEST_F(MultiConvTest, ResetStateClearsTheSignalAndKeepsTheResponses)
{
    const int len = 700;
    const Signals rows{noise(size_t(len), 16), noise(size_t(len), 17)};
    const auto x = noise(1500, 18);

    psy::MultiConv fresh;
    fresh.init(&fft, 2, len);
    load(fresh, rows, 0);
    const Signals ref = run(fresh, x, {128});

    psy::MultiConv mc;
    mc.init(&fft, 2, len);
    mc.cur = 1;
    load(mc, rows, 1);
    load(mc, {noise(size_t(len), 19), noise(size_t(len), 20)}, 0);
    mc.fading = true;
    const std::vector<float> ramp(1000, 0.5f);
    // 1000 samples leave pos at 1000, that is 104 samples into a block, with both slots' tails set
    // by the crossfade.
    run(mc, noise(1000, 21), {77}, &ramp); // leaves pos mid-block and both slots' tails set
    const auto stagingBefore = mc.staging;
    const auto headBefore = mc.slots[1].head;
    const auto zeroPartBefore = mc.slots[1].zeroPart;

    // resetState must clear pos, fading, the nonzero flags, the ring flags and the tails, but keep
    // cur, staging and each slot's responses.
    mc.resetState();
    EXPECT_EQ(mc.pos, 0);
    EXPECT_FALSE(mc.fading);
    EXPECT_FALSE(mc.inNonzero);
    EXPECT_FALSE(mc.prevNonzero);
    EXPECT_EQ(mc.cur, 1);
    EXPECT_EQ(mc.ringZero, std::vector<uint8_t>(size_t(mc.numParts), 1));
    for (const auto& s : mc.slots)
        EXPECT_TRUE(std::all_of(s.tail.begin(), s.tail.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(mc.staging, stagingBefore);
    EXPECT_EQ(mc.slots[1].head, headBefore);
    EXPECT_EQ(mc.slots[1].zeroPart, zeroPartBefore);

    const Signals y = run(mc, x, {128});
    // Exact equality with a fresh convolver shows that no signal state survives the reset.
    EXPECT_EQ(y, ref);
}

} // namespace

/*
 * Tests psy::LateConv, which applies each channel's late row from tap B on by partitioned FFT
 * convolution over spectra built by psy::LateIr. The Late fixture builds K and KR rows into a
 * LateIr with a 4096-point Fft, configures the convolver on it, and drives it as the engine does.
 * Each host block is split so chunks end on 128-sample boundaries of conv.pos, the outputs are
 * zeroed, process writes into them, and frameWork runs after every chunk. lateReference gives the
 * double-precision answer. The tests also check sizing, silence tracking, how partition work is
 * spread and that running allocates nothing.
 */
#include "LateConv.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include "Noise.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

using Signal = std::vector<float>;

// A late convolver over its own spectra, fed the way the engine feeds it: chunks that end on
// 128-sample boundaries, output cleared before each chunk, frameWork after each.
struct Late
{
    psy::Fft fft;
    psy::LateIr ir;
    psy::LateConv conv;
    int kLen = 0;
    std::vector<Signal> rows; // channel order: K rows, then KR rows

    // The first 2 * mCount channel rows go to K and the rest to KR, each rowLen long. In these
    // tests, ratio 0.5 yields B 1024 and 1.0 yields 2048.
    Late(int mCount, int rowLen, double ratio, std::vector<Signal> channelRows)
        : kLen(rowLen), rows(channelRows)
    {
        fft.create(12);
        const size_t half = static_cast<size_t>(2 * mCount) * static_cast<size_t>(rowLen);
        Signal K(half, 0.0f), KR(half, 0.0f);
        for (size_t c = 0; c < rows.size(); ++c)
        {
            Signal& dst = c < static_cast<size_t>(2 * mCount) ? K : KR;
            const size_t row = c % static_cast<size_t>(2 * mCount);
            std::copy(rows[c].begin(), rows[c].end(),
                      dst.begin() + static_cast<long>(row * static_cast<size_t>(rowLen)));
        }
        ir.build(fft, K.data(), KR.data(), rowLen, mCount, ratio);
        conv.configure(&fft, &ir);
    }

    // ins[c] empty = a null input. Host blocks cycle through hostBlocks.
    std::vector<Signal> run(const std::vector<Signal>& ins, size_t len,
                            const std::vector<int>& hostBlocks = {128})
    {
        std::vector<Signal> outs(2, Signal(len, 0.0f));
        Signal o0(128), o1(128);
        float* outPtrs[2] = {o0.data(), o1.data()};
        std::vector<const float*> inPtrs(ins.size());
        size_t done = 0, block = 0;
        while (done < len)
        {
            const size_t hostEnd =
                std::min(len, done + static_cast<size_t>(hostBlocks[block++ % hostBlocks.size()]));
            while (done < hostEnd)
            {
                // A chunk stops at the next multiple of 128 of conv.pos. With pos 300 and 500 host
                // samples left, n is 128 - 44 = 84, bringing pos to 384.
                const size_t n = std::min<size_t>(128 - static_cast<size_t>(conv.pos % 128), hostEnd - done);
                for (size_t c = 0; c < ins.size(); ++c)
                    inPtrs[c] = ins[c].empty() ? nullptr : ins[c].data() + done;
                std::fill(o0.begin(), o0.end(), 0.0f);
                std::fill(o1.begin(), o1.end(), 0.0f);
                conv.process(inPtrs.data(), outPtrs, static_cast<int>(n));
                std::copy(o0.begin(), o0.begin() + static_cast<long>(n),
                          outs[0].begin() + static_cast<long>(done));
                std::copy(o1.begin(), o1.begin() + static_cast<long>(n),
                          outs[1].begin() + static_cast<long>(done));
                // frameWork follows every chunk.
                conv.frameWork();
                done += n;
            }
        }
        return outs;
    }
};

// Reference: output o = sum over channels c with c mod 2 = o of in_c convolved with row c from tap B on.
std::vector<std::vector<double>> lateReference(const std::vector<Signal>& rows,
                                               const std::vector<Signal>& ins, int B, size_t len)
{
    // Output o collects the channels c with c mod 2 = o, counting only taps k from B up; empty
    // channels are skipped like null inputs.
    std::vector<std::vector<double>> out(2, std::vector<double>(len, 0.0));
    for (size_t c = 0; c < ins.size(); ++c)
    {
        if (ins[c].empty()) continue;
        for (size_t k = static_cast<size_t>(B); k < rows[c].size(); ++k)
        {
            const double h = rows[c][k];
            if (h == 0.0) continue;
            for (size_t t = k; t < len; ++t)
                out[c % 2][t] += h * ins[c][t - k];
        }
    }
    return out;
}

// Rows of 3 * 1024 + 1 at ratio 0.5 give B 1024 and four partitions, the single sample past 3 *
// 1024 forcing the fourth. inBlocks holds 2B per channel, ringRe holds B per partition per channel
// (8 * 4 * 1024), ringZero has one flag per channel and partition (32), and progress starts at
// partition 2.
TEST(LateConv, ConfigureSizesFromTheSpectra)
{
    Late late(2, 3 * 1024 + 1, 0.5, std::vector<Signal>(8, Signal(3 * 1024 + 1, 0.0f)));
    const psy::LateConv& c = late.conv;
    EXPECT_EQ(c.blockLen, 1024);
    EXPECT_EQ(c.numParts, 4);
    EXPECT_EQ(c.numIn, 8);
    EXPECT_EQ(c.numOut, 2);
    EXPECT_EQ(c.outMap, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(c.progress, 2);
    EXPECT_EQ(c.inBlocks.size(), 8u * 2048u);
    EXPECT_EQ(c.ringRe.size(), 8u * 4u * 1024u);
    EXPECT_EQ(c.ringZero, std::vector<uint8_t>(32, 1));
    EXPECT_EQ(c.scratch.size(), 2048u);
}

// Random rows and inputs, one null channel, a silent stretch on another, odd host blocks.
TEST(LateConv, OutputEqualsConvolutionWithRowsFromTapB)
{
    // kLen 3 * 1024 + 300 needs four partitions, the last one partly filled.
    const int B = 1024, kLen = 3 * B + 300;
    std::vector<Signal> rows;
    for (unsigned c = 0; c < 4; ++c)
        rows.push_back(noise(static_cast<size_t>(kLen), 40u + c, 0.05f));
    Late late(1, kLen, 0.5, rows);
    ASSERT_EQ(late.conv.numParts, 4);

    const size_t len = 9000;
    // Channel 2 is null, and channel 0 falls silent from 1500 to 5000 to exercise silence in the
    // middle of a signal.
    std::vector<Signal> ins = {noise(len, 1), noise(len, 2), {}, noise(len, 4)};
    std::fill(ins[0].begin() + 1500, ins[0].begin() + 5000, 0.0f);
    // Host blocks of 512, 100, 37, 1000 and 128 produce chunks at many offsets within a block.
    const auto out = late.run(ins, len, {512, 100, 37, 1000, 128});
    const auto ref = lateReference(rows, ins, B, len);
    for (int o = 0; o < 2; ++o)
        for (size_t t = 0; t < len; ++t)
            ASSERT_NEAR(out[static_cast<size_t>(o)][t], ref[static_cast<size_t>(o)][t], 2e-4)
                << o << " " << t;
}

// A late row holding one unit tap passes its channel's input through, delayed by that tap, on
// output c mod 2; a tap at exactly B is heard by the first chunk after the block boundary.
TEST(LateConv, UnitTapDelaysTheChannelByItsTap)
{
    struct Case
    {
        int B, kLen, tap, channel;
    };
    // The cases are a two-partition row whose tap is its last sample, a tap just past B, a tap at
    // exactly B, and a tap deep in a ten-partition row with B 1024.
    for (const Case c : {Case{2048, 2048 + 6, 2048 + 5, 3}, Case{2048, 3 * 2048, 2048 + 5, 0},
                         Case{1024, 3 * 1024, 1024, 1}, Case{1024, 10 * 1024, 7 * 1024 + 3, 2}})
    {
        SCOPED_TRACE(testing::Message() << "B " << c.B << " kLen " << c.kLen << " tap " << c.tap);
        std::vector<Signal> rows(4, Signal(static_cast<size_t>(c.kLen), 0.0f));
        rows[static_cast<size_t>(c.channel)][static_cast<size_t>(c.tap)] = 1.0f;
        Late late(1, c.kLen, c.B == 2048 ? 1.0 : 0.5, rows);

        // The run is long enough to hear the tap plus three more blocks.
        const size_t len = static_cast<size_t>(c.tap + 3 * c.B);
        std::vector<Signal> ins(4);
        ins[static_cast<size_t>(c.channel)] = noise(len, 5);
        ins[static_cast<size_t>(c.channel)][0] = 1.0f;
        const auto out = late.run(ins, len);
        const size_t heard = static_cast<size_t>(c.channel % 2);
        for (size_t t = 0; t < len; ++t)
        {
            const float expected = t >= static_cast<size_t>(c.tap)
                                       ? ins[static_cast<size_t>(c.channel)][t - static_cast<size_t>(c.tap)]
                                       : 0.0f;
            ASSERT_NEAR(out[heard][t], expected, 2e-6) << t;
            // The other output must stay exactly zero, not merely close.
            ASSERT_EQ(out[1 - heard][t], 0.0f) << t;
        }
    }
}

// Rows no longer than B (P = 1) and empty rows (P = 0) have nothing to apply: the block step must
// neither divide by P nor transform into the empty ring. With P = 2 only the boundary works.
TEST(LateConv, FewPartitionsStaySilentOrWorkOnlyAtTheBoundary)
{
    // With B 2048, kLen 0 gives no partitions and kLen 1 or 2048 gives one. Every output must stay
    // exactly zero while the block counter still advances: 5 * 2048 samples make frame 5.
    for (int kLen : {0, 1, 2048})
    {
        SCOPED_TRACE(kLen);
        Late late(1, kLen, 1.0, std::vector<Signal>(4, Signal(static_cast<size_t>(kLen), 1.0f)));
        ASSERT_LT(late.conv.numParts, 2);
        const size_t len = 5 * 2048;
        const auto out = late.run({noise(len, 1), noise(len, 2), noise(len, 3), noise(len, 4)}, len, {300});
        EXPECT_EQ(late.conv.frame, 5);
        for (const auto& o : out)
            EXPECT_TRUE(std::all_of(o.begin(), o.end(), [](float x) { return x == 0.0f; }));
        EXPECT_EQ(late.conv.outActive, (std::vector<uint8_t>{0, 0}));
    }

    // With two partitions, the work between boundaries has no partition 2 to reach, so progress
    // stays at 2.
    Late two(1, 2 * 2048, 1.0, std::vector<Signal>(4, noise(2 * 2048, 9)));
    ASSERT_EQ(two.conv.numParts, 2);
    const Signal x = noise(128, 1);
    const float* in[4] = {x.data(), x.data(), x.data(), x.data()};
    Signal o0(128), o1(128);
    float* outs[2] = {o0.data(), o1.data()};
    for (int chunk = 0; chunk < 3 * 16; ++chunk)
    {
        two.conv.process(in, outs, 128);
        // pos is read after process and before frameWork, so boundary marks the chunk that
        // completed a block.
        const bool boundary = two.conv.pos % 2048 == 0;
        two.conv.frameWork();
        EXPECT_EQ(two.conv.progress, 2) << chunk;
        if (!boundary)
        {
            EXPECT_EQ(two.conv.accUsed, (std::vector<uint8_t>{0, 0}))
                << "accumulate found work in chunk " << chunk;
        }
    }
    EXPECT_EQ(two.conv.outActive, (std::vector<uint8_t>{1, 1}));
}

TEST(LateConv, SilentInputsAreFlaggedAndSkipped)
{
    // kLen 4B at ratio 0.5 gives four partitions of 1024; the burst fills the first 100 samples of
    // block 0.
    const int B = 1024, kLen = 4 * B;
    Late late(1, kLen, 0.5, std::vector<Signal>(4, noise(static_cast<size_t>(kLen), 3)));
    // One burst in block 0 on channel 0, zeros on channel 1, nulls elsewhere.
    const size_t len = 9 * static_cast<size_t>(B);
    Signal burst(len, 0.0f);
    std::fill(burst.begin(), burst.begin() + 100, 0.5f);
    const auto out = late.run({burst, Signal(len, 0.0f), {}, {}}, len);

    EXPECT_EQ(late.conv.inNonzero, (std::vector<uint8_t>{0, 0, 0, 0}));
    // 16 flags: four channels times four partitions.
    EXPECT_EQ(late.conv.ringZero, std::vector<uint8_t>(16, 1))
        << "no window older than two blocks holds sound";
    EXPECT_EQ(late.conv.outActive, (std::vector<uint8_t>{0, 0}));
    // The burst's tail ends with the last partition; after it the output is exactly silent.
    for (size_t t = static_cast<size_t>(kLen + B); t < len; ++t)
        ASSERT_EQ(out[0][t], 0.0f) << t;
    EXPECT_TRUE(std::all_of(out[1].begin(), out[1].end(), [](float x) { return x == 0.0f; }));
    // The first applied tap, B, reaches the burst, so sample B + 50 must carry sound.
    EXPECT_NE(out[0][static_cast<size_t>(B) + 50], 0.0f);
}

// With 128-sample chunks no frameWork call carries more than its share of partitions 2..P-1
// (plus, at the boundary, partition 1, the transforms and the inverse transforms).
TEST(LateConv, PartitionWorkIsSpreadAcrossTheBlock)
{
    // kLen 144000 with B 2048 rounds up to 71 partitions. Partitions 2 to 70, 69 in all, are
    // spread over the 16 chunks of a block, so share = ceil(128 * 69 / 2048) = ceil(4.3125) = 5.
    const int B = 2048, kLen = 144000;
    Late late(1, kLen, 1.0, std::vector<Signal>(4, noise(static_cast<size_t>(kLen), 11, 0.01f)));
    const int P = late.conv.numParts;
    ASSERT_EQ(P, 71);
    const int share = static_cast<int>(std::ceil(128.0 * (P - 2) / B));

    const Signal x = noise(128, 12);
    const float* in[4] = {x.data(), x.data(), x.data(), x.data()};
    Signal o0(128), o1(128);
    float* outs[2] = {o0.data(), o1.data()};
    int largest = 0;
    // (P + 3) blocks of 16 chunks fill the ring and run past it.
    for (int chunk = 0; chunk < (P + 3) * (B / 128); ++chunk)
    {
        late.conv.process(in, outs, 128);
        const int before = late.conv.progress;
        const bool boundary = late.conv.pos % B == 0;
        late.conv.frameWork();
        // At a boundary, progress goes back to 2, so the work done there is what remained, P -
        // before.
        const int done = boundary ? P - before : late.conv.progress - before;
        largest = std::max(largest, done);
        ASSERT_LE(done, share) << "chunk " << chunk;
        if (boundary)
        {
            ASSERT_EQ(late.conv.progress, 2);
        }
    }
    // At least share - 1 (4) shows that chunks carry work near their share rather than leaving it
    // to the boundary.
    EXPECT_GE(largest, share - 1);
}

TEST(LateConv, ResetRestartsFromSilence)
{
    // kLen 3B gives three partitions, so ringZero has 4 * 3 = 12 flags after the reset.
    const int B = 1024, kLen = 3 * B;
    Late late(1, kLen, 0.5, std::vector<Signal>(4, noise(static_cast<size_t>(kLen), 21, 0.05f)));
    const size_t len = 6000;
    const std::vector<Signal> ins = {noise(len, 1), noise(len, 2), noise(len, 3), noise(len, 4)};
    const auto first = late.run(ins, len, {300});

    late.conv.resetState();
    EXPECT_EQ(late.conv.pos, 0);
    EXPECT_EQ(late.conv.frame, 0);
    EXPECT_EQ(late.conv.progress, 2);
    EXPECT_EQ(late.conv.ringZero, std::vector<uint8_t>(12, 1));
    EXPECT_EQ(late.conv.outActive, (std::vector<uint8_t>{0, 0}));
    const auto again = late.run(ins, len, {300});
    // The outputs must be bit-identical, so the reset must leave no trace of the first run.
    EXPECT_EQ(again, first);
}

// Ten blocks of chunks with one null input, then a direct accumulate over all partitions and a
// reset, must not allocate once configure has run.
TEST(LateConv, AudioThreadCallsAllocateNothing)
{
    const int B = 2048, kLen = 8 * B;
    Late late(2, kLen, 1.0, std::vector<Signal>(8, noise(static_cast<size_t>(kLen), 31, 0.01f)));
    const Signal x = noise(128, 32);
    std::vector<const float*> in(8, x.data());
    in[3] = nullptr;
    Signal o0(128), o1(128);
    float* outs[2] = {o0.data(), o1.data()};

    testsupport::AllocationScope scope;
    for (int chunk = 0; chunk < 10 * (B / 128); ++chunk)
    {
        late.conv.process(in.data(), outs, 128);
        late.conv.frameWork();
    }
    late.conv.accumulate(late.conv.numParts);
    late.conv.resetState();
    EXPECT_EQ(scope.count(), 0);
}

} // namespace

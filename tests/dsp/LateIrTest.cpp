#include "LateIr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

class LateIrTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(fft.create(12)); }
    psy::Fft fft;
};

TEST_F(LateIrTest, BlockSizeFollowsTheRateRatio)
{
    struct Case
    {
        double ratio;
        int B;
    };
    for (const Case c : {Case{1.0, 2048}, Case{0.999999999, 2048}, Case{0.9999999989, 1024}, Case{2.0, 2048},
                         Case{44100.0 / 48000.0, 1024}, Case{0.5, 1024}})
    {
        psy::LateIr ir;
        ir.build(fft, nullptr, nullptr, 0, 0, c.ratio);
        EXPECT_EQ(ir.B, c.B) << c.ratio;
        EXPECT_EQ(ir.log2n, c.B == 2048 ? 12 : 11) << c.ratio;
    }
}

TEST_F(LateIrTest, PartitionCountFollowsRowLengthAndPartitionZeroStaysFlagged)
{
    struct Case
    {
        int kLen;
        int parts;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{1024, 1}, Case{1025, 2}, Case{3 * 1024, 3}})
    {
        std::vector<float> K(static_cast<size_t>(2 * c.kLen), 1.0f), KR(K);
        psy::LateIr ir;
        ir.build(fft, K.data(), KR.data(), c.kLen, 1, 0.5);
        EXPECT_EQ(ir.numParts, c.parts) << c.kLen;
        EXPECT_EQ(ir.numCh, 4);
        ASSERT_EQ(ir.zeroPart.size(), static_cast<size_t>(4 * c.parts));
        EXPECT_EQ(ir.re.size(), static_cast<size_t>(4 * c.parts * 1024));
        for (int ch = 0; ch < 4; ++ch)
            for (int p = 0; p < c.parts; ++p)
                EXPECT_EQ(ir.zeroPart[static_cast<size_t>(ch * c.parts + p)], p == 0 ? 1 : 0) << c.kLen;
    }
}

// A unit impulse at tap p B + j has the packed spectrum 2 e^(-i pi j m / B) / (8 B) in bin m: the
// forward transform doubles the DFT and every stored spectrum is scaled by 1 / (8 B).
TEST_F(LateIrTest, SpectraAreScaledPackedTransformsInChannelOrder)
{
    const int B = 2048, kLen = 3 * B + 100, mCount = 1;
    std::vector<float> K(static_cast<size_t>(2 * kLen), 0.0f), KR(K);
    // Channel ch gets its impulse in partition 1 + ch % 2 at offset 3 + ch; KR holds channels 2 and 3.
    auto place = [&](int ch) -> float&
    {
        std::vector<float>& rows = ch < 2 * mCount ? K : KR;
        const int row = ch % 2;
        return rows[static_cast<size_t>(row * kLen + (1 + ch % 2) * B + 3 + ch)];
    };
    for (int ch = 0; ch < 4; ++ch)
        place(ch) = 1.0f;
    // The last, short partition holds a NaN only: it still counts as sounding.
    K[static_cast<size_t>(3 * B + 50)] = std::numeric_limits<float>::quiet_NaN();
    K[5] = 1.0f; // partition 0 of channel 0

    psy::LateIr ir;
    ir.build(fft, K.data(), KR.data(), kLen, mCount, 1.0);
    ASSERT_EQ(ir.numParts, 4);
    const std::vector<uint8_t> expectedZero = {1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1};
    EXPECT_EQ(ir.zeroPart, expectedZero);

    const double pi = 3.14159265358979323846;
    const double scale = 2.0 / (8.0 * B);
    for (int ch = 0; ch < 4; ++ch)
    {
        const int p = 1 + ch % 2, j = 3 + ch;
        const size_t at = static_cast<size_t>((ch * 4 + p) * B);
        EXPECT_NEAR(ir.re[at], scale, 1e-9) << "DC, channel " << ch;
        EXPECT_NEAR(ir.im[at], scale * ((j % 2) ? -1 : 1), 1e-9) << "Nyquist, channel " << ch;
        for (int m : {1, 2, 100, 1023, 2047})
        {
            EXPECT_NEAR(ir.re[at + static_cast<size_t>(m)], scale * std::cos(pi * j * m / B), 1e-8)
                << ch << " " << m;
            EXPECT_NEAR(ir.im[at + static_cast<size_t>(m)], -scale * std::sin(pi * j * m / B), 1e-8)
                << ch << " " << m;
        }
        // Partition 0 is never transformed, even with non-zero taps.
        for (int m = 0; m < B; ++m)
            ASSERT_EQ(ir.re[static_cast<size_t>(ch * 4 * B + m)], 0.0f);
    }
}

} // namespace

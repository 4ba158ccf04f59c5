/*
 * Checks a row resampler that changes a row's sample rate by a ratio: equal rates copy, integer
 * ratios insert zeros, and other ratios interpolate through a table of a sinc kernel with a
 * Bessel-I0 window. The helpers call the resampler through its public calls, rebuild its table
 * lookup on their own as w, and write the interpolation out tap by tap in reference, including
 * folding the taps before the row's start into the first output. The tests check the mode, output
 * length and kernel for each ratio, impulses, DC gain, and whether the many-row call matches the
 * tap-by-tap sum bit for bit.
 */
#include "Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace
{
std::vector<float> resample(const psy::RowResampler& rs, const std::vector<float>& in)
{
    // outLength sets how many samples resampleRow writes for a row of this length.
    std::vector<float> out(size_t(rs.outLength(int64_t(in.size()))), 0.0f);
    rs.resampleRow(in.data(), int(in.size()), out.data());
    return out;
}

psy::RowResampler make(double ratio)
{
    psy::RowResampler rs;
    rs.setup(ratio);
    return rs;
}

// The kernel's linear table interpolation, written out independently of the resampler.
double w(const psy::RowResampler& rs, double x)
{
    // The table holds 1024 entries per unit of distance and is read with linear interpolation;
    // past its end the kernel counts as zero. For example, x = 0.5 reads between entries 512 and
    // 513.
    const double y = 1024.0 * std::fabs(x);
    const size_t i = size_t(y);
    const auto& t = rs.kernel.table;
    return i + 1 < t.size() ? t[i] + (t[i + 1] - t[i]) * (y - double(i)) : 0.0;
}

// The interpolation written out tap by tap, one row at a time.
std::vector<float> reference(const psy::RowResampler& rs, const std::vector<float>& in)
{
    const int64_t L = int64_t(in.size()), lout = rs.outLength(L);
    // Equal-rate and integer modes have no kernel table, so the reference uses the resampler
    // itself for them.
    if (rs.sameRate || rs.intFactor) return resample(rs, in);
    const double hw = rs.kernel.halfWidth, ratio = rs.ratio;
    std::vector<float> out(size_t(lout), 0.0f);
    for (int64_t j = 0; j < lout; ++j)
    {
        // Output j sits at input time j / ratio and takes the taps within halfWidth of it, clipped
        // to the row; for ratio 1.5, j = 3 sits at input 2.
        const double t = double(j) / ratio;
        double acc = 0;
        for (int64_t i = std::max<int64_t>(int64_t(std::ceil(t - hw)), 0);
             i <= std::min<int64_t>(int64_t(std::floor(t + hw)), L - 1); ++i)
            acc += double(in[size_t(i)]) * w(rs, t - double(i));
        out[size_t(j)] = float(acc / ratio);
    }
    // Outputs at negative indices, down to -ceil(ratio * hw), are not kept; their sum is folded
    // into out[0]. At ratio 1.5 with hw 32 this is j = -48 to -1.
    double pre = 0;
    for (int j = -int(std::ceil(ratio * hw)); j <= -1; ++j)
    {
        const double t = double(j) / ratio;
        for (int64_t i = 0; i <= std::min<int64_t>(int64_t(std::floor(t + hw)), L - 1); ++i)
            pre += double(in[size_t(i)]) * w(rs, t - double(i));
    }
    out[0] = out[0] + float(pre / ratio);
    return out;
}

double sum(const std::vector<float>& x)
{
    return std::accumulate(x.begin(), x.end(), 0.0);
}
} // namespace

TEST(Resampler, BesselSeriesMatchesKnownValues)
{
    EXPECT_DOUBLE_EQ(psy::besselI0(0.0), 1.0);
    EXPECT_NEAR(psy::besselI0(1.0), 1.2660658777520082, 1e-14);
    EXPECT_NEAR(psy::besselI0(8.6) / 750.4611595631661, 1.0, 1e-11);
}

TEST(Resampler, ModesFollowTheRatio)
{
    struct Case
    {
        double ratio;
        bool same, integer;
        int64_t lout100;
    } cases[] = {{1.0, true, false, 100},  {1.0 + 1e-13, true, false, 100},
                 {2.0, false, true, 200},  {3.0 + 1e-10, false, true, 300},
                 {1.5, false, false, 150}, {0.91875, false, false, 92},
                 {0.5, false, false, 50},  {96000.0 / 44100.0, false, false, 218}};
    // Ratios within a small distance of 1 or of an integer count as exact, and other lengths round
    // up: 0.91875 * 100 = 91.875 gives 92, and 96000 / 44100 * 100 = 217.7 gives 218.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ratio);
        const psy::RowResampler rs = make(c.ratio);
        EXPECT_EQ(rs.sameRate, c.same);
        EXPECT_EQ(rs.intFactor, c.integer);
        EXPECT_EQ(rs.outLength(100), c.lout100);
        EXPECT_EQ(rs.kernel.table.empty(), c.same || c.integer);
    }
}

TEST(Resampler, EqualRatesCopyAndIntegerFactorsZeroStuff)
{
    const std::vector<float> row = {0.25f, -1.5f, 3.0f};
    EXPECT_EQ(resample(make(1.0), row), row);
    EXPECT_EQ(resample(make(2.0), row), (std::vector<float>{0.25f, 0, -1.5f, 0, 3.0f, 0}));
    EXPECT_EQ(resample(make(3.0), row), (std::vector<float>{0.25f, 0, 0, -1.5f, 0, 0, 3.0f, 0, 0}));
}

TEST(Resampler, KernelTableAtDownsamplingRatio)
{
    const psy::RowResampler rs = make(0.91875);
    EXPECT_DOUBLE_EQ(rs.kernel.cutoff, 0.91875);
    // The half-width is 32 divided by the cutoff: 32 / 0.91875 = 34.83, and 32 at ratio 1.5, where
    // the cutoff is 1. The table has floor(1024 * hw) + 3 entries.
    EXPECT_NEAR(rs.kernel.halfWidth, 34.82993197278912, 1e-12);
    ASSERT_EQ(rs.kernel.table.size(), size_t(std::floor(1024 * 34.82993197278912)) + 3);
    // At zero distance the sinc and the window are both 1, so the first entry is the cutoff
    // itself.
    EXPECT_DOUBLE_EQ(rs.kernel.table[0], 0.91875);
    // Beyond the half-width the window holds its end value, 1 / I0(8.6).
    const double x = double(rs.kernel.table.size() - 1) / 1024.0;
    const double pi = 3.14159265358979323846;
    const double expected = 0.91875 * std::sin(pi * 0.91875 * x) / (pi * 0.91875 * x) / psy::besselI0(8.6);
    EXPECT_NEAR(rs.kernel.table.back(), expected, 1e-15);
    // Zeros of the sinc fall on multiples of 1 / fc.
    EXPECT_NEAR(w(rs, 1.0 / 0.91875), 0.0, 1e-4);
}

TEST(Resampler, UnitImpulseAtHalfRateStaysAnImpulse)
{
    std::vector<float> row(100, 0.0f);
    row[0] = 1.0f;
    const std::vector<float> out = resample(make(0.5), row);
    ASSERT_EQ(out.size(), 50u);
    // At half rate, output j sits at input 2j, so an impulse at 0 stays a single impulse at output
    // 0.
    EXPECT_NEAR(out[0], 1.0, 1e-4);
    for (size_t j = 1; j < out.size(); ++j)
        EXPECT_NEAR(out[j], 0.0, 1e-4) << j;
}

TEST(Resampler, UnitImpulseAtOneAndAHalfFoldsTheTapsBeforeTheStart)
{
    std::vector<float> row(100, 0.0f);
    row[0] = 1.0f;
    const psy::RowResampler rs = make(1.5);
    EXPECT_DOUBLE_EQ(rs.kernel.halfWidth, 32.0);
    const std::vector<float> out = resample(rs, row);
    ASSERT_EQ(out.size(), 150u);
    // out[0] includes the folded taps from before the start, and a sum of 1 shows the impulse's DC
    // gain is kept.
    EXPECT_NEAR(out[0], 0.83333, 1e-4);
    EXPECT_NEAR(sum(out), 1.0, 1e-5);
}

TEST(Resampler, RowOfLengthOneAtOneAndAHalf)
{
    const psy::RowResampler rs = make(1.5);
    const std::vector<float> out = resample(rs, {1.0f});
    ASSERT_EQ(out.size(), 2u);
    double pre = 0;
    for (int j = -48; j <= -1; ++j)
        pre += w(rs, j / 1.5);
    // A 1-sample row at ratio 1.5 gives 2 outputs; output 1 sits at input time 2 / 3.
    EXPECT_FLOAT_EQ(out[0], float(w(rs, 0) / 1.5) + float(pre / 1.5));
    EXPECT_FLOAT_EQ(out[1], float(w(rs, 2.0 / 3.0) / 1.5));
}

TEST(Resampler, DcGainIsKeptForRowsEndingInZeros)
{
    // A random-looking row followed by enough zeros for the kernel's half-width.
    std::vector<float> row(400, 0.0f);
    // A linear congruential generator with a fixed seed gives values in (-1, 1) that repeat from
    // run to run.
    uint32_t s = 12345;
    for (size_t i = 0; i < 200; ++i)
    {
        s = s * 1664525u + 1013904223u;
        row[i] = float(int32_t(s >> 8) % 1000) / 1000.0f;
    }
    const double dc = sum(row);
    for (double ratio : {1.0, 2.0, 4.0, 0.91875, 1.5, 0.459375, 96000.0 / 44100.0, 44100.0 / 96000.0})
    {
        SCOPED_TRACE(ratio);
        const psy::RowResampler rs = make(ratio);
        // Copy and zero-stuffing keep the sum exactly, so those modes get no tolerance.
        const double tol = (rs.sameRate || rs.intFactor) ? 0.0 : 1e-3 * std::fabs(dc) + 1e-3;
        EXPECT_NEAR(sum(resample(rs, row)), dc, tol);
    }
}

TEST(Resampler, RowsTogetherMatchTheTapByTapSum)
{
    // Eleven rows (one full block of eight and a partial one) of different content.
    const int L = 97;
    std::vector<float> in(size_t(11 * L));
    uint32_t s = 777;
    for (auto& v : in)
    {
        s = s * 1664525u + 1013904223u;
        v = float(int32_t(s >> 8) % 2000) / 1000.0f;
    }
    for (double ratio : {1.0, 3.0, 0.91875, 1.5, 0.5, 96000.0 / 44100.0, 32000.0 / 96000.0})
    {
        SCOPED_TRACE(ratio);
        const psy::RowResampler rs = make(ratio);
        const int64_t lout = rs.outLength(L);
        std::vector<float> together(size_t(11 * lout), 0.0f);
        // resampleRows writes 11 output rows of lout samples back to back, and each must equal the
        // one-row reference bit for bit.
        rs.resampleRows(in.data(), L, 11, together.data());
        for (int r = 0; r < 11; ++r)
        {
            const std::vector<float> alone =
                reference(rs, std::vector<float>(in.begin() + r * L, in.begin() + (r + 1) * L));
            EXPECT_EQ(std::vector<float>(together.begin() + r * lout, together.begin() + (r + 1) * lout),
                      alone)
                << r;
        }
    }
}

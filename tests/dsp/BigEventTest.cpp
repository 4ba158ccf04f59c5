/*
 * Tests psy::Engine::Bfe: the Butterworth design helper against the closed-form magnitude, the
 * sections built at construction, the tap delay's ramp and bounds, the level ramp and exact
 * silence, the sign shaper with its two dividers, the gate table, the level law, the delay offset
 * lookup, and that process and reset allocate nothing. response evaluates a chain of biquads on
 * the unit circle. primeWithAges fills the first delay line with each sample's age so that
 * measuredDelays can turn silent-input output back into the delay the tap read at each sample.
 */
#include "BigEvent.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include "Noise.h"
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace
{

using Bfe = psy::Engine::Bfe;
using Signal = std::vector<float>;

constexpr double pi = 3.14159265358979323846;
constexpr double GC = 1.1053504693828429;

// Multiplies each section's transfer function at z^-1 = e^(-j 2 pi f / fs), with the denominator
// normalised so that a0 is 1.
std::complex<double> response(const Bfe::Chain& chain, double f, double fs)
{
    const std::complex<double> z1 = std::polar(1.0, -2 * pi * f / fs);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (const auto& q : chain)
        h *= (q.b0 + q.b1 * z1 + q.b2 * z2) / (1.0 + q.a1 * z1 + q.a2 * z2);
    return h;
}

// The bilinear-transformed Butterworth low-pass has |H|^2 = 1 / (1 + (tan(pi f / fs) / K)^(2N)),
// K = tan(pi fc / fs): flat at DC, -3 dB at fc, maximally flat.
TEST(BigEvent, ButterIsABilinearButterworthLowPass)
{
    struct Case
    {
        int order;
        double fc, fs, designedFc;
    };
    // The last case asks for 30 kHz, above the 24 kHz Nyquist limit; its designedFc of 0.45 x
    // 48000 = 21600 shows the cutoff is held there.
    for (const Case c :
         {Case{1, 1000, 48000, 1000}, Case{2, 173.2098799, 48000, 173.2098799},
          Case{3, 198.76364663, 44100, 198.76364663}, Case{4, 192.85000081, 96000, 192.85000081},
          Case{5, 5000, 48000, 5000}, Case{4, 30000, 48000, 0.45 * 48000}})
    {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " fc " << c.fc << " fs " << c.fs);
        Bfe::Chain chain;
        Bfe::butter(chain, c.order, c.fc, c.fs);
        // One section per pair of poles, rounded up: order 5 gives three sections, order 4 gives
        // two.
        EXPECT_EQ(chain.size(), static_cast<size_t>((c.order + 1) / 2));
        for (const auto& q : chain)
        {
            EXPECT_EQ(q.s1, 0.0);
            EXPECT_EQ(q.s2, 0.0);
        }
        EXPECT_NEAR(std::abs(response(chain, 0, c.fs)), 1.0, 1e-12);
        // -3.0103 dB is 20 log10(1 / sqrt 2), the half-power point.
        EXPECT_NEAR(20 * std::log10(std::abs(response(chain, c.designedFc, c.fs))), -3.0103, 1e-4);
        const double K = std::tan(pi * c.designedFc / c.fs);
        for (double f : {c.designedFc * 0.3, c.designedFc * 0.9, c.designedFc * 1.7, c.fs * 0.49})
        {
            const double expected = 1 / std::sqrt(1 + std::pow(std::tan(pi * f / c.fs) / K, 2 * c.order));
            // Absolute plus relative tolerance, so both the passband near 1 and the deep stopband
            // are checked tightly.
            EXPECT_NEAR(std::abs(response(chain, f, c.fs)), expected, 1e-9 + 1e-9 * expected) << f;
        }
    }

    Bfe::Chain appended;
    Bfe::butter(appended, 2, 1000, 48000);
    Bfe::butter(appended, 3, 1000, 48000);
    // Order 2 adds one section and order 3 adds two: three in all, so butter does not clear the
    // chain first.
    EXPECT_EQ(appended.size(), 3u) << "butter appends to the chain";
}

TEST(BigEvent, ConstructionDesignsThirteenSectionsForTheRate)
{
    const Bfe bfe(96000);
    // At 96 kHz the rate factor reads 2.0, twice that of 48 kHz.
    EXPECT_EQ(bfe.rate, 2.0);
    EXPECT_EQ(bfe.inputLpDesign.size(), 4u);
    EXPECT_EQ(bfe.shapedLpDesign.size(), 1u);
    EXPECT_EQ(bfe.octave1LpDesign.size(), 4u);
    EXPECT_EQ(bfe.octave2LpDesign.size(), 4u);
    EXPECT_EQ(bfe.inputLp.size(), 4u) << "reset copies the designs";
    // Two fourth-order sections at 192.85 Hz: -6 dB there.
    EXPECT_NEAR(20 * std::log10(std::abs(response(bfe.inputLpDesign, 192.85000081, 96000))), -6.0206, 1e-3);
    EXPECT_EQ(bfe.line1.size(), 4096u);
    EXPECT_FALSE(bfe.started);
}

// Fills line 1 so that the sample m steps back from the next write holds m (lines 2 and 3 zero),
// so with silent input, level 1 and a delay of at least s + 2, sample s of the output is
// GC x (delay - s): Lagrange interpolation is exact on a straight line, extrapolation included.
void primeWithAges(Bfe& bfe)
{
    // Reset first, so writeIdx and the other lines start from their reset state.
    bfe.reset();
    // lineLen is a power of two, so masking with lineLen - 1 wraps the index: a writeIdx of 4095
    // makes next 0 and puts age 1 at index 4095.
    const int next = (bfe.writeIdx + 1) & (Bfe::lineLen - 1);
    for (int m = 1; m < Bfe::lineLen; ++m)
        bfe.line1[static_cast<size_t>((next - m) & (Bfe::lineLen - 1))] = m;
}

std::vector<double> measuredDelays(Bfe& bfe, int n, double offset, int firstSample)
{
    const Signal silence(static_cast<size_t>(n), 0.0f);
    Signal out(static_cast<size_t>(n));
    bfe.process(silence.data(), silence.data(), out.data(), n, offset, 1.0);
    std::vector<double> d;
    for (int s = 0; s < n; ++s)
        d.push_back(out[static_cast<size_t>(s)] / GC + firstSample + s);
    return d;
}

TEST(BigEvent, TapDelayStartsAtItsOwnValueThenRampsOverEachChunk)
{
    Bfe bfe(48000);
    primeWithAges(bfe);
    const double base = 21.66191991;
    // The first chunk after reset uses its own offset at every sample: base + 100 throughout.
    auto first = measuredDelays(bfe, 16, 100, 0);
    for (double d : first)
        EXPECT_NEAR(d, base + 100, 1e-3) << "no ramp after reset";
    auto second = measuredDelays(bfe, 16, 300, 16);
    for (int s = 0; s < 16; ++s)
        EXPECT_NEAR(second[static_cast<size_t>(s)], base + 100 + (s + 1) / 16.0 * 200, 1e-3) << s;
}

// Delays inside the line keep their value (below one sample and up to 4095 the four-point read
// interpolates or mildly extrapolates); longer delays hold at the oldest sample, and a non-finite
// offset counts as none.
TEST(BigEvent, TapDelayIsBoundedToTheLine)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double rate, offset, expected;
    };
    const double base = 21.66191991;
    for (const Case c :
         {Case{48000, 0, base}, Case{96000, 0, 2 * base}, Case{48000, -1000, 0}, Case{48000, 0.5 - base, 0.5},
          Case{48000, 4093.75 - base, 4093.75}, Case{48000, 4094.5 - base, 4094.5},
          Case{48000, 4095 - base, 4095}, Case{48000, 5000, 4095}, Case{48000, 1e9, 4095},
          Case{48000, inf, base}, Case{48000, -inf, base}, Case{48000, std::nan(""), base},
          Case{96000, std::nan(""), 2 * base}})
    {
        Bfe bfe(c.rate);
        primeWithAges(bfe);
        // A single sample straight after reset, so no ramp from an earlier offset affects the
        // reading.
        EXPECT_NEAR(measuredDelays(bfe, 1, c.offset, 0)[0], c.expected, 2e-3)
            << "rate " << c.rate << " offset " << c.offset;
    }
}

TEST(BigEvent, LevelScalesTheMixAndRampsOverOneChunk)
{
    // Two engines fed the same input keep the same state, so the output at level g must be g times
    // the reference output at level 1.
    Bfe reference(48000), bfe(48000);
    const int n = 128;
    const std::vector<double> levels = {0.5, 0.25, 0, 0, 1, 1};
    for (size_t c = 0; c < levels.size(); ++c)
    {
        const Signal l = noise(n, 1 + static_cast<unsigned>(c), 0.8f),
                     r = noise(n, 100 + static_cast<unsigned>(c), 0.8f);
        Signal unit(n), out(n);
        reference.process(l.data(), r.data(), unit.data(), n, 3.0, 1.0);
        bfe.process(l.data(), r.data(), out.data(), n, 3.0, levels[c]);
        // The first chunk after construction starts at its own level, so chunk 0 uses 0.5 as its
        // previous level and has no ramp.
        const double prev = c == 0 ? levels[0] : levels[c - 1];
        for (int i = 0; i < n; ++i)
        {
            // Linear ramp that reaches the new level on the last sample: in chunk 1 (0.5 to 0.25)
            // i = 0 gives 0.5 - 0.25 / 128 and i = 127 gives 0.25.
            const double g = prev + (i + 1.0) / n * (levels[c] - prev);
            const size_t ii = static_cast<size_t>(i);
            // Where the ramp reaches exactly 0 (the end of chunk 2, all of chunk 3) the output
            // must be exact zeros, not merely small values.
            if (g == 0)
            {
                ASSERT_EQ(out[ii], 0.0f) << "chunk " << c << " sample " << i;
            }
            else
            {
                ASSERT_NEAR(out[ii], g * unit[ii], 1e-6 * std::abs(unit[ii]) + 1e-12)
                    << "chunk " << c << " sample " << i;
            }
        }
        if (c == 1)
        {
            // Makes sure the reference is not silent, which would let every comparison above pass
            // trivially.
            EXPECT_TRUE(std::any_of(unit.begin(), unit.end(), [](float x) { return std::abs(x) > 1e-4f; }));
        }
    }

    // After a reset the first chunk starts at its own level, not from the last one.
    reference.reset();
    bfe.reset();
    const Signal l = noise(n, 77, 0.8f), r = noise(n, 78, 0.8f);
    Signal unit(n), out(n);
    reference.process(l.data(), r.data(), unit.data(), n, 3.0, 1.0);
    bfe.process(l.data(), r.data(), out.data(), n, 3.0, 0.7);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        ASSERT_NEAR(out[i], 0.7 * unit[i], 1e-6 * std::abs(unit[i]) + 1e-12) << i;
}

TEST(BigEvent, LevelZeroGivesExactZerosWhileTheStateRunsOn)
{
    Bfe bfe(44100);
    const Signal l = noise(512, 7, 1.0f), r = noise(512, 8, 1.0f);
    // The buffer starts at 1.0, so each sample must be overwritten with zero for the checks to
    // pass.
    Signal out(128, 1.0f);
    for (int c = 0; c < 4; ++c)
    {
        bfe.process(l.data() + 128 * c, r.data() + 128 * c, out.data(), 128, 0.0, 0.0);
        for (float x : out)
            ASSERT_EQ(x, 0.0f);
    }
    EXPECT_NE(bfe.line1[static_cast<size_t>(bfe.writeIdx)], 0.0) << "filters and lines keep running";
}

// With pass-through chains the lines show the shaper and dividers directly.
TEST(BigEvent, ShaperDeadBandAndDividers)
{
    Bfe bfe(48000);
    // Empty chains act as pass-through, so the lines hold the shaper and divider outputs
    // unfiltered.
    bfe.inputLp.clear();
    bfe.shapedLp.clear();
    bfe.octave1Lp.clear();
    bfe.octave2Lp.clear();
    struct Step
    {
        float x;
        double sign, div1, div2;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Per the table, inputs of magnitude 5e-9, 0 and NaN keep the previous sign; div1 flips each
    // time sign goes from +1 to -1, and div2 flips each time div1 does.
    const Step steps[] = {
        {0.01f, 1, 1, 1},     {-5e-9f, 1, 1, 1},  {-0.01f, -1, -1, -1}, {5e-9f, -1, -1, -1},
        {-5e-9f, -1, -1, -1}, {0.0f, -1, -1, -1}, {0.01f, 1, -1, -1},   {nan, 1, -1, -1},
        {-0.01f, -1, 1, -1},  {0.01f, 1, 1, -1},  {-10.f, -1, -1, 1},   {10.f, 1, -1, 1},
    };
    Signal out(1);
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.x);
        bfe.process(&s.x, &s.x, out.data(), 1, 0.0, 0.0);
        EXPECT_EQ(bfe.sign, s.sign);
        EXPECT_EQ(bfe.div1, s.div1);
        EXPECT_EQ(bfe.div2, s.div2);
        // writeIdx points at the sample just written by this one-sample call.
        const double v = bfe.line1[static_cast<size_t>(bfe.writeIdx)];
        if (std::isnan(s.x) || s.x == 0.0f)
        {
            EXPECT_EQ(v, 0.0);
        }
        else if (std::abs(s.x) < 1e-6f)
        {
            EXPECT_NEAR(v, s.x, 1e-11) << "the shaper is close to unity gain near 0";
        }
        else if (std::abs(s.x) > 1)
        {
            EXPECT_NEAR(v, std::copysign(0.0639, s.x), 1e-12) << "the shaper saturates at 0.0639";
        }
        EXPECT_EQ(bfe.line2[static_cast<size_t>(bfe.writeIdx)], s.div1 * std::abs(v));
        EXPECT_EQ(bfe.line3[static_cast<size_t>(bfe.writeIdx)], s.div2 * std::abs(v));
    }
}

TEST(BigEvent, GateTableStartsAtTheKneeAndKeepsFilePointsFrom047)
{
    std::vector<double> gateD, gateDb = {1, 2, 3};
    // Entries below 0.47 (0.45, 0.469 and the out-of-order 0.3) are dropped, a knee point at 7/15
    // is put first, and the prefilled gateDb contents are replaced rather than appended to.
    Bfe::buildGateTable({0.45, 0.469, 0.47, 0.5, 0.9, 0.3, 1.0}, {-70, -66, -62, -50, -10, -99, -6}, gateD,
                        gateDb);
    EXPECT_EQ(gateD, (std::vector<double>{0.4666666666666667, 0.47, 0.5, 0.9, 1.0}));
    EXPECT_EQ(gateDb, (std::vector<double>{-63.95730072445451, -62, -50, -10, -6}));
}

double levelDb(float d, float vertical = 0.5f, float amount = 1.0f)
{
    const std::vector<double> gateD = {0.4666666666666667, 0.5, 1.0}, gateDb = {-63.95730072445451, -50, -6};
    // Only indices 1, 5, 10 and 11 are set; the test messages name them vertical, distance,
    // bigEvent and the distance bypass.
    float p[16] = {};
    p[1] = vertical;
    p[5] = d;
    p[10] = amount;
    return 20 * std::log10(Bfe::levelFor(p, gateD, gateDb));
}

TEST(BigEvent, LevelLaw)
{
    const std::vector<double> gateD = {0.4666666666666667, 0.5, 1.0}, gateDb = {-63.95730072445451, -50, -6};
    float p[16] = {};
    p[1] = 0.5f;
    p[5] = 0.8f;
    p[10] = 1.0f;
    EXPECT_GT(Bfe::levelFor(p, gateD, gateDb), 0.0);
    p[11] = 0.5f;
    // A value of 0.5 at p[11] bypasses and gives exactly 0; 0.49 below does not.
    EXPECT_EQ(Bfe::levelFor(p, gateD, gateDb), 0.0) << "distance bypass";
    p[11] = 0.49f;
    p[10] = 0.0f;
    EXPECT_EQ(Bfe::levelFor(p, gateD, gateDb), 0.0) << "bigEvent at 0";
    p[10] = -0.1f;
    EXPECT_EQ(Bfe::levelFor(p, gateD, gateDb), 0.0);
    p[10] = 1.0f;
    p[5] = std::nextafter(0.4f, 0.0f);
    EXPECT_EQ(Bfe::levelFor(p, gateD, gateDb), 0.0) << "distance at or below 0.4";
    // The float nearest 0.4 lies just above it: a vanishing but non-zero level.
    p[5] = 0.4f;
    EXPECT_GT(Bfe::levelFor(p, gateD, gateDb), 0.0);
    EXPECT_LT(Bfe::levelFor(p, gateD, gateDb), 1e-30);

    // 80 dB per decade means a level proportional to (d - 0.4) to the fourth power between 0.4 and
    // the knee.
    EXPECT_NEAR(levelDb(0.41f) - levelDb(0.401f), 80 * std::log10((0.41f - 0.4) / (0.401f - 0.4)), 1e-9)
        << "80 dB per decade of (d - 0.4)";
    const float knee = 7.0f / 15.0f;
    EXPECT_NEAR(levelDb(std::nextafter(knee, 0.0f)), -63.9573, 1e-3);
    EXPECT_NEAR(levelDb(knee), -63.9573, 1e-3);
    // 0.75 lies halfway between the points 0.5 (-50 dB) and 1.0 (-6 dB), giving -28 dB.
    EXPECT_NEAR(levelDb(0.75f), -28.0, 1e-5) << "linear in dB between table points";
    EXPECT_NEAR(levelDb(1.0f), -6.0, 1e-9);
    EXPECT_NEAR(levelDb(1.0f, 0.0f), -15.0, 1e-9) << "vertical at the bottom lowers 9 dB";
    // Halfway down from the centre lowers half of 9 dB: -6 - 4.5 = -10.5.
    EXPECT_NEAR(levelDb(1.0f, 0.25f), -10.5, 1e-6);
    EXPECT_NEAR(levelDb(1.0f, 0.9f), -6.0, 1e-9) << "only settings below the centre lower it";
    // bigEvent 0.5 squared is 0.25, about -12 dB on top of the -6 dB at distance 1.
    EXPECT_NEAR(levelDb(1.0f, 0.5f, 0.5f), -6.0 + 20 * std::log10(0.25), 1e-9) << "bigEvent squared";
}

TEST(BigEvent, DelayOffsetIsTauRelativeToDistance09)
{
    std::vector<double> ds, tau;
    for (int i = 0; i < 16; ++i)
    {
        ds.push_back(i / 15.0);
        // tau in 48 kHz samples for 0.02 d^2 seconds: d = 1 gives 960.
        tau.push_back(0.02 * ds.back() * ds.back() * 48000);
    }
    const double tau09 = (tau[13] + tau[14]) / 2; // 0.9 lies halfway between 13/15 and 14/15
    EXPECT_NEAR(Bfe::delayOffsetFor(0.9, ds, tau), 0.0, 1e-12);
    EXPECT_NEAR(Bfe::delayOffsetFor(1.0, ds, tau), tau[15] - tau09, 1e-9);
    EXPECT_NEAR(Bfe::delayOffsetFor(7 / 15.0, ds, tau), tau[7] - tau09, 1e-9);
    EXPECT_NEAR(Bfe::delayOffsetFor(0.5, ds, tau), (tau[7] + tau[8]) / 2 - tau09, 1e-9);
    EXPECT_NEAR(Bfe::delayOffsetFor(-1.0, ds, tau), tau[0] - tau09, 1e-9) << "held at the ends";
    EXPECT_NEAR(Bfe::delayOffsetFor(3.0, ds, tau), tau[15] - tau09, 1e-9);

    // The reference point may lie outside the table.
    EXPECT_NEAR(Bfe::delayOffsetFor(0.975, {0.95, 1.0}, {10, 20}), 5.0, 1e-12);
    EXPECT_NEAR(Bfe::delayOffsetFor(0.35, {0.2, 0.5}, {1, 4}), -1.5, 1e-12);
}

TEST(BigEvent, ProcessAndResetAllocateNothing)
{
    Bfe bfe(48000);
    const Signal x = noise(128, 3, 0.5f);
    Signal out(128);
    // The scope counts allocations made while it lives, so only the calls below are counted.
    testsupport::AllocationScope scope;
    bfe.process(x.data(), x.data(), out.data(), 128, 10.0, 0.3);
    // A shorter chunk and a negative offset, then a NaN offset after reset, all still without
    // allocation.
    bfe.process(x.data(), x.data(), out.data(), 100, -5.0, 0.0);
    bfe.reset();
    bfe.process(x.data(), x.data(), out.data(), 128, std::nan(""), 1.0);
    EXPECT_EQ(scope.count(), 0);
}

} // namespace

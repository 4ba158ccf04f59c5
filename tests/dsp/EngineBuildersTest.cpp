// The impulse-response builders: grid look-ups, mirroring, bypasses and the distance model.
#include "EngineTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace enginetest;
using psy::Engine;
using psy::EngineTestAccess;
using psy::MultiConv;

namespace
{

// Each test gets a fresh Engine prepared at 48000 Hz from gridModel(). The helpers read back what
// a single build call wrote into the staging buffers of the convolvers and the FIR bank, so tests
// can compare them sample by sample with rows of the engine's shared data tables.
class EngineBuilders : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string error;
        // ASSERT in SetUp stops the test before its body runs if prepare fails, and prints the
        // engine's error text.
        ASSERT_TRUE(engine.prepare(gridModel(), 48000, error)) << error;
    }

    const psy::Data& data() { return engine.sharedData()->data; }
    MultiConv& mc(int i) { return EngineTestAccess::mc(engine, i); }
    // A convolver's staging holds one block of irLen samples per output, back to back, so output
    // out occupies [out*irLen, (out+1)*irLen); with irLen 512, output 1 is samples 512 to 1023.
    std::vector<float> staged(int conv, int out)
    {
        const MultiConv& m = mc(conv);
        return {m.staging.begin() + out * m.irLen, m.staging.begin() + (out + 1) * m.irLen};
    }
    std::vector<float> fir(int f)
    {
        // The FIR bank is laid out the same way, taps samples per filter, filter f starting at
        // f*taps.
        const psy::FirBank& fb = EngineTestAccess::firBank(engine);
        return {fb.staging.begin() + f * fb.taps, fb.staging.begin() + (f + 1) * fb.taps};
    }
    // Row n of a key, padded with zeros to len.
    static std::vector<float> row(const std::vector<float>& rows, int n, int rowLen, int len,
                                  float scale = 1.0f)
    {
        // Table rows are stored back to back, each rowLen long, so row n starts at n*rowLen;
        // rowLen must not exceed len, and samples past rowLen stay zero to match a builder that
        // zero-pads.
        std::vector<float> r(std::size_t(len), 0.0f);
        for (int k = 0; k < rowLen; ++k)
            r[std::size_t(k)] = rows[std::size_t(n) * std::size_t(rowLen) + std::size_t(k)] * scale;
        return r;
    }
    static std::vector<float> unit(int len, float v = 1.0f)
    {
        // The unit impulse with height v is what a bypassed path stages; len must be at least 1.
        std::vector<float> r(std::size_t(len), 0.0f);
        r[0] = v;
        return r;
    }
    static bool allZero(const std::vector<float>& v)
    {
        // The comparison is exact, and an empty vector counts as all zero.
        for (float x : v)
            if (x != 0.0f) return false;
        return true;
    }

    Engine engine;
};

// Largest difference between two rows, relative to the larger row's peak.
double relDiff(const std::vector<float>& a, const std::vector<float>& b)
{
    // Starting peak at 1e-30 keeps two all-zero rows at 0 rather than 0/0. b must be at least as
    // long as a. With a peak of 2 and a largest difference of 0.001, the result is 0.0005.
    double peak = 1e-30, diff = 0;
    for (std::size_t k = 0; k < a.size(); ++k)
    {
        peak = std::max({peak, double(std::fabs(a[k])), double(std::fabs(b[k]))});
        diff = std::max(diff, double(std::fabs(a[k] - b[k])));
    }
    return diff / peak;
}

} // namespace

TEST_F(EngineBuilders, ZoneFollowsItsGrid)
{
    Params p = defaultParams();
    const auto& z = data().zone_z;
    const int L = mc(4).irLen;
    // The last grid point is left out here; it is checked with a tolerance after the loop.
    for (std::size_t i = 0; i + 1 < z.size(); ++i)
    {
        p[zone] = float(z[i]);
        // Exact EXPECT_EQ checks only hold if the grid value survives the round trip through
        // float.
        ASSERT_EQ(double(p[zone]), z[i]) << "grid point not representable in float";
        EngineTestAccess::buildZone(engine, p.data());
        EXPECT_EQ(staged(4, 0), row(data().zone, int(i), data().zoneLen, L)) << "on grid point " << i;
        // Convolvers 4 and 5 always receive the same zone row.
        EXPECT_EQ(staged(5, 0), staged(4, 0));
    }
    // Half-way between two points, and outside the grid at both ends.
    p[zone] = float((z[1] + z[2]) / 2);
    EngineTestAccess::buildZone(engine, p.data());
    std::vector<float> mid(static_cast<std::size_t>(L));
    for (int k = 0; k < L; ++k)
        mid[std::size_t(k)] = (data().zone[std::size_t(L + k)] + data().zone[std::size_t(2 * L + k)]) / 2;
    EXPECT_LT(relDiff(staged(4, 0), mid), 1e-6);
    // Below the grid the look-up clamps to row 0 exactly.
    p[zone] = -1.0f;
    EngineTestAccess::buildZone(engine, p.data());
    EXPECT_EQ(staged(4, 0), row(data().zone, 0, L, L));
    // Above the grid it clamps to the last row, within tolerance.
    p[zone] = 2.0f;
    EngineTestAccess::buildZone(engine, p.data());
    EXPECT_LT(relDiff(staged(4, 0), row(data().zone, int(z.size()) - 1, L, L)), 1e-6);

    // Bypass overrides the zone value and stages the identity impulse on both zone convolvers.
    p[zoneBypass] = 1.0f;
    EngineTestAccess::buildZone(engine, p.data());
    EXPECT_EQ(staged(4, 0), unit(L));
    EXPECT_EQ(staged(5, 0), unit(L));
}

TEST_F(EngineBuilders, PanOnGridPointsGivesTheMeasuredRows)
{
    Params p = defaultParams();
    const auto& h = data().pan_h;
    const auto& v = data().pan_v;
    const int V = int(v.size()), L = mc(2).irLen;
    for (std::size_t i = 0; i + 1 < h.size(); ++i)
        for (std::size_t j = 0; j + 1 < v.size(); ++j)
        {
            p[horizontal] = float(h[i]);
            p[vertical] = float(v[j]);
            ASSERT_EQ(double(p[horizontal]), h[i]);
            ASSERT_EQ(double(p[vertical]), v[j]);
            EngineTestAccess::buildPan(engine, p.data());
            // Each (h, v) grid point owns four rows, h-major. With V = 3, i = 1 and j = 2, base is
            // 20, and rows 20 to 23 feed convolver 2 output 0, convolver 2 output 1, convolver 3
            // output 0 and convolver 3 output 1.
            const int base = 4 * (int(i) * V + int(j));
            EXPECT_EQ(staged(2, 0), row(data().pan, base + 0, L, L)) << i << "," << j;
            EXPECT_EQ(staged(2, 1), row(data().pan, base + 1, L, L));
            EXPECT_EQ(staged(3, 0), row(data().pan, base + 2, L, L));
            EXPECT_EQ(staged(3, 1), row(data().pan, base + 3, L, L));
        }
}

TEST_F(EngineBuilders, PanRightOfCentreMirrorsTheLeft)
{
    for (float vert : {0.1f, 0.575f, 0.9f})
    {
        Params left = defaultParams(), right = defaultParams();
        left[vertical] = right[vertical] = vert;
        // 0.25 and 0.75 lie symmetric about the centre 0.5, so both should resolve to the same
        // grid position.
        left[horizontal] = 0.25f;
        right[horizontal] = 0.75f;
        EngineTestAccess::buildPan(engine, left.data());
        const auto l20 = staged(2, 0), l21 = staged(2, 1), l30 = staged(3, 0), l31 = staged(3, 1);
        EngineTestAccess::buildPan(engine, right.data());
        // Mirroring swaps the rows crosswise: convolver 2 output 0 trades with convolver 3 output
        // 1, and convolver 2 output 1 with convolver 3 output 0.
        EXPECT_EQ(staged(2, 0), l31);
        EXPECT_EQ(staged(2, 1), l30);
        EXPECT_EQ(staged(3, 0), l21);
        EXPECT_EQ(staged(3, 1), l20);
        // Without this guard the swap checks would pass trivially on all-zero rows.
        EXPECT_FALSE(allZero(l20));
    }
    // The centre uses the unmirrored matrix at its last grid point.
    Params centre = defaultParams();
    centre[horizontal] = 0.5f;
    centre[vertical] = float(data().pan_v[1]);
    EngineTestAccess::buildPan(engine, centre.data());
    // Base of the last horizontal grid point at vertical index 1.
    const int base = 4 * (int(data().pan_h.size() - 1) * int(data().pan_v.size()) + 1);
    EXPECT_LT(relDiff(staged(2, 0), row(data().pan, base, mc(2).irLen, mc(2).irLen)), 1e-6);

    Params bypass = defaultParams();
    bypass[panBypass] = 1.0f;
    // The pan bypass stages an identity matrix: the straight paths carry a unit impulse and the
    // cross paths are zero.
    EngineTestAccess::buildPan(engine, bypass.data());
    const int L = mc(2).irLen;
    EXPECT_EQ(staged(2, 0), unit(L));
    EXPECT_TRUE(allZero(staged(2, 1)));
    EXPECT_TRUE(allZero(staged(3, 0)));
    EXPECT_EQ(staged(3, 1), unit(L));
}

TEST_F(EngineBuilders, DistanceBypassPassesMidAndSide)
{
    Params p = busyParams();
    p[distanceBypass] = 1.0f;
    EngineTestAccess::buildDistance(engine, p.data());
    const int L = mc(0).irLen;
    // Convolver 0 adds its input to outputs 0 and 1, and convolver 1 adds it to output 0 and
    // subtracts it from output 1.
    EXPECT_EQ(staged(0, 0), unit(L));
    EXPECT_EQ(staged(0, 1), unit(L));
    EXPECT_EQ(staged(1, 0), unit(L));
    EXPECT_EQ(staged(1, 1), unit(L, -1.0f));
    for (int o : {2, 3})
    {
        EXPECT_TRUE(allZero(staged(0, o)));
        EXPECT_TRUE(allZero(staged(1, o)));
    }
    // The bypass also clears every late-part FIR filter.
    EXPECT_TRUE(allZero(EngineTestAccess::firBank(engine).staging));
}

TEST_F(EngineBuilders, DirectPartOnTheDistanceGrid)
{
    const psy::Data& d = data();
    const int L = mc(0).irLen;
    Params p = busyParams();
    // With gain 1 the staged rows must equal the table rows bit for bit.
    p[attenuation] = 1.0f; // gain exactly 1
    p[widthLoss] = 0.0f;
    for (int i = 2; i + 1 < int(d.ds.size()); ++i) // from 2/15 on the "dry" rows are used
    {
        p[distance] = float(d.ds[std::size_t(i)]);
        ASSERT_EQ(double(p[distance]), d.ds[std::size_t(i)]);
        // Points below 2/15 go through the proximity grid instead and are tested separately.
        if (p[distance] < 2.0 / 15.0) continue;
        EngineTestAccess::buildDistance(engine, p.data());
        // With widthLoss 0 a point i uses dry rows 4i and 4i+1. Convolver 1 gets the same rows,
        // with output 1 negated.
        EXPECT_EQ(staged(0, 0), row(d.dry, 4 * i, d.dryLen, L)) << "point " << i;
        EXPECT_EQ(staged(0, 1), row(d.dry, 4 * i + 1, d.dryLen, L));
        EXPECT_EQ(staged(1, 0), row(d.dry, 4 * i, d.dryLen, L));
        EXPECT_EQ(staged(1, 1), row(d.dry, 4 * i + 1, d.dryLen, L, -1.0f));
    }

    // Full width loss takes the second row pair; attenuation 0 applies the table's gain.
    const int i = 6;
    p[distance] = float(d.ds[i]);
    p[widthLoss] = 1.0f;
    p[attenuation] = 0.0f;
    EngineTestAccess::buildDistance(engine, p.data());
    const float g = float(d.g0[i]);
    // widthLoss 1 switches to rows 4i+2 and 4i+3, and attenuation 0 scales them by the table gain
    // g0[i].
    EXPECT_LT(relDiff(staged(0, 0), row(d.dry, 4 * i + 2, d.dryLen, L, g)), 1e-6);
    EXPECT_LT(relDiff(staged(1, 1), row(d.dry, 4 * i + 3, d.dryLen, L, -g)), 1e-6);
    EXPECT_GT(std::fabs(g - 1.0f), 0.5f); // far enough from 1 for the checks to tell

    // Half attenuation: half-way between the table's gain and 1.
    p[attenuation] = 0.5f;
    EngineTestAccess::buildDistance(engine, p.data());
    // Attenuation blends linearly from g to 1, so g = 0.25 at attenuation 0.5 gives 0.625.
    EXPECT_LT(relDiff(staged(0, 0), row(d.dry, 4 * i + 2, d.dryLen, L, (g + 1) / 2)), 1e-6);
}

TEST_F(EngineBuilders, ProximityBelowTwoFifteenthsIgnoresWidthLoss)
{
    const psy::Data& d = data();
    const int L = mc(0).irLen;
    const int P = int(d.prx_p.size());
    Params p = busyParams();
    p[attenuation] = 1.0f;
    p[distance] = float(d.prx_d[1]);
    p[proximity] = float(d.prx_p[2]);
    // Distance index 1 must lie below the threshold, or the proximity grid is not reached.
    ASSERT_LT(p[distance], 2.0 / 15.0);
    for (float wl : {0.0f, 1.0f})
    {
        p[widthLoss] = wl;
        EngineTestAccess::buildDistance(engine, p.data());
        // Proximity rows come in pairs per (distance, proximity) point, distance-major. Distance
        // index 1 with proximity index 2 starts at row 2*(P + 2).
        EXPECT_EQ(staged(0, 0), row(d.prx, 2 * (1 * P + 2), d.prxLen, L)) << wl;
        EXPECT_EQ(staged(0, 1), row(d.prx, 2 * (1 * P + 2) + 1, d.prxLen, L));
        EXPECT_EQ(staged(1, 1), row(d.prx, 2 * (1 * P + 2) + 1, d.prxLen, L, -1.0f));
    }
    // The threshold is the double 2/15: the float just below it still uses the proximity grid
    // (its last point, so the rows of the last "prx_d" point), the float at or above it the dry rows.
    const float threshold = float(2.0 / 15.0);
    // float(2/15) rounds up, so the threshold float itself already selects the dry rows.
    ASSERT_GE(double(threshold), 2.0 / 15.0);
    // nextafter toward 0 gives the largest float still below the double 2/15.
    p[distance] = std::nextafter(threshold, 0.0f);
    ASSERT_LT(double(p[distance]), 2.0 / 15.0);
    for (float wl : {0.0f, 1.0f})
    {
        p[widthLoss] = wl;
        EngineTestAccess::buildDistance(engine, p.data());
        const int last = int(d.prx_d.size()) - 1;
        EXPECT_LT(relDiff(staged(0, 1), row(d.prx, 2 * (last * P + 2) + 1, d.prxLen, L)), 1e-6) << wl;
    }
    p[distance] = threshold;
    p[widthLoss] = 0.0f;
    EngineTestAccess::buildDistance(engine, p.data());
    const auto wide = staged(0, 1);
    p[widthLoss] = 1.0f;
    EngineTestAccess::buildDistance(engine, p.data());
    // At the threshold the dry rows apply, so widthLoss visibly changes output 1.
    EXPECT_GT(relDiff(staged(0, 1), wide), 1e-3);
}

TEST_F(EngineBuilders, DiffusionScalesEarlyAndLateParts)
{
    const psy::Data& d = data();
    Params p = busyParams();
    p[attenuation] = 1.0f;
    const int q = 3; // a "late_d" point
    p[distance] = float(d.late_d[q]);
    ASSERT_EQ(double(p[distance]), d.late_d[q]);
    p[diffusion] = 0.5f;
    EngineTestAccess::buildDistance(engine, p.data());
    const auto direct = staged(0, 0);
    const int m = d.mCount, taps = EngineTestAccess::firBank(engine).taps;
    for (int f = 0; f < 2 * m; ++f)
    {
        // Filter f uses row r = 2*(q*m + f/2) + f%2. With m = 4, q = 3 and f = 5, r = 2*(12 + 2) +
        // 1 = 29. The first 2m filters come from M, the next 2m from MR, and each is scaled by the
        // diffusion value 0.5.
        const int r = 2 * (q * m + f / 2) + f % 2;
        EXPECT_EQ(fir(f), row(d.M, r, d.mLen, taps, 0.5f)) << "filter " << f;
        EXPECT_EQ(fir(2 * m + f), row(d.MR, r, d.mLen, taps, 0.5f));
    }
    EXPECT_FALSE(allZero(staged(0, 2)));
    EXPECT_FALSE(allZero(staged(1, 3)));

    p[diffusion] = 0.0f;
    EngineTestAccess::buildDistance(engine, p.data());
    // Diffusion leaves the direct part untouched.
    EXPECT_EQ(staged(0, 0), direct);
    // Diffusion 0 clears the early outputs 2 and 3 of both distance convolvers and all FIR
    // filters.
    for (int o : {2, 3})
    {
        EXPECT_TRUE(allZero(staged(0, o)));
        EXPECT_TRUE(allZero(staged(1, o)));
    }
    EXPECT_TRUE(allZero(EngineTestAccess::firBank(engine).staging));

    // Nearer than the first late point: early part yes, late filters no.
    p[diffusion] = 0.5f;
    // 0.9 times the first late point lies before the late grid starts.
    p[distance] = float(d.late_d[0] * 0.9);
    EngineTestAccess::buildDistance(engine, p.data());
    EXPECT_FALSE(allZero(staged(0, 2)));
    EXPECT_TRUE(allZero(EngineTestAccess::firBank(engine).staging));
}

TEST_F(EngineBuilders, BeyondTheLastDistancePointUsesTheLastPoint)
{
    const psy::Data& d = data();
    Params p = busyParams();
    // Attenuation 0 keeps the table gain in play, so the clamp must hold for the gain too.
    p[attenuation] = 0.0f;
    p[distance] = float(d.ds.back());
    EngineTestAccess::buildDistance(engine, p.data());
    std::vector<std::vector<float>> last;
    for (int o = 0; o < 4; ++o)
        last.push_back(staged(0, o));
    const auto lastFir = EngineTestAccess::firBank(engine).staging;
    // 1.7 lies past the last distance point and must reproduce the staging of that point exactly,
    // FIR bank included.
    p[distance] = 1.7f;
    EngineTestAccess::buildDistance(engine, p.data());
    for (int o = 0; o < 4; ++o)
        EXPECT_EQ(staged(0, o), last[std::size_t(o)]) << o;
    EXPECT_EQ(EngineTestAccess::firBank(engine).staging, lastFir);
    const int n = int(d.ds.size()) - 1;
    // The clamped direct part is the last dry row scaled by the last table gain.
    EXPECT_LT(relDiff(staged(0, 0), row(d.dry, 4 * n, d.dryLen, mc(0).irLen, float(d.g0.back()))), 1e-6);
}

TEST_F(EngineBuilders, ParametersThatAreNotNumbersStayInsideTheTables)
{
    // Run under AddressSanitizer this shows that no grid look-up leaves its table.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float x : bad)
        for (int i = 0; i < psy::Engine::numParameters; ++i)
        {
            Params p = busyParams();
            // One parameter at a time becomes NaN or an infinity while the rest keep busy values,
            // and all three builders run on it.
            p[std::size_t(i)] = x;
            EngineTestAccess::buildDistance(engine, p.data());
            EngineTestAccess::buildPan(engine, p.data());
            EngineTestAccess::buildZone(engine, p.data());
        }
    Params p = busyParams();
    // Every parameter at once NaN covers look-ups whose inputs are all invalid.
    p.fill(std::numeric_limits<float>::quiet_NaN());
    EngineTestAccess::buildDistance(engine, p.data());
    EngineTestAccess::buildPan(engine, p.data());
    EngineTestAccess::buildZone(engine, p.data());
    // The test passes as long as none of the build calls crashes.
    SUCCEED();
}

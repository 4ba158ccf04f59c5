// The generated 48 kHz model heard through the engine: every control must do what its name says.
// Each test prints the signal it uses and the figures it measures, so a failing run says by how
// much. Signals: pink noise (20 Hz to 20 kHz, -20 dBFS RMS, the same in both channels), a unit
// impulse, and a low drum-like burst.
// KESTRALUNE_MODEL_FILE=path measures another model file with the same yardstick.
#include "AudioMeasures.h"
#include "EngineTestAccess.h"
#include "Spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace enginetest;
using psy::Engine;
namespace modelgen = kestralune::modelgen;

namespace
{

// Every sample count, signal and spectrum in this file is at this rate, which must match the 48
// kHz model loaded in SetUpTestSuite.
constexpr double rate = 48000;
using audiomeasures::pi;
// Linear peak ceiling for the distance test, which requires every rendered peak to stay at least
// 0.05 dB below 20·log10 of this value.
constexpr float ceiling = 0.98855317f;
constexpr double programmeDb = -20; // a normal programme level, RMS

// Rounds to the nearest whole sample: 0.005 s gives 240 samples, 1.5 s gives 72000 and 0.01 s
// gives 480.
std::size_t samples(double seconds)
{
    return std::size_t(std::lround(seconds * rate));
}

// ---- spectra

using audiomeasures::channelDb;
using audiomeasures::db;
using modelgen::pinkPower;

// Wrapper that fixes the rate, so the tests pass only a length and a level.
std::vector<float> pinkNoise(std::size_t n, double levelDb)
{
    return audiomeasures::pinkNoise(n, levelDb, rate);
}

// Mean power over both channels in dBFS RMS.
double levelDb(const Stereo& s, std::size_t from, std::size_t to)
{
    // Squares from both channels go into one sum and are divided by twice the sample count, giving
    // mean power per channel sample; two identical channels at RMS 0.1 give 0.01, which is -20 dB.
    // from must be below to, because an empty range divides zero by zero.
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i];
    return db(sum / double(2 * (to - from)));
}

double peakDb(const Stereo& s)
{
    // Takes the largest absolute sample from either channel; the 1e-30 floor turns an all-zero
    // render into -600 dB instead of the log of zero.
    float m = 0;
    for (std::size_t i = 0; i < s.left.size(); ++i)
        m = std::max({m, std::fabs(s.left[i]), std::fabs(s.right[i])});
    return 20 * std::log10(std::max(double(m), 1e-30));
}

std::vector<double> powerSpectrum(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    // Wrapper so the steady-state window is given as sample indices into x.
    return audiomeasures::welchSpectrum(x, from, to);
}

double bandDb(const std::vector<double>& spectrum, double lo, double hi)
{
    // Wrapper that fixes the rate, so callers give only the band edges in Hz.
    return audiomeasures::bandDb(spectrum, rate, lo, hi);
}

// |H|^2 of an impulse response, on a grid fine enough for third-octave bands.
std::vector<double> responseSpectrum(const std::vector<float>& h)
{
    // The transform is asked for at least 16384 points, so even the 4096-sample impulse renders
    // get a fine grid: at 16384 points one bin is about 2.9 Hz, narrow beside the roughly 23 Hz
    // width of the 100 Hz band.
    return modelgen::powerSpectrum(modelgen::Row(h.begin(), h.end()),
                                   modelgen::fftSize(std::max<std::size_t>(h.size(), 16384)));
}

// Lag in ms at which `late` best matches `early` (positive: `early` leads), to a fraction of a
// sample by a parabola through the peak.
double leadMs(const std::vector<float>& early, const std::vector<float>& late, std::size_t from,
              std::size_t to)
{
    // The search covers ±2 ms, which is 96 samples. late[i + lag] is not bounds-checked, so from
    // must be at least 96 and to + 96 must not pass late's end.
    const int maxLag = int(0.002 * rate);
    std::vector<double> c(std::size_t(2 * maxLag + 1));
    for (int lag = -maxLag; lag <= maxLag; ++lag)
    {
        double s = 0;
        for (std::size_t i = from; i < to; ++i)
            s += double(early[i]) * late[std::size_t(int64_t(i) + lag)];
        c[std::size_t(lag + maxLag)] = s;
    }
    // Index best stands for the lag best - maxLag.
    const std::size_t best = std::size_t(std::max_element(c.begin(), c.end()) - c.begin());
    double frac = 0;
    // A peak at either end of the lag range has no neighbour on one side, so it is kept as a whole
    // sample.
    if (best > 0 && best + 1 < c.size())
    {
        const double a = c[best - 1], b = c[best], d = c[best + 1];
        const double denom = a - 2 * b + d;
        // Vertex of the parabola through the three correlations: with a = 1, b = 3 and d = 2 the
        // denominator is -3 and frac is 0.167, leaning toward the larger neighbour.
        if (denom != 0) frac = 0.5 * (a - d) / denom;
    }
    // A positive lag means late is delayed against early. Best = 120 with frac 0.167 gives (24.167
    // / 48000) × 1000 ≈ 0.50 ms.
    return (double(best) - maxLag + frac) / rate * 1000;
}

// ISO third-octave centres from 100 Hz to 16 kHz.
const double thirdOctaves[] = {100,  125,  160,  200,  250,  315,  400,  500,  630,   800,   1000, 1250,
                               1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000};

double bandLo(double centre)
{
    // Band edges lie a sixth of an octave either side of the centre, so neighbouring bands meet:
    // 1000 Hz spans about 890.9 to 1122.5 Hz.
    return centre / std::pow(2.0, 1.0 / 6);
}
double bandHi(double centre)
{
    return centre * std::pow(2.0, 1.0 / 6);
}

// ---- the engine on the model

std::string modelFile()
{
    // The environment variable, when set, replaces the data-directory file, so another model can
    // be checked against the same thresholds.
    if (const char* file = std::getenv("KESTRALUNE_MODEL_FILE")) return file;
    return std::string(KESTRALUNE_DATA_DIR) + "/psy48000.bin";
}

Stereo mono(std::vector<float> x)
{
    // The same samples go to both channels, so any difference between the output channels comes
    // from the engine.
    return {x, x};
}

Stereo impulse(std::size_t n, float amplitude = 1)
{
    // Zero everywhere except sample 0 of both channels; the render is then the impulse response.
    Stereo s{std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
    s.left[0] = s.right[0] = amplitude;
    return s;
}

// Parameters in their own units, the way a user sets them.
Params set(Params p, int index, double value)
{
    // Percent controls map 0 to 100 onto 0 to 1, and the three bipolar ones map -100 to 100 onto
    // it. Horizontal -100 gives 0, 0 gives 0.5 and +100 gives 1. p is taken by value and returned,
    // so calls can be nested.
    double normalised = value / 100;
    if (index == horizontal || index == vertical || index == zone) normalised = (value + 100) / 200;
    p[std::size_t(index)] = float(normalised);
    return p;
}

Params on(Params p, int index, bool value = true)
{
    // Switches are either fully on (1) or off (0).
    p[std::size_t(index)] = value ? 1.0f : 0.0f;
    return p;
}

class ModelAcceptance : public ::testing::Test
{
  protected:
    // The model is loaded once for the whole suite. A failed load does not stop here: the error is
    // printed, and SetUp then fails each test with the file name.
    static void SetUpTestSuite()
    {
        engine = std::make_unique<Engine>();
        std::string error;
        prepared = engine->prepare(modelFile(), rate, error);
        std::printf("model %s: %s\n", modelFile().c_str(), prepared ? "loaded" : error.c_str());
    }
    static void TearDownTestSuite() { engine.reset(); }
    void SetUp() override { ASSERT_TRUE(prepared) << modelFile(); }

    static Stereo run(const Stereo& in, const Params& p)
    {
        // Resetting first makes each render start from silence, whatever the previous render left
        // in the engine.
        engine->reset();
        return render(*engine, in, {{int(in.left.size()), p}}, 512);
    }

    static std::unique_ptr<Engine> engine;
    static bool prepared;
};

std::unique_ptr<Engine> ModelAcceptance::engine;
bool ModelAcceptance::prepared = false;

// Steady-state window of the pink-noise renders: the late tail has built up after 1.5 s.
const std::size_t noiseLength = samples(3.5), steadyFrom = samples(1.5);

} // namespace

// Steps distance from 0 to 100 % in tens. Each step may be at most 1 dB louder than the input,
// must keep its peak under the ceiling and must be strictly quieter than the step before. The
// whole sweep must fall by at least 15 dB.
TEST_F(ModelAcceptance, DistanceAtTheDefaultsRecedesWithoutGettingLouder)
{
    const Stereo in = mono(pinkNoise(noiseLength, programmeDb));
    const double inDb = levelDb(in, steadyFrom, noiseLength);
    std::printf("pink noise %.1f dBFS RMS in both channels, default settings, level from 1.5 to 3.5 s\n",
                inDb);
    std::vector<double> out;
    for (int d = 0; d <= 100; d += 10)
    {
        const Stereo s = run(in, set(defaultParams(), distance, d));
        out.push_back(levelDb(s, steadyFrom, noiseLength));
        const double peak = peakDb(s);
        std::printf("  distance %3d %%: %6.1f dBFS RMS (%+5.1f dB against the input), peak %6.1f dBFS\n", d,
                    out.back(), out.back() - inDb, peak);
        EXPECT_LE(out.back(), inDb + 1) << "distance " << d << " %: louder than the input";
        EXPECT_LT(peak, 20 * std::log10(ceiling) - 0.05) << "distance " << d << " %: the limiter holds";
        // The first step has nothing before it to compare with.
        if (out.size() > 1)
        {
            EXPECT_LT(out.back(), out[out.size() - 2])
                << "distance " << d << " %: not quieter than " << d - 10 << " %";
        }
    }
    std::printf("  fall from 0 to 100 %%: %.1f dB\n", out.front() - out.back());
    EXPECT_GE(out.front() - out.back(), 15);
}

// With attenuation 0, every distance must stay within 3 dB of the level at distance 0.
TEST_F(ModelAcceptance, AttenuationOffKeepsTheLevelAtEveryDistance)
{
    const Stereo in = mono(pinkNoise(noiseLength, programmeDb));
    std::printf("pink noise %.1f dBFS RMS, attenuation 0 %%, other settings default\n",
                levelDb(in, steadyFrom, noiseLength));
    double first = 0;
    for (int d = 0; d <= 100; d += 10)
    {
        const Stereo s = run(in, set(set(defaultParams(), attenuation, 0), distance, d));
        const double level = levelDb(s, steadyFrom, noiseLength);
        // The first pass sets the reference, so distance 0 checks against itself.
        if (d == 0) first = level;
        std::printf("  distance %3d %%: %6.1f dBFS RMS (%+5.1f dB against distance 0)\n", d, level,
                    level - first);
        EXPECT_NEAR(level, first, 3) << "distance " << d << " %";
    }
}

TEST_F(ModelAcceptance, DirectToReverberantRatioFallsWithDistance)
{
    // A unit impulse, default settings but with the big event and the limiter off (both would
    // add what is not the room); energy of the 5 ms from the direct sound on against the energy
    // from 50 ms after it to the end of the tail.
    const std::size_t n = samples(3.3);
    const Stereo in = impulse(n);
    std::printf("unit impulse in both channels, default settings, big event and limiter off\n");
    double previous = 0;
    for (int d = 0; d <= 100; d += 10)
    {
        Params p = set(set(defaultParams(), distance, d), bigEvent, 0);
        p[safetyLimiter] = 0;
        const Stereo s = run(in, p);
        // The direct sound: the first sample to reach a quarter of the largest.
        float largest = 0;
        for (std::size_t i = 0; i < n; ++i)
            largest = std::max({largest, std::fabs(s.left[i]), std::fabs(s.right[i])});
        std::size_t t0 = 0;
        // This stops at the latest at the sample holding the largest value. If the render is all
        // zero, the test 0 < 0 fails at once and t0 stays 0.
        while (std::max(std::fabs(s.left[t0]), std::fabs(s.right[t0])) < 0.25f * largest)
            ++t0;
        double direct = 0, reverberant = 0;
        // The direct window is the 240 samples from t0, and the reverberant one runs from t0 +
        // 2400 to the end. Anything from 5 to 50 ms counts in neither.
        for (std::size_t i = t0; i < n; ++i)
        {
            const double e = double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i];
            if (i < t0 + samples(0.005)) direct += e;
            if (i >= t0 + samples(0.05)) reverberant += e;
        }
        // Difference in dB of two energies: direct 1 against reverberant 0.05 gives +13 dB.
        const double ratio = db(direct) - db(reverberant);
        std::printf("  distance %3d %%: direct sound at %.2f ms, direct-to-reverberant %+6.1f dB\n", d,
                    double(t0) / rate * 1000, ratio);
        if (d == 0)
        {
            EXPECT_GT(ratio, 10) << "near";
        }
        if (d == 100)
        {
            EXPECT_LT(ratio, -10) << "far";
        }
        // The ratio must fall strictly at every step, beyond the near (+10 dB) and far (-10 dB)
        // limits.
        if (d > 0)
        {
            EXPECT_LT(ratio, previous) << "distance " << d << " %: not more reverberant";
        }
        previous = ratio;
    }
}

TEST_F(ModelAcceptance, HorizontalPutsAMonoSourceOnItsSide)
{
    // Only the direct sound and the pan stage: diffusion 0, zone bypassed.
    const Params base = on(set(defaultParams(), diffusion, 0), zoneBypass);
    const std::size_t n = samples(1.5), from = samples(0.25);
    const Stereo in = mono(pinkNoise(n, programmeDb));
    std::printf("pink noise %.1f dBFS RMS in both channels; diffusion 0, zone bypassed, vertical default\n",
                levelDb(in, from, n));
    const Stereo centre = run(in, base);
    const double centreDb = levelDb(centre, from, n);
    std::printf("  centre: left %.1f, right %.1f dBFS RMS\n", channelDb(centre.left, from, n),
                channelDb(centre.right, from, n));
    Stereo sides[2];
    for (int side = 0; side < 2; ++side)
    {
        // Each side's render is kept for the mirror check after the loop.
        const Stereo s = sides[side] = run(in, set(base, horizontal, side == 0 ? -100 : 100));
        // Side 0 is horizontal -100, where the left ear is the near one.
        const std::vector<float>& near = side == 0 ? s.left : s.right;
        const std::vector<float>& far = side == 0 ? s.right : s.left;
        const double broadband = channelDb(near, from, n) - channelDb(far, from, n);
        const double band = bandDb(powerSpectrum(near, from, n), 4000, 8000) -
                            bandDb(powerSpectrum(far, from, n), 4000, 8000);
        // Stopping 480 samples short keeps late[i + 96] in range, and starting at 12000 covers the
        // negative lags.
        const double lead = leadMs(near, far, from, n - samples(0.01));
        // Panning must keep the total power within 1.5 dB of the centre.
        const double total = levelDb(s, from, n) - centreDb;
        std::printf(
            "  horizontal %+d %%: near ear (%s) above the far ear by %.1f dB broadband and %.1f dB in "
            "4-8 kHz; it leads by %.2f ms; total power %+.2f dB against the centre\n",
            side == 0 ? -100 : 100, side == 0 ? "left" : "right", broadband, band, lead, total);
        EXPECT_GE(broadband, 4);
        EXPECT_GE(band, 12);
        EXPECT_GE(lead, 0.5);
        EXPECT_LE(lead, 0.8);
        EXPECT_NEAR(total, 0, 1.5);
    }
    // Full left and full right must mirror each other: the left channel at -100 matches the right
    // channel at +100 sample by sample, within 1e-4 of the -100 near-ear peak.
    double mirror = 0, scale = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        mirror = std::max({mirror, std::fabs(double(sides[0].left[i]) - sides[1].right[i]),
                           std::fabs(double(sides[0].right[i]) - sides[1].left[i])});
        scale = std::max(scale, double(std::fabs(sides[0].left[i])));
    }
    std::printf("  +100 %% against -100 %% with the channels swapped: largest difference %.2g of the peak\n",
                mirror / scale);
    EXPECT_LT(mirror, 1e-4 * scale);
}

TEST_F(ModelAcceptance, PanKeepsTheTotalPowerEverywhere)
{
    // The pink-noise power gain of the impulse response (exact for the pink noise above), at
    // every 10 % of horizontal and 25 % of vertical, against the centre.
    const Params base = on(set(defaultParams(), diffusion, 0), zoneBypass);
    const Stereo in = impulse(4096);
    // The pink-weighted power gains of both channels are added before conversion to dB, so the
    // power moved from one ear to the other cancels out.
    auto power = [&](double h, double v)
    {
        const Stereo s = run(in, set(set(base, horizontal, h), vertical, v));
        return db(pinkPower(responseSpectrum(s.left), rate) + pinkPower(responseSpectrum(s.right), rate));
    };
    const double centre = power(0, 0);
    std::printf("pink-noise power of a mono source against the centre (dB); diffusion 0, zone bypassed\n"
                "  vertical:  ");
    for (int v = -100; v <= 100; v += 25)
        std::printf("%6d", v);
    std::printf("\n");
    double worst = 0;
    // 21 horizontal steps by 9 vertical ones make 189 renders, each compared with the centre.
    for (int h = -100; h <= 100; h += 10)
    {
        std::printf("  h %+4d %%:  ", h);
        for (int v = -100; v <= 100; v += 25)
        {
            const double rel = power(h, v) - centre;
            // worst is only printed; the per-cell EXPECT does the checking.
            worst = std::max(worst, std::fabs(rel));
            std::printf("%+6.2f", rel);
            EXPECT_NEAR(rel, 0, 1.5) << "horizontal " << h << " %, vertical " << v << " %";
        }
        std::printf("\n");
    }
    std::printf("  largest deviation %.2f dB\n", worst);
}

TEST_F(ModelAcceptance, VerticalGivesAHeightCue)
{
    const Params base = on(set(defaultParams(), diffusion, 0), zoneBypass);
    const std::size_t n = samples(1.5), from = samples(0.25);
    const Stereo in = mono(pinkNoise(n, programmeDb));
    std::printf("pink noise %.1f dBFS RMS, centre, diffusion 0, zone bypassed; third-octave levels (both "
                "channels)\n",
                levelDb(in, from, n));
    std::vector<double> bands[2];
    for (int k = 0; k < 2; ++k)
    {
        const Stereo s = run(in, set(base, vertical, k == 0 ? -100 : 100));
        const std::vector<double> l = powerSpectrum(s.left, from, n), r = powerSpectrum(s.right, from, n);
        for (double c : thirdOctaves)
            bands[k].push_back(db(std::pow(10, bandDb(l, bandLo(c), bandHi(c)) / 10) +
                                  std::pow(10, bandDb(r, bandLo(c), bandHi(c)) / 10)));
    }
    double largest = 0;
    for (std::size_t b = 0; b < std::size(thirdOctaves); ++b)
    {
        const double diff = bands[1][b] - bands[0][b];
        // Only bands lying wholly inside 4.4 to 12 kHz count: 5000 (about 4455 to 5612 Hz), 6300,
        // 8000 and 10000. 12500 is left out because its upper edge is near 14 kHz.
        const bool counted = bandLo(thirdOctaves[b]) >= 4400 && bandHi(thirdOctaves[b]) <= 12000;
        if (counted) largest = std::max(largest, std::fabs(diff));
        // Bands below 2 kHz are left out of the printout only.
        if (thirdOctaves[b] >= 2000)
            std::printf("  %5.0f Hz: +100 %% minus -100 %% = %+5.1f dB%s\n", thirdOctaves[b], diff,
                        counted ? "" : " (outside 5-12 kHz)");
    }
    std::printf("  largest difference between 5 and 12 kHz: %.1f dB\n", largest);
    EXPECT_GE(largest, 4);
}

TEST_F(ModelAcceptance, ZoneRunsFromBehindToInFrontAtTheSameLoudness)
{
    const Stereo in = mono(pinkNoise(noiseLength, programmeDb));
    std::printf("pink noise %.1f dBFS RMS, default settings but the zone\n",
                levelDb(in, steadyFrom, noiseLength));
    const int zones[] = {-100, 0, 100};
    const char* names[] = {"behind", "beside", "in front"};
    double levels[3];
    for (int z = 0; z < 3; ++z)
    {
        levels[z] = levelDb(run(in, set(defaultParams(), zone, zones[z])), steadyFrom, noiseLength);
        std::printf("  zone %+4d %% (%s): %.1f dBFS RMS\n", zones[z], names[z], levels[z]);
    }
    // The three zones may differ in loudness by at most 2 dB.
    const double spread = *std::max_element(levels, levels + 3) - *std::min_element(levels, levels + 3);
    std::printf("  loudness spread %.2f dB\n", spread);
    EXPECT_LE(spread, 2);

    // The zone stage alone (distance and pan bypassed), from a unit impulse.
    const Params alone = on(on(defaultParams(), distanceBypass), panBypass);
    std::vector<float> h[3];
    std::vector<double> bands[3];
    for (int z = 0; z < 3; ++z)
    {
        // With distance and pan bypassed, only the left channel's impulse response is measured.
        h[z] = run(impulse(4096), set(alone, zone, zones[z])).left;
        const std::vector<double> p = responseSpectrum(h[z]);
        for (double c : thirdOctaves)
        {
            double sum = 0;
            // Bin spacing follows from the spectrum's bin count, which covers 0 Hz to half the
            // rate: 8193 bins give 48000 / 16384 ≈ 2.93 Hz.
            const double binHz = rate / double(2 * (p.size() - 1));
            for (std::size_t k = 0; k < p.size(); ++k)
                if (double(k) * binHz >= bandLo(c) && double(k) * binHz < bandHi(c)) sum += p[k];
            const double width = bandHi(c) - bandLo(c);
            // Dividing by the band's width gives a mean density, so bands of different widths
            // compare fairly. Only differences between zones are tested, so the overall scale
            // cancels.
            bands[z].push_back(db(sum * binHz / width));
        }
    }
    auto energy = [](const std::vector<float>& x, std::size_t from, std::size_t to)
    {
        double e = 0;
        // The range is cut at the vector's end, so a window past the response is simply shorter.
        for (std::size_t i = from; i < to && i < x.size(); ++i)
            e += double(x[i]) * x[i];
        return e;
    };
    // Mean third-octave difference against beside over the bands centred in [lo, hi].
    auto against = [&](int z, double lo, double hi)
    {
        double sum = 0;
        int count = 0;
        for (std::size_t b = 0; b < std::size(thirdOctaves); ++b)
            if (thirdOctaves[b] >= lo && thirdOctaves[b] <= hi) sum += bands[z][b] - bands[1][b], ++count;
        return sum / count;
    };
    const double shadow = against(0, 5000, 12500);
    // Energy from 2 to 15 ms (samples 96 to 720) against the first ms (48 samples) of the behind
    // response.
    const double rooms =
        db(energy(h[0], samples(0.002), samples(0.015))) - db(energy(h[0], 0, samples(0.001)));
    // Beside must pass the impulse on as it is: everything after sample 0 must add up to less than
    // 1e-8.
    const double neutralRest = energy(h[1], 1, h[1].size());
    const double frontTreble = against(2, 5000, 16000), presence = against(2, 2000, 5000);
    // In front: energy from 2 to 4 ms against the first 2 ms.
    const double ground =
        db(energy(h[2], samples(0.002), samples(0.004))) - db(energy(h[2], 0, samples(0.002)));
    std::printf(
        "  behind: bands from 5 to 12.5 kHz %+.1f dB against beside on average; reflections from 2 to "
        "15 ms at %.1f dB against the first ms\n"
        "  beside: energy after the first sample %.2g\n"
        "  in front: bands from 5 to 16 kHz %+.1f dB and from 2 to 5 kHz %+.1f dB against beside on "
        "average; 2 to 4 ms at %.1f dB against the first 2 ms\n",
        shadow, rooms, neutralRest, frontTreble, presence, ground);
    EXPECT_LT(shadow, -4) << "behind: the head's treble shadow";
    EXPECT_GT(rooms, -12) << "behind: close reflections";
    EXPECT_LT(neutralRest, 1e-8);
    EXPECT_GT(frontTreble, -1) << "in front: no treble loss";
    EXPECT_GT(presence, 1) << "in front: a slight presence";
    EXPECT_LT(presence, 5) << "in front: a slight presence";
    EXPECT_GT(ground, -15) << "in front: the ground reflection";
    // Each pair of zones must differ by at least 3 dB in at least one third-octave band.
    const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (const auto& pr : pairs)
    {
        double largest = 0;
        for (std::size_t b = 0; b < std::size(thirdOctaves); ++b)
            largest = std::max(largest, std::fabs(bands[pr[0]][b] - bands[pr[1]][b]));
        std::printf("  %s against %s: largest third-octave difference %.1f dB\n", names[pr[0]], names[pr[1]],
                    largest);
        EXPECT_GE(largest, 3) << names[pr[0]] << " against " << names[pr[1]];
    }
}

TEST_F(ModelAcceptance, BigEventAddsLowEnergyFarAway)
{
    // A kick-like burst every half second: a sine gliding from 90 to 45 Hz under a 150 ms decay,
    // peaks at -6 dBFS.
    const std::size_t n = samples(2.5);
    std::vector<float> x(n, 0.0f);
    // Bursts start at 0, 24000, 48000 and 72000 samples. The last half second is left silent so
    // the tail is inside the render.
    for (std::size_t start = 0; start + samples(0.5) <= samples(2); start += samples(0.5))
    {
        double phase = 0;
        for (std::size_t i = 0; i < samples(0.5); ++i)
        {
            const double t = double(i) / rate;
            // Phase builds up the instantaneous frequency 45 + 45·e^(-t/0.03): 90 Hz at the start,
            // falling toward 45 Hz within about 0.1 s.
            phase += 2 * pi * (45 + 45 * std::exp(-t / 0.03)) / rate;
            // An amplitude of 0.5 is the -6 dBFS peak.
            x[start + i] = float(0.5 * std::exp(-t / 0.15) * std::sin(phase));
        }
    }
    const Stereo in = mono(x);
    double below[2];
    for (int k = 0; k < 2; ++k)
    {
        const Stereo s = run(in, set(set(defaultParams(), distance, 90), bigEvent, k == 0 ? 0 : 100));
        // Energy below 80 Hz over the whole render, summed as power over both channels.
        below[k] = db(std::pow(10, bandDb(powerSpectrum(s.left, 0, n), 0, 80) / 10) +
                      std::pow(10, bandDb(powerSpectrum(s.right, 0, n), 0, 80) / 10));
    }
    std::printf("kick-like bursts (90 to 45 Hz, -6 dBFS peaks) at distance 90 %%, other settings default:\n"
                "  energy below 80 Hz with big event 100 %% %+.1f dB against big event 0 %%\n",
                below[1] - below[0]);
    // At distance 90, big event 100 % must add at least 6 dB below 80 Hz compared with 0 %.
    EXPECT_GE(below[1] - below[0], 6);
}

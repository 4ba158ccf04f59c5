#include "SyntheticModel.h"

#include "Spectrum.h"

#include <GridSegment.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace kestralune::modelgen
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double speedOfSound = 343.0;

// The plug-in's default settings, for which the level budget is drawn.
constexpr double defaultDiffusion = 0.35;
constexpr double defaultWidthLoss = 0.5;

// Small portable generator so that the files do not depend on the standard library's distributions.
struct Rng
{
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t next()
    {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double gauss()
    {
        const double u1 = std::max(uniform(), 1e-300), u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * pi * u2);
    }
};

// ---- The acoustics the rows are drawn from

// Normalised distance to metres: 0.5 m to 500 m.
double metres(double d)
{
    return 0.5 * std::pow(1000.0, d);
}

// Natural fall-off of the direct sound: 0 dB at 0.5 m, about -42 dB at 500 m.
double directGain(double r)
{
    return std::pow(0.5 / r, 0.7);
}

// Air absorption over r metres at f Hz: about 0.1 dB/m at 10 kHz, growing as f^1.7 (close to air
// at 20 degrees and half saturation: a few dB at 1 kHz over 500 m, far more in the top octaves).
double airLossDb(double f, double r)
{
    return std::min(100.0, 0.1 * r * std::pow(f / 10000.0, 1.7));
}

// Width of the side signal with full width loss: 1 near the listener, about 0.05 far away.
double widthAt(double d)
{
    return 0.05 + 0.95 * (1 - d) * (1 - d);
}

// Side factor of the distance rows at the default width loss.
double defaultSide(double d)
{
    return 1 - defaultWidthLoss + defaultWidthLoss * widthAt(d);
}

// Early-to-direct energy: about -12 dB at 1 m, +3 dB at 500 m.
double earlyToDirectDb(double r)
{
    return -12.0 + 15.0 * std::log10(r) / std::log10(500.0);
}

// Late-to-direct ratio in dB: 20 log10(a(3 m) / a(r)) up to the critical distance, then bent
// smoothly towards its +20 dB ceiling, which it reaches at 500 m; so the late part keeps growing
// against the direct sound over the whole scale while its absolute level falls beyond a few metres.
double lateToDirectDb(double r)
{
    const double cap = 20.0, x = 14.0 * std::log10(r / 3.0), xMax = 14.0 * std::log10(500.0 / 3.0);
    if (x <= 0) return x;
    // c (1 - exp(-x / c)) leaves with slope 1 and reaches the cap at xMax for this c.
    double lo = cap, hi = 1e4;
    for (int i = 0; i < 100; ++i)
    {
        const double c = 0.5 * (lo + hi);
        (c * (1 - std::exp(-xMax / c)) < cap ? lo : hi) = c;
    }
    const double c = 0.5 * (lo + hi);
    return std::min(cap, c * (1 - std::exp(-x / c)));
}

// 0 below f1, 1 above f2, a raised cosine over log frequency between.
double smoothStep(double f, double f1, double f2)
{
    if (f <= f1) return 0;
    if (f >= f2) return 1;
    return 0.5 - 0.5 * std::cos(pi * std::log(f / f1) / std::log(f2 / f1));
}

double dbToPower(double db)
{
    return std::pow(10.0, db / 10);
}

// ---- Row tools

// Impulse response of a unit-DC one-pole low-pass y = (1 - a) x + a y[-1].
Row onePole(double a, int len)
{
    Row h(size_t(std::max(len, 0)), 0.0);
    double v = 1.0 - a;
    for (auto& x : h)
    {
        x = v;
        v *= a;
    }
    return h;
}

double onePoleCoef(double cutoff, double fs)
{
    return std::exp(-2.0 * pi * cutoff / fs);
}

Row convolve(const Row& x, const Row& h, int len)
{
    Row y(size_t(len), 0.0);
    for (size_t i = 0; i < x.size() && i < size_t(len); ++i)
    {
        if (x[i] == 0) continue;
        for (size_t j = 0; j < h.size() && i + j < size_t(len); ++j)
            y[i + j] += x[i] * h[j];
    }
    return y;
}

Row impulse(int len, double at = 0)
{
    Row h(size_t(len), 0.0);
    // Linear fractional placement: enough for the reflections, whose delays are jittered anyway.
    const int i = int(std::floor(at));
    const double f = at - i;
    if (i >= 0 && i < len) h[size_t(i)] += 1.0 - f;
    if (i + 1 >= 0 && i + 1 < len) h[size_t(i + 1)] += f;
    return h;
}

struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
    double run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    double powerAt(double f, double fs) const
    {
        const Complex z = std::polar(1.0, -2.0 * pi * f / fs);
        return std::norm((b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z));
    }
    // Audio-EQ-cookbook low-pass (kind 0) and high-pass (kind 1).
    static Biquad make(int kind, double f, double q, double fs)
    {
        const double w = 2.0 * pi * std::min(f, 0.49 * fs) / fs, cw = std::cos(w),
                     al = std::sin(w) / (2.0 * q);
        const double b0 = kind == 0 ? (1 - cw) / 2 : (1 + cw) / 2, b1 = kind == 0 ? 1 - cw : -(1 + cw);
        const double a0 = 1 + al;
        Biquad b;
        b.b0 = b0 / a0, b.b1 = b1 / a0, b.b2 = b0 / a0, b.a1 = -2 * cw / a0, b.a2 = (1 - al) / a0;
        return b;
    }
};

double sum(const Row& x)
{
    double s = 0;
    for (double v : x)
        s += v;
    return s;
}

double energy(const Row& x)
{
    double s = 0;
    for (double v : x)
        s += v * v;
    return s;
}

void scale(Row& x, double g)
{
    for (auto& v : x)
        v *= g;
}

void addScaled(Row& y, const Row& x, double g)
{
    for (size_t i = 0; i < y.size() && i < x.size(); ++i)
        y[i] += g * x[i];
}

int scaledLen(int len48, double fs)
{
    return std::max(1, int(std::lround(double(len48) * fs / 48000.0)));
}

void append(std::vector<float>& out, const Row& x)
{
    for (double v : x)
        out.push_back(float(v));
}

std::vector<double> grid(int n)
{
    std::vector<double> t(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        t[size_t(i)] = n > 1 ? double(i) / (n - 1) : 0.0;
    return t;
}

// A low-rank row set: rows = a (m x k) times b (k x n), rows of rowLen with zeros past n.
struct LowRank
{
    std::vector<float> a, b;
    uint32_t k = 0, n = 0;
};

// ---- Direct sound

// The direct sound at r metres: air absorption as a minimum-phase filter and gain a(r), with a
// low shelf of shelfDb whose half-way point lies below about 200 Hz (the proximity contour).
Row directAt(double r, double shelfDb, double fs, int len)
{
    const double g = std::pow(10.0, shelfDb / 20), f0 = 50.0;
    Row h = designResponse(
        [&](double f)
        { return 10 * std::log10((f * f + f0 * f0 * g * g) / (f * f + f0 * f0)) - airLossDb(f, r); },
        fs, len);
    // The design carries the shape; no rescaling to the truncated row's sum, which would lift the
    // whole band to make up for a shelf tail cut short.
    scale(h, directGain(r));
    return h;
}

// ---- Early reflections

// Early reflections at distance r, relative to the direct sound: image sources of a 20 x 15 x 8 m
// room up to second order, each damped per bounce, then diffuse noise from 30 ms fading out by
// 100 ms. Side carries each reflection's lateral sign (mirrored for the right input). Unscaled.
void earlyAt(double r, double fs, int len, bool mirrored, uint64_t seed, Row& mid, Row& side)
{
    mid.assign(size_t(len), 0.0);
    side.assign(size_t(len), 0.0);
    Rng rng(seed);
    const double room[3] = {20, 15, 8};
    const double lis[3] = {6, 7.5, 1.7};
    // Geometry is drawn with the source inside the room; the early pattern of a far source is that of
    // one near the far wall.
    const double rg = std::min(r, 12.0);
    const double az = 0.35; // slightly off-axis, radians
    const double src[3] = {lis[0] + rg * std::cos(az), lis[1] + rg * std::sin(az), 1.5};
    const double direct = rg;
    const Row damp = onePole(onePoleCoef(6000.0, fs), std::min(len, 64));
    for (int nx = -2; nx <= 2; ++nx)
        for (int ny = -2; ny <= 2; ++ny)
            for (int nz = -2; nz <= 2; ++nz)
            {
                const int bounces = std::abs(nx) + std::abs(ny) + std::abs(nz);
                if (bounces == 0 || bounces > 2) continue;
                const int n[3] = {nx, ny, nz};
                double img[3], dist2 = 0;
                for (int a = 0; a < 3; ++a)
                {
                    // Mirror images along one axis: even orders shift, odd orders reflect.
                    img[a] = (n[a] % 2 == 0) ? n[a] * room[a] + src[a] : (n[a] + 1) * room[a] - src[a];
                    dist2 += (img[a] - lis[a]) * (img[a] - lis[a]);
                }
                const double path = std::sqrt(dist2);
                const double jitter = (rng.uniform() - 0.5) * 0.0006;
                const double delay = ((path - direct) / speedOfSound + jitter) * fs;
                if (delay < 1 || delay >= len - 1) continue;
                const double gain = direct / path * std::pow(0.8, bounces);
                Row h = impulse(len, delay);
                for (int b = 0; b < bounces; ++b)
                    h = convolve(h, damp, len);
                double lateral = img[1] - lis[1];
                if (mirrored) lateral = -lateral;
                const double sgn = lateral >= 0 ? 1.0 : -1.0;
                addScaled(mid, h, gain);
                addScaled(side, h, gain * sgn * 0.8);
            }
    // Diffuse part.
    const double reflEnergy = energy(mid);
    const int from = int(0.030 * fs), to = std::min(len, int(0.100 * fs));
    Row nm(size_t(len), 0.0), ns(size_t(len), 0.0);
    for (int i = from; i < to; ++i)
    {
        const double t = double(i - from) / std::max(1, to - from);
        const double env = std::min(1.0, t * 8.0) * 0.5 * (1 + std::cos(pi * t));
        nm[size_t(i)] = rng.gauss() * env;
        ns[size_t(i)] = rng.gauss() * env;
    }
    const double en = energy(nm);
    if (en > 0)
    {
        const double g = std::sqrt(0.6 * std::max(reflEnergy, 1e-3) / en);
        addScaled(mid, nm, g);
        addScaled(side, ns, g * 0.7);
    }
}

// "early" and "earlyR": per "ds" point a blend of two of six designed anchors (two basis rows per
// anchor, mid and side, so the sets are exactly low rank), scaled so that a centred mono source's
// early sound has the early-to-direct energy of the level budget at the default width loss. The
// scale is common to both sets, which a mono source hears together. earlyPink receives the pink-noise
// power of that early sound per channel at diffusion 1.
void earlyRows(const std::vector<double>& ds, const std::vector<double>& directEnergy, double fs, int len,
               size_t specSize, LowRank& left, LowRank& right, std::vector<double>& earlyPink)
{
    const int nA = 6;
    for (LowRank* lr : {&left, &right})
    {
        lr->k = uint32_t(2 * nA);
        lr->n = uint32_t(len);
    }
    std::vector<Row> midL(nA), sideL(nA), midR(nA), sideR(nA);
    for (int a = 0; a < nA; ++a)
    {
        const double r = metres(double(a) / (nA - 1));
        earlyAt(r, fs, len, false, 1001 + uint64_t(a) * 7919, midL[size_t(a)], sideL[size_t(a)]);
        earlyAt(r, fs, len, true, 2002 + uint64_t(a) * 7919, midR[size_t(a)], sideR[size_t(a)]);
        append(left.b, midL[size_t(a)]);
        append(left.b, sideL[size_t(a)]);
        append(right.b, midR[size_t(a)]);
        append(right.b, sideR[size_t(a)]);
    }
    earlyPink.clear();
    for (size_t p = 0; p < ds.size(); ++p)
    {
        const double d = ds[p];
        const double pos = std::clamp(d, 0.0, 1.0) * (nA - 1);
        const size_t a0 = size_t(std::min(int(pos), nA - 2));
        const double t = pos - double(a0);
        // A mono source feeds both inputs: left = (mid + side) / 2 over both sets, right with the
        // side negated.
        const double s = defaultSide(d);
        Row outL(size_t(len), 0.0), outR(size_t(len), 0.0);
        for (int k = 0; k < 2; ++k)
        {
            const size_t a = a0 + size_t(k);
            const double w = k == 0 ? 1 - t : t;
            for (size_t i = 0; i < size_t(len); ++i)
            {
                const double m = midL[a][i] + midR[a][i], sd = s * (sideL[a][i] + sideR[a][i]);
                outL[i] += 0.5 * w * (m + sd);
                outR[i] += 0.5 * w * (m - sd);
            }
        }
        const double raw = 0.5 * (energy(outL) + energy(outR));
        const double g =
            raw > 0 ? std::sqrt(dbToPower(earlyToDirectDb(metres(d))) * directEnergy[p] / raw) : 0;
        earlyPink.push_back(
            g * g * 0.5 *
            (pinkPower(powerSpectrum(outL, specSize), fs) + pinkPower(powerSpectrum(outR, specSize), fs)));
        for (LowRank* lr : {&left, &right})
            for (int row = 0; row < 4; ++row)
            {
                const int comp = row & 1;
                const double wl = (row >= 2 && comp == 1) ? widthAt(d) : 1.0;
                std::vector<float> c(lr->k, 0.0f);
                c[2 * a0 + size_t(comp)] = float(g * (1 - t) * wl);
                c[2 * (a0 + 1) + size_t(comp)] = float(g * t * wl);
                lr->a.insert(lr->a.end(), c.begin(), c.end());
            }
    }
}

// ---- Pan

// Elevation cue at el radians (-pi/4 .. pi/4), in dB: a pinna-like notch moving from 6 to 10 kHz
// that deepens away from ear level, and a high shelf that brightens above and darkens below.
double elevationDb(double f, double el)
{
    const double e = std::clamp(el / (pi / 4), -1.0, 1.0);
    const double notch = 6000.0 * std::pow(10.0 / 6.0, (e + 1) / 2);
    const double x = std::log2(std::max(f, 1.0) / notch) / 0.2;
    return -12.0 * std::fabs(e) * std::exp(-0.5 * x * x) + 4.0 * e * smoothStep(f, 4000, 12000);
}

// Spherical-head pan rows. Basis: per grid point the near-ear response (elevation cue, a little
// high-frequency gain as the source turns to that side) and the far-ear response (Woodworth delay,
// head shadow of about 4 dB in the bass to 18 dB above 3 kHz at 90 degrees). Off centre both inputs
// are heard from the source's side, the opposite input fading in as the source turns; the four
// paths are scaled so that a mono source keeps the centre's pink-noise power at every point.
LowRank panRows(const std::vector<double>& panH, const std::vector<double>& panV, double fs, int len)
{
    const int H = int(panH.size()), V = int(panV.size());
    LowRank lr;
    lr.n = uint32_t(std::max(1, len * 3 / 4));
    const int n = int(lr.n);
    lr.k = uint32_t(2 * H * V);
    const double headRadius = 0.0875;
    const size_t specSize = fftSize(std::max<size_t>(size_t(n), 8192));
    std::vector<double> k(size_t(H * V)), cross(size_t(H * V));
    for (int i = 0; i < H; ++i)
        for (int j = 0; j < V; ++j)
        {
            const double az = std::clamp(0.5 - panH[size_t(i)], 0.0, 0.5) * pi; // 0 centre, pi/2 side
            const double el = (panV[size_t(j)] - 0.5) * 0.5 * pi;
            const double lateral = std::asin(std::sin(az) * std::cos(el)), sl = std::sin(lateral);
            const double itd = headRadius / speedOfSound * (lateral + sl) * fs;
            const Row near = designResponse(
                [&](double f) { return elevationDb(f, el) + 3.0 * sl * smoothStep(f, 1000, 4000); }, fs, n);
            const Row far = designResponse(
                [&](double f) { return elevationDb(f, el) - sl * (4.0 + 14.0 * smoothStep(f, 500, 3000)); },
                fs, n, itd);
            append(lr.b, near);
            append(lr.b, far);
            // A mono source hears near x (1 + c) on the source's side and far x (1 + c) on the other.
            const size_t g = size_t(i * V + j);
            cross[g] = std::clamp((0.5 - panH[size_t(i)]) / 0.5, 0.0, 1.0);
            const double power =
                (1 + cross[g]) * (1 + cross[g]) *
                (pinkPower(powerSpectrum(near, specSize), fs) + pinkPower(powerSpectrum(far, specSize), fs));
            k[g] = power > 0 ? std::sqrt(2.0 / power) : 0.0;
        }
    for (size_t g = 0; g < size_t(H * V); ++g)
    {
        const size_t nearRow = 2 * g, farRow = 2 * g + 1;
        // Left to left, left to right, right to left, right to right.
        const size_t basis[4] = {nearRow, farRow, nearRow, farRow};
        const double weight[4] = {k[g], k[g] * cross[g], k[g] * cross[g], k[g]};
        for (int r = 0; r < 4; ++r)
        {
            std::vector<float> c(lr.k, 0.0f);
            c[basis[r]] = float(weight[r]);
            lr.a.insert(lr.a.end(), c.begin(), c.end());
        }
    }
    return lr;
}

// ---- Zone

// Zone rows: the front/rear axis. Behind the listener (the first row) the head shadows the treble,
// a minimum-phase shelf of about -8 dB from 3-4 kHz up, and close walls answer with reflections from
// 2 to 13 ms; beside (the centre row) a unit impulse; in front (the last row) no treble loss, a slight
// presence around 2-5 kHz and a ground reflection at 2.4 ms. The rows between fade each feature in
// with the distance from the centre. Each wall reflection is a short low-pass minus its own 1.3 ms
// average, so it carries no bass, and the ground reflection leaves out the low mids; each row is then
// set to the pink-noise power of the centre row, so the zone changes the character, not the loudness. The
// rows end where their last reflection does (within 15 ms behind, within 4 ms in front, where the default
// zone lies), so the convolver skips the rest.
std::vector<float> zoneRows(int points, double fs, int len)
{
    std::vector<float> zone;
    const int centre = points / 2;
    const size_t specSize = fftSize(std::max<size_t>(size_t(len), 8192));
    const int span = std::max(1, int(std::lround(0.00133 * fs)));
    const int shapeLen = std::min(len, std::max(16, int(std::lround(0.0025 * fs))));
    auto reflection = [&](double at, double top)
    {
        Row band = onePole(onePoleCoef(top, fs), std::max(1, span / 2));
        scale(band, 1.0 / sum(band));
        band.resize(size_t(span), 0.0);
        for (auto& v : band)
            v -= 1.0 / span;
        return convolve(impulse(len, at * fs), band, len);
    };
    // The direct sound's colour, as a short minimum-phase response.
    auto coloured = [&](const std::function<double(double)>& magnitudeDb)
    {
        Row h = designResponse(magnitudeDb, fs, shapeLen);
        h.resize(size_t(len), 0.0);
        return h;
    };
    for (int i = 0; i < points; ++i)
    {
        Row row = impulse(len);
        if (i < centre)
        {
            const double q = double(centre - i) / centre;
            row = coloured([&](double f) { return -8.0 * q * smoothStep(f, 2000, 5000); });
            const double ms[] = {2.0, 3.4, 4.9, 7.1, 9.6, 12.9};
            for (int k = 0; k < 6; ++k)
                addScaled(row, reflection(ms[k] * 0.001, 4000.0), 0.6 * q * std::pow(0.8, k));
        }
        else if (i > centre)
        {
            const double q = double(i - centre) / (points - 1 - centre);
            row = coloured(
                [&](double f)
                {
                    const double x = std::log2(std::max(f, 1.0) / 3200.0) / 0.6;
                    return 5.0 * q * std::exp(-0.5 * x * x);
                });
            // Kept off the low mids, where its comb would boom and hollow the sound.
            const Row ground = designResponse(
                [](double f)
                { return -40.0 * (1 - smoothStep(f, 300, 1500)) - 3.0 * smoothStep(f, 6000, 16000); },
                fs, std::min(len, int(std::lround(0.004 * fs))), 0.0024 * fs);
            addScaled(row, ground, 0.4 * q);
        }
        if (i != centre)
        {
            const double p = pinkPower(powerSpectrum(row, specSize), fs);
            if (p > 0) scale(row, 1.0 / std::sqrt(p));
        }
        append(zone, row);
    }
    return zone;
}

// ---- Late part

// Crossover frequencies of the late bands: 250 Hz, 1 kHz, 4 kHz for four bands.
std::vector<double> crossovers(int mCount)
{
    std::vector<double> f;
    if (mCount == 2) f.push_back(1000.0);
    for (int k = 0; mCount > 2 && k < mCount - 1; ++k)
        f.push_back(250.0 * std::pow(16.0, double(k) / (mCount - 2)));
    return f;
}

double bandRt60(int m, int mCount)
{
    return mCount > 1 ? 2.8 - 1.8 * double(m) / (mCount - 1) : 2.0;
}

// The band-limiting filters of late tail m: two high-pass and two low-pass sections at its edges.
struct BandFilters
{
    Biquad hp, lp;
    bool hasLow = false, hasHigh = false;
    BandFilters(int m, const std::vector<double>& f, double fs)
    {
        hasLow = m > 0 && !f.empty();
        hasHigh = m < int(f.size());
        if (hasLow) hp = Biquad::make(1, f[size_t(m - 1)], 0.7071, fs);
        if (hasHigh) lp = Biquad::make(0, f[size_t(m)], 0.7071, fs);
    }
    double powerAt(double freq, double fs) const
    {
        double p = 1;
        if (hasLow) p *= std::pow(hp.powerAt(freq, fs), 2);
        if (hasHigh) p *= std::pow(lp.powerAt(freq, fs), 2);
        return p;
    }
};

// Linear-phase windowed-sinc low-pass centred on tap c, unit DC gain.
Row sincLowPass(double fc, double fs, int len, int c)
{
    Row h(size_t(len), 0.0);
    const double w = 2.0 * fc / fs;
    for (int i = 0; i <= 2 * c && i < len; ++i)
    {
        const double x = i - c;
        const double s = x == 0 ? w : std::sin(pi * w * x) / (pi * x);
        const double win = c > 0 ? 0.5 - 0.5 * std::cos(pi * i / c) : 1.0;
        h[size_t(i)] = s * win;
    }
    const double sm = sum(h);
    if (sm != 0) scale(h, 1.0 / sm);
    return h;
}

// Late tails: band-limited Gaussian noise under an exponential decay, silent for the first 50 ms
// (and at least the first 2048 taps), a short raised-cosine fade-in, unit energy per row.
std::vector<float> kRows(int mCount, double fs, int len, uint64_t seed)
{
    const std::vector<double> f = crossovers(mCount);
    std::vector<float> out;
    out.reserve(size_t(2 * mCount) * size_t(len));
    const int start = std::min(len, std::max(2048, int(std::lround(0.05 * fs))));
    const int fade = std::max(1, int(0.01 * fs));
    for (int m = 0; m < mCount; ++m)
    {
        const double decay = std::exp(-6.907755278982137 / (bandRt60(m, mCount) * fs));
        const BandFilters bands(m, f, fs);
        for (int c = 0; c < 2; ++c)
        {
            Rng rng(seed + uint64_t(m) * 1000003 + uint64_t(c) * 7);
            Biquad hp1 = bands.hp, hp2 = bands.hp, lp1 = bands.lp, lp2 = bands.lp;
            Row row(size_t(len), 0.0);
            double env = 1.0;
            for (int i = 0; i < len; ++i)
            {
                double x = rng.gauss();
                if (bands.hasLow) x = hp2.run(hp1.run(x));
                if (bands.hasHigh) x = lp2.run(lp1.run(x));
                if (i >= start)
                {
                    const double fin = i - start < fade ? 0.5 - 0.5 * std::cos(pi * (i - start) / fade) : 1.0;
                    row[size_t(i)] = x * env * fin;
                    env *= decay;
                }
            }
            const double e = energy(row);
            if (e > 0) scale(row, 1.0 / std::sqrt(e));
            append(out, row);
        }
    }
    return out;
}

// Late head filters: four complementary linear-phase bands (crossovers near 250 Hz, 1 kHz, 4 kHz),
// weighted so that the late sound's energy per band follows the band's reverberation time, then
// scaled at each "late_d" point so that a centred mono source at the default width loss hears the
// late-to-direct ratio of the level budget (at diffusion 1). Rank mCount. lateShape receives the
// band-weighted |M K|^2 that one unit of the scale gives, for the loudness budget.
LowRank mRows(const std::vector<double>& lateD, int mCount, double fs, int len, size_t specSize,
              const std::vector<std::vector<double>>& directAtLateD, std::vector<double>& gains,
              std::vector<double>& lateShape)
{
    LowRank lr;
    lr.k = uint32_t(mCount);
    lr.n = uint32_t(len);
    const std::vector<double> f = crossovers(mCount);
    const int c = (len - 1) / 2;
    std::vector<double> weight2(static_cast<size_t>(mCount));
    double weightSum = 0;
    for (int m = 0; m < mCount; ++m)
    {
        const double lo = m == 0 ? 0.0 : f[size_t(m - 1)], hi = m < int(f.size()) ? f[size_t(m)] : fs / 2;
        weight2[size_t(m)] = bandRt60(m, mCount) * std::max(hi - lo, 1.0);
        weightSum += weight2[size_t(m)];
    }
    lateShape.assign(specSize / 2 + 1, 0.0);
    Row prev(size_t(len), 0.0);
    for (int m = 0; m < mCount; ++m)
    {
        Row cur = m < int(f.size()) ? sincLowPass(f[size_t(m)], fs, len, c) : impulse(len, c);
        Row band = cur;
        addScaled(band, prev, -1.0);
        prev = cur;
        scale(band, std::sqrt(weight2[size_t(m)] / weightSum));
        append(lr.b, band);
        // Expected |K|^2 of the tail: the shape of its band filters at unit energy.
        const BandFilters bands(m, f, fs);
        std::vector<double> tail(specSize / 2 + 1);
        for (size_t k = 0; k < tail.size(); ++k)
            tail[k] = bands.powerAt(double(k) * fs / double(specSize), fs);
        const double e = whitePower(tail);
        const std::vector<double> mp = powerSpectrum(band, specSize);
        for (size_t k = 0; k < tail.size(); ++k)
            lateShape[k] += e > 0 ? mp[k] * tail[k] / e : 0.0;
    }
    gains.clear();
    for (size_t e = 0; e < lateD.size(); ++e)
    {
        // Late power per channel: (mid^2 + side^2) / 2 of the direct rows times the shape; direct
        // power per channel: mid^2.
        const std::vector<double>& direct = directAtLateD[e];
        const double s = defaultSide(lateD[e]);
        std::vector<double> late(direct.size());
        for (size_t k = 0; k < late.size(); ++k)
            late[k] = 0.5 * (1 + s * s) * direct[k] * lateShape[k];
        const double unit = whitePower(late) / whitePower(direct);
        gains.push_back(unit > 0 ? std::sqrt(dbToPower(lateToDirectDb(metres(lateD[e]))) / unit) : 0.0);
        for (int m = 0; m < mCount; ++m)
            for (int cc = 0; cc < 2; ++cc)
            {
                std::vector<float> co(lr.k, 0.0f);
                co[size_t(m)] = float(gains.back());
                lr.a.insert(lr.a.end(), co.begin(), co.end());
            }
    }
    return lr;
}

void addRows(DataFileWriter& w, int version, const std::string& name, const std::vector<uint32_t>& dims,
             const LowRank& lr)
{
    if (version >= 2)
        w.addR(name, dims, lr.a, lr.b, lr.k, lr.n);
    else
        w.addF(name, dims, DataFileWriter::lowRankRows(lr.a, lr.b, lr.k, lr.n, dims.back()));
}

} // namespace

ModelShape ModelShape::full()
{
    return ModelShape{};
}

ModelShape ModelShape::tiny()
{
    ModelShape s;
    s.dryLen = 64;
    s.earlyLen = 600;
    s.prxLen = 64;
    s.panLen = 32;
    s.zoneLen = 128;
    s.mCount = 2;
    s.mLen = 32;
    s.kLen = 6000;
    return s;
}

DataFileWriter syntheticModelWriter(double fs, const ModelShape& shape, int version)
{
    DataFileWriter w(version, uint32_t(std::lround(fs)));
    const int nDs = std::max(2, shape.nDs);
    const int dryLen = scaledLen(shape.dryLen, fs), earlyLen = scaledLen(shape.earlyLen, fs),
              prxLen = scaledLen(shape.prxLen, fs), panLen = scaledLen(shape.panLen, fs),
              zoneLen = scaledLen(shape.zoneLen, fs), mLen = scaledLen(shape.mLen, fs),
              kLen = scaledLen(shape.kLen, fs);
    const int mCount = std::max(1, shape.mCount);
    // One frequency grid for every budget below, fine enough for the longest rows it measures.
    const size_t specSize = fftSize(std::max<size_t>({16384, size_t(earlyLen), size_t(dryLen + mLen)}));

    const std::vector<double> ds = grid(nDs);
    const std::vector<double> prxD = {0, 1.0 / 30, 2.0 / 30, 3.0 / 30, 2.0 / 15};
    const std::vector<double> prxP = grid(5);
    std::vector<double> lateD;
    for (int i = 0; i < 7; ++i)
        lateD.push_back((2.0 * i + 1) / 15);
    lateD.push_back(1.0);
    const std::vector<double> panH = {0, 0.1, 0.2, 0.3, 0.4, 0.5};
    const std::vector<double> panV = grid(5);
    const std::vector<double> zoneZ = grid(9);
    const std::vector<double> gateD = {0.5, 0.55, 0.6, 0.7, 0.8, 0.9, 1.0};
    std::vector<double> gateDb;
    // A log curve from the gate's continuation at 0.5 (about -50 dB) up to -6 dB at 1.
    const double at05 = 80.0 * std::log10(0.1) + 30.13;
    for (double d : gateD)
        gateDb.push_back(at05 + (-6.0 - at05) * std::log10((d - 0.4) / 0.1) / std::log10(6.0));

    // Direct rows: air absorption and the natural fall-off; side equals mid without width loss,
    // w(d) x mid with full loss.
    std::vector<float> dry;
    std::vector<double> directEnergy, directPink;
    std::vector<std::vector<double>> directSpectrum;
    for (double d : ds)
    {
        const Row mid = directAt(metres(d), 0, fs, dryLen);
        Row narrow = mid;
        scale(narrow, widthAt(d));
        append(dry, mid);
        append(dry, mid);
        append(dry, mid);
        append(dry, narrow);
        directSpectrum.push_back(powerSpectrum(mid, specSize));
        directEnergy.push_back(energy(mid));
        directPink.push_back(pinkPower(directSpectrum.back(), fs));
    }

    LowRank early, earlyR;
    std::vector<double> earlyPink;
    earlyRows(ds, directEnergy, fs, earlyLen, specSize, early, earlyR, earlyPink);

    std::vector<std::vector<double>> directAtLateD;
    for (double d : lateD)
        directAtLateD.push_back(powerSpectrum(directAt(metres(d), 0, fs, dryLen), specSize));
    std::vector<double> lateGains, lateShape;
    const LowRank m = mRows(lateD, mCount, fs, mLen, specSize, directAtLateD, lateGains, lateShape);

    // g0 cancels the fall-off: the whole response's pink-noise loudness at the default diffusion
    // (direct, early and late of a centred mono source) held at that of the first point.
    std::vector<double> g0, tau;
    double first = 0;
    for (size_t i = 0; i < ds.size(); ++i)
    {
        double lateGain = 0;
        if (ds[i] >= lateD.front())
        {
            // Interpolated as the engine does.
            const psy::GridSegment g = psy::gridSegment(lateD.data(), int(lateD.size()), ds[i]);
            const size_t q = size_t(g.i);
            lateGain = (1 - g.t) * lateGains[q] + g.t * lateGains[q + 1];
        }
        const double s = defaultSide(ds[i]);
        std::vector<double> late(lateShape.size());
        for (size_t k = 0; k < late.size(); ++k)
            late[k] = 0.5 * (1 + s * s) * directSpectrum[i][k] * lateShape[k] * lateGain * lateGain;
        const double loudness =
            directPink[i] + defaultDiffusion * defaultDiffusion * (earlyPink[i] + pinkPower(late, fs));
        if (i == 0) first = loudness;
        g0.push_back(loudness > 0 ? std::sqrt(first / loudness) : 1.0);
        tau.push_back(0.02 * ds[i] * ds[i] * fs);
    }

    auto table = [&](const char* name, const std::vector<double>& t)
    { w.addD(name, {uint32_t(t.size())}, t); };
    table("ds", ds);
    table("g0", g0);
    table("tau", tau);
    table("prx_d", prxD);
    table("prx_p", prxP);
    table("late_d", lateD);
    table("pan_h", panH);
    table("pan_v", panV);
    table("zone_z", zoneZ);
    table("gate_d", gateD);
    table("gate_db", gateDb);

    const uint32_t nd = uint32_t(nDs);
    w.addF("dry", {nd, 2, 2, uint32_t(dryLen)}, dry);
    addRows(w, version, "early", {nd, 2, 2, uint32_t(earlyLen)}, early);
    addRows(w, version, "earlyR", {nd, 2, 2, uint32_t(earlyLen)}, earlyR);

    // Proximity rows: the direct sound plus a low shelf of up to +12 dB, growing with the proximity
    // amount and fading to nothing at the proximity threshold, where the "dry" rows take over.
    std::vector<float> prx;
    for (double d : prxD)
        for (double p : prxP)
        {
            const Row row = directAt(metres(d), 12.0 * p * std::max(0.0, 1.0 - d / (2.0 / 15.0)), fs, prxLen);
            append(prx, row);
            append(prx, row);
        }
    w.addF("prx", {5, 5, 2, uint32_t(prxLen)}, prx);

    addRows(w, version, "pan", {6, 5, 4, uint32_t(panLen)}, panRows(panH, panV, fs, panLen));
    w.addF("zone", {uint32_t(zoneZ.size()), uint32_t(zoneLen)}, zoneRows(int(zoneZ.size()), fs, zoneLen));

    const std::vector<uint32_t> mDims = {uint32_t(lateD.size()), uint32_t(mCount), 2, uint32_t(mLen)};
    addRows(w, version, "M", mDims, m);
    addRows(w, version, "MR", mDims, m);

    const std::vector<uint32_t> kDims = {uint32_t(mCount), 2, uint32_t(kLen)};
    const std::vector<float> k = kRows(mCount, fs, kLen, 31337);
    const std::vector<float> kr = kRows(mCount, fs, kLen, 47701);
    if (version >= 2)
    {
        w.addZ("K", kDims, k, 5);
        w.addZ("KR", kDims, kr, 5);
    }
    else
    {
        w.addF("K", kDims, k);
        w.addF("KR", kDims, kr);
    }
    return w;
}

bool writeSyntheticModel(const std::string& path, double fileRate, const ModelShape& shape, int version,
                         std::string& error)
{
    if (!(fileRate >= 1000.0 && fileRate <= 1e6))
    {
        error = "bad file rate";
        return false;
    }
    return syntheticModelWriter(fileRate, shape, version).write(path, error);
}

} // namespace kestralune::modelgen

#include "SyntheticModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kestralune::modelgen
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double speedOfSound = 343.0;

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

// Normalised distance to metres: 0.5 m to 500 m.
double metres(double d)
{
    return 0.5 * std::pow(1000.0, d);
}

using Row = std::vector<double>;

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
    // Linear fractional placement: enough for the few sub-sample delays the model needs.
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
    // Audio-EQ-cookbook forms.
    static Biquad make(int kind, double f, double q, double fs)
    {
        const double w = 2.0 * pi * std::min(f, 0.49 * fs) / fs, cw = std::cos(w),
                     al = std::sin(w) / (2.0 * q);
        double b0, b1, b2;
        if (kind == 0) // low-pass
        {
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        }
        else if (kind == 1) // high-pass
        {
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        }
        else // band-pass, 0 dB peak
        {
            b0 = al, b1 = 0, b2 = -al;
        }
        const double a0 = 1 + al;
        Biquad b;
        b.b0 = b0 / a0, b.b1 = b1 / a0, b.b2 = b2 / a0, b.a1 = -2 * cw / a0, b.a2 = (1 - al) / a0;
        return b;
    }
};

Row filter(Row x, Biquad bq)
{
    for (auto& v : x)
        v = bq.run(v);
    return x;
}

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

// Air absorption as a minimum-phase one-pole low-pass: about 0.1 dB per metre at 10 kHz, unit DC gain.
Row airFilter(double r, double fs, int len)
{
    const double lossDb = 0.1 * r;
    const double w = 2.0 * pi * std::min(10000.0, 0.45 * fs) / fs;
    double lo = 0, hi = 0.99999;
    for (int it = 0; it < 60; ++it)
    {
        const double a = 0.5 * (lo + hi);
        const double mag2 = (1 - a) * (1 - a) / (1 - 2 * a * std::cos(w) + a * a);
        if (-10.0 * std::log10(mag2) < lossDb)
            lo = a;
        else
            hi = a;
    }
    Row h = onePole(lo, len);
    const double s = sum(h);
    if (s != 0) scale(h, 1.0 / s);
    return h;
}

// Width of the side signal with full width loss: 1 near the listener, about 0.05 far away.
double widthAt(double d)
{
    return 0.05 + 0.95 * (1 - d) * (1 - d);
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

// Early reflections at distance r: image sources of a 20 x 15 x 8 m room up to second order, each
// damped per bounce, then diffuse noise from 30 ms fading out by 100 ms. Side carries each
// reflection's lateral sign (mirrored for the right input).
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
    // Early-to-direct energy: about -12 dB at 1 m rising to +3 dB at 500 m.
    const double targetDb = -12.0 + 15.0 * std::log10(r) / std::log10(500.0);
    const double e = energy(mid);
    if (e > 0)
    {
        const double g = std::sqrt(std::pow(10.0, targetDb / 10.0) / e);
        scale(mid, g);
        scale(side, g);
    }
}

// "early" or "earlyR": rows interpolated linearly in distance between six designed anchors, so the
// set is exactly low rank (two basis rows per anchor: mid and side).
LowRank earlyRows(const std::vector<double>& ds, double fs, int len, bool mirrored, uint64_t seed)
{
    const int nA = 6;
    LowRank lr;
    lr.k = uint32_t(2 * nA);
    lr.n = uint32_t(len);
    for (int a = 0; a < nA; ++a)
    {
        Row mid, side;
        earlyAt(metres(double(a) / (nA - 1)), fs, len, mirrored, seed + uint64_t(a) * 7919, mid, side);
        append(lr.b, mid);
        append(lr.b, side);
    }
    for (double d : ds)
    {
        const double pos = std::clamp(d, 0.0, 1.0) * (nA - 1);
        const int a0 = std::min(int(pos), nA - 2);
        const double t = pos - a0;
        for (int row = 0; row < 4; ++row)
        {
            const int comp = row & 1;
            const double wl = (row >= 2 && comp == 1) ? widthAt(d) : 1.0;
            std::vector<float> c(lr.k, 0.0f);
            c[size_t(2 * a0 + comp)] = float((1 - t) * wl);
            c[size_t(2 * (a0 + 1) + comp)] = float(t * wl);
            lr.a.insert(lr.a.end(), c.begin(), c.end());
        }
    }
    return lr;
}

// Spherical-head pan rows: basis E_j (near ear at elevation j) and S_ij (far ear: Woodworth delay
// and head shadow at azimuth i, elevation j).
LowRank panRows(const std::vector<double>& panH, const std::vector<double>& panV, double fs, int len)
{
    const int H = int(panH.size()), V = int(panV.size());
    LowRank lr;
    lr.n = uint32_t(std::max(1, len * 3 / 4));
    const int n = int(lr.n);
    lr.k = uint32_t(V + H * V);
    const double headRadius = 0.0875;
    std::vector<Row> nearEar(static_cast<size_t>(V));
    for (int j = 0; j < V; ++j)
    {
        const double v = panV[size_t(j)];
        const Row d = impulse(n);
        // Pinna-like notch moving from 6 to 10 kHz with elevation, and a small high shelf.
        Row notch = filter(d, Biquad::make(2, 6000.0 + 4000.0 * v, 3.0, fs));
        Row hp = d;
        addScaled(hp, onePole(onePoleCoef(4000.0, fs), n), -1.0);
        Row e = d;
        addScaled(e, notch, -0.6);
        addScaled(e, hp, 0.3 * (v - 0.5));
        nearEar[size_t(j)] = e;
        append(lr.b, e);
    }
    for (int i = 0; i < H; ++i)
    {
        const double az = std::fabs(panH[size_t(i)] - 0.5) * pi; // 0 at the centre
        for (int j = 0; j < V; ++j)
        {
            const double el = (panV[size_t(j)] - 0.5) * 0.5 * pi;
            const double itd = headRadius / speedOfSound * (az + std::sin(az)) * std::cos(el);
            const double shadow = 0.8 * std::sin(az) * std::cos(el);
            Row far = convolve(nearEar[size_t(j)], impulse(n, itd * fs), n);
            Row lp = convolve(far, onePole(onePoleCoef(1500.0, fs), n), n);
            scale(far, 1 - shadow);
            addScaled(far, lp, shadow);
            append(lr.b, far);
        }
    }
    for (int i = 0; i < H; ++i)
    {
        const double p = std::clamp((0.5 - panH[size_t(i)]) / 0.5, 0.0, 1.0);
        for (int j = 0; j < V; ++j)
        {
            const size_t e = size_t(j), s = size_t(V + i * V + j);
            for (int r = 0; r < 4; ++r)
            {
                std::vector<float> c(lr.k, 0.0f);
                if (r == 0)
                    c[e] = 1.0f;
                else if (r == 1)
                    c[s] = float(p);
                else if (r == 2)
                    c[e] = float(p);
                else
                {
                    c[e] = float(1 - p);
                    c[s] = float(p);
                }
                lr.a.insert(lr.a.end(), c.begin(), c.end());
            }
        }
    }
    return lr;
}

// Crossover frequencies of the late bands: 250 Hz, 1 kHz, 4 kHz for four bands.
std::vector<double> crossovers(int mCount)
{
    std::vector<double> f;
    if (mCount == 2) f.push_back(1000.0);
    for (int k = 0; mCount > 2 && k < mCount - 1; ++k)
        f.push_back(250.0 * std::pow(16.0, double(k) / (mCount - 2)));
    return f;
}

// Linear-phase windowed-sinc low-pass of len taps centred on (len - 1) / 2, unit DC gain.
Row sincLowPass(double fc, double fs, int len)
{
    Row h(size_t(len), 0.0);
    const double c = (len - 1) / 2.0, w = 2.0 * fc / fs;
    for (int i = 0; i < len; ++i)
    {
        const double x = i - c;
        const double s = x == 0 ? w : std::sin(pi * w * x) / (pi * x);
        const double win = len > 1 ? 0.5 - 0.5 * std::cos(2 * pi * i / (len - 1)) : 1.0;
        h[size_t(i)] = s * win;
    }
    const double sm = sum(h);
    if (sm != 0) scale(h, 1.0 / sm);
    return h;
}

// Late head filters: complementary band-pass filters scaled by the late-to-direct ratio of each
// "late_d" point (about r / 3 m, at most +20 dB). Rank mCount.
LowRank mRows(const std::vector<double>& lateD, int mCount, double fs, int len)
{
    LowRank lr;
    lr.k = uint32_t(mCount);
    lr.n = uint32_t(len);
    const std::vector<double> f = crossovers(mCount);
    Row prev(size_t(len), 0.0);
    for (int m = 0; m < mCount; ++m)
    {
        Row cur = m < int(f.size()) ? sincLowPass(f[size_t(m)], fs, len) : impulse(len, (len - 1) / 2.0);
        Row band = cur;
        addScaled(band, prev, -1.0);
        append(lr.b, band);
        prev = cur;
    }
    for (double d : lateD)
    {
        const double g = std::min(metres(d) / 3.0, 10.0);
        for (int m = 0; m < mCount; ++m)
            for (int c = 0; c < 2; ++c)
            {
                std::vector<float> co(lr.k, 0.0f);
                co[size_t(m)] = float(g);
                lr.a.insert(lr.a.end(), co.begin(), co.end());
            }
    }
    return lr;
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
        const double rt60 = mCount > 1 ? 2.8 - 1.8 * double(m) / (mCount - 1) : 2.0;
        const double decay = std::exp(-6.907755278982137 / (rt60 * fs));
        for (int c = 0; c < 2; ++c)
        {
            Rng rng(seed + uint64_t(m) * 1000003 + uint64_t(c) * 7);
            Biquad hp1, hp2, lp1, lp2;
            const bool hasLow = m > 0 && !f.empty(), hasHigh = m < int(f.size());
            if (hasLow) hp1 = hp2 = Biquad::make(1, f[size_t(m - 1)], 0.7071, fs);
            if (hasHigh) lp1 = lp2 = Biquad::make(0, f[size_t(m)], 0.7071, fs);
            Row row(size_t(len), 0.0);
            double env = 1.0;
            for (int i = 0; i < len; ++i)
            {
                double x = rng.gauss();
                if (hasLow) x = hp2.run(hp1.run(x));
                if (hasHigh) x = lp2.run(lp1.run(x));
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

    const std::vector<double> ds = grid(nDs);
    std::vector<double> g0, tau;
    for (double d : ds)
    {
        g0.push_back(std::pow(0.5 / metres(d), 0.7));
        tau.push_back(0.02 * d * d * fs);
    }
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
    // Direct rows: air absorption; side equals mid without width loss, w(d) x mid with full loss.
    std::vector<float> dry;
    for (double d : ds)
    {
        const Row mid = airFilter(metres(d), fs, dryLen);
        Row narrow = mid;
        scale(narrow, widthAt(d));
        append(dry, mid);
        append(dry, mid);
        append(dry, mid);
        append(dry, narrow);
    }
    w.addF("dry", {nd, 2, 2, uint32_t(dryLen)}, dry);

    addRows(w, version, "early", {nd, 2, 2, uint32_t(earlyLen)}, earlyRows(ds, fs, earlyLen, false, 1001));
    addRows(w, version, "earlyR", {nd, 2, 2, uint32_t(earlyLen)}, earlyRows(ds, fs, earlyLen, true, 2002));

    // Proximity rows: the direct response plus a low shelf below about 200 Hz, up to +12 dB, fading to
    // nothing at the proximity threshold.
    std::vector<float> prx;
    for (double d : prxD)
        for (double p : prxP)
        {
            const double gainDb = 12.0 * p * std::max(0.0, 1.0 - d / (2.0 / 15.0));
            Row shelf = impulse(prxLen);
            addScaled(shelf, onePole(onePoleCoef(200.0, fs), prxLen), std::pow(10.0, gainDb / 20.0) - 1.0);
            const Row row = convolve(airFilter(metres(d), fs, prxLen), shelf, prxLen);
            append(prx, row);
            append(prx, row);
        }
    w.addF("prx", {5, 5, 2, uint32_t(prxLen)}, prx);

    addRows(w, version, "pan", {6, 5, 4, uint32_t(panLen)}, panRows(panH, panV, fs, panLen));

    // Zone rows: a small enclosed room, neutral at the centre, open air with a ground reflection and
    // a high-frequency air shelf; DC gain 1 throughout.
    std::vector<float> zone;
    const int centre = int(zoneZ.size()) / 2;
    for (int i = 0; i < int(zoneZ.size()); ++i)
    {
        Row row = impulse(zoneLen);
        if (i < centre)
        {
            const double q = double(centre - i) / centre;
            const double ms[] = {2.0, 3.7, 5.3, 7.9, 10.6, 14.8};
            const Row damp = onePole(onePoleCoef(5000.0, fs), std::min(zoneLen, 48));
            for (int k = 0; k < 6; ++k)
                addScaled(row, convolve(impulse(zoneLen, ms[k] * 0.001 * fs), damp, zoneLen),
                          0.45 * q * std::pow(0.8, k));
        }
        else if (i > centre)
        {
            const double q = double(i - centre) / (int(zoneZ.size()) - 1 - centre);
            addScaled(row, impulse(zoneLen, 0.0045 * fs), 0.35 * q);
            Row hp = impulse(zoneLen);
            addScaled(hp, onePole(onePoleCoef(6000.0, fs), zoneLen), -1.0);
            addScaled(row, hp, -0.35 * q);
        }
        const double s = sum(row);
        if (s != 0) scale(row, 1.0 / s);
        append(zone, row);
    }
    w.addF("zone", {uint32_t(zoneZ.size()), uint32_t(zoneLen)}, zone);

    const std::vector<uint32_t> mDims = {uint32_t(lateD.size()), uint32_t(mCount), 2, uint32_t(mLen)};
    const LowRank m = mRows(lateD, mCount, fs, mLen);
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

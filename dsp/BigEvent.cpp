#include "BigEvent.h"

#include <algorithm>
#include <cmath>

namespace psy
{

namespace
{

constexpr double pi = 3.14159265358979323846;
constexpr int lineMask = Engine::Bfe::lineLen - 1;

// The level law's knee: below it the level rises by 80 dB per decade of (d - 0.4).
constexpr double kneeD = 0.4666666666666667;
constexpr double kneeDb = -63.95730072445451;

// Longest tap delay: the oldest sample in a line. Up to it the four-point interpolation reads
// what the line holds; beyond it the cubic weights grow without bound.
constexpr double maxDelay = Engine::Bfe::lineLen - 1;

double runChain(Engine::Bfe::Chain& chain, double x)
{
    for (auto& q : chain)
    {
        const double y = q.b0 * x + q.s1;
        q.s1 = q.b1 * x - q.a1 * y + q.s2;
        q.s2 = q.b2 * x - q.a2 * y;
        x = y;
    }
    return x;
}

// A non-finite offset counts as no offset; the result stays inside the line.
double tapDelay(double base, double offset)
{
    const double d = base + (std::isfinite(offset) ? offset : 0.0);
    if (!(d > 0.0)) return 0.0;
    return std::min(d, maxDelay);
}

// Four-point Lagrange read, delay samples back from index w (the sample just written).
double readTap(const std::vector<double>& line, int w, double delay)
{
    const int k = std::clamp(static_cast<int>(std::floor(delay)), 1, Engine::Bfe::lineLen - 3);
    const double f = delay - k;
    auto h = [&](int m) { return line[static_cast<size_t>((w - m) & lineMask)]; };
    return -f * (f - 1) * (f - 2) / 6 * h(k - 1) + (f + 1) * (f - 1) * (f - 2) / 2 * h(k) -
           (f + 1) * f * (f - 2) / 2 * h(k + 1) + (f + 1) * f * (f - 1) / 6 * h(k + 2);
}

// Linear interpolation in table y over the ascending grid x, held at both ends.
double interpolate(const std::vector<double>& x, const std::vector<double>& y, double v)
{
    const size_t n = std::min(x.size(), y.size());
    if (n == 0) return 0.0;
    if (n == 1 || v <= x[0]) return y[0];
    if (v >= x[n - 1]) return y[n - 1];
    const size_t above = static_cast<size_t>(
        std::find_if(x.begin(), x.begin() + static_cast<long>(n), [v](double g) { return g > v; }) -
        x.begin());
    const size_t j = std::min(above == 0 ? 0 : above - 1, n - 2);
    const double t = std::clamp((v - x[j]) / (x[j + 1] - x[j]), 0.0, 1.0);
    return (1 - t) * y[j] + t * y[j + 1];
}

} // namespace

Engine::Bfe::Bfe(double sampleRate) : rate(sampleRate / 48000.0)
{
    const double fs = sampleRate;
    for (int i = 0; i < 2; ++i)
        butter(inputLpDesign, 4, 192.85000081, fs);
    butter(shapedLpDesign, 2, 173.2098799, fs);
    for (int i = 0; i < 2; ++i)
        butter(octave1LpDesign, 3, 198.76364663, fs);
    for (int i = 0; i < 2; ++i)
        butter(octave2LpDesign, 3, 100.46062457, fs);
    line1.assign(lineLen, 0.0);
    line2.assign(lineLen, 0.0);
    line3.assign(lineLen, 0.0);
    reset();
}

void Engine::Bfe::butter(Chain& chain, int order, double fc, double fs)
{
    const double fcc = std::min(fc, 0.45 * fs);
    const double K = std::tan(pi * fcc / fs);
    const bool odd = (order % 2) != 0;
    if (odd)
    {
        Bq q;
        q.b0 = q.b1 = K / (1 + K);
        q.a1 = (K - 1) / (K + 1);
        chain.push_back(q);
    }
    for (int i = 0; i < order / 2; ++i)
    {
        const double c = std::cos(pi * (2 * i + 1 + (odd ? 1 : 0)) / (2.0 * order));
        const double norm = 1 / (1 + 2 * c * K + K * K);
        Bq q;
        q.b0 = K * K * norm;
        q.b1 = 2 * q.b0;
        q.b2 = K * K * norm;
        q.a1 = 2 * (K * K - 1) * norm;
        q.a2 = (1 - 2 * c * K + K * K) * norm;
        chain.push_back(q);
    }
}

void Engine::Bfe::reset()
{
    // Same sizes as the designs, so these copies reuse the working chains' storage.
    inputLp = inputLpDesign;
    shapedLp = shapedLpDesign;
    octave1Lp = octave1LpDesign;
    octave2Lp = octave2LpDesign;
    sign = div1 = div2 = 1;
    negPrevSign = negPrevDiv1 = 1;
    std::fill(line1.begin(), line1.end(), 0.0);
    std::fill(line2.begin(), line2.end(), 0.0);
    std::fill(line3.begin(), line3.end(), 0.0);
    writeIdx = 0;
    prevLevel = 0;
    started = false;
}

void Engine::Bfe::process(const float* left, const float* right, float* out, int n, double delayOffset,
                          double level)
{
    constexpr double GC = 1.1053504693828429;
    constexpr double GB = 2.202926463053456;
    constexpr double GA = GB;

    const double D1 = tapDelay(rate * 21.66191991, delayOffset);
    const double D2 = tapDelay(rate * 30.67453796, delayOffset);
    const double D3 = tapDelay(rate * 136.05455344, delayOffset);
    if (!started)
    {
        prevDelay1 = D1;
        prevDelay2 = D2;
        prevDelay3 = D3;
        prevLevel = level;
        started = true;
    }

    for (int i = 0; i < n; ++i)
    {
        const double r = static_cast<double>(i + 1) / n;
        const double x = (static_cast<double>(left[i]) + static_cast<double>(right[i])) * 0.5;
        const double u = runChain(inputLp, x);

        const double mag =
            0.0639 * std::pow(std::tanh(std::pow(std::fabs(u / 0.0639), 1.5171)), 0.659152330103487);
        double v = 0;
        if (u > 0)
            v = mag;
        else if (u < 0)
            v = -mag;

        // Dead band: tiny values keep the last sign, so noise cannot toggle the dividers.
        if (v > 1e-8)
            sign = 1;
        else if (v < -1e-8)
            sign = -1;
        if (sign < 0 && negPrevSign <= 0) div1 = -div1;
        negPrevSign = -sign;
        if (div1 < 0 && negPrevDiv1 <= 0) div2 = -div2;
        negPrevDiv1 = -div1;

        const int w = (writeIdx + 1) & lineMask;
        const size_t wi = static_cast<size_t>(w);
        const double av = std::fabs(v);
        line1[wi] = runChain(shapedLp, v);
        line2[wi] = runChain(octave1Lp, div1 * av);
        line3[wi] = runChain(octave2Lp, div2 * av);

        const double tap1 = readTap(line1, w, prevDelay1 + r * (D1 - prevDelay1));
        const double tap2 = readTap(line2, w, prevDelay2 + r * (D2 - prevDelay2));
        const double tap3 = readTap(line3, w, prevDelay3 + r * (D3 - prevDelay3));
        const double gain = prevLevel + r * (level - prevLevel);
        out[i] = static_cast<float>(gain * (GC * tap1 + GB * tap2 + GA * tap3));
        writeIdx = w;
    }

    prevDelay1 = D1;
    prevDelay2 = D2;
    prevDelay3 = D3;
    prevLevel = level;
}

void Engine::Bfe::buildGateTable(const std::vector<double>& gate_d, const std::vector<double>& gate_db,
                                 std::vector<double>& gateD, std::vector<double>& gateDb)
{
    gateD.assign(1, kneeD);
    gateDb.assign(1, kneeDb);
    const size_t n = std::min(gate_d.size(), gate_db.size());
    for (size_t i = 0; i < n; ++i)
    {
        // Points below the knee would fight the 80 dB per decade law that covers them.
        if (gate_d[i] >= 0.47)
        {
            gateD.push_back(gate_d[i]);
            gateDb.push_back(gate_db[i]);
        }
    }
}

double Engine::Bfe::delayOffsetFor(double distance, const std::vector<double>& ds,
                                   const std::vector<double>& tau)
{
    // Relative to the delay at distance 0.9, so the far end keeps the taps' own spacing.
    return interpolate(ds, tau, distance) - interpolate(ds, tau, 0.9);
}

double Engine::Bfe::levelFor(const float* p, const std::vector<double>& gateD,
                             const std::vector<double>& gateDb)
{
    const double d = p[5];
    const double amount = p[10];
    if (p[11] >= 0.5f || amount <= 0 || d <= 0.4) return 0.0;
    double dB;
    if (d < kneeD)
        dB = 80.0 * std::log10(d - 0.4) + 30.13;
    else if (gateD.empty() || gateDb.empty())
        dB = kneeDb;
    else
        dB = interpolate(gateD, gateDb, d);
    const double lowered = 18.0 * std::max(0.0, 0.5 - static_cast<double>(p[1]));
    return amount * amount * std::pow(10.0, (dB - lowered) / 20.0);
}

} // namespace psy

#include "Spectrum.h"

#include <algorithm>
#include <cmath>

namespace kestralune::modelgen
{
namespace
{
constexpr double pi = 3.14159265358979323846;
}

void fft(std::vector<Complex>& a, bool inverse)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = 2 * pi / double(len) * (inverse ? 1 : -1);
        // Twiddles from the exact angles, not by repeated multiplication, so long transforms
        // stay accurate.
        for (std::size_t k = 0; k < len / 2; ++k)
        {
            const Complex w = std::polar(1.0, angle * double(k));
            for (std::size_t i = k; i < n; i += len)
            {
                const Complex u = a[i], v = a[i + len / 2] * w;
                a[i] = u + v;
                a[i + len / 2] = u - v;
            }
        }
    }
}

std::size_t fftSize(std::size_t n)
{
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

Row designResponse(const std::function<double(double)>& magnitudeDb, double fs, int len, double delay)
{
    if (len < 1) return {};
    // Real cepstrum of the log magnitude, folded onto positive quefrencies: the minimum-phase
    // spectrum with that magnitude. A fine grid keeps the cepstrum's aliasing out of the taps.
    const std::size_t n = fftSize(std::max<std::size_t>(16 * std::size_t(len), 4096));
    std::vector<Complex> c(n);
    for (std::size_t k = 0; k <= n / 2; ++k)
    {
        const double db = std::max(magnitudeDb(double(k) * fs / double(n)), -100.0);
        c[k] = db * std::log(10.0) / 20;
        if (k > 0 && k < n / 2) c[n - k] = c[k];
    }
    fft(c, true);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double v = c[i].real() / double(n);
        c[i] = (i == 0 || i == n / 2) ? v : (i < n / 2 ? 2 * v : 0.0);
    }
    fft(c, false);
    for (std::size_t k = 0; k < n; ++k)
    {
        // exp of the folded cepstrum's spectrum, then the delay as a linear phase (taking the
        // shorter way round for the bins above half the rate).
        const double f = double(k <= n / 2 ? k : 0) - double(k > n / 2 ? n - k : 0);
        c[k] = std::exp(c[k]) * std::polar(1.0, -2 * pi * f * delay / double(n));
    }
    c[n / 2] = std::abs(c[n / 2]) * std::cos(pi * delay);
    fft(c, true);
    Row h(static_cast<std::size_t>(len));
    const int fade = std::max(1, len / 8);
    for (int i = 0; i < len; ++i)
    {
        const double w =
            i < len - fade ? 1.0 : 0.5 + 0.5 * std::cos(pi * double(i - (len - fade) + 1) / fade);
        h[std::size_t(i)] = c[std::size_t(i)].real() / double(n) * w;
    }
    return h;
}

std::vector<double> powerSpectrum(const Row& h, std::size_t size)
{
    std::vector<Complex> a(size);
    for (std::size_t i = 0; i < h.size() && i < size; ++i)
        a[i] = h[i];
    fft(a, false);
    std::vector<double> p(size / 2 + 1);
    for (std::size_t k = 0; k < p.size(); ++k)
        p[k] = std::norm(a[k]);
    return p;
}

double pinkPower(const std::vector<double>& spectrum, double fs)
{
    const double binHz = fs / double(2 * (spectrum.size() - 1));
    double num = 0, den = 0;
    for (std::size_t k = 1; k < spectrum.size(); ++k)
    {
        const double f = double(k) * binHz;
        if (f < 20 || f > 20000) continue;
        num += spectrum[k] / f;
        den += 1 / f;
    }
    return den > 0 ? num / den : 0;
}

double whitePower(const std::vector<double>& spectrum)
{
    // Parseval over the full circle: the end bins count once, the others twice.
    const std::size_t last = spectrum.size() - 1;
    double s = spectrum[0] + spectrum[last];
    for (std::size_t k = 1; k < last; ++k)
        s += 2 * spectrum[k];
    return s / double(2 * last);
}

} // namespace kestralune::modelgen

// The yardstick of the tests that listen to the model: pink noise as the programme, and the level
// and band figures a listener's meter would show. Needs the model generator's FFT.
#pragma once

#include "Spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace audiomeasures
{

inline constexpr double pi = 3.14159265358979323846;

inline double db(double power)
{
    return 10 * std::log10(std::max(power, 1e-30));
}

// Pink noise band-limited to 20 Hz .. 20 kHz at `rate`: random phases under a 1/sqrt(f) magnitude,
// one periodic frame of 2^18 samples, scaled to the given RMS level in dBFS.
inline std::vector<float> pinkNoise(std::size_t n, double levelDb, double rate, uint64_t seed = 1)
{
    using kestralune::modelgen::Complex;
    const std::size_t size = std::size_t(1) << 18;
    std::vector<Complex> spectrum(size);
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> phase(0, 2 * pi);
    for (std::size_t k = 1; k < size / 2; ++k)
    {
        const double f = double(k) * rate / double(size);
        const double mag = f >= 20 && f <= 20000 ? 1 / std::sqrt(f) : 0;
        spectrum[k] = std::polar(mag, phase(gen));
        spectrum[size - k] = std::conj(spectrum[k]);
    }
    kestralune::modelgen::fft(spectrum, true);
    double power = 0;
    for (const Complex& c : spectrum)
        power += c.real() * c.real();
    const double gain = std::pow(10, levelDb / 20) / std::sqrt(power / double(size));
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = float(spectrum[i % size].real() * gain);
    return out;
}

// Mean power of x[from, to) in dBFS.
inline double channelDb(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(x[i]) * x[i];
    return db(sum / double(to - from));
}

// Welch power spectrum (Hann windows of 8192 samples, half overlapping) of x[from, to).
inline std::vector<double> welchSpectrum(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    using kestralune::modelgen::Complex;
    const std::size_t size = 8192;
    std::vector<double> sum(size / 2 + 1, 0.0);
    std::vector<Complex> frame(size);
    for (std::size_t start = from; start + size <= to; start += size / 2)
    {
        for (std::size_t i = 0; i < size; ++i)
            frame[i] = x[start + i] * (0.5 - 0.5 * std::cos(2 * pi * double(i) / double(size)));
        kestralune::modelgen::fft(frame, false);
        for (std::size_t k = 0; k <= size / 2; ++k)
            sum[k] += std::norm(frame[k]);
    }
    return sum;
}

// Power of the band [lo, hi) of a spectrum whose bins are rate / (2 (bins - 1)) apart, in dB.
inline double bandDb(const std::vector<double>& spectrum, double rate, double lo, double hi)
{
    const double binHz = rate / double(2 * (spectrum.size() - 1));
    double sum = 0;
    for (std::size_t k = 0; k < spectrum.size(); ++k)
        if (double(k) * binHz >= lo && double(k) * binHz < hi) sum += spectrum[k];
    return db(sum);
}

} // namespace audiomeasures

#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <vector>

namespace kestralune::modelgen
{

using Row = std::vector<double>;
using Complex = std::complex<double>;

// In-place radix-2 FFT of a power-of-two size; the inverse is not scaled.
void fft(std::vector<Complex>& a, bool inverse);

// The smallest power of two not below n.
std::size_t fftSize(std::size_t n);

// A minimum-phase response of len taps with the magnitude magnitudeDb(f) (f in Hz, at rate fs),
// delayed by `delay` samples (a fraction included). The tail is faded over its last eighth.
Row designResponse(const std::function<double(double)>& magnitudeDb, double fs, int len, double delay = 0);

// |H|^2 of a response on size / 2 + 1 bins from 0 to fs / 2 (size a power of two, at least the
// response's length).
std::vector<double> powerSpectrum(const Row& h, std::size_t size);

// Power gain for pink noise (1/f, 20 Hz to 20 kHz) of a response with this |H|^2.
double pinkPower(const std::vector<double>& spectrum, double fs);

// Power gain for white noise: the mean of |H|^2 over the bins.
double whitePower(const std::vector<double>& spectrum);

} // namespace kestralune::modelgen

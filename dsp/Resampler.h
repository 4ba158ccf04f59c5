#pragma once

#include <cstdint>
#include <vector>

namespace psy
{

// Kaiser-windowed sinc interpolation kernel, tabulated at 1024 steps per input sample.
struct SincKernel
{
    double cutoff = 1.0;       // fraction of the file rate's Nyquist frequency
    double halfWidth = 32.0;   // in input samples
    std::vector<double> table; // kernel at x = i / 1024 input samples
};

// Brings impulse-response rows from the file rate to the working rate: a copy at equal rates, zero
// stuffing at integer up-sampling factors, windowed-sinc interpolation otherwise. Every mode keeps
// the sum of a row's taps (its gain at 0 Hz).
struct RowResampler
{
    double ratio = 1.0; // working rate / file rate
    bool sameRate = true;
    bool intFactor = false;
    int k = 1;
    SincKernel kernel; // filled only when interpolating

    // ratio must be positive and finite.
    void setup(double ratio);
    // Output length for a row of L taps; computed in 64 bits so that callers can cap it first.
    int64_t outLength(int64_t L) const;
    // Multiply-adds per output tap, for work caps.
    double workPerTap() const { return (sameRate || intFactor) ? 1.0 : 2.0 * kernel.halfWidth + 1.0; }
    // in: L taps; out: outLength(L) taps, already zero.
    void resampleRow(const float* in, int L, float* out) const;
    // nRows rows of L taps one after another; out: nRows rows of outLength(L) taps, already zero.
    // Gives each row exactly what resampleRow gives it.
    void resampleRows(const float* in, int L, int64_t nRows, float* out) const;
};

// Modified Bessel function of the first kind, order 0, as a power series.
double besselI0(double z);

} // namespace psy

/*
 * Brings rows from one rate to another. setup picks a copy, zero stuffing or a tabulated
 * windowed-sinc kernel from the ratio, and outLength gives the output row size. resampleRows
 * writes into zeroed output rows, interpolating eight rows at once and folding the part of the
 * response that would fall before time 0 back onto tap 0.
 */
#include "Resampler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace psy
{

double besselI0(double z)
{
    // Sums (z/2)^(2m)/(m!)^2, each term made from the previous one by (z/(2m))^2, until a term
    // drops below 1e-12 of the sum or 49 terms are added; z = 0 gives 1.
    double sum = 1, term = 1;
    for (int m = 1; m <= 49; ++m)
    {
        const double q = z / (2.0 * m);
        term *= q * q;
        sum += term;
        if (term < sum * 1e-12) break;
    }
    return sum;
}

void RowResampler::setup(double r)
{
    ratio = r;
    sameRate = std::fabs(ratio - 1.0) < 1e-12;
    // Rounded halves away from zero; ratios beyond int range never zero-stuff.
    k = ratio < 1e9 ? int(std::floor(ratio + 0.5)) : 0;
    // For example, ratio 2.4 rounds to k = 2 but is not close enough to count as an integer
    // factor, so it interpolates.
    intFactor = !sameRate && k >= 2 && std::fabs(ratio - k) < 1e-9;
    kernel = SincKernel{};
    if (sameRate || intFactor) return;
    // The cutoff is the lower of the two Nyquist frequencies, and the kernel widens as 32/fc input
    // samples; ratio 0.5 gives fc 0.5 and hw 64.
    const double fc = ratio < 1.0 ? ratio : 1.0;
    const double hw = 32.0 / fc;
    kernel.cutoff = fc;
    kernel.halfWidth = hw;
    // For example, hw = 32 gives 32771 entries.
    const size_t n = size_t(std::floor(1024.0 * hw)) + 3;
    kernel.table.resize(n);
    const double pi = 3.14159265358979323846;
    const double i0beta = besselI0(8.6);
    for (size_t i = 0; i < n; ++i)
    {
        const double x = double(i) / 1024.0;
        const double s = i == 0 ? 1.0 : std::sin(pi * fc * x) / (pi * fc * x);
        const double u = x / hw < 1.0 ? x / hw : 1.0;
        // The factor fc gives the sinc unit area; past hw, u is held at 1.
        kernel.table[i] = fc * s * besselI0(8.6 * std::sqrt(1.0 - u * u)) / i0beta;
    }
}

int64_t RowResampler::outLength(int64_t L) const
{
    if (sameRate) return L;
    if (intFactor) return int64_t(k) * L;
    // For example, L = 3 at ratio 1.5 gives ceil(4.5) = 5.
    const double n = std::ceil(double(L) * ratio);
    return n < 9.0e18 ? int64_t(n) : INT64_MAX;
}

void RowResampler::resampleRow(const float* in, int L, float* out) const
{
    resampleRows(in, L, 1, out);
}

void RowResampler::resampleRows(const float* in, int L, int64_t nRows, float* out) const
{
    if (L < 1 || nRows < 1) return;
    const int64_t lout = outLength(L);
    if (sameRate || intFactor)
    {
        // Tap i goes to i times k and the taps between stay zero, so the tap sum is kept exactly.
        const int64_t step = sameRate ? 1 : k;
        for (int64_t r = 0; r < nRows; ++r)
            for (int64_t i = 0; i < L; ++i)
                out[r * lout + i * step] = in[r * L + i];
        return;
    }
    const double* table = kernel.table.data();
    const int64_t tableSize = int64_t(kernel.table.size());
    const double hw = kernel.halfWidth;
    auto w = [&](double x)
    {
        const double y = 1024.0 * std::fabs(x);
        const int64_t i0 = int64_t(y);
        if (i0 + 1 < tableSize) return table[i0] + (table[i0 + 1] - table[i0]) * (y - double(i0));
        return 0.0;
    };

    // Every row of a key shares the tap positions, so the weights of an output tap are computed once
    // and applied to blocks of rows stored tap-major; each row still sums its products in tap order.
    constexpr int64_t block = 8;
    const int64_t nBlocks = (nRows + block - 1) / block;
    std::vector<float> tin(size_t(nBlocks * block) * size_t(L), 0.0f);
    for (int64_t r = 0; r < nRows; ++r)
    {
        // Layout is tin[b*8*L + i*8 + r]; rows padding the last block stay zero.
        float* dst = tin.data() + (r / block) * block * L + r % block;
        for (int64_t i = 0; i < L; ++i)
            dst[i * block] = in[r * L + i];
    }
    // The window from lo to hi holds at most floor(2 hw) + 1 taps.
    std::vector<double> wbuf(size_t(2.0 * hw) + 3);
    for (int64_t j = 0; j < lout; ++j)
    {
        // The output tap's time, measured in input samples.
        const double t = double(j) / ratio;
        const int64_t lo = std::max<int64_t>(int64_t(std::ceil(t - hw)), 0);
        const int64_t hi = std::min<int64_t>(int64_t(std::floor(t + hw)), L - 1);
        // Here |t - i| <= hw, so the table index stays below floor(1024 hw) + 2 and the table's
        // three spare entries make the range test of w unnecessary.
        for (int64_t i = lo; i <= hi; ++i)
        {
            const double y = 1024.0 * std::fabs(t - double(i));
            const int64_t i0 = int64_t(y);
            wbuf[size_t(i - lo)] = table[i0] + (table[i0 + 1] - table[i0]) * (y - double(i0));
        }
        for (int64_t b = 0; b < nBlocks; ++b)
        {
            double acc[block] = {};
            const float* x = tin.data() + b * block * L;
            for (int64_t i = lo; i <= hi; ++i)
            {
                const double wi = wbuf[size_t(i - lo)];
                for (int64_t r = 0; r < block; ++r)
                    acc[r] += double(x[i * block + r]) * wi;
            }
            for (int64_t r = 0; r < block && b * block + r < nRows; ++r)
                out[(b * block + r) * lout + j] = float(acc[r] / ratio);
        }
    }
    // Taps that would fall before time 0 are folded into the first tap.
    const int nPre = int(std::ceil(ratio * hw));
    if (nPre > 0)
    {
        std::vector<double> pre(size_t(nBlocks * block), 0.0);
        for (int j = -nPre; j <= -1; ++j)
        {
            const double t = double(j) / ratio;
            const int64_t hi = std::min<int64_t>(int64_t(std::floor(t + hw)), L - 1);
            for (int64_t i = 0; i <= hi; ++i)
            {
                const double wi = w(t - double(i));
                for (int64_t r = 0; r < nBlocks * block; ++r)
                    pre[size_t(r)] +=
                        double(tin[size_t((r / block) * block * L + i * block + r % block)]) * wi;
            }
        }
        for (int64_t r = 0; r < nRows; ++r)
            out[r * lout] = out[r * lout] + float(pre[size_t(r)] / ratio);
    }
}

} // namespace psy

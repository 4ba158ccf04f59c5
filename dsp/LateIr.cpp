#include "LateIr.h"

#include <algorithm>

namespace psy
{

void LateIr::build(const Fft& fft, const float* K, const float* KR, int kLen, int mCount, double ratio)
{
    // Down-sampled data sets get the shorter block: their late rows are shorter too.
    B = ratio >= 0.999999999 ? 2048 : 1024;
    log2n = B == 2048 ? 12 : 11;
    const int len = std::max(kLen, 0);
    numParts = (len + B - 1) / B;
    numCh = 4 * std::max(mCount, 0);
    const size_t bins = static_cast<size_t>(B);
    const size_t entries = static_cast<size_t>(numCh) * static_cast<size_t>(numParts);
    re.assign(entries * bins, 0.0f);
    im.assign(entries * bins, 0.0f);
    zeroPart.assign(entries, 1);
    const float scale = 1.0f / static_cast<float>(8 * B);

    // Partition 0 is never heard (the late path has one block of delay), so it stays flagged.
    if (numParts < 2) return;

    std::vector<float> buf(2 * bins, 0.0f);
    const int half = 2 * mCount;
    for (int ch = 0; ch < numCh; ++ch)
    {
        const float* row = ch < half ? K + static_cast<size_t>(ch) * static_cast<size_t>(len)
                                     : KR + static_cast<size_t>(ch - half) * static_cast<size_t>(len);
        for (int p = 1; p < numParts; ++p)
        {
            const int n = std::min(B, len - p * B);
            if (n <= 0) continue;
            const float* src = row + static_cast<size_t>(p) * bins;
            // A NaN compares unequal to 0 and so keeps the partition.
            if (std::all_of(src, src + n, [](float x) { return x == 0.0f; })) continue;
            std::fill(buf.begin(), buf.end(), 0.0f);
            std::copy(src, src + n, buf.begin());
            const size_t at =
                (static_cast<size_t>(ch) * static_cast<size_t>(numParts) + static_cast<size_t>(p)) * bins;
            DSPSplitComplex z{re.data() + at, im.data() + at};
            vDSP_ctoz(reinterpret_cast<const DSPComplex*>(buf.data()), 2, &z, 1, bins);
            vDSP_fft_zrip(fft.setup, &z, 1, static_cast<vDSP_Length>(log2n), kFFTDirection_Forward);
            vDSP_vsmul(z.realp, 1, &scale, z.realp, 1, bins);
            vDSP_vsmul(z.imagp, 1, &scale, z.imagp, 1, bins);
            zeroPart[static_cast<size_t>(ch) * static_cast<size_t>(numParts) + static_cast<size_t>(p)] = 0;
        }
    }
}

} // namespace psy

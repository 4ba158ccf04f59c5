// The vector-math layer against plain reference maths: the packed real FFT conventions the
// engine's scale factors rely on, the split/interleave copies, convolution through vDSP_conv,
// the complex multiply-add, and one setup shared by several threads.
#include "VectorOps.h"
#include "Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#if !defined(__APPLE__)
#include "vDSPKernels.h"
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{

constexpr double pi = 3.14159265358979323846;

// Runs body once per instruction-set path this machine can run (once where the platform's own
// library does the work), then restores the path in use.
template <typename Body> void forEachPath(Body body)
{
#if defined(__APPLE__)
    // On Apple platforms the system library does the work, so the body runs once.
    body();
#else
    using kestralune::vdsp::Path;
    // selectPath returns false for paths this CPU cannot run; those are skipped, and the original
    // path is restored afterwards so later tests are not affected.
    const Path original = kestralune::vdsp::activePath();
    int ran = 0;
    for (Path p : {Path::Generic, Path::Sse2, Path::Avx2Fma})
    {
        if (!kestralune::vdsp::selectPath(p)) continue;
        SCOPED_TRACE(kestralune::vdsp::pathName(p));
        body();
        ++ran;
    }
    kestralune::vdsp::selectPath(original);
    EXPECT_GE(ran, 2); // the portable path and at least one vector path
#endif
}

// Plain DFT in double: X[k] = sum x[n] e^{-2 pi i k n / N}, k = 0 .. N/2.
std::vector<std::complex<double>> referenceDft(const std::vector<float>& x)
{
    // The cos and sin tables cover one period and are indexed by (k * t) % n, so angles stay in
    // range; out holds bins 0 to n / 2.
    const size_t n = x.size();
    std::vector<double> c(n), s(n);
    for (size_t i = 0; i < n; ++i)
    {
        c[i] = std::cos(2.0 * pi * double(i) / double(n));
        s[i] = std::sin(2.0 * pi * double(i) / double(n));
    }
    std::vector<std::complex<double>> out(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        double re = 0.0, im = 0.0;
        for (size_t t = 0; t < n; ++t)
        {
            const size_t idx = (k * t) % n;
            re += x[t] * c[idx];
            im -= x[t] * s[idx];
        }
        out[k] = {re, im};
    }
    return out;
}

// Owns the two float arrays; view() points into them, so a view is valid only while its Split
// lives and is not resized.
struct Split
{
    std::vector<float> re, im;
    explicit Split(size_t n, float fill = 0.0f) : re(n, fill), im(n, fill) {}
    DSPSplitComplex view() { return {re.data(), im.data()}; }
};

// A split spectrum of n / 2 elements from n real samples, as the engine makes it.
Split packedForward(FFTSetup setup, const std::vector<float>& x, int log2n)
{
    // ctoz with stride 2 reads the floats as n / 2 pairs, putting even samples in re and odd ones
    // in im; the in-place forward zrip then leaves twice the DC in re[0] and twice the Nyquist bin
    // in im[0].
    Split z(x.size() / 2);
    DSPSplitComplex v = z.view();
    vDSP_ctoz(reinterpret_cast<const DSPComplex*>(x.data()), 2, &v, 1, x.size() / 2);
    vDSP_fft_zrip(setup, &v, 1, log2n, kFFTDirection_Forward);
    return z;
}

struct SetupDeleter
{
    // Lets SetupPtr destroy a setup when the thread's lambda leaves by any path.
    void operator()(OpaqueFFTSetup* s) const { vDSP_destroy_fftsetup(s); }
};
using SetupPtr = std::unique_ptr<OpaqueFFTSetup, SetupDeleter>;

class PackedFft : public ::testing::Test
{
  protected:
    // One 4096-point setup made once for the suite and destroyed at teardown; the tests check it
    // for null.
    static void SetUpTestSuite() { setup = vDSP_create_fftsetup(12, kFFTRadix2); }
    static void TearDownTestSuite()
    {
        vDSP_destroy_fftsetup(setup);
        setup = nullptr;
    }
    static FFTSetup setup;
};
FFTSetup PackedFft::setup = nullptr;

TEST_F(PackedFft, ForwardIsTwiceTheDftPackedWithNyquistInElementZero)
{
    forEachPath(
        [&]
        {
            ASSERT_NE(setup, nullptr);
            // One setup of log2 size 12 serves every smaller size.
            for (int log2n : {1, 2, 3, 8, 11, 12})
            {
                SCOPED_TRACE(log2n);
                const size_t n = size_t(1) << log2n;
                const auto x = noise(n, 100 + log2n);
                const auto ref = referenceDft(x);

                // Guard values after the caller's n / 2 elements must survive (FFTW writes n / 2 + 1 bins).
                Split z(n / 2 + 4, 7.0f);
                DSPSplitComplex v = z.view();
                vDSP_ctoz(reinterpret_cast<const DSPComplex*>(x.data()), 2, &v, 1, n / 2);
                vDSP_fft_zrip(setup, &v, 1, log2n, kFFTDirection_Forward);

                double scale = 0.0;
                for (auto& c : ref)
                    scale = std::max(scale, std::abs(c));
                // The tolerance grows with the spectrum's largest magnitude and with log2n, the
                // number of rounding stages.
                const double tol = 2e-6 * scale * log2n;
                EXPECT_NEAR(z.re[0], 2.0 * ref[0].real(), tol);
                // For real input, DC and Nyquist are both real, so the packed form keeps the
                // Nyquist bin in im[0].
                EXPECT_NEAR(z.im[0], 2.0 * ref[n / 2].real(), tol);
                for (size_t k = 1; k < n / 2; ++k)
                {
                    ASSERT_NEAR(z.re[k], 2.0 * ref[k].real(), tol) << "bin " << k;
                    ASSERT_NEAR(z.im[k], 2.0 * ref[k].imag(), tol) << "bin " << k;
                }
                // Elements from n / 2 on are past what the caller supplied and must keep their
                // guard value.
                for (size_t k = n / 2; k < n / 2 + 4; ++k)
                {
                    EXPECT_EQ(z.re[k], 7.0f);
                    EXPECT_EQ(z.im[k], 7.0f);
                }
            }
        });
}

TEST_F(PackedFft, InverseIsThePlainSumOfThePackedSpectrum)
{
    for (int log2n : {2, 8, 12})
    {
        SCOPED_TRACE(log2n);
        const size_t n = size_t(1) << log2n, half = n / 2;
        const auto specRe = noise(half, 200 + log2n), specIm = noise(half, 300 + log2n);

        // y[t] = DC + Nyquist (-1)^t + 2 Re sum_{k=1}^{N/2-1} Y[k] e^{2 pi i k t / N}
        std::vector<double> ref(n);
        for (size_t t = 0; t < n; ++t)
        {
            // DC and Nyquist appear once and not doubled, and the Nyquist term alternates sign
            // with t; a spectrum with only re[0] = 1 gives 1 at every output.
            double s = specRe[0] + ((t % 2) ? -specIm[0] : specIm[0]);
            for (size_t k = 1; k < half; ++k)
            {
                const double ph = 2.0 * pi * double((k * t) % n) / double(n);
                s += 2.0 * (specRe[k] * std::cos(ph) - specIm[k] * std::sin(ph));
            }
            ref[t] = s;
        }

        forEachPath(
            [&]
            {
                Split y(half);
                y.re = specRe;
                y.im = specIm;
                DSPSplitComplex v = y.view();
                vDSP_fft_zrip(setup, &v, 1, log2n, kFFTDirection_Inverse);
                std::vector<float> out(n);
                vDSP_ztoc(&v, 1, reinterpret_cast<DSPComplex*>(out.data()), 2, half);
                // The tolerance grows with n, since each output sums n / 2 terms.
                const double tol = 1e-5 * double(n);
                for (size_t t = 0; t < n; ++t)
                    ASSERT_NEAR(out[t], ref[t], tol) << "sample " << t;
            });
    }
}

TEST_F(PackedFft, RoundTripGivesTwoNTimesTheInput)
{
    forEachPath(
        [&]
        {
            for (int log2n : {8, 11, 12})
            {
                SCOPED_TRACE(log2n);
                const size_t n = size_t(1) << log2n;
                const auto x = noise(n, 400 + log2n);
                Split z = packedForward(setup, x, log2n);
                DSPSplitComplex v = z.view();
                vDSP_fft_zrip(setup, &v, 1, log2n, kFFTDirection_Inverse);
                std::vector<float> out(n);
                vDSP_ztoc(&v, 1, reinterpret_cast<DSPComplex*>(out.data()), 2, n / 2);
                for (size_t t = 0; t < n; ++t)
                    ASSERT_NEAR(out[t], 2.0 * double(n) * x[t], 2e-5 * double(n)) << "sample " << t;
            }
        });
}

// The engine's convolution recipe: both spectra forward, DC and Nyquist multiplied as reals,
// the other bins through vDSP_zvma, inverse: 4N times the circular convolution.
TEST_F(PackedFft, SpectralProductGivesFourNTimesTheCircularConvolution)
{
    forEachPath(
        [&]
        {
            for (int log2n : {8, 12})
            {
                SCOPED_TRACE(log2n);
                const size_t n = size_t(1) << log2n, half = n / 2;
                const auto x = noise(n, 500 + log2n);
                auto h = noise(n, 600 + log2n);
                std::fill(h.begin() + n / 3, h.end(), 0.0f);

                Split xs = packedForward(setup, x, log2n);
                Split hs = packedForward(setup, h, log2n);
                Split acc(half);
                // DC and Nyquist share element 0 as two separate reals, so each is multiplied
                // alone; a complex product there would mix them.
                acc.re[0] = xs.re[0] * hs.re[0];
                acc.im[0] = xs.im[0] * hs.im[0];
                DSPSplitComplex a{xs.re.data() + 1, xs.im.data() + 1}, b{hs.re.data() + 1, hs.im.data() + 1},
                    d{acc.re.data() + 1, acc.im.data() + 1};
                // acc starts at zero and is both the addend and the destination, so this forms the
                // plain product of bins 1 to half - 1.
                vDSP_zvma(&a, 1, &b, 1, &d, 1, &d, 1, half - 1);
                DSPSplitComplex v = acc.view();
                vDSP_fft_zrip(setup, &v, 1, log2n, kFFTDirection_Inverse);
                std::vector<float> out(n);
                vDSP_ztoc(&v, 1, reinterpret_cast<DSPComplex*>(out.data()), 2, half);

                std::vector<double> ref(n, 0.0);
                for (size_t t = 0; t < n; ++t)
                    for (size_t k = 0; k < n; ++k)
                        ref[(t + k) % n] += double(x[t]) * h[k];
                double scale = 0.0;
                for (double r : ref)
                    scale = std::max(scale, std::fabs(r));
                for (size_t t = 0; t < n; ++t)
                    ASSERT_NEAR(out[t] / (4.0 * double(n)), ref[t], 1e-5 * scale) << "sample " << t;
            }
        });
}

TEST_F(PackedFft, SizesBeyondTheSetupAndOtherRadicesAreRefused)
{
    Split z(8, 3.0f);
    DSPSplitComplex v = z.view();
    FFTSetup small = vDSP_create_fftsetup(3, kFFTRadix2);
    ASSERT_NE(small, nullptr);
    // A 16-point request on an 8-point setup must leave the data untouched, so every value is
    // still 3.0.
    vDSP_fft_zrip(small, &v, 1, 4, kFFTDirection_Forward); // 16 points on an 8-point setup: no effect
    vDSP_destroy_fftsetup(small);
    for (float r : z.re)
        EXPECT_EQ(r, 3.0f);
    // Log2 size 0 and radix 3 both give null, and destroying null must be harmless.
    EXPECT_EQ(vDSP_create_fftsetup(0, kFFTRadix2), nullptr);
    EXPECT_EQ(vDSP_create_fftsetup(3, kFFTRadix3), nullptr);
    vDSP_destroy_fftsetup(nullptr);
}

TEST_F(PackedFft, ThreadsSharingOneSetupGetIdenticalResults)
{
    // The expected results are computed on one thread first; then 8 threads each run 200 round
    // trips on the shared setup and compare bit for bit.
    const int sizes[] = {8, 11, 12};
    std::vector<std::vector<float>> inputs, expected;
    for (int log2n : sizes)
    {
        const size_t n = size_t(1) << log2n;
        inputs.push_back(noise(n, 700 + log2n));
        Split z = packedForward(setup, inputs.back(), log2n);
        DSPSplitComplex v = z.view();
        vDSP_fft_zrip(setup, &v, 1, log2n, kFFTDirection_Inverse);
        std::vector<float> both(z.re);
        both.insert(both.end(), z.im.begin(), z.im.end());
        expected.push_back(both);
    }

    constexpr int numThreads = 8;
    std::vector<int> mismatches(numThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int iter = 0; iter < 200; ++iter)
                {
                    // which rotates with the thread number, so different sizes run on the shared
                    // setup at the same time.
                    const int which = (iter + t) % 3;
                    Split z = packedForward(setup, inputs[which], sizes[which]);
                    DSPSplitComplex v = z.view();
                    vDSP_fft_zrip(setup, &v, 1, sizes[which], kFFTDirection_Inverse);
                    std::vector<float> both(z.re);
                    both.insert(both.end(), z.im.begin(), z.im.end());
                    // Each thread writes only its own counter, so the threads share nothing they
                    // write.
                    if (both != expected[which]) ++mismatches[t];
                }
            });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < numThreads; ++t)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(SetupLifetime, SetupsMadeAndDestroyedOnSeveralThreadsWork)
{
    std::vector<std::thread> threads;
    std::vector<int> ok(6, 0);
    for (int t = 0; t < 6; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Log2 sizes are 8 to 12 (t = 5 gives 8 again), all large enough for the 256-point
                // transform below.
                SetupPtr s(vDSP_create_fftsetup(8 + t % 5, kFFTRadix2));
                if (!s) return;
                const auto x = noise(256, 800);
                Split z = packedForward(s.get(), x, 8);
                // The forward re[0] is twice the sum of the input, its DC value.
                ok[t] = std::fabs(z.re[0] - 2.0f * std::accumulate(x.begin(), x.end(), 0.0f)) < 1e-3f;
            });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(ok[t], 1) << "thread " << t;
}

TEST(SplitCopies, CtozPutsEvenSamplesInRealPartsAndZtocUndoesIt)
{
    forEachPath(
        [&]
        {
            // 29 pairs: whole vectors and a remainder on every path; the guard values stay.
            const auto x = noise(64, 900);
            Split z(32, 7.0f);
            DSPSplitComplex v = z.view();
            vDSP_ctoz(reinterpret_cast<const DSPComplex*>(x.data()), 2, &v, 1, 29);
            for (size_t k = 0; k < 32; ++k)
            {
                EXPECT_EQ(z.re[k], k < 29 ? x[2 * k] : 7.0f);
                EXPECT_EQ(z.im[k], k < 29 ? x[2 * k + 1] : 7.0f);
            }
            std::vector<float> back(64, 0.0f);
            vDSP_ztoc(&v, 1, reinterpret_cast<DSPComplex*>(back.data()), 2, 29);
            // ztoc writes only the 58 floats of 29 pairs, so back[58] keeps its zero.
            EXPECT_EQ(std::vector<float>(back.begin(), back.begin() + 58),
                      std::vector<float>(x.begin(), x.begin() + 58));
            EXPECT_EQ(back[58], 0.0f);

            // Other strides: every fourth float pair into every second split element.
            Split w(20, -1.0f);
            DSPSplitComplex wv = w.view();
            // Input stride 4 counts floats and takes every other pair; output stride 2 fills every
            // second split element and leaves the others at -1.
            vDSP_ctoz(reinterpret_cast<const DSPComplex*>(x.data()), 4, &wv, 2, 10);
            for (size_t k = 0; k < 10; ++k)
            {
                EXPECT_EQ(w.re[2 * k], x[4 * k]);
                EXPECT_EQ(w.im[2 * k], x[4 * k + 1]);
                EXPECT_EQ(w.re[2 * k + 1], -1.0f);
            }
            std::vector<float> back2(40, 5.0f);
            vDSP_ztoc(&wv, 2, reinterpret_cast<DSPComplex*>(back2.data()), 4, 10);
            for (size_t k = 0; k < 10; ++k)
            {
                EXPECT_EQ(back2[4 * k], x[4 * k]);
                EXPECT_EQ(back2[4 * k + 1], x[4 * k + 1]);
                EXPECT_EQ(back2[4 * k + 2], 5.0f);
            }
        });
}

TEST(Vsmul, ScalesInPlaceAndWithStrides)
{
    auto x = noise(37, 1000);
    const auto orig = x;
    // s is 2 to the power -10, so every product is exact and can be compared with ==.
    const float s = 0.0009765625f;
    vDSP_vsmul(x.data(), 1, &s, x.data(), 1, x.size());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(x[i], orig[i] * s);

    std::vector<float> out(12, 9.0f);
    const float two = 2.0f;
    // Reads every third input and writes every second output; the odd outputs keep their 9.0.
    vDSP_vsmul(orig.data(), 3, &two, out.data(), 2, 6);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(out[2 * i], orig[3 * i] * 2.0f);
        EXPECT_EQ(out[2 * i + 1], 9.0f);
    }
}

// ---- The hot loops, on every instruction-set path this machine can run --------------------------

#if !defined(__APPLE__)
// Memory whose end touches an inaccessible page: reading or writing one float too far crashes.
class GuardedBuffer
{
  public:
    explicit GuardedBuffer(size_t floats)
    {
        // Maps one page more than the data needs and protects that last page, then places ptr so
        // the floats end exactly at it; with 4096-byte pages, 10 floats start 40 bytes before the
        // guard. With 0 floats, ptr sits at the guard page itself.
        page = size_t(sysconf(_SC_PAGESIZE));
        const size_t bytes = floats * sizeof(float);
        dataPages = (bytes + page - 1) / page;
        base = static_cast<char*>(mmap(nullptr, (dataPages + 1) * page, PROT_READ | PROT_WRITE,
                                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base + dataPages * page, page, PROT_NONE);
        ptr = reinterpret_cast<float*>(base + dataPages * page - bytes);
    }
    // Unmaps the data pages and the guard page together.
    ~GuardedBuffer() { munmap(base, (dataPages + 1) * page); }
    float* data() { return ptr; }

  private:
    size_t page = 0, dataPages = 0;
    char* base = nullptr;
    float* ptr = nullptr;
};

TEST(HotLoops, ConvWithReversedFilterIsAConvolution)
{
    forEachPath(
        [&]
        {
            for (long taps : {1L, 2L, 3L, 7L, 127L, 128L, 129L, 256L})
                for (long n :
                     {1L, 2L, 3L, 4L, 5L, 7L, 8L, 9L, 15L, 16L, 17L, 31L, 32L, 33L, 63L, 100L, 127L, 128L})
                {
                    SCOPED_TRACE(::testing::Message() << "taps " << taps << " n " << n);
                    const auto filter = noise(size_t(taps), uint32_t(taps));
                    const auto sig = noise(size_t(n + taps - 1), uint32_t(1000 + n));
                    // Signal and output end at an inaccessible page.
                    GuardedBuffer a(sig.size());
                    GuardedBuffer c{size_t(n)};
                    std::copy(sig.begin(), sig.end(), a.data());
                    // Pointing at the filter's last tap with stride -1 walks it backwards, which
                    // turns vDSP_conv's correlation into a convolution; the n + taps - 1 signal
                    // samples make the last output read the final float before the guard.
                    vDSP_conv(a.data(), 1, filter.data() + taps - 1, -1, c.data(), 1, n, taps);
                    for (long i = 0; i < n; ++i)
                    {
                        double ref = 0.0, mag = 0.0;
                        for (long k = 0; k < taps; ++k)
                        {
                            ref += double(filter[k]) * sig[i + taps - 1 - k];
                            mag += std::fabs(double(filter[k]) * sig[i + taps - 1 - k]);
                        }
                        // The tolerance is relative to the sum of absolute products, and the 1e-30
                        // keeps it above zero when every product is zero.
                        ASSERT_NEAR(c.data()[i], ref, 1e-5 * mag + 1e-30) << "output " << i;
                    }
                }
        });
}

TEST(HotLoops, ConvForwardAndStridedIsACorrelation)
{
    forEachPath(
        [&]
        {
            const long taps = 20, n = 37;
            const auto f = noise(size_t(taps) * 2, 1100);
            const auto a = noise(size_t(n + taps) * 3, 1200);
            struct Case
            {
                long ia, ifl, ic;
            };
            for (Case cs : {Case{1, 1, 1}, Case{1, 2, 1}, Case{3, 1, 1}, Case{1, 1, 2}, Case{2, -1, 3}})
            {
                SCOPED_TRACE(::testing::Message() << cs.ia << " " << cs.ifl << " " << cs.ic);
                std::vector<float> c(size_t(n * cs.ic), 0.0f);
                // A negative filter stride starts at the last element, so fp[k * ifl] stays in the
                // array: with 20 taps and ifl = -1 it starts at index 19.
                const float* fp = cs.ifl < 0 ? f.data() + (taps - 1) * -cs.ifl : f.data();
                vDSP_conv(a.data(), cs.ia, fp, cs.ifl, c.data(), cs.ic, n, taps);
                for (long i = 0; i < n; ++i)
                {
                    double ref = 0.0;
                    for (long k = 0; k < taps; ++k)
                        ref += double(a[(i + k) * cs.ia]) * fp[k * cs.ifl];
                    // The tolerance grows with the number of taps summed.
                    ASSERT_NEAR(c[i * cs.ic], ref, 1e-5 * taps) << "output " << i;
                }
            }
        });
}

TEST(HotLoops, ZvmaIsAComplexMultiplyAdd)
{
    forEachPath(
        [&]
        {
            // n = 0 must touch nothing, even at the guard page, and the odd sizes leave remainders
            // after whole vectors.
            for (long n : {0L, 1L, 3L, 4L, 7L, 8L, 9L, 17L, 127L, 2047L})
            {
                SCOPED_TRACE(n);
                const size_t sz = size_t(n);
                const auto ar = noise(sz, 1), ai = noise(sz, 2), br = noise(sz, 3), bi = noise(sz, 4),
                           cr = noise(sz, 5), ci = noise(sz, 6);
                // The destination is the addend, as in the engine; it ends at an inaccessible page.
                GuardedBuffer dr(sz), di(sz);
                std::copy(cr.begin(), cr.end(), dr.data());
                std::copy(ci.begin(), ci.end(), di.data());
                DSPSplitComplex a{const_cast<float*>(ar.data()), const_cast<float*>(ai.data())};
                DSPSplitComplex b{const_cast<float*>(br.data()), const_cast<float*>(bi.data())};
                DSPSplitComplex d{dr.data(), di.data()};
                vDSP_zvma(&a, 1, &b, 1, &d, 1, &d, 1, sz);
                for (size_t k = 0; k < sz; ++k)
                {
                    const std::complex<double> ref =
                        std::complex<double>(ar[k], ai[k]) * std::complex<double>(br[k], bi[k]) +
                        std::complex<double>(cr[k], ci[k]);
                    ASSERT_NEAR(dr.data()[k], ref.real(), 1e-6) << k;
                    ASSERT_NEAR(di.data()[k], ref.imag(), 1e-6) << k;
                }
            }

            // Strided operands take the general route.
            const auto x = noise(30, 7);
            // Real and imaginary parts sit interleaved in x; with stride 3, element k is re x[3k]
            // and im x[3k + 1].
            DSPSplitComplex a{const_cast<float*>(x.data()), const_cast<float*>(x.data()) + 1};
            std::vector<float> outR(10, 1.0f), outI(10, 2.0f);
            DSPSplitComplex d{outR.data(), outI.data()};
            vDSP_zvma(&a, 3, &a, 3, &d, 2, &d, 2, 5);
            for (size_t k = 0; k < 5; ++k)
            {
                const std::complex<double> v(x[3 * k], x[3 * k + 1]);
                EXPECT_NEAR(outR[2 * k], (v * v).real() + 1.0, 1e-6);
                EXPECT_NEAR(outI[2 * k], (v * v).imag() + 2.0, 1e-6);
                // Destination stride 2 leaves the odd elements at their starting 1.0.
                EXPECT_EQ(outR[2 * k + 1], 1.0f);
            }
        });
}
#endif

} // namespace

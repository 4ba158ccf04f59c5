// The vDSP calls the engine makes, on FFTW 3 (single precision) where Accelerate does not exist.
#include "vDSP.h"

#include "vDSPKernels.h"

#include <fftw3.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace
{

// The largest transform a setup can serve. The transforms keep their work arrays on the stack
// (a setup is shared by engines running on several audio threads at once, so it must stay
// read-only after creation); 4096 points cost 32 KiB of stack.
constexpr int maxLog2n = 12;
constexpr int maxPoints = 1 << maxLog2n;

void makePlannerThreadSafe()
{
    static std::once_flag once;
    std::call_once(once, [] { fftwf_make_planner_thread_safe(); });
}

// x[2k] = re[k], x[2k + 1] = im[k]
inline void interleave(const float* re, const float* im, float* x, long n)
{
    kestralune::vdsp::kernels().interleave(re, im, x, n);
}

// re[k] = x[2k] * s, im[k] = x[2k + 1] * s
inline void deinterleave(const float* x, float* re, float* im, long n, float s)
{
    kestralune::vdsp::kernels().deinterleave(x, re, im, n, s);
}

inline void interleaveStrided(const float* re, const float* im, long stride, float* x, long n)
{
    for (long k = 0; k < n; ++k)
    {
        x[2 * k] = re[k * stride];
        x[2 * k + 1] = im[k * stride];
    }
}

inline void deinterleaveStrided(const float* x, float* re, float* im, long stride, long n, float s)
{
    for (long k = 0; k < n; ++k)
    {
        re[k * stride] = x[2 * k] * s;
        im[k * stride] = x[2 * k + 1] * s;
    }
}

} // namespace

struct OpaqueFFTSetup
{
    int log2n = 0;
    // Index = log2 of the size; entries from 1 to log2n are made.
    fftwf_plan forward[maxLog2n + 1] = {};
    fftwf_plan inverse[maxLog2n + 1] = {};
};

extern "C"
{

    FFTSetup vDSP_create_fftsetup(vDSP_Length log2n, FFTRadix radix)
    {
        if (radix != kFFTRadix2 || log2n < 1 || log2n > static_cast<vDSP_Length>(maxLog2n)) return nullptr;

        makePlannerThreadSafe();
        // C allocation: failure gives a null setup, and code that replaces the C++ allocation
        // functions (allocation counters in tests) never frees a block it did not make.
        void* memory = std::malloc(sizeof(OpaqueFFTSetup));
        if (memory == nullptr) return nullptr;
        auto* setup = new (memory) OpaqueFFTSetup;
        setup->log2n = static_cast<int>(log2n);

        // Plans are made on arrays aligned like the stack arrays they later run on, so that FFTW's
        // new-array execution keeps its SIMD paths. FFTW_ESTIMATE: measuring every size would hold up
        // the first prepare for about a second to win some 20 % on transforms that are not the
        // plug-in's main load. (aligned_alloc wants a whole number of alignment units.)
        const size_t bytes = ((maxPoints + 2) * sizeof(float) + 63) / 64 * 64;
        auto* real = static_cast<float*>(std::aligned_alloc(64, bytes));
        auto* cplx = static_cast<float*>(std::aligned_alloc(64, bytes));
        bool ok = real != nullptr && cplx != nullptr;
        for (int l = 1; ok && l <= setup->log2n; ++l)
        {
            const int n = 1 << l;
            setup->forward[l] =
                fftwf_plan_dft_r2c_1d(n, real, reinterpret_cast<fftwf_complex*>(cplx), FFTW_ESTIMATE);
            setup->inverse[l] =
                fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(cplx), real, FFTW_ESTIMATE);
            ok = setup->forward[l] != nullptr && setup->inverse[l] != nullptr;
        }
        std::free(real);
        std::free(cplx);
        if (!ok)
        {
            vDSP_destroy_fftsetup(setup);
            return nullptr;
        }
        return setup;
    }

    void vDSP_destroy_fftsetup(FFTSetup setup)
    {
        if (setup == nullptr) return;
        for (int l = 0; l <= maxLog2n; ++l)
        {
            if (setup->forward[l] != nullptr) fftwf_destroy_plan(setup->forward[l]);
            if (setup->inverse[l] != nullptr) fftwf_destroy_plan(setup->inverse[l]);
        }
        setup->~OpaqueFFTSetup();
        std::free(setup);
    }

    void vDSP_ctoz(const DSPComplex* c, vDSP_Stride ic, const DSPSplitComplex* z, vDSP_Stride iz,
                   vDSP_Length n)
    {
        const auto* x = reinterpret_cast<const float*>(c);
        const long count = static_cast<long>(n);
        if (ic == 2 && iz == 1)
        {
            deinterleave(x, z->realp, z->imagp, count, 1.0f);
            return;
        }
        for (long k = 0; k < count; ++k)
        {
            z->realp[k * iz] = x[k * ic];
            z->imagp[k * iz] = x[k * ic + 1];
        }
    }

    void vDSP_ztoc(const DSPSplitComplex* z, vDSP_Stride iz, DSPComplex* c, vDSP_Stride ic, vDSP_Length n)
    {
        auto* x = reinterpret_cast<float*>(c);
        const long count = static_cast<long>(n);
        if (ic == 2 && iz == 1)
        {
            interleave(z->realp, z->imagp, x, count);
            return;
        }
        for (long k = 0; k < count; ++k)
        {
            x[k * ic] = z->realp[k * iz];
            x[k * ic + 1] = z->imagp[k * iz];
        }
    }

    void vDSP_fft_zrip(FFTSetup setup, const DSPSplitComplex* c, vDSP_Stride ic, vDSP_Length log2n,
                       FFTDirection direction)
    {
        if (setup == nullptr || log2n < 1 || log2n > static_cast<vDSP_Length>(setup->log2n)) return;
        const int l = static_cast<int>(log2n);
        const long half = 1L << (l - 1);
        const long n = 2 * half;
        float* re = c->realp;
        float* im = c->imagp;

        // time: n real samples; freq: n / 2 + 1 complex bins (FFTW writes the Nyquist bin too).
        alignas(64) float time[maxPoints];
        alignas(64) float freq[maxPoints + 2];

        if (direction == kFFTDirection_Forward)
        {
            if (ic == 1)
                interleave(re, im, time, half);
            else
                interleaveStrided(re, im, ic, time, half);
            fftwf_execute_dft_r2c(setup->forward[l], time, reinterpret_cast<fftwf_complex*>(freq));
            // Packed: DC and Nyquist (both real) share element 0; everything doubled.
            re[0] = 2.0f * freq[0];
            im[0] = 2.0f * freq[n];
            if (ic == 1)
                deinterleave(freq + 2, re + 1, im + 1, half - 1, 2.0f);
            else
                deinterleaveStrided(freq + 2, re + ic, im + ic, ic, half - 1, 2.0f);
        }
        else if (direction == kFFTDirection_Inverse)
        {
            freq[0] = re[0];
            freq[1] = 0.0f;
            freq[n] = im[0];
            freq[n + 1] = 0.0f;
            if (ic == 1)
                interleave(re + 1, im + 1, freq + 2, half - 1);
            else
                interleaveStrided(re + ic, im + ic, ic, freq + 2, half - 1);
            fftwf_execute_dft_c2r(setup->inverse[l], reinterpret_cast<fftwf_complex*>(freq), time);
            if (ic == 1)
                deinterleave(time, re, im, half, 1.0f);
            else
                deinterleaveStrided(time, re, im, ic, half, 1.0f);
        }
    }

    void vDSP_zvma(const DSPSplitComplex* a, vDSP_Stride ia, const DSPSplitComplex* b, vDSP_Stride ib,
                   const DSPSplitComplex* c, vDSP_Stride ic, const DSPSplitComplex* d, vDSP_Stride id,
                   vDSP_Length n)
    {
        const long count = static_cast<long>(n);
        if (ia == 1 && ib == 1 && ic == 1 && id == 1)
        {
            kestralune::vdsp::kernels().zvma(a->realp, a->imagp, b->realp, b->imagp, c->realp, c->imagp,
                                             d->realp, d->imagp, count);
            return;
        }
        for (long k = 0; k < count; ++k)
        {
            const float ar = a->realp[k * ia], ai = a->imagp[k * ia];
            const float br = b->realp[k * ib], bi = b->imagp[k * ib];
            const float re = ar * br - ai * bi + c->realp[k * ic];
            const float im = ar * bi + ai * br + c->imagp[k * ic];
            d->realp[k * id] = re;
            d->imagp[k * id] = im;
        }
    }

    void vDSP_conv(const float* a, vDSP_Stride ia, const float* f, vDSP_Stride ifl, float* c, vDSP_Stride ic,
                   vDSP_Length n, vDSP_Length p)
    {
        const long count = static_cast<long>(n);
        const long taps = static_cast<long>(p);
        if (ia == 1 && ic == 1)
        {
            kestralune::vdsp::kernels().conv(a, f, ifl, c, count, taps);
            return;
        }
        for (long i = 0; i < count; ++i)
        {
            float sum = 0.0f;
            for (long k = 0; k < taps; ++k)
                sum += a[(i + k) * ia] * f[k * ifl];
            c[i * ic] = sum;
        }
    }

    void vDSP_vsmul(const float* a, vDSP_Stride ia, const float* scalar, float* c, vDSP_Stride ic,
                    vDSP_Length n)
    {
        const float s = *scalar;
        const long count = static_cast<long>(n);
        if (ia == 1 && ic == 1)
        {
            for (long k = 0; k < count; ++k)
                c[k] = a[k] * s;
            return;
        }
        for (long k = 0; k < count; ++k)
            c[k * ic] = a[k * ia] * s;
    }

} // extern "C"

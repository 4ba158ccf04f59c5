/*
 * Provides four kernels (correlation, complex multiply-add, interleave and deinterleave) in a
 * portable form, an SSE2 form and an AVX2+FMA form, and picks one set at run time. Each set is a
 * const Kernels table of function pointers. kernelsOf maps a Path to its table and returns null
 * for a path this build or CPU cannot run. activePath and kernels cache the choice in two atomics
 * on first use, starting from bestPath, and selectPath overwrites both. The SSE2 kernels hand
 * their leftover elements to the portable code; the AVX2 kernels handle theirs themselves.
 */
#include "vDSPKernels.h"

#include <atomic>

#if defined(__x86_64__) || defined(_M_X64)
// Marks x86-64 builds; the SSE2 and AVX2 code and their paths exist only under it.
#define KESTRALUNE_VDSP_X86 1
#include <immintrin.h>
#endif

namespace kestralune::vdsp
{
namespace
{

// ---- Portable code ----------------------------------------------------------------------------

void convGeneric(const float* a, const float* f, long fstep, float* c, long n, long p)
{
    // Correlation: c[i] is the sum of a[i + k] × f[k × fstep]. fstep may be negative, to walk f
    // backward from its last tap. a must hold n + p − 1 samples. Example: n = 2 and p = 3 give
    // c[0] = a0·f0 + a1·f1 + a2·f2 and c[1] = a1·f0 + a2·f1 + a3·f2.
    for (long i = 0; i < n; ++i)
    {
        float sum = 0.0f;
        const float* fk = f;
        for (long k = 0; k < p; ++k, fk += fstep)
            sum += a[i + k] * *fk;
        c[i] = sum;
    }
}

void zvmaGeneric(const float* ar, const float* ai, const float* br, const float* bi, const float* cr,
                 const float* ci, float* dr, float* di, long n)
{
    for (long k = 0; k < n; ++k)
    {
        // Both results are held in locals before either store, so d may be the same array as a, b
        // or c.
        const float re = ar[k] * br[k] - ai[k] * bi[k] + cr[k];
        const float im = ar[k] * bi[k] + ai[k] * br[k] + ci[k];
        dr[k] = re;
        di[k] = im;
    }
}

void interleaveGeneric(const float* re, const float* im, float* x, long n)
{
    for (long k = 0; k < n; ++k)
    {
        x[2 * k] = re[k];
        x[2 * k + 1] = im[k];
    }
}

void deinterleaveGeneric(const float* x, float* re, float* im, long n, float s)
{
    for (long k = 0; k < n; ++k)
    {
        re[k] = x[2 * k] * s;
        im[k] = x[2 * k + 1] * s;
    }
}

// Aggregate initialisation is positional, so the order must follow the member order of Kernels.
const Kernels genericKernels{convGeneric, zvmaGeneric, interleaveGeneric, deinterleaveGeneric};

#ifdef KESTRALUNE_VDSP_X86

// ---- SSE2 ----------------------------------------------------------------------------------------
// Outputs are computed in blocks: every tap is broadcast once and multiplied into several output
// vectors, and even and odd taps go to separate accumulators so that the adds do not wait on each
// other.

void convSse2(const float* a, const float* f, long fstep, float* c, long n, long p)
{
    long i = 0;
    // Each block produces 16 outputs as four 4-wide vectors.
    for (; i + 16 <= n; i += 16)
    {
        __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps(), s3 = _mm_setzero_ps();
        __m128 t0 = _mm_setzero_ps(), t1 = _mm_setzero_ps(), t2 = _mm_setzero_ps(), t3 = _mm_setzero_ps();
        const float* x = a + i;
        const float* fk = f;
        long k = 0;
        // Tap k goes to the s accumulators and tap k + 1 to the t accumulators, whose loads are
        // shifted one sample to x + k + 1.
        for (; k + 2 <= p; k += 2, fk += 2 * fstep)
        {
            const __m128 w = _mm_set1_ps(fk[0]);
            const __m128 v = _mm_set1_ps(fk[fstep]);
            s0 = _mm_add_ps(s0, _mm_mul_ps(w, _mm_loadu_ps(x + k)));
            s1 = _mm_add_ps(s1, _mm_mul_ps(w, _mm_loadu_ps(x + k + 4)));
            s2 = _mm_add_ps(s2, _mm_mul_ps(w, _mm_loadu_ps(x + k + 8)));
            s3 = _mm_add_ps(s3, _mm_mul_ps(w, _mm_loadu_ps(x + k + 12)));
            t0 = _mm_add_ps(t0, _mm_mul_ps(v, _mm_loadu_ps(x + k + 1)));
            t1 = _mm_add_ps(t1, _mm_mul_ps(v, _mm_loadu_ps(x + k + 5)));
            t2 = _mm_add_ps(t2, _mm_mul_ps(v, _mm_loadu_ps(x + k + 9)));
            t3 = _mm_add_ps(t3, _mm_mul_ps(v, _mm_loadu_ps(x + k + 13)));
        }
        // An odd tap count leaves one tap. Example: p = 5 is handled as the pairs (0,1) and (2,3),
        // then tap 4 goes into s alone.
        if (k < p)
        {
            const __m128 w = _mm_set1_ps(fk[0]);
            s0 = _mm_add_ps(s0, _mm_mul_ps(w, _mm_loadu_ps(x + k)));
            s1 = _mm_add_ps(s1, _mm_mul_ps(w, _mm_loadu_ps(x + k + 4)));
            s2 = _mm_add_ps(s2, _mm_mul_ps(w, _mm_loadu_ps(x + k + 8)));
            s3 = _mm_add_ps(s3, _mm_mul_ps(w, _mm_loadu_ps(x + k + 12)));
        }
        _mm_storeu_ps(c + i, _mm_add_ps(s0, t0));
        _mm_storeu_ps(c + i + 4, _mm_add_ps(s1, t1));
        _mm_storeu_ps(c + i + 8, _mm_add_ps(s2, t2));
        _mm_storeu_ps(c + i + 12, _mm_add_ps(s3, t3));
    }
    // Four outputs at a time. The loads reach at most a[i + 3 + p − 1], which lies within the n +
    // p − 1 input samples.
    for (; i + 4 <= n; i += 4)
    {
        __m128 s = _mm_setzero_ps(), t = _mm_setzero_ps();
        const float* x = a + i;
        const float* fk = f;
        long k = 0;
        for (; k + 2 <= p; k += 2, fk += 2 * fstep)
        {
            s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(fk[0]), _mm_loadu_ps(x + k)));
            t = _mm_add_ps(t, _mm_mul_ps(_mm_set1_ps(fk[fstep]), _mm_loadu_ps(x + k + 1)));
        }
        if (k < p) s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(fk[0]), _mm_loadu_ps(x + k)));
        _mm_storeu_ps(c + i, _mm_add_ps(s, t));
    }
    // Fewer than four outputs left: reading a full vector would run past the signal.
    if (i < n) convGeneric(a + i, f, fstep, c + i, n - i, p);
}

void zvmaSse2(const float* ar, const float* ai, const float* br, const float* bi, const float* cr,
              const float* ci, float* dr, float* di, long n)
{
    long k = 0;
    for (; k + 4 <= n; k += 4)
    {
        // All inputs are loaded before the stores, which keeps aliased output arrays correct here
        // too.
        const __m128 xr = _mm_loadu_ps(ar + k), xi = _mm_loadu_ps(ai + k);
        const __m128 yr = _mm_loadu_ps(br + k), yi = _mm_loadu_ps(bi + k);
        const __m128 re =
            _mm_add_ps(_mm_sub_ps(_mm_mul_ps(xr, yr), _mm_mul_ps(xi, yi)), _mm_loadu_ps(cr + k));
        const __m128 im =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(xr, yi), _mm_mul_ps(xi, yr)), _mm_loadu_ps(ci + k));
        _mm_storeu_ps(dr + k, re);
        _mm_storeu_ps(di + k, im);
    }
    if (k < n) zvmaGeneric(ar + k, ai + k, br + k, bi + k, cr + k, ci + k, dr + k, di + k, n - k);
}

void interleaveSse2(const float* re, const float* im, float* x, long n)
{
    long k = 0;
    for (; k + 4 <= n; k += 4)
    {
        const __m128 r = _mm_loadu_ps(re + k), i = _mm_loadu_ps(im + k);
        // unpacklo gives r0 i0 r1 i1, and unpackhi gives r2 i2 r3 i3.
        _mm_storeu_ps(x + 2 * k, _mm_unpacklo_ps(r, i));
        _mm_storeu_ps(x + 2 * k + 4, _mm_unpackhi_ps(r, i));
    }
    if (k < n) interleaveGeneric(re + k, im + k, x + 2 * k, n - k);
}

void deinterleaveSse2(const float* x, float* re, float* im, long n, float s)
{
    const __m128 scale = _mm_set1_ps(s);
    long k = 0;
    for (; k + 4 <= n; k += 4)
    {
        const __m128 a = _mm_loadu_ps(x + 2 * k), b = _mm_loadu_ps(x + 2 * k + 4);
        // The shuffle takes elements 0 and 2 of each vector: x0 x2 x4 x6, the real parts. The (3,
        // 1, 3, 1) shuffle below takes the imaginary parts.
        _mm_storeu_ps(re + k, _mm_mul_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), scale));
        _mm_storeu_ps(im + k, _mm_mul_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)), scale));
    }
    if (k < n) deinterleaveGeneric(x + 2 * k, re + k, im + k, n - k, s);
}

const Kernels sse2Kernels{convSse2, zvmaSse2, interleaveSse2, deinterleaveSse2};

// ---- AVX2 + FMA ----------------------------------------------------------------------------------

#define KESTRALUNE_AVX2 __attribute__((target("avx2,fma")))

// Lane j is all ones when j < count. Example: count 3 sets lanes 0 to 2; count 8 or more sets all
// lanes, and 0 or less sets none.
KESTRALUNE_AVX2 inline __m256i firstLanes(long count)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)), lanes);
}

// The same blocking as convSse2, with 32 outputs per block in eight-wide vectors and a fused
// multiply-add per tap.
KESTRALUNE_AVX2 void convAvx2(const float* a, const float* f, long fstep, float* c, long n, long p)
{
    long i = 0;
    for (; i + 32 <= n; i += 32)
    {
        __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps(), s2 = _mm256_setzero_ps(),
               s3 = _mm256_setzero_ps();
        __m256 t0 = _mm256_setzero_ps(), t1 = _mm256_setzero_ps(), t2 = _mm256_setzero_ps(),
               t3 = _mm256_setzero_ps();
        const float* x = a + i;
        const float* fk = f;
        long k = 0;
        for (; k + 2 <= p; k += 2, fk += 2 * fstep)
        {
            const __m256 w = _mm256_set1_ps(fk[0]);
            const __m256 v = _mm256_set1_ps(fk[fstep]);
            s0 = _mm256_fmadd_ps(w, _mm256_loadu_ps(x + k), s0);
            s1 = _mm256_fmadd_ps(w, _mm256_loadu_ps(x + k + 8), s1);
            s2 = _mm256_fmadd_ps(w, _mm256_loadu_ps(x + k + 16), s2);
            s3 = _mm256_fmadd_ps(w, _mm256_loadu_ps(x + k + 24), s3);
            t0 = _mm256_fmadd_ps(v, _mm256_loadu_ps(x + k + 1), t0);
            t1 = _mm256_fmadd_ps(v, _mm256_loadu_ps(x + k + 9), t1);
            t2 = _mm256_fmadd_ps(v, _mm256_loadu_ps(x + k + 17), t2);
            t3 = _mm256_fmadd_ps(v, _mm256_loadu_ps(x + k + 25), t3);
        }
        if (k < p)
        {
            const __m256 w = _mm256_set1_ps(fk[0]);
            s0 = _mm256_fmadd_ps(w, _mm256_loadu_ps(x + k), s0);
            s1 = _mm256_fmadd_ps(w, _mm256_loadu_ps(x + k + 8), s1);
            s2 = _mm256_fmadd_ps(w, _mm256_loadu_ps(x + k + 16), s2);
            s3 = _mm256_fmadd_ps(w, _mm256_loadu_ps(x + k + 24), s3);
        }
        _mm256_storeu_ps(c + i, _mm256_add_ps(s0, t0));
        _mm256_storeu_ps(c + i + 8, _mm256_add_ps(s1, t1));
        _mm256_storeu_ps(c + i + 16, _mm256_add_ps(s2, t2));
        _mm256_storeu_ps(c + i + 24, _mm256_add_ps(s3, t3));
    }
    // The last 1 to 31 outputs, eight at a time; the final partial vector uses masked loads and
    // stores so that nothing past the signal or the output is touched.
    for (; i < n; i += 8)
    {
        const long left = n - i;
        // Lanes past the last output are masked off, so they are neither loaded nor stored.
        const __m256i mask = firstLanes(left < 8 ? left : 8);
        __m256 s = _mm256_setzero_ps(), t = _mm256_setzero_ps();
        const float* x = a + i;
        const float* fk = f;
        long k = 0;
        for (; k + 2 <= p; k += 2, fk += 2 * fstep)
        {
            s = _mm256_fmadd_ps(_mm256_set1_ps(fk[0]), _mm256_maskload_ps(x + k, mask), s);
            // The shifted load x + k + 1 uses the same mask; its last active lane reads a[i + left
            // + k], which is still within the input.
            t = _mm256_fmadd_ps(_mm256_set1_ps(fk[fstep]), _mm256_maskload_ps(x + k + 1, mask), t);
        }
        if (k < p) s = _mm256_fmadd_ps(_mm256_set1_ps(fk[0]), _mm256_maskload_ps(x + k, mask), s);
        _mm256_maskstore_ps(c + i, mask, _mm256_add_ps(s, t));
    }
}

KESTRALUNE_AVX2 inline void zvma8(const float* ar, const float* ai, const float* br, const float* bi,
                                  const float* cr, const float* ci, float* dr, float* di, __m256i mask)
{
    const __m256 xr = _mm256_maskload_ps(ar, mask), xi = _mm256_maskload_ps(ai, mask);
    const __m256 yr = _mm256_maskload_ps(br, mask), yi = _mm256_maskload_ps(bi, mask);
    // fnmadd subtracts xi·yi from the fused cr + xr·yr. Fused operations round once, so AVX2
    // results can differ in the last bit from the SSE2 and portable results.
    const __m256 re = _mm256_fnmadd_ps(xi, yi, _mm256_fmadd_ps(xr, yr, _mm256_maskload_ps(cr, mask)));
    const __m256 im = _mm256_fmadd_ps(xi, yr, _mm256_fmadd_ps(xr, yi, _mm256_maskload_ps(ci, mask)));
    _mm256_maskstore_ps(dr, mask, re);
    _mm256_maskstore_ps(di, mask, im);
}

KESTRALUNE_AVX2 void zvmaAvx2(const float* ar, const float* ai, const float* br, const float* bi,
                              const float* cr, const float* ci, float* dr, float* di, long n)
{
    long k = 0;
    for (; k + 8 <= n; k += 8)
    {
        const __m256 xr = _mm256_loadu_ps(ar + k), xi = _mm256_loadu_ps(ai + k);
        const __m256 yr = _mm256_loadu_ps(br + k), yi = _mm256_loadu_ps(bi + k);
        const __m256 re = _mm256_fnmadd_ps(xi, yi, _mm256_fmadd_ps(xr, yr, _mm256_loadu_ps(cr + k)));
        const __m256 im = _mm256_fmadd_ps(xi, yr, _mm256_fmadd_ps(xr, yi, _mm256_loadu_ps(ci + k)));
        _mm256_storeu_ps(dr + k, re);
        _mm256_storeu_ps(di + k, im);
    }
    // The 1 to 7 leftover elements go through one masked pass instead of the portable code.
    if (k < n) zvma8(ar + k, ai + k, br + k, bi + k, cr + k, ci + k, dr + k, di + k, firstLanes(n - k));
}

KESTRALUNE_AVX2 void interleaveAvx2(const float* re, const float* im, float* x, long n)
{
    long k = 0;
    for (; k + 8 <= n; k += 8)
    {
        const __m256 r = _mm256_loadu_ps(re + k), i = _mm256_loadu_ps(im + k);
        // Per 128-bit lane: lo = r0 i0 r1 i1 | r4 i4 r5 i5, hi = r2 i2 r3 i3 | r6 i6 r7 i7.
        const __m256 lo = _mm256_unpacklo_ps(r, i), hi = _mm256_unpackhi_ps(r, i);
        // Control 0x20 joins the low halves of lo and hi into r0 i0 r1 i1 r2 i2 r3 i3; control
        // 0x31 joins the high halves.
        _mm256_storeu_ps(x + 2 * k, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(x + 2 * k + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
    // The remainder stays in this function: jumping into code built without AVX would leave the
    // upper register halves dirty, which slows every SSE instruction that follows (FFTW's too).
    for (; k < n; ++k)
    {
        x[2 * k] = re[k];
        x[2 * k + 1] = im[k];
    }
}

KESTRALUNE_AVX2 void deinterleaveAvx2(const float* x, float* re, float* im, long n, float s)
{
    const __m256 scale = _mm256_set1_ps(s);
    long k = 0;
    for (; k + 8 <= n; k += 8)
    {
        const __m256 a = _mm256_loadu_ps(x + 2 * k), b = _mm256_loadu_ps(x + 2 * k + 8);
        // Per lane: r0 r1 r4 r5 | r2 r3 r6 r7; the 64-bit pairs are then put in order.
        const __m256 r = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 i = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        // Reorders the 64-bit pairs as 0, 2, 1, 3 to give r0 r1 r2 r3 r4 r5 r6 r7.
        const __m256 rOrdered =
            _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(r), _MM_SHUFFLE(3, 1, 2, 0)));
        const __m256 iOrdered =
            _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(i), _MM_SHUFFLE(3, 1, 2, 0)));
        _mm256_storeu_ps(re + k, _mm256_mul_ps(rOrdered, scale));
        _mm256_storeu_ps(im + k, _mm256_mul_ps(iOrdered, scale));
    }
    for (; k < n; ++k) // remainder kept here, see interleaveAvx2
    {
        re[k] = x[2 * k] * s;
        im[k] = x[2 * k + 1] * s;
    }
}

const Kernels avx2Kernels{convAvx2, zvmaAvx2, interleaveAvx2, deinterleaveAvx2};

// The answer is worked out once, in a thread-safe function-local static. __builtin_cpu_init runs
// first so the supports queries also work when this is reached before static constructors have
// run.
bool cpuHasAvx2Fma()
{
    static const bool has = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return has;
}

#endif // KESTRALUNE_VDSP_X86

// On non-x86 builds every path except Generic falls to the default case and returns null. On x86,
// Avx2Fma is null when the CPU lacks AVX2 or FMA.
const Kernels* kernelsOf(Path path)
{
    switch (path)
    {
    case Path::Generic:
        return &genericKernels;
#ifdef KESTRALUNE_VDSP_X86
    case Path::Sse2:
        return &sse2Kernels;
    case Path::Avx2Fma:
        return cpuHasAvx2Fma() ? &avx2Kernels : nullptr;
#else
    default:
        return nullptr;
#endif
    }
    // On x86 builds this is reached only by a value outside the enum.
    return nullptr;
}

// Prefers AVX2+FMA, then SSE2, then the portable code.
Path bestPath()
{
    if (kernelsOf(Path::Avx2Fma) != nullptr) return Path::Avx2Fma;
    if (kernelsOf(Path::Sse2) != nullptr) return Path::Sse2;
    return Path::Generic;
}

// Set on first use (threads that race there store the same values) or by selectPath.
std::atomic<int> active{-1};
std::atomic<const Kernels*> activeKernels{nullptr};

} // namespace

Path activePath()
{
    int p = active.load(std::memory_order_relaxed);
    if (p < 0)
    {
        p = static_cast<int>(bestPath());
        active.store(p, std::memory_order_relaxed);
    }
    return static_cast<Path>(p);
}

const Kernels& kernels()
{
    const Kernels* k = activeKernels.load(std::memory_order_relaxed);
    if (k == nullptr)
    {
        // activePath returns either bestPath or a path that selectPath has checked, so k is never
        // null here.
        k = kernelsOf(activePath());
        activeKernels.store(k, std::memory_order_relaxed);
    }
    return *k;
}

bool pathAvailable(Path path)
{
    return kernelsOf(path) != nullptr;
}

bool selectPath(Path path)
{
    // An unavailable path is rejected and the current choice is kept.
    if (!pathAvailable(path)) return false;
    active.store(static_cast<int>(path), std::memory_order_relaxed);
    activeKernels.store(kernelsOf(path), std::memory_order_relaxed);
    return true;
}

const char* pathName(Path path)
{
    switch (path)
    {
    case Path::Generic:
        return "generic";
    case Path::Sse2:
        return "sse2";
    case Path::Avx2Fma:
        return "avx2+fma";
    }
    // Returned for a value outside the enum.
    return "?";
}

} // namespace kestralune::vdsp

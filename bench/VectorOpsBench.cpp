// Cost of the vector-math layer's calls as the engine makes them, beside the plain FFTW calls the
// transforms wrap. The hot loops run on every instruction-set path (label); the transforms on the
// path the layer picks for this CPU. Counters (time): per_call (one transform or one call),
// per_bin (complex multiply-add), per_output (one output of a 128-tap convolution).
#include "Noise.h"
#include "VectorOps.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#if !defined(__APPLE__)
#include "vDSPKernels.h"
#endif

namespace
{

// 64-byte aligned floats, as FFTW's own allocator would give.
struct Aligned
{
    explicit Aligned(size_t n)
        : p(static_cast<float*>(std::aligned_alloc(64, (n * sizeof(float) + 63) / 64 * 64)))
    {
        std::memset(p, 0, n * sizeof(float));
    }
    ~Aligned() { std::free(p); }
    float* p;
};

FFTSetup sharedSetup()
{
    static FFTSetup setup = vDSP_create_fftsetup(12, kFFTRadix2);
    return setup;
}

void perCall(benchmark::State& state, double callsPerIteration = 1.0)
{
    state.counters["per_call"] = benchmark::Counter(
        callsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- Packed real FFT through the layer, used as the engine uses it ------------------------------

// vDSP_ctoz of n real samples, then the forward transform.
void PackedForward(benchmark::State& state)
{
    const int log2n = int(state.range(0));
    const size_t n = size_t(1) << log2n;
    const auto x = noise(n, 1);
    Aligned re(n / 2), im(n / 2);
    DSPSplitComplex z{re.p, im.p};
    for (auto _ : state)
    {
        vDSP_ctoz(reinterpret_cast<const DSPComplex*>(x.data()), 2, &z, 1, n / 2);
        vDSP_fft_zrip(sharedSetup(), &z, 1, log2n, kFFTDirection_Forward);
        benchmark::DoNotOptimize(re.p);
        benchmark::ClobberMemory();
    }
    perCall(state);
}

// A spectrum copied in (the transform works in place), the inverse transform, vDSP_ztoc out.
void PackedInverse(benchmark::State& state)
{
    const int log2n = int(state.range(0));
    const size_t n = size_t(1) << log2n;
    const auto sr = noise(n / 2, 2), si = noise(n / 2, 3);
    Aligned re(n / 2), im(n / 2), out(n);
    DSPSplitComplex z{re.p, im.p};
    for (auto _ : state)
    {
        std::memcpy(re.p, sr.data(), n / 2 * sizeof(float));
        std::memcpy(im.p, si.data(), n / 2 * sizeof(float));
        vDSP_fft_zrip(sharedSetup(), &z, 1, log2n, kFFTDirection_Inverse);
        vDSP_ztoc(&z, 1, reinterpret_cast<DSPComplex*>(out.p), 2, n / 2);
        benchmark::DoNotOptimize(out.p);
        benchmark::ClobberMemory();
    }
    perCall(state);
}

void PackedPair(benchmark::State& state)
{
    const int log2n = int(state.range(0));
    const size_t n = size_t(1) << log2n;
    const auto x = noise(n, 4);
    Aligned re(n / 2), im(n / 2), out(n);
    DSPSplitComplex z{re.p, im.p};
    for (auto _ : state)
    {
        vDSP_ctoz(reinterpret_cast<const DSPComplex*>(x.data()), 2, &z, 1, n / 2);
        vDSP_fft_zrip(sharedSetup(), &z, 1, log2n, kFFTDirection_Forward);
        vDSP_fft_zrip(sharedSetup(), &z, 1, log2n, kFFTDirection_Inverse);
        vDSP_ztoc(&z, 1, reinterpret_cast<DSPComplex*>(out.p), 2, n / 2);
        benchmark::DoNotOptimize(out.p);
        benchmark::ClobberMemory();
    }
    perCall(state);
}

// ---- The plain FFTW calls the layer wraps (same planner flags) ----------------------------------

struct PlainPlans
{
    explicit PlainPlans(int log2n) : n(size_t(1) << log2n), real(n), cplx(n + 2)
    {
        fwd = fftwf_plan_dft_r2c_1d(int(n), real.p, reinterpret_cast<fftwf_complex*>(cplx.p), FFTW_ESTIMATE);
        inv = fftwf_plan_dft_c2r_1d(int(n), reinterpret_cast<fftwf_complex*>(cplx.p), real.p, FFTW_ESTIMATE);
    }
    ~PlainPlans()
    {
        fftwf_destroy_plan(fwd);
        fftwf_destroy_plan(inv);
    }
    size_t n;
    Aligned real, cplx;
    fftwf_plan fwd, inv;
};

void PlainForward(benchmark::State& state)
{
    PlainPlans plans(int(state.range(0)));
    const auto x = noise(plans.n, 1);
    std::memcpy(plans.real.p, x.data(), plans.n * sizeof(float));
    for (auto _ : state)
    {
        fftwf_execute_dft_r2c(plans.fwd, plans.real.p, reinterpret_cast<fftwf_complex*>(plans.cplx.p));
        benchmark::ClobberMemory();
    }
    perCall(state);
}

// The spectrum is copied in every time: c2r may overwrite its input.
void PlainInverse(benchmark::State& state)
{
    PlainPlans plans(int(state.range(0)));
    const auto spec = noise(plans.n + 2, 2);
    for (auto _ : state)
    {
        std::memcpy(plans.cplx.p, spec.data(), (plans.n + 2) * sizeof(float));
        fftwf_execute_dft_c2r(plans.inv, reinterpret_cast<fftwf_complex*>(plans.cplx.p), plans.real.p);
        benchmark::ClobberMemory();
    }
    perCall(state);
}

void PlainPair(benchmark::State& state)
{
    PlainPlans plans(int(state.range(0)));
    const auto x = noise(plans.n, 4);
    Aligned out(plans.n);
    for (auto _ : state)
    {
        fftwf_execute_dft_r2c(plans.fwd, const_cast<float*>(x.data()),
                              reinterpret_cast<fftwf_complex*>(plans.cplx.p));
        fftwf_execute_dft_c2r(plans.inv, reinterpret_cast<fftwf_complex*>(plans.cplx.p), out.p);
        benchmark::ClobberMemory();
    }
    perCall(state);
}

// ---- Hot loops, on every instruction-set path this machine runs (second argument) ---------------

// Selects the path of the second argument for the life of the object; false when this CPU lacks it.
class PathScope
{
  public:
    PathScope(benchmark::State& state, int index)
    {
#if !defined(__APPLE__)
        original = kestralune::vdsp::activePath();
        const auto path = static_cast<kestralune::vdsp::Path>(index);
        ok = kestralune::vdsp::selectPath(path);
        if (ok)
            state.SetLabel(kestralune::vdsp::pathName(path));
        else
            state.SkipWithError("path not available on this CPU");
#else
        ok = index == 0;
        if (!ok) state.SkipWithError("one path only");
#endif
    }
    ~PathScope()
    {
#if !defined(__APPLE__)
        kestralune::vdsp::selectPath(original);
#endif
    }
    bool ok = false;

  private:
#if !defined(__APPLE__)
    kestralune::vdsp::Path original{};
#endif
};

void Zvma(benchmark::State& state)
{
    PathScope scope(state, int(state.range(1)));
    if (!scope.ok) return;
    const size_t n = size_t(state.range(0));
    auto ar = noise(n, 5), ai = noise(n, 6), br = noise(n, 7), bi = noise(n, 8);
    std::vector<float> cr(n, 0.0f), ci(n, 0.0f);
    DSPSplitComplex a{ar.data(), ai.data()}, b{br.data(), bi.data()}, c{cr.data(), ci.data()};
    for (auto _ : state)
    {
        vDSP_zvma(&a, 1, &b, 1, &c, 1, &c, 1, n);
        benchmark::ClobberMemory();
    }
    state.counters["per_bin"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

void Conv(benchmark::State& state)
{
    PathScope scope(state, int(state.range(1)));
    if (!scope.ok) return;
    const size_t n = size_t(state.range(0)), taps = 128;
    const auto sig = noise(n + taps - 1, 9), filter = noise(taps, 10);
    std::vector<float> out(n);
    for (auto _ : state)
    {
        vDSP_conv(sig.data(), 1, filter.data() + taps - 1, -1, out.data(), 1, n, taps);
        benchmark::ClobberMemory();
    }
    state.counters["per_output"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The two copies around every transform: n / 2 pairs interleaved, then split again with a scale.
void Packing(benchmark::State& state)
{
    PathScope scope(state, int(state.range(1)));
    if (!scope.ok) return;
    const size_t half = size_t(state.range(0)) / 2;
    const auto re = noise(half, 11), im = noise(half, 12);
    std::vector<float> x(2 * half), outRe(half), outIm(half);
    DSPSplitComplex in{const_cast<float*>(re.data()), const_cast<float*>(im.data())},
        out{outRe.data(), outIm.data()};
    for (auto _ : state)
    {
        vDSP_ztoc(&in, 1, reinterpret_cast<DSPComplex*>(x.data()), 2, half);
        vDSP_ctoz(reinterpret_cast<const DSPComplex*>(x.data()), 2, &out, 1, half);
        benchmark::ClobberMemory();
    }
    perCall(state);
}

void fftSizes(benchmark::internal::Benchmark* b)
{
    for (int log2n : {8, 11, 12})
        b->Arg(log2n);
}

void pathArgs(benchmark::internal::Benchmark* b, std::initializer_list<long> sizes)
{
    for (long n : sizes)
        for (int path = 0; path < 3; ++path)
            b->Args({n, path});
}

} // namespace

BENCHMARK(PackedForward)->Apply(fftSizes);
BENCHMARK(PlainForward)->Apply(fftSizes);
BENCHMARK(PackedInverse)->Apply(fftSizes);
BENCHMARK(PlainInverse)->Apply(fftSizes);
BENCHMARK(PackedPair)->Apply(fftSizes);
BENCHMARK(PlainPair)->Apply(fftSizes);
BENCHMARK(Packing)->Apply([](benchmark::internal::Benchmark* b) { pathArgs(b, {256, 4096}); });
BENCHMARK(Zvma)->Apply([](benchmark::internal::Benchmark* b) { pathArgs(b, {127, 2047}); });
BENCHMARK(Conv)->Apply([](benchmark::internal::Benchmark* b) { pathArgs(b, {128, 32, 7}); });

BENCHMARK_MAIN();

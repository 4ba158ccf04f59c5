// The hot loops of the vector-math layer (direct convolution, complex multiply-add, and the
// interleaving around every transform), with one implementation per instruction set. The best one the CPU
// supports is chosen on first use; tests select each available one in turn so that every path that can run is
// checked.
#pragma once

namespace kestralune::vdsp
{

enum class Path
{
    Generic, // plain C++, any CPU
    Sse2,    // x86-64 baseline
    Avx2Fma  // chosen at run time when the CPU has AVX2 and FMA
};

// c[i] = sum over k < p of a[i + k] * f[k * fstep], for i < n (contiguous signal and output).
using ConvFn = void (*)(const float* a, const float* f, long fstep, float* c, long n, long p);
// d = a * b + c, complex, split arrays, contiguous. d may be c.
using ZvmaFn = void (*)(const float* ar, const float* ai, const float* br, const float* bi, const float* cr,
                        const float* ci, float* dr, float* di, long n);

// x[2k] = re[k], x[2k + 1] = im[k], for k < n.
using InterleaveFn = void (*)(const float* re, const float* im, float* x, long n);
// re[k] = x[2k] * s, im[k] = x[2k + 1] * s, for k < n.
using DeinterleaveFn = void (*)(const float* x, float* re, float* im, long n, float s);

struct Kernels
{
    ConvFn conv;
    ZvmaFn zvma;
    InterleaveFn interleave;
    DeinterleaveFn deinterleave;
};

const Kernels& kernels();

bool pathAvailable(Path path);
Path activePath();
// Makes every later call use this path; false (and no change) when the CPU cannot run it.
// Meant for tests and benchmarks, called while no other thread uses the layer.
bool selectPath(Path path);
const char* pathName(Path path);

} // namespace kestralune::vdsp

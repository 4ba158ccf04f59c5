// The few vDSP entry points the engine calls, declared with Accelerate's names,
// argument order and types so that dsp/ compiles unchanged against Accelerate on
// macOS and against our own implementation (backed by FFTW) everywhere else.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned long vDSP_Length;
typedef long vDSP_Stride;

typedef struct DSPComplex
{
    float real;
    float imag;
} DSPComplex;

typedef struct DSPSplitComplex
{
    float* realp;
    float* imagp;
} DSPSplitComplex;

typedef struct OpaqueFFTSetup* FFTSetup;

typedef int FFTDirection;
typedef int FFTRadix;
enum
{
    kFFTDirection_Forward = +1,
    kFFTDirection_Inverse = -1
};
enum
{
    kFFTRadix2 = 0,
    kFFTRadix3 = 1,
    kFFTRadix5 = 2
};

// A setup made for log2 size n serves every smaller power-of-two size. Returns null on failure.
FFTSetup vDSP_create_fftsetup(vDSP_Length log2n, FFTRadix radix);
void vDSP_destroy_fftsetup(FFTSetup setup);

// Interleaved (stride in floats, even) to split complex, and back.
void vDSP_ctoz(const DSPComplex* c, vDSP_Stride ic, const DSPSplitComplex* z, vDSP_Stride iz, vDSP_Length n);
void vDSP_ztoc(const DSPSplitComplex* z, vDSP_Stride iz, DSPComplex* c, vDSP_Stride ic, vDSP_Length n);

// In-place packed real FFT of 2^log2n points: element 0 holds DC (real) and Nyquist (imag).
// Forward gives 2 x the DFT; inverse gives the plain sum (no 1/N).
void vDSP_fft_zrip(FFTSetup setup, const DSPSplitComplex* c, vDSP_Stride ic, vDSP_Length log2n,
                   FFTDirection direction);

// d = a * b + c, complex, element-wise.
void vDSP_zvma(const DSPSplitComplex* a, vDSP_Stride ia, const DSPSplitComplex* b, vDSP_Stride ib,
               const DSPSplitComplex* c, vDSP_Stride ic, const DSPSplitComplex* d, vDSP_Stride id,
               vDSP_Length n);

// Correlation c[i] = sum over k < p of a[(i + k) * ia] * f[k * if]; with f at the last tap and
// stride -1 it is a convolution.
void vDSP_conv(const float* a, vDSP_Stride ia, const float* f, vDSP_Stride ifl, float* c, vDSP_Stride ic,
               vDSP_Length n, vDSP_Length p);

// c = a * scalar.
void vDSP_vsmul(const float* a, vDSP_Stride ia, const float* scalar, float* c, vDSP_Stride ic, vDSP_Length n);

#ifdef __cplusplus
}
#endif

#include "vDSP.h"

extern "C" {
FFTSetup vDSP_create_fftsetup(vDSP_Length, FFTRadix) { return nullptr; }
void vDSP_destroy_fftsetup(FFTSetup) {}
void vDSP_ctoz(const DSPComplex*, vDSP_Stride, const DSPSplitComplex*, vDSP_Stride, vDSP_Length) {}
void vDSP_ztoc(const DSPSplitComplex*, vDSP_Stride, DSPComplex*, vDSP_Stride, vDSP_Length) {}
void vDSP_fft_zrip(FFTSetup, const DSPSplitComplex*, vDSP_Stride, vDSP_Length, FFTDirection) {}
void vDSP_zvma(const DSPSplitComplex*, vDSP_Stride, const DSPSplitComplex*, vDSP_Stride, const DSPSplitComplex*,
               vDSP_Stride, const DSPSplitComplex*, vDSP_Stride, vDSP_Length)
{
}
void vDSP_conv(const float*, vDSP_Stride, const float*, vDSP_Stride, float*, vDSP_Stride, vDSP_Length, vDSP_Length) {}
void vDSP_vsmul(const float*, vDSP_Stride, const float*, float*, vDSP_Stride, vDSP_Length) {}
}

/*
 * Owns one vDSP radix-2 FFT setup: create replaces any earlier setup, and the destructor frees it.
 */
#include "Fft.h"

namespace psy
{

Fft::~Fft()
{
    if (setup != nullptr) vDSP_destroy_fftsetup(setup);
}

bool Fft::create(int log2Size)
{
    if (setup != nullptr) vDSP_destroy_fftsetup(setup);
    log2n = log2Size;
    setup = vDSP_create_fftsetup(static_cast<vDSP_Length>(log2Size), kFFTRadix2);
    return setup != nullptr;
}

} // namespace psy

#include "LateConv.h"

namespace psy
{
void LateConv::configure(const Fft*, const LateIr*) {}
void LateConv::process(const float* const*, float* const*, int) {}
void LateConv::accumulate(int) {}
void LateConv::frameWork() {}
void LateConv::resetState() {}
} // namespace psy

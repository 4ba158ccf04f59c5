#include "MultiConv.h"

namespace psy
{
void MultiConv::init(const Fft*, int, int) {}
void MultiConv::fillSlot(Slot&) {}
void MultiConv::process(const float*, float* const*, int, const float*) {}
void MultiConv::frameWork() {}
void MultiConv::computeFrame(Slot&, int64_t) {}
void MultiConv::resetState() {}
} // namespace psy

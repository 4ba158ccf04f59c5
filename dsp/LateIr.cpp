#include "LateIr.h"

namespace psy
{
void LateIr::build(const Fft&, const float*, const float*, int, int, double) {}
} // namespace psy

#include "FirBank.h"

namespace psy
{
void FirBank::configure(int, int) {}
void FirBank::commit(bool) {}
void FirBank::process(const float* const*, float* const*, const float**, int, const float*) {}
void FirBank::resetState() {}
} // namespace psy

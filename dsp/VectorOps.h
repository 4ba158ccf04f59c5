// The engine's only door to vector maths: Accelerate where it exists, our own layer elsewhere.
#pragma once

#if defined(__APPLE__)
#include <Accelerate/Accelerate.h>
#else
#include "vDSP.h"
#endif

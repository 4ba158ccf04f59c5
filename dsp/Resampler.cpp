#include "Resampler.h"

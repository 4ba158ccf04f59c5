#include "Engine.h"

namespace psy
{
void Engine::reset() {}
void Engine::process(float*, float*, int, const float*) {}
} // namespace psy

#include "Engine.h"

namespace psy
{
void Engine::buildDistance(const float*) {}
void Engine::buildPan(const float*) {}
void Engine::buildZone(const float*) {}
} // namespace psy

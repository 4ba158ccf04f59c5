#include "BigEvent.h"

namespace psy
{
Engine::Bfe::Bfe(double) {}
void Engine::Bfe::butter(Chain&, int, double, double) {}
void Engine::Bfe::reset() {}
void Engine::Bfe::process(const float*, const float*, float*, int, double, double) {}
void Engine::Bfe::buildGateTable(const std::vector<double>&, const std::vector<double>&, std::vector<double>&,
                                 std::vector<double>&)
{
}
double Engine::Bfe::delayOffsetFor(double, const std::vector<double>&, const std::vector<double>&) { return 0; }
double Engine::Bfe::levelFor(const float*, const std::vector<double>&, const std::vector<double>&) { return 0; }
} // namespace psy

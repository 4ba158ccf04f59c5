#include "Engine.h"

namespace psy
{
bool Engine::prepare(const std::string&, double, std::string& error)
{
    error = "not built yet";
    return false;
}
} // namespace psy

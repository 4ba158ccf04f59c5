#include "DataFile.h"

namespace psy
{
bool Data::load(const std::string& path, double, std::string& error)
{
    error = "cannot open " + path;
    return false;
}
} // namespace psy

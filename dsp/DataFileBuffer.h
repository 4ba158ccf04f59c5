#pragma once

#include "DataFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace psy::detail
{

// The reader behind Data::load, working on the file's bytes already in memory; path is used only in
// the failure texts. Exposed for the fuzz target so that it avoids file I/O.
bool loadDataBuffer(Data& data, const uint8_t* bytes, size_t size, const std::string& path,
                    double workingRate, std::string& error);

} // namespace psy::detail

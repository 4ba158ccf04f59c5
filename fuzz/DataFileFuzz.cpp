// Feeds arbitrary bytes to the measurement data-file reader.
#include "DataFileBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    // The working rate comes from the input's length, so that every resampling mode is reached.
    static const double rates[] = {48000.0, 44100.0, 96000.0, 32000.0};
    psy::Data data;
    std::string error;
    psy::detail::loadDataBuffer(data, bytes, size, "fuzz", rates[size % 4], error);
    return 0;
}

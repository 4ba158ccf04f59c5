#pragma once

#include "DataFileWriter.h"

#include <string>

namespace kestralune::modelgen
{

// Row lengths of the generated model, given at 48 kHz and scaled with fileRate / 48000.
struct ModelShape
{
    int nDs = 16, dryLen = 512, earlyLen = 4800, prxLen = 512, panLen = 256, zoneLen = 2048, mCount = 4,
        mLen = 256, kLen = 144000;

    static ModelShape full(); // the sizes of the installed files
    static ModelShape tiny(); // small but complete: loads in milliseconds, for tests
};

// Writes a complete model file at fileRate. Version 1 stores every array raw; version 2 stores the
// tables as float64, the late tails compressed and the low-rank rows as products. Deterministic: the
// same arguments always give the same bytes.
bool writeSyntheticModel(const std::string& path, double fileRate, const ModelShape& shape, int version,
                         std::string& error);

// The same model as a writer, for tests and fuzz seeds that damage or extend it before writing.
DataFileWriter syntheticModelWriter(double fileRate, const ModelShape& shape, int version);

} // namespace kestralune::modelgen

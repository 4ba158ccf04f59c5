// kestralune-modelgen <outdir>: writes psy44100.bin, psy48000.bin and psy96000.bin.
#include "SyntheticModel.h"

#include <cstdio>
#include <string>

// Writes the synthetic model file for each of the three rates, 44100, 48000 and 96000 Hz, into the
// folder given as the only argument, at full size and as version 2. It returns 2 on a wrong
// argument count and 1 on the first file that fails, with that file's error on stderr.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: kestralune-modelgen <outdir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (int rate : {44100, 48000, 96000})
    {
        std::string error;
        const std::string path = dir + "/psy" + std::to_string(rate) + ".bin";
        if (!kestralune::modelgen::writeSyntheticModel(path, rate, kestralune::modelgen::ModelShape::full(),
                                                       2, error))
        {
            std::fprintf(stderr, "kestralune-modelgen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

// Writes the seed corpus of the data-file fuzzer: small valid models of both versions and a few
// damaged files.
#include "DataFileWriter.h"
#include "SyntheticModel.h"

#include <cstdio>
#include <string>

using kestralune::modelgen::DataFileWriter;

// Takes exactly one argument, the output directory. Exits with 2 on wrong usage, 1 if any file
// failed to write, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: kestralune-fuzz-seeds <outdir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Short rows keep the seeds a few kilobytes long.
    kestralune::modelgen::ModelShape micro;
    micro.nDs = 16;
    micro.dryLen = 8;
    micro.earlyLen = 16;
    micro.prxLen = 8;
    micro.panLen = 8;
    micro.zoneLen = 8;
    micro.mCount = 1;
    micro.mLen = 4;
    micro.kLen = 64;
    bool ok = true;
    std::string error;
    // writeBytes is called before ok is tested, so every seed is still attempted after a failure.
    // The message printed is whatever the failing calls left in error.
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes)
    { ok = DataFileWriter::writeBytes(dir + "/" + name, bytes, error) && ok; };

    write("v1_48000", kestralune::modelgen::syntheticModelWriter(48000, micro, 1).bytes());
    write("v2_48000", kestralune::modelgen::syntheticModelWriter(48000, micro, 2).bytes());
    write("v2_44100", kestralune::modelgen::syntheticModelWriter(44100, micro, 2).bytes());
    // A writer with no entries, which gives only the header.
    write("header_only", DataFileWriter(2, 48000).bytes());

    DataFileWriter w = kestralune::modelgen::syntheticModelWriter(48000, micro, 2);
    // Corrupts the first entry's dimension count.
    w.entries().front().ndims = 7;
    write("bad_ndims", w.bytes());

    w = kestralune::modelgen::syntheticModelWriter(48000, micro, 2);
    for (auto& e : w.entries())
        if (e.type == 'z' && e.payload.size() > 20) e.payload[20] ^= 0xFF;
    write("bad_stream", w.bytes());

    w = kestralune::modelgen::syntheticModelWriter(48000, micro, 2);
    w.entries().back().offsetOverride = true;
    // The offset is 4 short of the largest 64-bit value, so adding any length above 4 to it wraps
    // around.
    w.entries().back().offset = ~uint64_t(0) - 4;
    write("bad_offset", w.bytes());

    std::vector<uint8_t> cut = kestralune::modelgen::syntheticModelWriter(48000, micro, 1).bytes();
    // A version 1 model cut to half its length.
    cut.resize(cut.size() / 2);
    write("truncated", cut);

    if (!ok)
    {
        std::fprintf(stderr, "kestralune-fuzz-seeds: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Test access to psy::Engine's private members, and small model fixtures for the engine tests.
#pragma once

#include "BigEvent.h"
#include "Engine.h"
#include "Noise.h"
#include "SyntheticModel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace psy
{

struct EngineTestAccess
{
    static void buildDistance(Engine& e, const float* p) { e.buildDistance(p); }
    static void buildPan(Engine& e, const float* p) { e.buildPan(p); }
    static void buildZone(Engine& e, const float* p) { e.buildZone(p); }

    static MultiConv& mc(Engine& e, int i)
    {
        MultiConv* all[6] = {&e.mc0, &e.mc1, &e.mc2, &e.mc3, &e.mc4, &e.mc5};
        return *all[i];
    }
    static FirBank& firBank(Engine& e) { return e.firBank; }
    static LateConv& lateConv(Engine& e) { return e.lateConv; }
    static Engine::Bfe* bfe(Engine& e) { return e.bfe.get(); }

    static bool built(const Engine& e) { return e.built; }
    static bool fadeActive(const Engine& e) { return e.fadeActive; }
    static int64_t fadeStart(const Engine& e) { return e.fadeStart; }
    static int64_t samplePos(const Engine& e) { return e.samplePos; }
    static double inGain(const Engine& e) { return e.inGain; }
    static double outGain(const Engine& e) { return e.outGain; }
    static double gainCoef(const Engine& e) { return e.gainCoef; }
    static double limRelease(const Engine& e) { return e.limRelease; }
    static double limMix(const Engine& e) { return e.limMix; }
    static double bypassMix(const Engine& e) { return e.bypassMix; }
    static double limEnv(const Engine& e, int ch) { return ch == 0 ? e.limEnvL : e.limEnvR; }
    static const std::vector<float>& work(const Engine& e) { return e.work; }
    static const float* dryLeft(const Engine& e) { return e.dryBuf[0]; }
    static const std::vector<float*>& firOut(const Engine& e) { return e.firOut; }
    static const std::vector<const float*>& lateIn(const Engine& e) { return e.lateIn; }
    static const std::vector<float>& buildBuf(const Engine& e) { return e.buildBuf; }
    static const std::vector<double>& gateD(const Engine& e) { return e.gateD; }
    static const std::vector<double>& gateDb(const Engine& e) { return e.gateDb; }
};

} // namespace psy

namespace enginetest
{

using Params = std::array<float, psy::Engine::numParameters>;

enum : int
{
    horizontal,
    vertical,
    panBypass,
    zone,
    zoneBypass,
    distance,
    attenuation,
    proximity,
    widthLoss,
    diffusion,
    bigEvent,
    distanceBypass,
    inputGain,
    outputGain,
    safetyLimiter,
    pluginBypass
};

// The processor's defaults, normalised.
inline Params defaultParams()
{
    return {0.5f, 0.575f, 0.0f, 0.6f, 0.0f, 0.1001f, 1.0f, 0.25f,
            0.5f, 0.35f,  0.2f, 0.0f, 0.5f, 0.5f,    1.0f, 0.0f};
}

// Every stage audible: far enough for the late part and the big event, limiter off.
inline Params busyParams()
{
    Params p = defaultParams();
    p[horizontal] = 0.3f;
    p[distance] = 0.7f;
    p[attenuation] = 0.4f;
    p[diffusion] = 0.6f;
    p[bigEvent] = 0.8f;
    p[safetyLimiter] = 0.0f;
    return p;
}

// A per-process scratch folder, removed when the test program ends.
class TempDir
{
  public:
    TempDir()
    {
        path = std::filesystem::temp_directory_path() / ("kestralune-engine-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

inline const std::filesystem::path& tempDir()
{
    static TempDir dir;
    return dir.path;
}

// Writes a model file with the given shape (tiny by default) and returns its path.
inline std::string
writeModel(const std::string& name, double fileRate,
           const kestralune::modelgen::ModelShape& shape = kestralune::modelgen::ModelShape::tiny(),
           int version = 2)
{
    const std::string path = (tempDir() / name).string();
    std::string error;
    if (!kestralune::modelgen::writeSyntheticModel(path, fileRate, shape, version, error)) return {};
    return path;
}

// One tiny model per file rate, written once per program.
inline const std::string& tinyModel(double fileRate = 48000)
{
    static std::map<double, std::string> paths;
    auto it = paths.find(fileRate);
    if (it == paths.end())
        it = paths.emplace(fileRate, writeModel("tiny" + std::to_string(int(fileRate)) + ".bin", fileRate))
                 .first;
    return it->second;
}

// The tiny model with grids whose points are all exact floats, so that a parameter can sit on a
// grid point exactly (the later table entries replace the generated ones).
inline const std::string& gridModel()
{
    static const std::string path = []
    {
        using kestralune::modelgen::ModelShape;
        auto w = kestralune::modelgen::syntheticModelWriter(48000, ModelShape::tiny(), 2);
        std::vector<double> ds;
        for (int i = 0; i < 15; ++i)
            ds.push_back(i / 16.0);
        ds.push_back(1.0);
        w.addD("ds", {16}, ds);
        w.addD("prx_d", {5}, {0, 1 / 32.0, 2 / 32.0, 3 / 32.0, 4 / 32.0});
        w.addD("late_d", {8}, {1 / 16.0, 3 / 16.0, 5 / 16.0, 7 / 16.0, 9 / 16.0, 11 / 16.0, 13 / 16.0, 1.0});
        w.addD("pan_h", {6}, {0, 1 / 16.0, 2 / 16.0, 4 / 16.0, 6 / 16.0, 0.5});
        const std::string file = (tempDir() / "grid48000.bin").string();
        std::string error;
        return w.write(file, error) ? file : std::string();
    }();
    return path;
}

// A stereo signal rendered through an engine, one parameter set per span of samples.
struct Stereo
{
    std::vector<float> left, right;
};

struct Span
{
    int length;
    Params params;
};

// Renders input through the engine span by span, cutting every span into host blocks given by
// blockSize(blockIndex). Spans keep parameter changes at the same samples whatever the block sizes.
template <typename BlockSize>
Stereo render(psy::Engine& engine, const Stereo& input, const std::vector<Span>& spans, BlockSize blockSize)
{
    Stereo out = input;
    std::size_t pos = 0;
    int block = 0;
    for (const Span& span : spans)
    {
        const std::size_t end = pos + static_cast<std::size_t>(span.length);
        while (pos < end)
        {
            const std::size_t n =
                std::min<std::size_t>(static_cast<std::size_t>(blockSize(block++)), end - pos);
            engine.process(out.left.data() + pos, out.right.data() + pos, static_cast<int>(n),
                           span.params.data());
            pos += n;
        }
    }
    return out;
}

inline Stereo render(psy::Engine& engine, const Stereo& input, const std::vector<Span>& spans,
                     int blockSize = 512)
{
    return render(engine, input, spans, [blockSize](int) { return blockSize; });
}

inline Stereo stereoNoise(std::size_t n, float amplitude, uint32_t seed = 1)
{
    return {noise(n, seed, amplitude), noise(n, seed + 1000, amplitude)};
}

} // namespace enginetest

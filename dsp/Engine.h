#pragma once

#include "DataFile.h"
#include "Fft.h"
#include "FirBank.h"
#include "LateConv.h"
#include "LateIr.h"
#include "MultiConv.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace psy
{

// The whole spatial processor: prepare loads (or shares) the model, process renders one
// stereo block in place from the 16 normalised EngineParameters values.
class Engine
{
public:
    struct Shared;
    struct Bfe;

    static constexpr int numParameters = 16;
    // The working rates prepare accepts; any other is refused before anything is loaded. Above
    // 192 kHz one instance needs more than a whole core (its cost grows with the square of the
    // rate: about 2.6 cores at 384 kHz), so no host could run it in real time.
    static constexpr double minSampleRate = 1000;
    static constexpr double maxSampleRate = 192000;

    bool prepare(const std::string& path, double sampleRate, std::string& error);
    void reset();
    void process(float* left, float* right, int numSamples, const float* parameters);
    bool isPrepared() const { return shared != nullptr; }

    // Read-only views for tests and tools.
    const Shared* sharedData() const { return sh; }
    double workingRate() const { return sampleRate; }

private:
    void buildDistance(const float* parameters);
    void buildPan(const float* parameters);
    void buildZone(const float* parameters);
    void checkParameters(const float* parameters);

    std::shared_ptr<Shared> shared;
    const Shared* sh = nullptr;
    double sampleRate = 48000;
    MultiConv mc0, mc1, mc2, mc3, mc4, mc5;
    FirBank firBank;
    LateConv lateConv;
    std::unique_ptr<Bfe> bfe;
    bool built = false;
    float lastParams[numParameters] = {};
    int64_t samplePos = 0;
    int64_t fadeStart = 0;
    bool fadeActive = false;
    bool gainsReady = false;
    double inGain = 1.0;
    double outGain = 1.0;
    double gainCoef = 0;
    double limMix = 0;
    double bypassMix = 0;
    double limEnvL = 0, limEnvR = 0;
    double limRelease = 0;
    std::vector<float> work;
    float* inBuf[2] = {};
    float* mc0Out[4] = {};
    float* mc1Out[4] = {};
    float* lateOut[2] = {};
    float* mc2Out[2] = {};
    float* mc3Out[2] = {};
    float* mc4Out = nullptr;
    float* mc5Out = nullptr;
    float* rampBuf = nullptr;
    float* dryBuf[2] = {};
    float* bfeBuf = nullptr;
    std::vector<float*> firOut;
    std::vector<const float*> firIn;
    std::vector<const float*> lateIn;
    std::vector<float> buildBuf;
    std::vector<double> gateD, gateDb;

    friend struct EngineTestAccess;
};

// The immutable model of one (path, rate): data set, FFT setup and late spectra.
struct Engine::Shared
{
    Data data;
    Fft fft;
    LateIr late;
};

} // namespace psy

#include "BigEvent.h"

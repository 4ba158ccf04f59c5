#pragma once

#include "Engine.h"

#include <vector>

namespace psy
{

// Sub-octave "big event" rumble: low-passed, soft-shaped, octave-divided mono input, three
// fractional-delay taps mixed at a level that follows distance, vertical and bigEvent.
struct Engine::Bfe
{
    struct Bq
    {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;
    };
    using Chain = std::vector<Bq>;

    static constexpr int lineLen = 4096;

    double rate = 1;
    Chain inputLp, shapedLp, octave1Lp, octave2Lp;
    Chain inputLpDesign, shapedLpDesign, octave1LpDesign, octave2LpDesign;
    double sign = 1, div1 = 1, div2 = 1;
    double negPrevSign = 1, negPrevDiv1 = 1;
    std::vector<double> line1, line2, line3;
    int writeIdx = 0;
    double prevDelay1 = 0, prevDelay2 = 0, prevDelay3 = 0;
    double prevLevel = 0;
    bool started = false;

    // Designs the chains for the working rate, sizes the lines and resets.
    explicit Bfe(double sampleRate);

    static void butter(Chain& chain, int order, double fc, double fs);
    void reset();
    void process(const float* left, const float* right, float* out, int n, double delayOffset, double level);

    // Level table: {7/15: -63.957 dB} followed by the file's points from distance 0.47 on.
    static void buildGateTable(const std::vector<double>& gate_d, const std::vector<double>& gate_db,
                               std::vector<double>& gateD, std::vector<double>& gateDb);
    // Per-chunk arguments from EngineParameters p.
    static double delayOffsetFor(double distance, const std::vector<double>& ds, const std::vector<double>& tau);
    static double levelFor(const float* p, const std::vector<double>& gateD, const std::vector<double>& gateDb);
};

} // namespace psy

// psy::Engine::process and reset: chunking, rebuilds and crossfades, gains, limiter, bypass, and
// recovery from values that are not finite.
#include "EngineTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace enginetest;
using psy::Engine;
using psy::EngineTestAccess;

namespace
{

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kCeiling = 0.98855317f;

class EngineProcess : public ::testing::Test
{
  protected:
    static std::unique_ptr<Engine> make(double rate = 48000)
    {
        auto e = std::make_unique<Engine>();
        std::string error;
        EXPECT_TRUE(e->prepare(tinyModel(), rate, error)) << error;
        return e;
    }
    static Stereo run(const Stereo& in, const std::vector<Span>& spans, int block = 512)
    {
        auto e = make();
        return render(*e, in, spans, block);
    }
};

bool bitEqual(const std::vector<float>& a, const std::vector<float>& b, std::size_t from = 0,
              std::size_t to = std::size_t(-1))
{
    to = std::min({to, a.size(), b.size()});
    return from >= to || std::memcmp(a.data() + from, b.data() + from, (to - from) * sizeof(float)) == 0;
}

bool bitEqual(const Stereo& a, const Stereo& b, std::size_t from = 0, std::size_t to = std::size_t(-1))
{
    return bitEqual(a.left, b.left, from, to) && bitEqual(a.right, b.right, from, to);
}

float peak(const Stereo& s, std::size_t from = 0, std::size_t to = std::size_t(-1))
{
    float m = 0;
    to = std::min(to, s.left.size());
    for (std::size_t i = from; i < to; ++i)
        m = std::max({m, std::fabs(s.left[i]), std::fabs(s.right[i])});
    return m;
}

bool allFinite(const Stereo& s)
{
    for (std::size_t i = 0; i < s.left.size(); ++i)
        if (!std::isfinite(s.left[i]) || !std::isfinite(s.right[i])) return false;
    return true;
}

Params with(Params p, int index, float value)
{
    p[std::size_t(index)] = value;
    return p;
}

} // namespace

TEST_F(EngineProcess, ChunksEndOn128SampleBoundariesOfTheSampleCounter)
{
    // After 100 samples, a block of 300 is cut into 28, 128, 128 and 16. The dry copy of the
    // last chunk shows where that chunk began and how far it reached.
    struct Case
    {
        int blockLen, lastStart;
    };
    for (const Case c : {Case{28, 0}, Case{156, 28}, Case{284, 156}, Case{300, 284}})
    {
        auto e = make();
        const Params p = busyParams();
        std::vector<float> first(100), second(300), right(300, 0.0f);
        for (int i = 0; i < 100; ++i)
            first[std::size_t(i)] = 1000.0f + float(i);
        for (int i = 0; i < 300; ++i)
            second[std::size_t(i)] = 2000.0f + float(i);
        std::vector<float> r0(100, 0.0f);
        e->process(first.data(), r0.data(), 100, p.data());
        std::vector<float> block(second.begin(), second.begin() + c.blockLen);
        e->process(block.data(), right.data(), c.blockLen, p.data());
        EXPECT_EQ(EngineTestAccess::samplePos(*e), 100 + c.blockLen);

        const float* dry = EngineTestAccess::dryLeft(*e);
        const int len = c.blockLen - c.lastStart;
        for (int i = 0; i < len; ++i)
            ASSERT_EQ(dry[i], 2000.0f + float(c.lastStart + i)) << "block " << c.blockLen << ", sample " << i;
        // What lies beyond the last chunk was written by an earlier chunk.
        if (len < 128)
        {
            EXPECT_NE(dry[len], 2000.0f + float(c.lastStart + len)) << c.blockLen;
        }
    }
}

TEST_F(EngineProcess, SameOutputWhateverTheHostBlockSize)
{
    const Stereo in = stereoNoise(3 * 4096 + 517, 0.4f);
    const int n = int(in.left.size());
    const Params b = busyParams();
    // Constant parameters, every stage sounding.
    const std::vector<Span> steady = {{n, b}};
    // Changes every 2048 samples: distance, pan and zone rebuilds, gains, bypass and limiter ramps.
    // The big event is off here: it ramps its level and delays across each chunk, and a host block
    // shorter than 128 samples makes shorter chunks.
    const Params q = with(b, bigEvent, 0.0f);
    const std::vector<Span> automated = {
        {2048, q},
        {2048, with(with(q, distance, 0.9f), horizontal, 0.8f)},
        {2048, with(with(q, zone, 0.2f), outputGain, 0.7f)},
        {2048, with(with(q, safetyLimiter, 1.0f), inputGain, 0.6f)},
        {2048, with(with(q, pluginBypass, 1.0f), proximity, 0.9f)},
        {n - 5 * 2048, with(q, diffusion, 0.1f)},
    };
    for (const auto* spans : {&steady, &automated})
    {
        const Stereo ref = run(in, *spans, 4096);
        ASSERT_TRUE(allFinite(ref));
        for (int block : {1, 7, 64, 128, 1000, 4095})
            EXPECT_TRUE(bitEqual(run(in, *spans, block), ref)) << "block size " << block;

        uint32_t seed = 12345;
        auto e = make();
        const Stereo varying = render(*e, in, *spans,
                                      [&seed](int)
                                      {
                                          seed = seed * 1664525u + 1013904223u;
                                          return int(1 + (seed >> 8) % 4096);
                                      });
        EXPECT_TRUE(bitEqual(varying, ref)) << "varying block sizes";
    }
}

TEST_F(EngineProcess, ChangesRebuildAtTheNextBoundaryAndCrossfadeOver1024Samples)
{
    const Stereo in = stereoNoise(8192, 0.2f);
    const Params h0 = busyParams(), h1 = with(h0, horizontal, 0.9f), h2 = with(h0, horizontal, 0.05f);
    const Stereo c0 = run(in, {{8192, h0}}, 1024);
    const Stereo c1 = run(in, {{8192, h1}}, 1024);
    const Stereo c2 = run(in, {{8192, h2}}, 1024);

    // The change arrives with the block holding samples 1024 to 2047.
    auto e = make();
    Stereo out = in;
    auto block = [&](int index, const Params& p)
    { e->process(out.left.data() + index * 1024, out.right.data() + index * 1024, 1024, p.data()); };
    block(0, h0);
    block(1, h1);
    EXPECT_TRUE(EngineTestAccess::fadeActive(*e));
    EXPECT_EQ(EngineTestAccess::fadeStart(*e), 2048);
    EXPECT_TRUE(EngineTestAccess::mc(*e, 2).fading);
    EXPECT_TRUE(EngineTestAccess::mc(*e, 3).fading);
    EXPECT_FALSE(EngineTestAccess::mc(*e, 0).fading);
    EXPECT_FALSE(EngineTestAccess::mc(*e, 4).fading);
    const int panCur = EngineTestAccess::mc(*e, 2).cur;
    // A further change during the crossfade waits for the boundary that ends it.
    block(2, h2);
    EXPECT_TRUE(EngineTestAccess::fadeActive(*e));
    EXPECT_EQ(EngineTestAccess::fadeStart(*e), 3072);
    EXPECT_EQ(EngineTestAccess::mc(*e, 2).cur, 1 - panCur);
    for (int i = 3; i < 8; ++i)
        block(i, h2);
    EXPECT_FALSE(EngineTestAccess::fadeActive(*e));

    EXPECT_TRUE(bitEqual(out, c0, 0, 2048)) << "nothing changes before sample 2048";
    EXPECT_FALSE(bitEqual(out, c0, 2048, 2049)) << "the crossfade starts at sample 2048";
    EXPECT_FALSE(bitEqual(out, c1, 2048, 3072));
    // From 4096 on only the new responses sound; the zone stage's memory of the mix has passed.
    const std::size_t zoneLen = std::size_t(EngineTestAccess::mc(*e, 4).irLen);
    EXPECT_TRUE(bitEqual(out, c2, 4096 + zoneLen));

    // Without the second change, the first one is complete at 3072.
    const Stereo single = run(in, {{1024, h0}, {7168, h1}}, 1024);
    EXPECT_TRUE(bitEqual(single, c1, 3072 + zoneLen));
    EXPECT_FALSE(bitEqual(single, c1, 3000, 3072));
}

TEST_F(EngineProcess, EachParameterRebuildsOnlyItsOwnGroup)
{
    struct Case
    {
        int index;
        float value;
        bool distance, pan, zone;
    };
    const Case cases[] = {
        {horizontal, 0.1f, false, true, false},     {vertical, 0.9f, false, true, false},
        {panBypass, 1.0f, false, true, false},      {zone, 0.1f, false, false, true},
        {zoneBypass, 1.0f, false, false, true},     {distance, 0.5f, true, false, false},
        {attenuation, 0.0f, true, false, false},    {proximity, 0.7f, true, false, false},
        {widthLoss, 0.9f, true, false, false},      {diffusion, 0.9f, true, false, false},
        {distanceBypass, 1.0f, true, false, false}, {bigEvent, 0.0f, false, false, false},
        {inputGain, 0.8f, false, false, false},     {outputGain, 0.2f, false, false, false},
        {safetyLimiter, 1.0f, false, false, false}, {pluginBypass, 1.0f, false, false, false},
    };
    const Stereo in = stereoNoise(2048, 0.2f);
    for (const Case& c : cases)
    {
        auto e = make();
        const Params base = busyParams();
        Stereo out = in;
        e->process(out.left.data(), out.right.data(), 1024, base.data());
        const Params changed = with(base, c.index, c.value);
        e->process(out.left.data() + 1024, out.right.data() + 1024, 1024, changed.data());
        const bool any = c.distance || c.pan || c.zone;
        EXPECT_EQ(EngineTestAccess::fadeActive(*e), any) << "parameter " << c.index;
        EXPECT_EQ(EngineTestAccess::mc(*e, 0).fading, c.distance) << c.index;
        EXPECT_EQ(EngineTestAccess::mc(*e, 1).fading, c.distance) << c.index;
        EXPECT_EQ(EngineTestAccess::firBank(*e).fading, c.distance) << c.index;
        EXPECT_EQ(EngineTestAccess::mc(*e, 2).fading, c.pan) << c.index;
        EXPECT_EQ(EngineTestAccess::mc(*e, 4).fading, c.zone) << c.index;
        EXPECT_EQ(EngineTestAccess::mc(*e, 5).fading, c.zone) << c.index;
    }

    // Distance and zone together: one boundary, one crossfade.
    auto e = make();
    Stereo out = in;
    const Params base = busyParams();
    const Params both = with(with(base, distance, 0.3f), zone, 0.9f);
    e->process(out.left.data(), out.right.data(), 1024, base.data());
    e->process(out.left.data() + 1024, out.right.data() + 1024, 1024, both.data());
    EXPECT_TRUE(EngineTestAccess::mc(*e, 0).fading && EngineTestAccess::mc(*e, 4).fading);
    EXPECT_FALSE(EngineTestAccess::mc(*e, 2).fading);
    EXPECT_EQ(EngineTestAccess::fadeStart(*e), 2048);
}

TEST_F(EngineProcess, ResetStartsOverLikeAFreshEngine)
{
    const Stereo in = stereoNoise(12000, 0.3f);
    const Params b = busyParams();
    auto e = make();
    // Leave it mid-crossfade, with every state busy.
    render(*e, in, {{1024, b}, {1500, with(with(b, distance, 0.95f), outputGain, 0.8f)}}, 256);
    ASSERT_TRUE(EngineTestAccess::fadeActive(*e));
    e->reset();
    EXPECT_FALSE(EngineTestAccess::built(*e));
    EXPECT_EQ(EngineTestAccess::samplePos(*e), 0);

    const Params after = with(b, safetyLimiter, 1.0f);
    Stereo out = in;
    e->process(out.left.data(), out.right.data(), 100, after.data());
    EXPECT_TRUE(EngineTestAccess::built(*e));
    EXPECT_FALSE(EngineTestAccess::fadeActive(*e));
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(EngineTestAccess::mc(*e, i).fading);
    EXPECT_FALSE(EngineTestAccess::firBank(*e).fading);
    e->process(out.left.data() + 100, out.right.data() + 100, int(in.left.size()) - 100, after.data());

    EXPECT_TRUE(bitEqual(out, run(in, {{int(in.left.size()), after}}, 100)));
}

TEST_F(EngineProcess, BlocksShorterThanOneSampleAreLeftAlone)
{
    auto e = make();
    const Params p = busyParams();
    Stereo s = stereoNoise(16, 0.5f);
    const Stereo before = s;
    e->process(s.left.data(), s.right.data(), 0, p.data());
    e->process(s.left.data(), s.right.data(), -4, p.data());
    EXPECT_TRUE(bitEqual(s, before));
    EXPECT_FALSE(EngineTestAccess::built(*e));
}

TEST_F(EngineProcess, BypassIsBitExact)
{
    Stereo in = stereoNoise(8192 + 3000, 0.5f);
    in.left[10] = kNaN;
    in.right[11] = kInf;
    in.left[5000] = -kInf;
    in.right[5001] = 1e-40f; // denormal
    const Params on = with(busyParams(), pluginBypass, 1.0f);

    // On from the first block after a reset: the input comes out bit for bit.
    EXPECT_TRUE(bitEqual(run(in, {{int(in.left.size()), on}}, 333), in));

    // Switched on later: blended over 1024 samples, then exact, while the stages keep running.
    Stereo clean = stereoNoise(8192 + 3000, 0.5f);
    const Params off = busyParams();
    const int n = int(clean.left.size());
    const Stereo processed = run(clean, {{n, off}}, 512);
    const Stereo out = run(clean, {{4096, off}, {4096, on}, {n - 8192, off}}, 512);
    EXPECT_TRUE(bitEqual(out, processed, 0, 4096));
    EXPECT_FALSE(bitEqual(out, clean, 4096 + 1022, 4096 + 1023)) << "still blending";
    EXPECT_TRUE(bitEqual(out, clean, 4096 + 1023, 8192)) << "dry from the 1024th sample on";
    EXPECT_TRUE(bitEqual(out, processed, 8192 + 1023)) << "the stages kept running";
}

TEST_F(EngineProcess, SafetyLimiterCeilingAndScale)
{
    // Loud: +12 dB in and out, limiter on from the start.
    const Stereo loud = stereoNoise(16384, 1.0f);
    Params p = with(with(busyParams(), inputGain, 0.75f), outputGain, 0.75f);
    p[safetyLimiter] = 1.0f;
    const Stereo limited = run(loud, {{16384, p}}, 480);
    EXPECT_LE(peak(limited), kCeiling);
    EXPECT_GT(peak(limited), 0.9f);
    const Stereo unlimited = run(loud, {{16384, with(p, safetyLimiter, 0.0f)}}, 480);
    EXPECT_GT(peak(unlimited), 2.0f);

    // Quiet: the limited signal is 0.9887123 times the signal; switching on blends over 1024 samples.
    const Stereo quiet = stereoNoise(8192, 0.01f);
    const Params q = busyParams();
    const Stereo off = run(quiet, {{8192, q}});
    const Stereo full = run(quiet, {{8192, with(q, safetyLimiter, 1.0f)}});
    const Stereo blend = run(quiet, {{4096, q}, {4096, with(q, safetyLimiter, 1.0f)}});
    for (std::size_t i = 0; i < 8192; ++i)
    {
        const double ref = off.left[i];
        ASSERT_NEAR(full.left[i], ref * 0.9887123, 1e-6 * std::fabs(ref) + 1e-12) << i;
        const double k = i < 4096 ? 0.0 : std::min(1.0, double(i - 4095) / 1024.0);
        ASSERT_NEAR(blend.left[i], ref * (1.0 + (0.9887123 - 1.0) * k), 1e-6 * std::fabs(ref) + 1e-12) << i;
    }
}

TEST_F(EngineProcess, GainsStartAtTheirTargetsAndThenMoveSmoothly)
{
    // Linear path only (big event off), so that gains show as ratios.
    const Stereo in = stereoNoise(8192, 0.05f);
    const Params b = with(busyParams(), bigEvent, 0.0f);
    const Stereo ref = run(in, {{8192, b}});
    const float plus20 = 0.5f + 20.0f / 48.0f;
    const double g = std::pow(10.0, (double(plus20) - 0.5) * 48.0 / 20.0);

    for (int index : {inputGain, outputGain})
    {
        const Stereo louder = run(in, {{8192, with(b, index, plus20)}});
        double worst = 0;
        for (std::size_t i = 0; i < 8192; ++i)
            worst = std::max(worst, std::fabs(louder.left[i] - g * ref.left[i]));
        EXPECT_LT(worst, 1e-5 * peak(louder)) << "no ramp after a reset, parameter " << index;
    }

    // An output gain change moves as a one-pole with a 5 ms time constant.
    const Stereo stepped = run(in, {{4096, b}, {4096, with(b, outputGain, plus20)}});
    EXPECT_TRUE(bitEqual(stepped, ref, 0, 4096));
    const double coef = 1.0 - std::exp(-1.0 / (0.005 * 48000));
    for (std::size_t k = 0; k < 4096; ++k)
    {
        const double r = ref.left[4096 + k];
        const double expect = r * (g - (g - 1.0) * std::pow(1.0 - coef, double(k + 1)));
        ASSERT_NEAR(stepped.left[4096 + k], expect, 2e-6 * std::fabs(expect) + 1e-9) << k;
    }
}

TEST_F(EngineProcess, RecoversFromNonFiniteInputWithoutAReset)
{
    // Loud enough for the limiter to work. A NaN or Inf sample is processed as silence, so the
    // output is that of the same input with a zero in its place, everywhere.
    const Params p = with(with(busyParams(), inputGain, 0.75f), safetyLimiter, 1.0f);
    Stereo zeroed = stereoNoise(30000, 0.5f);
    zeroed.left[3000] = 0.0f;
    zeroed.right[3000] = 0.0f;
    const Stereo ref = run(zeroed, {{30000, p}});
    ASSERT_TRUE(allFinite(ref));
    for (float bad : {kNaN, kInf, -kInf})
    {
        Stereo in = zeroed;
        in.left[3000] = bad;
        in.right[3000] = bad;
        const Stereo out = run(in, {{30000, p}});
        EXPECT_TRUE(bitEqual(out, ref)) << bad;
        EXPECT_LE(peak(out), kCeiling);
    }
}

TEST_F(EngineProcess, FiniteSamplesTooLargeToCarryAreProcessedAsSilence)
{
    // A finite sample of about 1.7e38 or more after the input gain used to overflow in the
    // convolvers' spectra and leave NaN in the rings for the whole tail. Such a sample is now
    // processed as silence: the output is that of the same input with a zero in its place.
    Params all = busyParams();
    all[distanceBypass] = all[panBypass] = all[zoneBypass] = 1.0f;
    const float plus6 = 0.5f + 6.0f / 48.0f;
    struct Case
    {
        const char* what;
        float left, right;
        Params params;
    } cases[] = {
        {"3e38 in one channel, limiter on", 3e38f, 0.0f, with(busyParams(), safetyLimiter, 1.0f)},
        {"3e38 in one channel, limiter off", 3e38f, 0.0f, busyParams()},
        {"1e38 at +6 dB input gain", 1e38f, 1e38f,
         with(with(busyParams(), inputGain, plus6), safetyLimiter, 1.0f)},
        {"largest floats, every stage bypassed", std::numeric_limits<float>::max(),
         -std::numeric_limits<float>::max(), all},
        {"1e20 at +24 dB input gain", -1e20f, 1e20f, with(busyParams(), inputGain, 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int n = 48000 + 5000;
        Stereo zeroed = stereoNoise(std::size_t(n), 0.3f);
        zeroed.left[3000] = zeroed.right[3000] = 0.0f;
        Stereo in = zeroed;
        in.left[3000] = c.left;
        in.right[3000] = c.right;
        const Stereo ref = run(zeroed, {{n, c.params}});
        const Stereo out = run(in, {{n, c.params}});
        ASSERT_TRUE(allFinite(out));
        EXPECT_TRUE(bitEqual(out, ref));
    }
}

TEST(EngineFullModel, TheLargestCarriedInputStaysFinite)
{
    // A sustained signal at the largest magnitude that is processed (2^64 after the input gain),
    // through the full-sized model with every stage sounding, the far distance, the late part and
    // the big event at full level and +24 dB of output gain without the limiter.
    const std::string path = writeModel("full48000.bin", 48000, kestralune::modelgen::ModelShape::full());
    ASSERT_FALSE(path.empty());
    Engine e;
    std::string error;
    ASSERT_TRUE(e.prepare(path, 48000, error)) << error;
    const float top = 18446744073709551616.0f;
    const int n = 48000;
    Stereo in{std::vector<float>(std::size_t(n)), std::vector<float>(std::size_t(n))};
    for (int i = 0; i < n; ++i)
    {
        in.left[std::size_t(i)] = (i / 3) % 2 ? top : -top;
        in.right[std::size_t(i)] = (i / 7) % 2 ? -top : top;
    }
    for (Params p : {busyParams(), with(with(busyParams(), distance, 1.0f), proximity, 1.0f),
                     with(with(busyParams(), distance, 0.0f), widthLoss, 1.0f)})
    {
        p[diffusion] = 1.0f;
        p[bigEvent] = 1.0f;
        p[attenuation] = 0.0f;
        p[outputGain] = 1.0f;
        e.reset();
        const Stereo out = render(e, in, {{n, p}}, 256);
        ASSERT_TRUE(allFinite(out));
        EXPECT_GT(peak(out), top * 1e-3f) << "processed, not silenced";
    }
}

TEST_F(EngineProcess, RecoversFromParametersThatAreNotNumbers)
{
    // One 1024-sample block with a bad value, then the good values again: after the tails have
    // passed, the output is that of an engine that never saw the bad value, limiter included.
    const int n = 2048 + 1024 + 24576;
    const Stereo in = stereoNoise(std::size_t(n), 0.5f);
    const Params good = with(with(busyParams(), inputGain, 0.75f), safetyLimiter, 1.0f);
    const Stereo ref = run(in, {{n, good}}, 1024);
    for (float bad : {kNaN, kInf})
        for (int i = 0; i < Engine::numParameters; ++i)
        {
            const Stereo out = run(in, {{2048, good}, {1024, with(good, i, bad)}, {n - 3072, good}}, 1024);
            EXPECT_TRUE(bitEqual(out, ref, std::size_t(n - 4096))) << "parameter " << i << " = " << bad;
            EXPECT_LE(peak(out, std::size_t(n - 4096)), kCeiling);
        }
}

TEST_F(EngineProcess, WithEveryStageBypassedTheSignalPassesThrough)
{
    // Distance bypass makes mid = left + right and side = left - right, which the recombination
    // turns back into left and right; pan and zone bypasses are unit impulses on their own sides.
    Params p = busyParams();
    p[distanceBypass] = p[panBypass] = p[zoneBypass] = 1.0f;
    const Stereo in = stereoNoise(5000, 0.5f);
    const Stereo out = run(in, {{5000, p}}, 300);
    for (std::size_t i = 0; i < 5000; ++i)
    {
        ASSERT_NEAR(out.left[i], in.left[i], 1e-6f) << i;
        ASSERT_NEAR(out.right[i], in.right[i], 1e-6f) << i;
    }
}

TEST(EngineFullModel, RendersEveryStageOfTheFullSizedModel)
{
    const std::string path = writeModel("full48000.bin", 48000, kestralune::modelgen::ModelShape::full());
    ASSERT_FALSE(path.empty());
    Engine e;
    std::string error;
    ASSERT_TRUE(e.prepare(path, 48000, error)) << error;
    EXPECT_GT(e.sharedData()->late.numParts, 60);

    // One second of noise, then silence: the late tail rings on, the limiter holds the ceiling.
    const std::size_t n = 48000 * 5;
    Stereo s = stereoNoise(n, 0.8f);
    std::fill(s.left.begin() + 48000, s.left.end(), 0.0f);
    std::fill(s.right.begin() + 48000, s.right.end(), 0.0f);
    Params p = with(busyParams(), safetyLimiter, 1.0f);
    p[distance] = 0.8f;
    const Stereo out = render(e, s, {{int(n), p}}, 512);
    ASSERT_TRUE(allFinite(out));
    EXPECT_LE(peak(out), kCeiling);
    EXPECT_GT(peak(out, 0, 48000), 0.05f);
    EXPECT_GT(peak(out, 48000 + 24000, 48000 + 48000), 1e-4f) << "late tail half a second on";
    EXPECT_LT(peak(out, 48000 * 4 + 12000), 1e-6f) << "quiet once every tail has passed";
}

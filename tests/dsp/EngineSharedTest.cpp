// psy::Engine::prepare: the shared data cache, the per-engine sizes, failures and concurrent use.
#include "EngineTestAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

using namespace enginetest;
using psy::Engine;
using psy::EngineTestAccess;
namespace fs = std::filesystem;

namespace
{

// Copies src into the test temp directory under name, overwriting any earlier copy so each run
// starts from an identical file, and returns the copy's path. The lifetime test calls it again to
// recreate a file it deleted.
std::string copyOf(const std::string& src, const std::string& name)
{
    const fs::path dst = tempDir() / name;
    fs::copy_file(src, dst, fs::copy_options::overwrite_existing);
    return dst.string();
}

// Calls Engine::prepare and discards the error text, for checks where only success or failure
// matters.
bool prepare(Engine& e, const std::string& path, double rate)
{
    std::string error;
    return e.prepare(path, rate, error);
}

} // namespace

// The cache holds a data set only while some engine refers to it. The file is read once, the data
// outlives the file's deletion while it is referenced, and the file is needed again after the last
// reference goes.
TEST(EngineShared, EnginesWithOneKeyShareOneDataSetThatLivesAsLongAsTheyDo)
{
    const std::string path = copyOf(tinyModel(), "shared-lifetime.bin");
    auto a = std::make_unique<Engine>();
    auto b = std::make_unique<Engine>();
    ASSERT_TRUE(prepare(*a, path, 48000));
    ASSERT_TRUE(prepare(*b, path, 48000));
    // Sharing is checked by pointer identity, so equal pointers mean one loaded data set rather
    // than two equal copies.
    EXPECT_EQ(a->sharedData(), b->sharedData());

    // While one engine holds the data set, the file is not needed.
    fs::remove(path);
    Engine c;
    // The file was removed above, so this succeeds only by finding the data set that a and b still
    // hold.
    ASSERT_TRUE(prepare(c, path, 48000));
    EXPECT_EQ(c.sharedData(), a->sharedData());
    // The same key again on a prepared engine finds its own data set.
    ASSERT_TRUE(prepare(*a, path, 48000));
    EXPECT_EQ(a->sharedData(), c.sharedData());

    // Once the last user is gone the next prepare reads the file again.
    a.reset();
    // After both resets, c is the only holder left.
    b.reset();
    ASSERT_TRUE(prepare(c, tinyModel(), 48000)); // c lets go of the key by moving to another one
    Engine d;
    std::string error;
    // Nothing holds the key any more and the file is gone, so the cache has nothing to return and
    // prepare reports the open failure with the path.
    EXPECT_FALSE(d.prepare(path, 48000, error));
    EXPECT_EQ(error, "cannot open " + path);

    // Writing the file back under the same name makes the key loadable again, which shows the
    // failure was not remembered.
    copyOf(tinyModel(), "shared-lifetime.bin");
    EXPECT_TRUE(prepare(d, path, 48000));
}

// Keys compare the path text as given and the rate. A path with an extra "." component names the
// same file yet gets its own data set, and one file prepared at two rates yields two data sets.
TEST(EngineShared, KeysAreThePathStringAndTheRate)
{
    const std::string path = copyOf(tinyModel(), "shared-keys.bin");
    const std::string other = (tempDir() / "." / "shared-keys.bin").string();
    Engine a, b, c;
    ASSERT_TRUE(prepare(a, path, 48000));
    ASSERT_TRUE(prepare(b, other, 48000));
    ASSERT_TRUE(prepare(c, path, 96000));
    EXPECT_NE(a.sharedData(), b.sharedData());
    EXPECT_NE(a.sharedData(), c.sharedData());
    // The data set records the rate it was prepared for: the same file yields 48000 for a and
    // 96000 for c.
    EXPECT_EQ(a.sharedData()->data.sampleRate, 48000);
    EXPECT_EQ(c.sharedData()->data.sampleRate, 96000);
    EXPECT_EQ(c.workingRate(), 96000);
}

// A failing prepare on an engine that was already prepared leaves it unprepared with a null data
// set, and it releases its reference so the cache can drop the old data.
TEST(EngineShared, FailedPrepareLeavesAPreparedEngineUnpreparedAndDropsItsData)
{
    const std::string path = copyOf(tinyModel(), "shared-failed.bin");
    const std::string missing = (tempDir() / "no-such-file.bin").string();
    Engine e;
    ASSERT_TRUE(prepare(e, path, 48000));
    const Params p = busyParams();
    Stereo warm = stereoNoise(300, 0.3f);
    // One block of processing runs first, so the engine has live state before the failing prepare.
    e.process(warm.left.data(), warm.right.data(), 300, p.data());

    std::string error;
    EXPECT_FALSE(e.prepare(missing, 48000, error));
    EXPECT_EQ(error, "cannot open " + missing);
    EXPECT_FALSE(e.isPrepared());
    EXPECT_EQ(e.sharedData(), nullptr);

    // Buffers stay untouched, NaN patterns included; reset is harmless.
    Stereo in = stereoNoise(256, 0.5f, 7);
    // A NaN is planted so the comparison below must be bitwise; memcmp is used because NaN never
    // compares equal to itself.
    in.left[3] = std::nanf("");
    Stereo out = in;
    e.reset();
    // An unprepared engine leaves both channels exactly as they were.
    e.process(out.left.data(), out.right.data(), 256, p.data());
    EXPECT_EQ(0, std::memcmp(out.left.data(), in.left.data(), 256 * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(out.right.data(), in.right.data(), 256 * sizeof(float)));

    // The engine no longer holds the old data set: with the file gone, the key cannot be prepared.
    fs::remove(path);
    // No other holder exists and the file is removed, so this fresh engine fails too, which proves
    // e let go of the data set.
    Engine other;
    EXPECT_FALSE(other.prepare(path, 48000, error));
}

// Accepted rates run from 1000 to 192000 Hz inclusive. Zero, negative, NaN, infinite and values
// just outside either end are refused with a message that prints the rate as given.
TEST(EngineShared, RefusesRatesOutsideItsRangeBeforeLoadingAnything)
{
    // The refusal names the rate and the range, and comes before the file is even opened.
    const std::string missing = (tempDir() / "no-such-file.bin").string();
    const struct
    {
        double rate;
        const char* text;
    } cases[] = {
        {0.0, "unsupported sample rate 0 Hz (1000 to 192000 Hz)"},
        {-48000.0, "unsupported sample rate -48000 Hz (1000 to 192000 Hz)"},
        {std::nan(""), "unsupported sample rate nan Hz (1000 to 192000 Hz)"},
        {HUGE_VAL, "unsupported sample rate inf Hz (1000 to 192000 Hz)"},
        {999.5, "unsupported sample rate 999.5 Hz (1000 to 192000 Hz)"},
        {192000.5, "unsupported sample rate 192000.5 Hz (1000 to 192000 Hz)"},
        {352800.0, "unsupported sample rate 352800 Hz (1000 to 192000 Hz)"},
        {384000.0, "unsupported sample rate 384000 Hz (1000 to 192000 Hz)"},
    };
    for (const auto& c : cases)
    {
        Engine e;
        ASSERT_TRUE(prepare(e, tinyModel(), 48000));
        std::string error;
        // A refused rate also drops a preparation that had succeeded.
        EXPECT_FALSE(e.prepare(tinyModel(), c.rate, error)) << c.rate;
        EXPECT_FALSE(e.isPrepared());
        EXPECT_EQ(error, c.text);
        // The missing file still yields the rate message rather than "cannot open", so the rate is
        // checked before the path is touched.
        EXPECT_FALSE(e.prepare(missing, c.rate, error));
        EXPECT_EQ(error, c.text);
    }
    // Both ends of the range are accepted.
    for (double rate : {1000.0, 192000.0})
    {
        Engine e;
        std::string error;
        EXPECT_TRUE(e.prepare(tinyModel(), rate, error)) << rate << ": " << error;
    }
}

// A data set whose pan rows cover fewer vertical grid points than its grid lists is refused, with
// an error naming the table and the file.
TEST(EngineShared, RejectsADataSetWhoseRowsFallShortOfItsGrids)
{
    // One more vertical grid point than the "pan" rows cover; the later entry replaces the first.
    auto w = kestralune::modelgen::syntheticModelWriter(48000, kestralune::modelgen::ModelShape::tiny(), 2);
    w.addD("pan_v", {6}, {0, 0.2, 0.4, 0.6, 0.8, 1});
    const std::string path = (tempDir() / "short-pan.bin").string();
    std::string error;
    ASSERT_TRUE(w.write(path, error)) << error;
    Engine e;
    EXPECT_FALSE(e.prepare(path, 48000, error));
    EXPECT_EQ(error, "bad data pan in " + path);
    EXPECT_FALSE(e.isPrepared());
}

// B is 2048 when the engine rate is at least the file rate and 1024 when it is lower, per the five
// cases. The late transform has 2B points, so log2n is 12 or 11, while the shared FFT stays at
// 4096 points.
TEST(EngineShared, LateBlockFollowsTheRateRatio)
{
    struct Case
    {
        double fileRate, rate;
        int B;
    };
    for (const Case c : {Case{48000, 48000, 2048}, Case{48000, 96000, 2048}, Case{44100, 48000, 2048},
                         Case{48000, 44100, 1024}, Case{96000, 48000, 1024}})
    {
        Engine e;
        ASSERT_TRUE(prepare(e, tinyModel(c.fileRate), c.rate));
        const psy::Data& d = e.sharedData()->data;
        const psy::LateIr& late = e.sharedData()->late;
        EXPECT_EQ(late.B, c.B) << c.fileRate << " -> " << c.rate;
        EXPECT_EQ(late.log2n, c.B == 2048 ? 12 : 11);
        // Partitions cover kLen in blocks of B, rounding up: kLen 5000 with B 2048 gives (5000 +
        // 2047) / 2048 = 3.
        EXPECT_EQ(late.numParts, (d.kLen + c.B - 1) / c.B);
        // There are four late channels for each of the mCount late filters.
        EXPECT_EQ(late.numCh, 4 * d.mCount);
        EXPECT_EQ(e.sharedData()->fft.log2n, 12);
    }
}

// Checks the sizes and coefficients that prepare derives at 44100 Hz for the per-engine parts.
TEST(EngineShared, PrepareSizesThePerEngineParts)
{
    Engine e;
    ASSERT_TRUE(prepare(e, tinyModel(), 44100));
    const psy::Data& d = e.sharedData()->data;
    const int ld = std::max({d.dryLen, d.prxLen, d.earlyLen});
    // The six multichannel convolvers come in pairs: four outputs over the longest of the dry, prx
    // and early lengths, two outputs over panLen, and one output over zoneLen.
    const int outs[6] = {4, 4, 2, 2, 1, 1};
    const int lens[6] = {ld, ld, d.panLen, d.panLen, d.zoneLen, d.zoneLen};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(EngineTestAccess::mc(e, i).numOut, outs[i]);
        EXPECT_EQ(EngineTestAccess::mc(e, i).irLen, lens[i]);
    }
    const psy::FirBank& fb = EngineTestAccess::firBank(e);
    EXPECT_EQ(fb.numFilters, 4 * d.mCount);
    EXPECT_EQ(fb.taps, d.mLen);
    EXPECT_EQ(EngineTestAccess::lateConv(e).numIn, 4 * d.mCount);
    // The work area is 22 + 4 * mCount rows of 128 floats; with mCount 2 that would be 30 * 128 =
    // 3840.
    EXPECT_EQ(EngineTestAccess::work(e).size(), std::size_t(22 + 4 * d.mCount) * 128);
    EXPECT_EQ(EngineTestAccess::firOut(e).size(), std::size_t(4 * d.mCount));
    EXPECT_EQ(EngineTestAccess::lateIn(e).size(), std::size_t(4 * d.mCount));
    // buildBuf is as long as the longest impulse that any of these parts is built from.
    EXPECT_EQ(EngineTestAccess::buildBuf(e).size(), std::size_t(std::max({ld, d.panLen, d.zoneLen, d.mLen})));
    ASSERT_FALSE(EngineTestAccess::gateD(e).empty());
    EXPECT_DOUBLE_EQ(EngineTestAccess::gateD(e)[0], 7.0 / 15.0);
    // Both are one-pole coefficients from time constants in seconds. At 44100 Hz, 5 ms is 220.5
    // samples, so gainCoef = 1 - exp(-1 / 220.5), about 0.0045. The 1 ms limiter release is exp(-1
    // / 44.1), about 0.977.
    EXPECT_DOUBLE_EQ(EngineTestAccess::gainCoef(e), 1.0 - std::exp(-1.0 / (0.005 * 44100)));
    EXPECT_DOUBLE_EQ(EngineTestAccess::limRelease(e), std::exp(-1.0 / (0.001 * 44100)));
    ASSERT_NE(EngineTestAccess::bfe(e), nullptr);
    // Here the rate is 44100 / 48000 = 0.91875.
    EXPECT_DOUBLE_EQ(EngineTestAccess::bfe(e)->rate, 44100.0 / 48000.0);
    // prepare sizes everything but leaves built false.
    EXPECT_FALSE(EngineTestAccess::built(e));
}

// Also run under ThreadSanitizer: keep it small.
TEST(EngineShared, ConcurrentPrepareFromSeveralThreads)
{
    // Eight threads each prepare three engines, cycling k = (t + round) % 3 over three keys, so
    // each key is prepared from several threads at once. Thread 1 in round 0, for example, takes
    // file a at 96000 Hz.
    const std::string a = tinyModel(48000), b = tinyModel(44100);
    const double rates[3] = {48000, 96000, 44100};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::vector<std::unique_ptr<Engine>> engines;
                for (int round = 0; round < 3; ++round)
                {
                    engines.push_back(std::make_unique<Engine>());
                    const int k = (t + round) % 3;
                    std::string error;
                    // Failures are counted in an atomic because every thread writes it.
                    if (!engines.back()->prepare(k == 2 ? b : a, rates[k], error)) ++failures;
                    float l[64] = {}, r[64] = {};
                    l[0] = 1.0f;
                    const Params p = busyParams();
                    engines.back()->process(l, r, 64, p.data());
                    // After round 1 the thread's oldest engine is destroyed, so a data set can
                    // lose its last holder while other threads are preparing the same key.
                    if (round == 1) engines.erase(engines.begin()); // let some data sets die and reload
                }
            });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);

    // Engines alive together with one key share.
    Engine x, y;
    // After all threads end, two live engines on one key still share a single data set.
    ASSERT_TRUE(prepare(x, a, 96000));
    ASSERT_TRUE(prepare(y, a, 96000));
    EXPECT_EQ(x.sharedData(), y.sharedData());
}

// Models with no late filters, or with a late tail no longer than one block, must still prepare,
// produce finite audio that is not silent, and leave every late output inactive.
TEST(EngineShared, ModelsWithoutLateFiltersOrLateTailsRun)
{
    using kestralune::modelgen::ModelShape;
    struct Case
    {
        const char* name;
        int mCount; // 0: the late head filters and tails are empty
        int kLen;   // not longer than the late block: no late spectrum
    };
    for (const Case c : {Case{"no-late-filters.bin", 0, 6000}, Case{"short-late.bin", 2, 1000}})
    {
        ModelShape shape = ModelShape::tiny();
        shape.kLen = c.kLen;
        auto w = kestralune::modelgen::syntheticModelWriter(48000, shape, 2);
        if (c.mCount == 0)
        {
            // These entries with a zero dimension and no data are what give mCount 0, as checked
            // below.
            const uint32_t mLen = uint32_t(shape.mLen), kLen = uint32_t(shape.kLen);
            w.addF("M", {8, 0, 2, mLen}, {});
            w.addF("MR", {8, 0, 2, mLen}, {});
            w.addF("K", {0, kLen}, {});
            w.addF("KR", {0, kLen}, {});
        }
        const std::string path = (tempDir() / c.name).string();
        std::string error;
        ASSERT_TRUE(w.write(path, error)) << error;
        Engine e;
        ASSERT_TRUE(e.prepare(path, 48000, error)) << c.name << ": " << error;
        const int mCount = e.sharedData()->data.mCount;
        EXPECT_EQ(mCount, c.mCount);
        EXPECT_EQ(EngineTestAccess::work(e).size(), std::size_t(22 + 4 * mCount) * 128);
        EXPECT_EQ(e.sharedData()->late.numCh, 4 * mCount);
        // The late path applies only taps from B on, so a tail of at most 2048 samples fills at
        // most one partition.
        if (c.kLen <= 2048)
        {
            EXPECT_LE(e.sharedData()->late.numParts, 1);
        }

        Stereo s = stereoNoise(12000, 0.3f);
        const Params p = busyParams();
        // 12000 samples go in as 24 calls of 500, a size not aligned to 128.
        for (std::size_t at = 0; at < s.left.size(); at += 500)
            e.process(s.left.data() + at, s.right.data() + at, 500, p.data());
        float peak = 0;
        for (std::size_t i = 0; i < s.left.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(s.left[i]) && std::isfinite(s.right[i])) << c.name << " " << i;
            peak = std::max(peak, std::fabs(s.left[i]));
        }
        // The other paths still sound, so the silent late path below is not merely a silent
        // engine.
        EXPECT_GT(peak, 0.01f) << c.name;
        // Each late output must be flagged inactive.
        for (uint8_t active : EngineTestAccess::lateConv(e).outActive)
            EXPECT_EQ(active, 0) << c.name << ": the late path has nothing to play";
    }
}

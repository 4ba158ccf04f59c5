// Cost of the late path: the FIR bank (16 filters of 256 taps) and the late convolver
// (16 channels of 144000 taps, B = 2048, 48 kHz), per sample and for the heaviest single chunk.
#include "FirBank.h"
#include "LateConv.h"
#include "Noise.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{

// Every process call in these benchmarks covers 128 samples.
constexpr int chunk = 128;

// The counter inverts a rate, so it reports seconds per sample over all samples of every
// iteration.
void perSample(benchmark::State& state, int samplesPerIteration)
{
    const double samples = static_cast<double>(state.iterations()) * samplesPerIteration;
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    state.counters["per_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FirBank(benchmark::State& state)
{
    const bool fading = state.range(0) != 0;
    psy::FirBank bank;
    bank.configure(4, 256);
    const auto coefs = noise(bank.staging.size(), 1, 0.1f);
    std::copy(coefs.begin(), coefs.end(), bank.staging.begin());
    // The fading case commits a second time with true, so each timed process call runs the bank in
    // that state.
    bank.commit(false);
    if (fading) bank.commit(true);

    const auto x = noise(4 * chunk, 2, 0.5f);
    const float* in[4] = {x.data(), x.data() + chunk, x.data() + 2 * chunk, x.data() + 3 * chunk};
    std::vector<float> outData(16 * chunk);
    std::vector<float*> out;
    for (int f = 0; f < 16; ++f)
        out.push_back(outData.data() + f * chunk);
    std::vector<const float*> lateIn(16);
    const std::vector<float> ramp(chunk, 0.5f);

    for (auto _ : state)
    {
        bank.process(in, out.data(), lateIn.data(), chunk, ramp.data());
        benchmark::DoNotOptimize(outData.data());
    }
    perSample(state, chunk);
}
BENCHMARK(BM_FirBank)->ArgName("fading")->Arg(0)->Arg(1);

// The late tails of a realistic model: 3 s of decaying noise per channel, taps below B silent.
struct LateSetup
{
    // 144000 taps is 3 s at 48 kHz; K and KR each hold 2 × mCount rows of that length.
    static constexpr int kLen = 144000;
    static constexpr int mCount = 4;
    psy::Fft fft;
    psy::LateIr ir;
    psy::LateConv conv;
    std::vector<float> input;
    std::vector<const float*> in;
    std::vector<float> o0, o1;
    float* out[2];

    LateSetup() : input(noise(16 * chunk, 3, 0.3f)), in(16), o0(chunk), o1(chunk), out{o0.data(), o1.data()}
    {
        // log2 of 12 gives a 4096-point transform, twice the 2048-sample block.
        fft.create(12);
        std::vector<float> K(static_cast<size_t>(2 * mCount) * kLen), KR(K.size());
        auto tail = [](std::vector<float>& rows, unsigned seed)
        {
            std::mt19937 gen(seed);
            std::normal_distribution<float> dist(0.0f, 1.0f);
            for (size_t i = 0; i < rows.size(); ++i)
            {
                const size_t t = i % kLen;
                // Taps below 2400 (50 ms at 48 kHz, past the first 2048-sample block) stay silent;
                // -6.9 is about ln(0.001), so the amplitude falls a thousandfold by 2.3 s.
                rows[i] = t < 2400 ? 0.0f : dist(gen) * 0.01f * std::exp(-6.9f * t / (2.3f * 48000.0f));
            }
        };
        tail(K, 4);
        tail(KR, 5);
        ir.build(fft, K.data(), KR.data(), kLen, mCount, 1.0);
        conv.configure(&fft, &ir);
        for (int c = 0; c < 16; ++c)
            in[static_cast<size_t>(c)] = input.data() + c * chunk;
        // Fill the ring so that every partition has a window to multiply.
        runBlocks(ir.numParts + 1);
    }

    // Kept apart from frameWork so the largest-chunk benchmark can time frameWork alone.
    void feedChunk()
    {
        std::fill(o0.begin(), o0.end(), 0.0f);
        std::fill(o1.begin(), o1.end(), 0.0f);
        conv.process(in.data(), out, chunk);
    }

    void runChunk()
    {
        feedChunk();
        conv.frameWork();
    }

    void runBlocks(int blocks)
    {
        // At a block length of 2048, each block is 2048 / 128 = 16 chunks.
        for (int i = 0; i < blocks * (conv.blockLen / chunk); ++i)
            runChunk();
    }
};

void BM_LateConv(benchmark::State& state)
{
    // The setup and its ring warm-up run before the timed loop, so only steady chunks are
    // measured.
    LateSetup late;
    const int perBlock = late.conv.blockLen / chunk;
    for (auto _ : state)
    {
        for (int i = 0; i < perBlock; ++i)
            late.runChunk();
        benchmark::DoNotOptimize(late.o0.data());
    }
    // One iteration is one whole block of chunks, so it counts blockLen samples.
    perSample(state, late.conv.blockLen);
}
BENCHMARK(BM_LateConv)->Unit(benchmark::kMicrosecond);

// The heaviest chunks: each frameWork call timed on its own over a few blocks; the boundary call
// carries the input transforms, partition 1 and the inverse transforms.
void BM_LateConvLargestChunk(benchmark::State& state)
{
    LateSetup late;
    const int perBlock = late.conv.blockLen / chunk;
    double worstBoundary = 0, worstBetween = 0, total = 0;
    int64_t chunks = 0;
    for (auto _ : state)
    {
        for (int block = 0; block < 4; ++block)
        {
            for (int i = 0; i < perBlock; ++i)
            {
                late.feedChunk();
                const auto t0 = std::chrono::steady_clock::now();
                late.conv.frameWork();
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
                total += us;
                ++chunks;
                // The last chunk of each block is the boundary call that carries the transforms;
                // all the others count as between.
                if (i == perBlock - 1)
                    worstBoundary = std::max(worstBoundary, us);
                else
                    worstBetween = std::max(worstBetween, us);
            }
        }
    }
    state.counters["max_boundary_frameWork_us"] = worstBoundary;
    state.counters["max_other_frameWork_us"] = worstBetween;
    state.counters["mean_frameWork_us"] = total / static_cast<double>(chunks);
    // The real time of one chunk, 1e6 × 128 / 48000 = 2666.7 µs, against which the timings above
    // compare.
    state.counters["chunk_budget_us"] = 1e6 * chunk / 48000.0;
}
// Five iterations of four blocks at 16 chunks each give 320 timed frameWork calls.
BENCHMARK(BM_LateConvLargestChunk)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();

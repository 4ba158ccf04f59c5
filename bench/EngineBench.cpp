// The whole engine on the full-sized generated model, stereo, at 44100, 48000 and 96000 Hz:
// - mean CPU cost in % of one core's real time for host blocks of 32, 128, 512 and 1000 samples,
//   steady and with continuous automation (a rebuild and crossfade at every 1024-sample boundary);
// - the largest single process call at 64-sample blocks with automation, in % of its real time;
// - prepare, cold (file read, rows resampled, late spectra built) and warm (data from the cache);
// - the floor: the same FFTs, spectral multiply-adds (over the same, memory-resident late spectra)
//   and direct FIR work, timed alone; the engine's cost is printed as a ratio to it.
// Options: --seconds=S (audio measured per figure, default 8), --quick (2 s, one repeat),
// --rate=R (one working rate, no prepare table), --steady (only the steady 512-sample figure),
// --data=DIR (read DIR/psy<rate>.bin, e.g. the build's data folder, instead of generating).
#include "../tests/support/EngineTestAccess.h"
#include "BenchAutomation.h"
#include "BenchClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

using namespace enginetest;
using psy::Engine;
using A = psy::EngineTestAccess;

namespace
{

// The processor runs the engine with flush-to-zero and denormals-are-zero on.
void denormalsOff()
{
#if defined(__SSE__)
    _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
}

struct Options
{
    double seconds = 8;
    int repeats = 3;
    double onlyRate = 0;     // --rate=R: one working rate only, no prepare table
    bool steadyOnly = false; // --steady: only the steady 512-sample run (for a profiler)
    std::string dataDir;     // --data=DIR: use DIR/psy<rate>.bin instead of generating them
};

// Automation moves the parameters every host block.
void automate(Params& p, int64_t pos, double rate)
{
    const auto at = automatedPosition(double(pos) / rate);
    p[horizontal] = at.horizontal;
    p[vertical] = at.vertical;
    p[zone] = at.zone;
    p[distance] = at.distance;
}

struct Run
{
    double cpuPercent = 0; // mean over the run
    double maxCallPercent = 0, maxCallCpuPercent = 0, p999CallPercent = 0;
};

// Renders `seconds` of noise through the engine after a warm-up long enough to fill the late ring.
Run render(Engine& e, double rate, int block, bool automation, double seconds, bool perCall)
{
    e.reset();
    const std::size_t period = 1 << 16;
    const Stereo noiseIn = stereoNoise(period, 0.25f, 7);
    std::vector<float> l(static_cast<std::size_t>(block)), r(static_cast<std::size_t>(block));
    Params p = defaultParams();
    int64_t pos = 0;
    auto step = [&]()
    {
        const std::size_t at = std::size_t(pos) % (period - std::size_t(block));
        std::memcpy(l.data(), noiseIn.left.data() + at, sizeof(float) * std::size_t(block));
        std::memcpy(r.data(), noiseIn.right.data() + at, sizeof(float) * std::size_t(block));
        if (automation) automate(p, pos, rate);
        e.process(l.data(), r.data(), block, p.data());
        pos += block;
    };
    const int64_t warm = int64_t(3.5 * rate);
    while (pos < warm)
        step();

    const int64_t calls = int64_t(seconds * rate / block);
    Run run;
    std::vector<double> callWall;
    if (perCall) callWall.reserve(std::size_t(calls));
    const double blockSeconds = block / rate;
    const double c0 = threadSeconds();
    for (int64_t i = 0; i < calls; ++i)
    {
        if (perCall)
        {
            const double w0 = wallSeconds(), t0 = threadSeconds();
            step();
            const double w = wallSeconds() - w0, t = threadSeconds() - t0;
            callWall.push_back(w);
            run.maxCallCpuPercent = std::max(run.maxCallCpuPercent, 100.0 * t / blockSeconds);
        }
        else
            step();
    }
    const double cpu = threadSeconds() - c0;
    run.cpuPercent = 100.0 * cpu / (double(calls) * blockSeconds);
    if (perCall && !callWall.empty())
    {
        std::sort(callWall.begin(), callWall.end());
        run.maxCallPercent = 100.0 * callWall.back() / blockSeconds;
        run.p999CallPercent =
            100.0 * callWall[std::size_t(double(callWall.size() - 1) * 0.999)] / blockSeconds;
    }
    return run;
}

template <typename F> Run leastDisturbed(int repeats, F f)
{
    Run best = f();
    for (int i = 1; i < repeats; ++i)
    {
        const Run r = f();
        if (r.maxCallPercent < best.maxCallPercent) best = r;
    }
    return best;
}

// ---- the floor: the engine's FFT, multiply-add and FIR work in steady state, with nothing around it.

struct FloorWork
{
    int fwd256 = 0, inv256 = 0, mac128 = 0, headFir = 0, firTaps = 0, firFilters = 0; // per 128 samples
    int fwdLate = 0, invLate = 0, macLate = 0;                                        // per late block
};

struct Split
{
    std::vector<float> re, im;
    explicit Split(std::size_t n) : re(n, 0.0f), im(n, 0.0f) {}
    DSPSplitComplex at(std::size_t off) { return {re.data() + off, im.data() + off}; }
};

// Seconds of CPU for one late block (blockLen samples) of the engine's steady-state arithmetic. The
// multiply-adds read the engine's own partition spectra and input rings (the late ones stream through
// memory, as in the engine); results go to private accumulators, so the engine is left as it was.
enum class FloorPart
{
    all,               // the late multiply-adds channel by channel
    allPartitionMajor, // the late multiply-adds partition by partition, as the engine walks them
    lateMultiplyAdds   // only the late multiply-adds, channel by channel
};

double floorSeconds(Engine& e, FloorWork& w, int repeats, FloorPart part)
{
    const bool partitionMajor = part == FloorPart::allPartitionMajor;
    const bool onlyLate = part == FloorPart::lateMultiplyAdds;
    const psy::Fft& fft = e.sharedData()->fft;
    const psy::LateIr& late = e.sharedData()->late;
    const psy::LateConv& lc = A::lateConv(e);
    const psy::FirBank& fb = A::firBank(e);
    const int B = lc.blockLen, P = lc.numParts, nIn = lc.numIn;

    std::vector<float> in(4096 + 512, 0.1f), out(4096, 0.0f);
    Split win(2048), acc(2048);

    // The work the engine does in steady state, read from its flags.
    struct Used
    {
        const float *ringRe, *ringIm, *partRe, *partIm;
    };
    std::vector<std::vector<Used>> convMacs; // per output channel that sounds: its partition products
    std::vector<const float*> heads;
    w = FloorWork{};
    for (int i = 0; i < 6; ++i)
    {
        const psy::MultiConv& m = A::mc(e, i);
        const psy::MultiConv::Slot& s = m.slots[m.cur];
        const int Pm = m.numParts;
        w.fwd256 += Pm >= 2;
        for (int c = 0; c < m.numOut; ++c)
        {
            if (s.zeroCh[std::size_t(c)]) continue;
            heads.push_back(s.head.data() + std::size_t(c) * 128);
            std::vector<Used> used;
            for (int p = 1; p < Pm; ++p)
                if (s.zeroPart[std::size_t(c * Pm + p)] == 0)
                {
                    const std::size_t pe = std::size_t(c * Pm + p) * 128, re = std::size_t(p % Pm) * 128;
                    used.push_back({m.ringRe.data() + re, m.ringIm.data() + re, s.partRe.data() + pe,
                                    s.partIm.data() + pe});
                }
            w.mac128 += int(used.size());
            w.inv256 += !used.empty();
            convMacs.push_back(std::move(used));
        }
    }
    w.headFir = int(heads.size());
    std::vector<const float*> firs;
    for (int f = 0; f < fb.numFilters; ++f)
        if (fb.nonzero[fb.cur][std::size_t(f)] != 0)
            firs.push_back(fb.coef[fb.cur].data() + std::size_t(f) * std::size_t(fb.taps));
    w.firFilters = int(firs.size());
    w.firTaps = fb.taps;
    w.fwdLate = nIn;
    for (int c = 0; c < nIn; ++c)
        for (int p = 1; p < P; ++p)
            w.macLate += late.zeroPart[std::size_t(c * P + p)] == 0;
    w.invLate = 2;

    auto mac = [](const float* xr, const float* xi, const float* yr, const float* yi, Split& a, int bins)
    {
        a.re[0] += xr[0] * yr[0];
        a.im[0] += xi[0] * yi[0];
        DSPSplitComplex x{const_cast<float*>(xr + 1), const_cast<float*>(xi + 1)};
        DSPSplitComplex y{const_cast<float*>(yr + 1), const_cast<float*>(yi + 1)};
        DSPSplitComplex d = a.at(1);
        vDSP_zvma(&x, 1, &y, 1, &d, 1, &d, 1, std::size_t(bins - 1));
    };

    const int blocks = B / 128;
    auto once = [&]()
    {
        for (int b = 0; b < (onlyLate ? 0 : blocks); ++b)
        {
            for (int k = 0; k < w.fwd256; ++k)
            {
                DSPSplitComplex z = win.at(0);
                vDSP_ctoz(reinterpret_cast<const DSPComplex*>(in.data()), 2, &z, 1, 128);
                vDSP_fft_zrip(fft.setup, &z, 1, 8, kFFTDirection_Forward);
            }
            for (const auto& used : convMacs)
            {
                if (used.empty()) continue;
                for (const Used& u : used)
                    mac(u.ringRe, u.ringIm, u.partRe, u.partIm, acc, 128);
                DSPSplitComplex a = acc.at(0);
                vDSP_fft_zrip(fft.setup, &a, 1, 8, kFFTDirection_Inverse);
                vDSP_ztoc(&a, 1, reinterpret_cast<DSPComplex*>(out.data()), 2, 128);
                std::fill(acc.re.begin(), acc.re.begin() + 128, 0.0f);
                std::fill(acc.im.begin(), acc.im.begin() + 128, 0.0f);
            }
            for (const float* h : heads)
                vDSP_conv(in.data(), 1, h + 127, -1, out.data(), 1, 128, 128);
            for (const float* f : firs)
                vDSP_conv(in.data(), 1, f + fb.taps - 1, -1, out.data(), 1, 128, std::size_t(fb.taps));
        }
        // The late block: input transforms, every partition against its window, two inverses.
        for (int c = 0; c < (onlyLate ? 0 : w.fwdLate); ++c)
        {
            DSPSplitComplex z = win.at(0);
            vDSP_ctoz(reinterpret_cast<const DSPComplex*>(in.data()), 2, &z, 1, std::size_t(B));
            vDSP_fft_zrip(fft.setup, &z, 1, std::size_t(late.log2n), kFFTDirection_Forward);
        }
        auto lateMac = [&](int c, int p)
        {
            const std::size_t off = std::size_t(c * P + p) * std::size_t(B);
            if (!late.zeroPart[std::size_t(c * P + p)])
                mac(lc.ringRe.data() + off, lc.ringIm.data() + off, late.re.data() + off,
                    late.im.data() + off, acc, B);
        };
        if (partitionMajor) // the order in which the engine spreads them over the block
        {
            for (int p = 1; p < P; ++p)
                for (int c = 0; c < nIn; ++c)
                    lateMac(c, p);
        }
        else
        {
            for (int c = 0; c < nIn; ++c)
                for (int p = 1; p < P; ++p)
                    lateMac(c, p);
        }
        for (int o = 0; o < (onlyLate ? 0 : w.invLate); ++o)
        {
            DSPSplitComplex a = acc.at(0);
            vDSP_fft_zrip(fft.setup, &a, 1, std::size_t(late.log2n), kFFTDirection_Inverse);
            vDSP_ztoc(&a, 1, reinterpret_cast<DSPComplex*>(out.data()), 2, std::size_t(B));
            std::fill(acc.re.begin(), acc.re.end(), 0.0f);
            std::fill(acc.im.begin(), acc.im.end(), 0.0f);
        }
    };
    for (int i = 0; i < 4; ++i)
        once();
    double best = 1e30;
    for (int r = 0; r < std::max(repeats, 1); ++r)
    {
        const int n = 50;
        const double t0 = threadSeconds();
        for (int i = 0; i < n; ++i)
            once();
        best = std::min(best, (threadSeconds() - t0) / n);
    }
    return best;
}

// Median wall time of f in seconds over n runs (after one unmeasured run).
template <typename F> double medianOf(int n, F f)
{
    f();
    std::vector<double> t;
    for (int i = 0; i < n; ++i)
    {
        const double t0 = wallSeconds();
        f();
        t.push_back(wallSeconds() - t0);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// What a boundary call carries, piece by piece, on a steady engine (default parameters).
void boundaryBreakdown(Engine& e, double rate)
{
    Params p = defaultParams();
    const double callSeconds = 64.0 / rate;
    auto row = [&](const char* what, double seconds)
    { std::printf("  %-58s %8.1f us %7.1f %%\n", what, seconds * 1e6, 100.0 * seconds / callSeconds); };
    std::printf("boundary work, median, in %% of a 64-sample call's real time:\n");
    int flip = 0;
    auto moved = [&]()
    {
        Params q = p;
        q[horizontal] = (++flip % 2) ? 0.3f : 0.35f;
        q[zone] = (flip % 2) ? 0.55f : 0.6f;
        q[distance] = (flip % 2) ? 0.15f : 0.16f;
        return q;
    };
    row("distance rebuild (buildDistance, 2 fillSlot, FIR commit)",
        medianOf(101,
                 [&]
                 {
                     const Params q = moved();
                     A::buildDistance(e, q.data());
                     A::mc(e, 0).fillSlot(A::mc(e, 0).slots[1 - A::mc(e, 0).cur]);
                     A::mc(e, 1).fillSlot(A::mc(e, 1).slots[1 - A::mc(e, 1).cur]);
                     A::firBank(e).commit(true);
                 }));
    row("  of which buildDistance", medianOf(101,
                                             [&]
                                             {
                                                 const Params q = moved();
                                                 A::buildDistance(e, q.data());
                                             }));
    row("pan rebuild (buildPan, 2 fillSlot)",
        medianOf(101,
                 [&]
                 {
                     const Params q = moved();
                     A::buildPan(e, q.data());
                     A::mc(e, 2).fillSlot(A::mc(e, 2).slots[1 - A::mc(e, 2).cur]);
                     A::mc(e, 3).fillSlot(A::mc(e, 3).slots[1 - A::mc(e, 3).cur]);
                 }));
    row("zone rebuild (buildZone, 2 fillSlot)",
        medianOf(101,
                 [&]
                 {
                     const Params q = moved();
                     A::buildZone(e, q.data());
                     A::mc(e, 4).fillSlot(A::mc(e, 4).slots[1 - A::mc(e, 4).cur]);
                     A::mc(e, 5).fillSlot(A::mc(e, 5).slots[1 - A::mc(e, 5).cur]);
                 }));
    A::firBank(e).fading = false;
    std::vector<psy::MultiConv> convs;
    for (int i = 0; i < 6; ++i)
        convs.push_back(A::mc(e, i));
    auto convFrames = [&]
    {
        for (psy::MultiConv& m : convs)
        {
            m.pos += 128;
            m.inNonzero = true; // a sounding input, as in steady state
            m.frameWork();
        }
    };
    row("six convolvers' 128-sample frameWork, steady", medianOf(101, convFrames));
    for (psy::MultiConv& m : convs)
        m.fading = true;
    row("six convolvers' 128-sample frameWork, crossfading", medianOf(101, convFrames));

    psy::LateConv late = A::lateConv(e);
    row("late multiply-adds of one 64-sample chunk",
        medianOf(101,
                 [&]
                 {
                     const int per = std::max(1, (late.numParts - 2) * 64 / late.blockLen);
                     late.progress = 2;
                     late.accumulate(2 + per);
                 }));
    row("late block end (16 input FFTs, partition 1, 2 inverse FFTs)",
        medianOf(31,
                 [&]
                 {
                     std::fill(late.inNonzero.begin(), late.inNonzero.end(), 1);
                     late.progress = late.numParts;
                     late.pos = (late.frame + 1) * late.blockLen;
                     late.frameWork();
                 }));
    psy::Engine::Bfe bfe(rate);
    std::vector<float> x(64, 0.1f), y(64);
    row("big event, 64 samples",
        medianOf(101, [&] { bfe.process(x.data(), x.data(), y.data(), 64, 0.0, 0.1); }));
}

template <typename F> double minOf(int repeats, F f)
{
    double best = 1e30;
    for (int i = 0; i < std::max(repeats, 1); ++i)
        best = std::min(best, f());
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    Options opt;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a.rfind("--seconds=", 0) == 0)
            opt.seconds = std::stod(a.substr(10));
        else if (a.rfind("--rate=", 0) == 0)
            opt.onlyRate = std::stod(a.substr(7));
        else if (a.rfind("--data=", 0) == 0)
            opt.dataDir = a.substr(7);
        else if (a == "--steady")
            opt.steadyOnly = true;
        else if (a == "--quick")
        {
            opt.seconds = 2;
            opt.repeats = 1;
        }
    }
    denormalsOff();

    const double rates[3] = {44100, 48000, 96000};
    std::string files[3];
    if (opt.dataDir.empty()) std::printf("Generating the full-sized model files...\n");
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = "psy" + std::to_string(int(rates[i])) + ".bin";
        if (!opt.dataDir.empty())
            files[i] = (std::filesystem::path(opt.dataDir) / name).string();
        else
            files[i] = writeModel(name, rates[i], kestralune::modelgen::ModelShape::full());
        if (files[i].empty() || !std::filesystem::exists(files[i]))
        {
            std::fprintf(stderr, "no model file %s\n", files[i].c_str());
            return 1;
        }
    }

    if (opt.onlyRate == 0)
    {
        std::printf("\n== prepare (ms) ==\n");
        std::printf("%-28s %10s %10s\n", "file -> working rate", "cold", "warm");
        struct PrepCase
        {
            int file;
            double rate;
        };
        for (const PrepCase c :
             {PrepCase{0, 44100}, PrepCase{1, 48000}, PrepCase{2, 96000}, PrepCase{1, 44100}})
        {
            std::string error;
            const double cold = minOf(opt.repeats,
                                      [&]
                                      {
                                          Engine e;
                                          const double t0 = wallSeconds();
                                          if (!e.prepare(files[c.file], c.rate, error))
                                              std::fprintf(stderr, "%s\n", error.c_str());
                                          return wallSeconds() - t0;
                                      });
            Engine holder;
            holder.prepare(files[c.file], c.rate, error);
            const double warm = minOf(opt.repeats * 3,
                                      [&]
                                      {
                                          Engine e;
                                          const double t0 = wallSeconds();
                                          e.prepare(files[c.file], c.rate, error);
                                          return wallSeconds() - t0;
                                      });
            char label[64];
            std::snprintf(label, sizeof label, "psy%d -> %d%s", int(rates[c.file]), int(c.rate),
                          rates[c.file] != c.rate ? " (resampled)" : "");
            std::printf("%-28s %10.1f %10.2f\n", label, cold * 1e3, warm * 1e3);
        }
    }

    for (int i = 0; i < 3; ++i)
    {
        const double rate = rates[i];
        if (opt.onlyRate != 0 && rate != opt.onlyRate) continue;
        Engine e;
        std::string error;
        if (!e.prepare(files[i], rate, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (opt.steadyOnly)
        {
            std::printf("%d Hz, 512-sample blocks, steady: %.2f %%\n", int(rate),
                        render(e, rate, 512, false, opt.seconds, false).cpuPercent);
            continue;
        }
        // Steady state at the default parameters before the floor reads the engine's flags. The floor
        // is timed between the engine's runs, so that both see the same machine; each keeps its best.
        render(e, rate, 512, false, 0.5, false);
        FloorWork w;
        double floorBlock = 1e30;
        struct Row
        {
            int block;
            double steady, automated;
        };
        std::vector<Row> rows;
        double floorMajor = 1e30, floorLate = 1e30;
        for (int block : {32, 128, 512, 1000})
        {
            render(e, rate, 512, false, 0.2, false); // back to the default parameters' responses
            floorBlock = std::min(floorBlock, floorSeconds(e, w, opt.repeats, FloorPart::all));
            floorMajor = std::min(floorMajor, floorSeconds(e, w, opt.repeats, FloorPart::allPartitionMajor));
            floorLate = std::min(floorLate, floorSeconds(e, w, opt.repeats, FloorPart::lateMultiplyAdds));
            Row r{block, 1e30, 1e30};
            for (int k = 0; k < opt.repeats; ++k)
            {
                r.steady = std::min(r.steady, render(e, rate, block, false, opt.seconds, false).cpuPercent);
                r.automated =
                    std::min(r.automated, render(e, rate, block, true, opt.seconds, false).cpuPercent);
            }
            rows.push_back(r);
        }
        const double floorPercent = 100.0 * floorBlock / (A::lateConv(e).blockLen / rate);

        std::printf("\n== %d Hz, default parameters, stereo noise ==\n", int(rate));
        std::printf(
            "floor: per 128 samples %d fwd + %d inv FFT256, %d partition MACs (127 bins), %d head FIRs "
            "(128 taps), %d FIRs (%d taps); per %d samples %d fwd + %d inv FFT%d, %d late MACs (%d bins)\n",
            w.fwd256, w.inv256, w.mac128, w.headFir, w.firFilters, w.firTaps, A::lateConv(e).blockLen,
            w.fwdLate, w.invLate, 2 * A::lateConv(e).blockLen, w.macLate, A::lateConv(e).blockLen - 1);
        std::printf(
            "floor cost: %.2f %% of one core (late multiply-adds channel by channel); %.2f %% with them "
            "partition by partition, as the engine walks them\n",
            floorPercent, 100.0 * floorMajor / (A::lateConv(e).blockLen / rate));
        std::printf("  of which the late multiply-adds alone: %.2f %%\n",
                    100.0 * floorLate / (A::lateConv(e).blockLen / rate));
        std::printf("%8s %14s %10s %16s %10s\n", "block", "steady %", "x floor", "automation %", "x floor");
        for (const Row& r : rows)
            std::printf("%8d %14.2f %10.2f %16.2f %10.2f\n", r.block, r.steady, r.steady / floorPercent,
                        r.automated, r.automated / floorPercent);
        // The least disturbed of the repeats: on a shared machine a preempted call says nothing.
        const Run steadyWorst =
            leastDisturbed(opt.repeats, [&] { return render(e, rate, 64, false, opt.seconds, true); });
        std::printf(
            "64-sample blocks, steady: largest call %.1f %% of its real time (wall), %.1f %% (thread CPU); "
            "99.9th percentile %.1f %%\n",
            steadyWorst.maxCallPercent, steadyWorst.maxCallCpuPercent, steadyWorst.p999CallPercent);
        const Run worst =
            leastDisturbed(opt.repeats, [&] { return render(e, rate, 64, true, opt.seconds, true); });
        std::printf("64-sample blocks with automation: largest call %.1f %% of its real time (wall), "
                    "%.1f %% (thread CPU); 99.9th percentile %.1f %%; mean %.2f %%\n",
                    worst.maxCallPercent, worst.maxCallCpuPercent, worst.p999CallPercent, worst.cpuPercent);
        render(e, rate, 512, false, 0.5, false);
        boundaryBreakdown(e, rate);
    }
    return 0;
}

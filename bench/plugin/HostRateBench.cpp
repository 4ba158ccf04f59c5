// What one plug-in instance costs at each host rate, through SablecrestAudioProcessor as a host
// drives it (stereo, the generated data files, parameters automated as a host would):
// - per rate (44.1, 48, 88.2, 96, 176.4, 192 and 384 kHz): whether prepareToPlay accepts it and how
//   long it takes, then the mean CPU cost in % of one core's real time, steady and with automation;
// - per rate and host buffer size (32 to 1024 samples), with automation: the 50th, 99th and 99.9th
//   percentile and the largest process call, in % of the buffer's real time. A call above 100 %
//   is a call that missed its deadline; the host needs headroom above the 99.9th percentile.
// Options: --seconds=S (audio measured per figure, default 4), --rate=R (one host rate only).
#include "../BenchAutomation.h"
#include "../BenchClock.h"
#include "BenchDataHome.h"

#include <PluginProcessor.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The benchmarks' automation, written to the processor's parameters every buffer as a host does.
struct Automation
{
    juce::AudioProcessorParameter *horizontal, *vertical, *zone, *distance;

    explicit Automation(SablecrestAudioProcessor& p)
        : horizontal(p.apvts.getParameter("horizontal")), vertical(p.apvts.getParameter("vertical")),
          zone(p.apvts.getParameter("zone")), distance(p.apvts.getParameter("distance"))
    {
    }

    void at(double t) const
    {
        const auto at = automatedPosition(t);
        horizontal->setValueNotifyingHost(at.horizontal);
        vertical->setValueNotifyingHost(at.vertical);
        zone->setValueNotifyingHost(at.zone);
        distance->setValueNotifyingHost(at.distance);
    }
};

struct Run
{
    double meanPercent = 0;          // thread CPU over the run, in % of its real time
    std::vector<double> callPercent; // wall time of every call, in % of its buffer's real time, sorted
    double percentile(double q) const
    {
        return callPercent.empty() ? 0.0 : callPercent[std::size_t(double(callPercent.size() - 1) * q)];
    }
};

// Plays `seconds` of noise through the processor in buffers of `block` samples.
Run play(SablecrestAudioProcessor& processor, double rate, int block, bool automate, double seconds,
         double& clock)
{
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    juce::Random random(7);
    const Automation automation(processor);
    const auto calls = (long)(seconds * rate / block);
    Run run;
    run.callPercent.reserve((std::size_t)calls);
    const double blockSeconds = block / rate;
    const double c0 = threadSeconds();
    for (long i = 0; i < calls; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            float* x = buffer.getWritePointer(ch);
            for (int k = 0; k < block; ++k)
                x[k] = 0.25f * (random.nextFloat() - 0.5f);
        }
        const double w0 = wallSeconds();
        if (automate) automation.at(clock);
        processor.processBlock(buffer, midi);
        run.callPercent.push_back(100.0 * (wallSeconds() - w0) / blockSeconds);
        clock += blockSeconds;
    }
    // The noise generation above is part of the thread time; it is small beside the engine and
    // the same at every rate per sample.
    run.meanPercent = 100.0 * (threadSeconds() - c0) / (double(calls) * blockSeconds);
    std::sort(run.callPercent.begin(), run.callPercent.end());
    return run;
}
} // namespace

int main(int argc, char** argv)
{
    double seconds = 4, onlyRate = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a.rfind("--seconds=", 0) == 0)
            seconds = std::stod(a.substr(10));
        else if (a.rfind("--rate=", 0) == 0)
            onlyRate = std::stod(a.substr(7));
    }

    const BenchDataHome home;

    // The processor runs the engine with flush-to-zero on, as in a host.
    {
        juce::ScopedJuceInitialiser_GUI juce;
        std::printf("Mean cost of one stereo instance, in %% of one core's real time (512-sample buffers)\n");
        std::printf("%10s %12s %10s %12s  %s\n", "host rate", "prepare ms", "steady %", "automated %",
                    "data file / refusal");
        struct Percentiles
        {
            double rate;
            int block;
            Run run;
        };
        std::vector<Percentiles> tables;
        for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0})
        {
            if (onlyRate != 0 && rate != onlyRate) continue;
            SablecrestAudioProcessor processor;
            const double t0 = wallSeconds();
            processor.prepareToPlay(rate, 1024);
            const double prepareMs = 1e3 * (wallSeconds() - t0);
            if (!processor.isEnginePrepared())
            {
                std::printf("%10.0f %12.2f %10s %12s  refused: %s\n", rate, prepareMs, "-", "-",
                            processor.getEngineStatus().toRawUTF8());
                continue;
            }
            double clock = 0;
            play(processor, rate, 512, false, 3.5, clock); // the late ring fills up: steady state
            const double steady = play(processor, rate, 512, false, seconds, clock).meanPercent;
            const double automated = play(processor, rate, 512, true, seconds, clock).meanPercent;
            std::printf("%10.0f %12.1f %10.2f %12.2f  %s\n", rate, prepareMs, steady, automated,
                        processor.getEngineStatus().toRawUTF8());
            std::fflush(stdout);
            for (int block : {32, 64, 128, 256, 512, 1024})
                tables.push_back({rate, block, play(processor, rate, block, true, seconds, clock)});
        }

        std::printf("\nProcess calls with automation, wall time in %% of the buffer's real time\n");
        std::printf("%10s %8s %8s %8s %8s %10s %10s\n", "host rate", "buffer", "mean", "50th", "99th",
                    "99.9th", "largest");
        for (const auto& t : tables)
            std::printf("%10.0f %8d %8.1f %8.1f %8.1f %10.1f %10.1f\n", t.rate, t.block, t.run.meanPercent,
                        t.run.percentile(0.5), t.run.percentile(0.99), t.run.percentile(0.999),
                        t.run.callPercent.empty() ? 0.0 : t.run.callPercent.back());
    }
    return 0;
}

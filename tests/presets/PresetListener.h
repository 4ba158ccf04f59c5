// A factory preset heard as a listener would: pink noise at a normal programme level, the same in
// both channels, through the processor at 48 kHz with the safety limiter off, measured once the
// late tail has built up. Needs the generated data files installed (installDataFiles).
#pragma once

#include <PresetValues.h>

#include <memory>

class SablecrestAudioProcessor;

namespace presettest
{
struct HeardPreset
{
    double levelDb = 0;       // output power of both channels against the input's
    double trebleShareDb = 0; // 4-16 kHz share of the output's power against the input's share
    double bassDb = 0;        // power below 80 Hz against the input's
};

// The programme: pink noise, 20 Hz to 20 kHz, at this RMS level.
inline constexpr double programmeDb = -20;

class PresetListener
{
  public:
    // Prepares a processor that keeps the model loaded, so that each preset's own processor
    // prepares without reading the data file again.
    PresetListener();
    ~PresetListener();

    HeardPreset hear(const PresetValues& values) const;

  private:
    std::unique_ptr<SablecrestAudioProcessor> modelHolder;
};
} // namespace presettest

#include "ParameterText.h"

#include <cmath>

namespace
{
// Whole values print as plain integers, everything else with exactly one decimal.
juce::String formatNumber(float value)
{
    const double v = value;
    const bool whole = std::round(v) == v;
    return juce::String(v, whole ? 0 : 1, false);
}
} // namespace

namespace kestralune
{
juce::String formatGain(float value, int /*maximumLength*/)
{
    return juce::String(value > 0.0f ? "+" : "") + juce::String((double)value, 1, false) + " dB";
}

juce::String formatPercent(float value, int /*maximumLength*/)
{
    return formatNumber(value) + " %";
}

juce::String formatSignedPercent(float value, int /*maximumLength*/)
{
    return juce::String(value > 0.0f ? "+" : "") + formatNumber(value) + " %";
}
} // namespace kestralune

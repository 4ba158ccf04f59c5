#pragma once

#include <juce_core/juce_core.h>

// Value texts of the parameters (value in the parameter's units; the maximum length is ignored,
// a text is never shortened). Internal to the plug-in; declared here so that tests can reach
// them without a round trip through normalised values.
namespace kestralune
{
juce::String formatGain(float value, int maximumLength);
juce::String formatPercent(float value, int maximumLength);
juce::String formatSignedPercent(float value, int maximumLength);
} // namespace kestralune

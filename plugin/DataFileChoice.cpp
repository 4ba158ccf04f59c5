/*
 * Picks the rate of the data file for a host sample rate, names the file after that rate, and
 * finds it in a "Resources" folder two levels above the executable, falling back to the user's
 * application data. The three functions chain in that order.
 */
#include "DataFileChoice.h"

#include <cmath>

namespace
{
bool isWholeRatio(double r)
{
    // Folds ratios below 1 to their reciprocal so both directions count: 22050 / 44100 = 0.5
    // becomes 2, which is whole.
    const double q = r >= 1.0 ? r : 1.0 / r;
    return std::abs(q - std::round(q)) < 1e-9;
}
} // namespace

namespace kestralune
{
int chooseDataRate(double sampleRate)
{
    if (sampleRate >= 64000.0) return 96000;
    if (isWholeRatio(sampleRate / 48000.0)) return 48000;
    if (isWholeRatio(sampleRate / 44100.0)) return 44100;
    // For 32000 Hz neither ratio is whole; |ln(0.667)| = 0.405 exceeds |ln(0.726)| = 0.321, so
    // 44100 wins.
    return std::abs(std::log(sampleRate / 48000.0)) > std::abs(std::log(sampleRate / 44100.0)) ? 44100
                                                                                               : 48000;
}

juce::String dataFileName(int dataRate)
{
    return "psy" + juce::String(dataRate) + ".bin";
}

juce::File locateDataFile(const juce::String& fileName)
{
    const auto inBundle = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                              .getParentDirectory()
                              .getParentDirectory()
                              .getChildFile("Resources")
                              .getChildFile(fileName);
    if (inBundle.existsAsFile()) return inBundle;
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Application Support")
        .getChildFile("Sablecrest")
        .getChildFile(fileName);
}
} // namespace kestralune

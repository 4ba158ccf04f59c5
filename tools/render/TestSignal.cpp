/*
 * Renders the test signal block by block from a running sample position, which picks the current
 * pluck and the offset within it, so successive next calls continue without a seam.
 */
#include "TestSignal.h"

#include <cmath>

namespace kestralune::render
{
TestSignal::TestSignal(double sampleRate)
    : rate(sampleRate), spacing((int)(sampleRate * 0.5)), toneLength((int)(sampleRate * 0.25)),
      clickLength((int)(sampleRate * 0.003))
{
}

void TestSignal::next(juce::AudioBuffer<float>& block, int frames)
{
    const double frequencies[] = {220.0, 330.0, 277.18, 440.0};
    for (int f = 0; f < frames; ++f, ++position)
    {
        // At 48000 Hz spacing is 24000, so position 50000 gives pluck 2 and offset 2000; the pitch
        // cycles every four plucks.
        const auto pluck = position / spacing;
        const int i = (int)(position - pluck * spacing);
        float v = 0.0f;
        if (i < toneLength)
        {
            const double t = i / rate;
            const double tone = std::sin(2.0 * juce::MathConstants<double>::pi * frequencies[pluck % 4] * t);
            // Noise only in the first clickLength samples of each pluck.
            const double click = i < clickLength ? (random.nextFloat() - 0.5) : 0.0;
            v = (float)(0.35 * std::exp(-t * 18.0) * tone + 0.5 * click);
        }
        block.setSample(0, f, v);
        block.setSample(1, f, v);
    }
}
} // namespace kestralune::render

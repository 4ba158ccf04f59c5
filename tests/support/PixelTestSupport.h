// Pixel checks for components painted headless into images (editor and browser tests).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport
{
// Colour c drawn over an opaque background, as the software renderer blends it (to within
// rounding).
inline juce::Colour over(juce::Colour c, juce::Colour background)
{
    return background.overlaidWith(c);
}

// Each channel within `tolerance` of the other's.
inline ::testing::AssertionResult sameColour(juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const int d[] = {actual.getRed() - expected.getRed(), actual.getGreen() - expected.getGreen(),
                     actual.getBlue() - expected.getBlue(), actual.getAlpha() - expected.getAlpha()};
    for (int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure()
                   << actual.toDisplayString(true) << " is not " << expected.toDisplayString(true);
    return ::testing::AssertionSuccess();
}

// The component (and its children) painted over an opaque background.
inline juce::Image paintOver(juce::Component& c, juce::Colour background = juce::Colours::black)
{
    juce::Image image(juce::Image::ARGB, std::max(c.getWidth(), 1), std::max(c.getHeight(), 1), true);
    juce::Graphics g(image);
    g.fillAll(background);
    c.paintEntireComponent(g, false);
    return image;
}

// An opaque image of the given size with a Graphics context to draw into.
struct Canvas
{
    Canvas(int w, int h, juce::Colour background = juce::Colours::black)
        : image(juce::Image::ARGB, w, h, true), g(image)
    {
        g.fillAll(background);
    }
    juce::Colour at(int x, int y) const { return image.getPixelAt(x, y); }

    juce::Image image;
    juce::Graphics g;
};

// Whether a pixel carries mostly the given colour's hue over black: a loose test for the
// antialiased parts of a shape.
inline int brightness(juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}
} // namespace testsupport

#pragma once

#include <juce_graphics/juce_graphics.h>

// The palette and the one font source shared by the editor window, the XY pad and the preset
// browser. Everything the program draws or styles itself takes its colours and fonts from here.
namespace kestralune::theme
{
inline const juce::Colour electricBlue{0xFF0758FFu};
inline const juce::Colour deepBlue{0xFF0032B8u};
inline const juce::Colour midnightBlue{0xFF002278u};
inline const juce::Colour warmWhite{0xFFFFFFF4u};
inline const juce::Colour signalOrange{0xFFFF9D00u};

// The XY pad's edge glows and the tints of its edge labels.
inline const juce::Colour panTopGlow{0xFF41E6C3u};
inline const juce::Colour panRightGlow{0xFFFF6A5Fu};
inline const juce::Colour panBottomGlow{0xFFCF6FFFu};
inline const juce::Colour panLeftGlow{0xFFD5ED48u};

// The default typeface at the given height, bold or plain. JUCE 7 has no FontOptions; its
// height-and-style constructor gives the same default typeface with nothing else set.
inline juce::Font uiFont(float height, bool bold)
{
    return juce::Font(height, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace kestralune::theme

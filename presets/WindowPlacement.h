#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// Where the preset library's own windows go: centred on the window they belong to, and kept inside
// the user area of that window's display less 14 pixels on each side.
namespace kestralune
{
// The user area of the display that holds most of these screen bounds; none when the system
// reports no display.
inline std::optional<juce::Rectangle<int>> displayUserAreaFor(juce::Rectangle<int> screenBounds)
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(screenBounds))
        return display->userArea;
    return std::nullopt;
}

// A window of at most maxWidth x maxHeight (less where the area is smaller), centred on `anchor`
// and pushed inside the user area less its margin, or inside (0, 0, 900, 700) without a display.
// Where it does not fit, it starts at the area's near edge.
inline juce::Rectangle<int> placeOverWindow(juce::Rectangle<int> anchor,
                                            std::optional<juce::Rectangle<int>> displayUserArea, int maxWidth,
                                            int maxHeight)
{
    constexpr int displayMargin = 14;
    juce::Rectangle<int> area{0, 0, 900, 700};
    if (displayUserArea)
        area = {displayUserArea->getX() + displayMargin, displayUserArea->getY() + displayMargin,
                juce::jmax(displayUserArea->getWidth() - 2 * displayMargin, 0),
                juce::jmax(displayUserArea->getHeight() - 2 * displayMargin, 0)};
    const int w = juce::jmin(area.getWidth(), maxWidth);
    const int h = juce::jmin(area.getHeight(), maxHeight);
    const int x = anchor.getX() + anchor.getWidth() / 2 - w / 2;
    const int y = anchor.getY() + anchor.getHeight() / 2 - h / 2;
    return {juce::jlimit(area.getX(), area.getX() + juce::jmax(0, area.getWidth() - w), x),
            juce::jlimit(area.getY(), area.getY() + juce::jmax(0, area.getHeight() - h), y), w, h};
}
} // namespace kestralune

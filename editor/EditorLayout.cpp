#include "PluginEditor.h"

#include <cmath>

namespace
{
// A proportion of a length in single precision, rounded half away from zero.
int proportion(int length, float share)
{
    return (int)std::lround((float)length * share);
}

// (x + dx, y + dy, w - 2 dx, h - 2 dy), never negative in size.
juce::Rectangle<int> inset(juce::Rectangle<int> r, int left, int top, int right, int bottom)
{
    return {r.getX() + left, r.getY() + top, std::max(r.getWidth() - left - right, 0),
            std::max(r.getHeight() - top - bottom, 0)};
}
} // namespace

void SablecrestAudioProcessorEditor::resized()
{
    // Areas: the header across the top, the gain strip and the distance panel across the bottom,
    // and between them a row of the pan, zone and output panels.
    auto r = getLocalBounds().reduced(14);
    headerArea = r.removeFromTop(62);
    r.removeFromTop(8);
    gainStripArea = r.removeFromBottom(std::max(proportion(r.getHeight(), 0.1f), 62));
    r.removeFromBottom(8);
    distancePanelArea = r.removeFromBottom(std::max(proportion(r.getHeight(), 0.34f), 198));
    r.removeFromBottom(10);
    outputPanelArea = r.removeFromRight(std::max(r.getWidth() / 11, 60));
    r.removeFromRight(8);
    zonePanelArea = r.removeFromRight(std::max(proportion(r.getWidth(), 0.19f), 108));
    r.removeFromRight(8);
    panPanelArea = r;

    // Header: the title's space, then the preset bar growing with the width and the two
    // fixed-width switches on the right.
    auto row = headerArea.reduced(0, 8);
    row.removeFromLeft(214);
    pluginBypassToggle.setBounds(row.removeFromRight(42));
    row.removeFromRight(6);
    limiterToggle.setBounds(row.removeFromRight(42));
    row.removeFromRight(10);
    nextPresetButton.setBounds(row.removeFromRight(34));
    previousPresetButton.setBounds(row.removeFromLeft(34));
    presetSelector.setBounds(row.reduced(8, 0));

    // Each panel's switch sits 9 pixels down and 13 in from its top-right corner.
    for (auto [toggle, panel] :
         {std::pair{&panBypassToggle, panPanelArea}, std::pair{&zoneBypassToggle, zonePanelArea},
          std::pair{&distanceBypassToggle, distancePanelArea}})
        toggle->setBounds(panel.getRight() - 57, panel.getY() + 9, 44, 24);

    // The top 46 pixels of the pan panel keep its title and switch.
    xyPad.setBounds(inset(panPanelArea, 12, 46, 12, 12));

    auto zone = inset(zonePanelArea, 18, 42, 18, 50);
    zoneSlot.nameLabel.setBounds(zone.removeFromTop(18));
    zoneSlot.valueLabel.setBounds(zone.removeFromBottom(20));
    zoneSlot.slider.setBounds(zone.reduced(12, 4));

    auto inner = inset(distancePanelArea, 20, 38, 20, 38);
    auto upper = inner.removeFromTop(62);
    inner.removeFromTop(2);
    upper.removeFromTop(8);
    auto distanceLabels = upper.removeFromBottom(20);
    distanceSlot.slider.setBounds(upper.reduced(4, 5));
    distanceSlot.nameLabel.setBounds(distanceLabels.removeFromLeft(distanceLabels.getWidth() / 2));
    distanceSlot.valueLabel.setBounds(distanceLabels);

    // Five equal knob columns; the remainder of the division stays empty at the right.
    const int column = inner.getWidth() / 5;
    for (auto* slot : {&attenuationSlot, &proximitySlot, &widthLossSlot, &diffusionSlot, &bigEventSlot})
    {
        auto cell = inner.removeFromLeft(column).reduced(4, 0);
        slot->nameLabel.setBounds(cell.removeFromTop(17));
        slot->valueLabel.setBounds(cell.removeFromBottom(18));
        slot->slider.setBounds(cell.reduced(4, 1));
    }

    // The gain strip uses its left two thirds for the input and output sliders.
    auto strip = gainStripArea.reduced(10, 8);
    auto used = strip.removeFromLeft(proportion(strip.getWidth(), 0.67f));
    const int half = (used.getWidth() - 8) / 2;
    auto inputColumn = used.removeFromLeft(half);
    used.removeFromLeft(8);
    auto outputColumn = used.removeFromLeft(half);
    for (auto [slot, columnArea] :
         {std::pair{&inputGainSlot, inputColumn}, std::pair{&outputGainSlot, outputColumn}})
    {
        auto labels = columnArea.removeFromBottom(20);
        slot->nameLabel.setBounds(labels.removeFromLeft(labels.getWidth() / 2));
        slot->valueLabel.setBounds(labels);
        slot->slider.setBounds(columnArea.reduced(4, 5));
    }
}

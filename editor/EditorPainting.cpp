/*
 * Draws the editor and keeps its live parts moving. paint copies a cached background image, made
 * by paintBackground and drawPanel, and draws the two output meters over it through drawMeter.
 * timerCallback refreshes value labels, the preset selection and the meter levels, then asks for a
 * repaint. The background is rebuilt only when the size or pixel scale changes; the meter levels
 * are editor state that timerCallback writes and drawMeters reads.
 */
#include "PluginEditor.h"
#include "Theme.h"

#include <cmath>

using namespace kestralune::theme;

namespace
{
const char* const distanceScaleLabels[] = {"CLOSE", "NEAR", "MID", "FAR", "DISTANT"};

juce::Colour at(juce::Colour c, int alpha)
{
    return c.withAlpha((juce::uint8)alpha);
}

void drawMeter(juce::Graphics& g, juce::Rectangle<int> r, float level, const juce::String& label)
{
    const auto area = r.toFloat();
    g.setColour(at(midnightBlue, 0x8A));
    g.fillRoundedRectangle(area, 7.0f);
    g.setColour(warmWhite);
    g.drawRoundedRectangle(area, 7.0f, 1.5f);

    // -60 dB and below show nothing, 0 dB and above fill the meter.
    float fraction = 0.0f;
    // Levels at or below 0.00001 skip the conversion and show nothing; for example, level 0.1 is
    // -20 dB, fraction 40/60, so a 120-pixel meter gets an 80-pixel bar growing up from its
    // bottom.
    if (level > 0.00001f)
    {
        const float dB = juce::Decibels::gainToDecibels(level, -60.0f);
        fraction = (std::min(dB, 0.0f) + 60.0f) / 60.0f;
    }
    const int bar = (int)std::lround(fraction * (float)r.getHeight());
    // Bars that round below one pixel are not drawn.
    if (bar >= 1)
    {
        g.setColour(signalOrange);
        g.fillRoundedRectangle((float)r.getX(), (float)(r.getBottom() - bar), (float)r.getWidth(), (float)bar,
                               7.0f);
    }

    g.setColour(warmWhite);
    g.setFont(uiFont(10.0f, true));
    // The label sits 7 pixels below the meter, 16 pixels tall.
    g.drawText(
        label,
        juce::Rectangle<float>{(float)r.getX(), (float)(r.getBottom() + 7), (float)r.getWidth(), 16.0f},
        juce::Justification::centred, true);
}
} // namespace

void SablecrestAudioProcessorEditor::paint(juce::Graphics& g)
{
    // Everything but the meters changes only with the size, while the timer repaints the whole
    // window 30 times a second: that part is drawn once into an image at the display's pixel
    // scale and copied from there. The meters lie apart from everything else in it.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // At least one pixel each way, so the image is never empty.
    const int w = std::max(juce::roundToInt((float)getWidth() * scale), 1);
    const int h = std::max(juce::roundToInt((float)getHeight() * scale), 1);
    if (backgroundLayer.getWidth() != w || backgroundLayer.getHeight() != h || backgroundLayerScale != scale)
    {
        // An RGB image has no alpha; paintBackground starts by filling all of it with the
        // gradient.
        backgroundLayer = juce::Image(juce::Image::RGB, w, h, false);
        backgroundLayerScale = scale;
        juce::Graphics layer(backgroundLayer);
        layer.addTransform(juce::AffineTransform::scale(scale));
        paintBackground(layer);
    }
    // Scales physical pixels back to the component's logical coordinates.
    g.drawImageTransformed(backgroundLayer, juce::AffineTransform::scale(1.0f / scale));
    drawMeters(g);
}

void SablecrestAudioProcessorEditor::paintBackground(juce::Graphics& g) const
{
    const int W = getWidth(), H = getHeight();

    g.setGradientFill(
        juce::ColourGradient(electricBlue.brighter(0.08f), 0.0f, 0.0f, deepBlue, 0.0f, (float)H, false));
    g.fillAll();

    g.setColour(at(warmWhite, 0x09));
    // Faint one-pixel vertical lines every 12 pixels.
    for (int x = 0; x < W; x += 12)
        g.fillRect(x, 0, 1, H);

    g.setColour(warmWhite);
    g.setFont(uiFont(23.0f, true));
    // The title is clipped to 210 pixels of the header.
    g.drawText("KESTRALUNE",
               juce::Rectangle<int>{headerArea.getX(), headerArea.getY(),
                                    std::min(headerArea.getWidth(), 210), headerArea.getHeight()}
                   .toFloat(),
               juce::Justification::centredLeft, true);

    drawPanel(g, panPanelArea, "PAN / XY");
    drawPanel(g, zonePanelArea, "ZONE");
    drawPanel(g, outputPanelArea, "OUT");
    drawPanel(g, distancePanelArea, "DISTANCE");

    // The distance scale: five fixed cells; "CLOSE" is always the highlighted one.
    const auto& d = distancePanelArea;
    const juce::StringArray labels(distanceScaleLabels, 5);
    // For example, a 500-pixel panel gives step (500 - 56) / 5 = 88, with cells starting 28 pixels
    // in.
    const int step = std::max(d.getWidth() - 56, 0) / labels.size();
    g.setFont(uiFont(9.0f, true));
    for (int i = 0; i < labels.size(); ++i)
    {
        const int x = d.getX() + 28 + i * step;
        g.setColour(i == 0 ? signalOrange : at(warmWhite, 0xB8));
        g.drawText(labels[i], juce::Rectangle<int>{x, d.getY() + 36, step, 14}.toFloat(),
                   juce::Justification::centred, true);
        // A divider marks each cell's left edge except the first.
        if (i > 0)
        {
            g.setColour(at(warmWhite, 0x47));
            g.fillRect(x, d.getY() + 50, 1, 46);
        }
    }

    const auto& s = gainStripArea;
    g.setColour(at(warmWhite, 0x5C));
    g.drawLine((float)s.getX(), (float)s.getY(), (float)s.getRight(), (float)s.getY(), 1.0f);
}

void SablecrestAudioProcessorEditor::drawPanel(juce::Graphics& g, juce::Rectangle<int> area,
                                               const juce::String& title) const
{
    const auto r = area.toFloat();
    g.setColour(at(midnightBlue, 0x3D));
    g.fillRoundedRectangle(r, 18.0f);
    g.setColour(at(warmWhite, 0xF0));
    g.drawRoundedRectangle(r.reduced(0.75f), 18.0f, 1.5f);

    g.setFont(uiFont(13.0f, true));
    // Narrow panels, such as the output panel, which the layout allows to be 60 wide, get the
    // smaller inset.
    const int inset = area.getWidth() < 90 ? 8 : 18;
    g.drawText(title,
               juce::Rectangle<int>{area.getX() + inset, area.getY(),
                                    std::max(area.getWidth() - 2 * inset, 0),
                                    std::min(std::max(area.getHeight(), 0), 36)}
                   .toFloat(),
               juce::Justification::centredLeft, true);
}

void SablecrestAudioProcessorEditor::drawMeters(juce::Graphics& g) const
{
    const auto& o = outputPanelArea;
    // The meters share the panel's width less 18 pixels a side, with a gap of up to 10; a 60-pixel
    // panel gives iw 24 and half 7, so two 7-pixel meters 10 apart.
    const int iw = std::max(o.getWidth() - 36, 0);
    const int half = (iw - 10) / 2;
    // Never negative; a 300-pixel panel gives 182, leaving room below for the label.
    const int mh = std::max(o.getHeight() - 96, 22) - 22;
    const juce::Rectangle<int> left{o.getX() + 18, o.getY() + 48, std::min(iw, half), mh};
    const int mw = left.getWidth();
    const int gap = std::min(iw - mw, 10);
    const juce::Rectangle<int> right{o.getX() + 18 + mw + gap, o.getY() + 48, std::min(iw - mw - gap, half),
                                     mh};
    drawMeter(g, left, meterLevelLeft, "L");
    drawMeter(g, right, meterLevelRight, "R");
}

void SablecrestAudioProcessorEditor::timerCallback()
{
    for (auto* slot : {&zoneSlot, &distanceSlot, &attenuationSlot, &proximitySlot, &widthLossSlot,
                       &diffusionSlot, &bigEventSlot, &inputGainSlot, &outputGainSlot})
        if (slot->parameter != nullptr)
            slot->valueLabel.setText(slot->parameter->getCurrentValueAsText(), juce::dontSendNotification);

    // A user preset holds only while the parameters still carry its values; a factory index
    // moves to whatever matches now.
    if (currentUserPresetName.isNotEmpty() && !presetValuesMatchCurrent(currentUserPresetValues))
    {
        currentUserPresetName.clear();
        updatePresetLabel();
    }
    // -1 means no factory preset is shown while a user preset holds.
    const int index = currentUserPresetName.isNotEmpty() ? -1 : findMatchingFactoryPreset();
    if (index != currentFactoryPreset)
    {
        currentFactoryPreset = index;
        updatePresetLabel();
    }

    // A meter jumps to a new peak and otherwise falls by 0.86 per tick (about 40 dB a second).
    meterLevelLeft =
        std::max(meterLevelLeft * 0.86f, processorRef.outputPeakLeft.load(std::memory_order_relaxed));
    meterLevelRight =
        std::max(meterLevelRight * 0.86f, processorRef.outputPeakRight.load(std::memory_order_relaxed));

    // The XY pad is repainted on its own as well.
    repaint();
    xyPad.repaint();
}

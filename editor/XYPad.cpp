/*
 * Turns pointer positions in the plot area into values for the two parameters, and paints the pad
 * from two atomics that parameterChanged keeps current. A press opens a change gesture on both
 * parameters, each press or drag writes both values through setValuesAt, and the release closes
 * the gesture. A double click sends both parameters to 0 inside a gesture of its own. beginGesture
 * and endGesture check gestureActive, so a second begin or an unmatched end never reaches the
 * host. paint takes one snapshot of the values and draws back to front: frame, edge glows, grid,
 * axes, marker, labels and readout.
 */
#include "XYPad.h"
#include "Theme.h"

#include <algorithm>
#include <cmath>

using namespace kestralune::theme;

namespace
{
// The plot area: the pad without its 25-pixel side margins and its 23-pixel top and bottom
// margins, where the labels and the readout live.
constexpr float plotLeft = 25.0f;
constexpr float plotTop = 23.0f;

// Clamped at zero, so a pad narrower than the 50 pixels of margin gets an empty plot rather than a
// negative width; setValuesAt and paint both rely on this.
float plotWidth(float w)
{
    return std::max(w - 50.0f, 0.0f);
}

// Same as plotWidth for the 46 pixels of top and bottom margin.
float plotHeight(float h)
{
    return std::max(h - 46.0f, 0.0f);
}

// A smoothstep from 62 to 100: positions within +-62 light no edge.
float edgeIntensity(float a)
{
    // Example: a = 81 gives t = (81 − 62) / 38 = 0.5 and an intensity of 0.25 × 2 = 0.5. Below 62
    // the result is clamped to 0, and above 100 it is clamped to 1.
    const float t = juce::jlimit(0.0f, 1.0f, (a - 62.0f) / 38.0f);
    return t * t * (3.0f - 2.0f * t);
}

// alpha is scaled by the edge intensity; thickness is the stroke width in pixels.
struct GlowLine
{
    float alpha, thickness;
};
// A wide faint line to a thin bright one; the clip keeps only their inner halves.
constexpr GlowLine glowLines[] = {{0.022f, 22.0f}, {0.045f, 13.0f}, {0.11f, 6.0f}, {0.72f, 1.6f}};
// How far, in pixels, the gradient band reaches from the edge into the plot.
constexpr float glowDepth = 36.0f;

// direction +1 grows the band downward from edgeY, for the top edge; −1 grows it upward, for the
// bottom edge. The glow is centred on the marker's x.
void drawHorizontalEdgeGlow(juce::Graphics& g, juce::Rectangle<float> area, float edgeY, float centreX,
                            float direction, float intensity, juce::Colour colour)
{
    if (intensity <= 0.0f) return;
    // Restores the clip region and fill when the function returns, so later drawing is neither
    // clipped nor gradient-filled.
    juce::Graphics::ScopedSaveState saved(g);
    // Clipping to the plot cuts each line and the band at the edge, so nothing spills into the
    // label margins.
    g.reduceClipRegion(area.toNearestInt());
    const float bandTop = direction > 0.0f ? edgeY : edgeY - glowDepth;
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.18f * intensity), centreX, edgeY,
                                           colour.withAlpha(0.0f), centreX, edgeY + glowDepth * direction,
                                           false));
    // Example: intensity 0.5 on a 300-pixel-wide plot gives 300 × 0.235 = 70.5, so the glow is 141
    // pixels wide around the marker.
    const float halfSpan = area.getWidth() * (0.1f + 0.27f * intensity);
    g.fillRoundedRectangle(centreX - halfSpan, bandTop, 2.0f * halfSpan, glowDepth, 15.84f);
    // Drawn widest and faintest first, so the thin bright core lands on top.
    for (const auto& line : glowLines)
    {
        g.setColour(colour.withAlpha(line.alpha * intensity));
        g.drawLine(centreX - halfSpan, edgeY, centreX + halfSpan, edgeY, line.thickness);
    }
}

// The vertical mirror of drawHorizontalEdgeGlow: direction +1 grows the band rightward from the
// left edge, and −1 grows it leftward from the right edge. It is centred on the marker's y.
void drawVerticalEdgeGlow(juce::Graphics& g, juce::Rectangle<float> area, float edgeX, float centreY,
                          float direction, float intensity, juce::Colour colour)
{
    if (intensity <= 0.0f) return;
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(area.toNearestInt());
    const float bandLeft = direction > 0.0f ? edgeX : edgeX - glowDepth;
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.18f * intensity), edgeX, centreY,
                                           colour.withAlpha(0.0f), edgeX + glowDepth * direction, centreY,
                                           false));
    const float halfSpan = area.getHeight() * (0.1f + 0.27f * intensity);
    g.fillRoundedRectangle(bandLeft, centreY - halfSpan, glowDepth, 2.0f * halfSpan, 15.84f);
    for (const auto& line : glowLines)
    {
        g.setColour(colour.withAlpha(line.alpha * intensity));
        g.drawLine(edgeX, centreY - halfSpan, edgeX, centreY + halfSpan, line.thickness);
    }
}

// warmWhite tinted toward an edge's glow as the position nears that edge.
juce::Colour labelColour(float intensity, juce::Colour glow)
{
    // Intensity 0 gives warmWhite at alpha 0.76; intensity 1 moves 78 % of the way to the glow
    // colour and is fully opaque.
    return warmWhite.interpolatedWith(glow, 0.78f * intensity).withAlpha(0.76f + 0.24f * intensity);
}
} // namespace

// The listeners are added before the current values are read, so a change that lands between the
// two is still delivered. An ID with no raw value leaves its value at 0.
XYPad::XYPad(juce::AudioProcessorValueTreeState& apvtsToUse, juce::String horizontalID,
             juce::String verticalID)
    : apvts(apvtsToUse), horizontalParamID(std::move(horizontalID)), verticalParamID(std::move(verticalID))
{
    apvts.addParameterListener(horizontalParamID, this);
    apvts.addParameterListener(verticalParamID, this);
    if (const auto* h = apvts.getRawParameterValue(horizontalParamID)) horizontalValue = h->load();
    if (const auto* v = apvts.getRawParameterValue(verticalParamID)) verticalValue = v->load();
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

// Both listeners are removed, so the tree cannot call parameterChanged on a destroyed pad.
XYPad::~XYPad()
{
    apvts.removeParameterListener(horizontalParamID, this);
    apvts.removeParameterListener(verticalParamID, this);
}

// The values arrive in each parameter's own range, which paint treats as −100..100. Relaxed stores
// suffice because each value stands alone and paint only needs a recent one.
void XYPad::parameterChanged(const juce::String& parameterID, float newValue)
{
    if (parameterID == horizontalParamID)
        horizontalValue.store(newValue, std::memory_order_relaxed);
    else if (parameterID == verticalParamID)
        verticalValue.store(newValue, std::memory_order_relaxed);
}

// A second call while a gesture is open does nothing, so the host never sees two begins in a row.
void XYPad::beginGesture()
{
    if (gestureActive) return;
    if (auto* p = apvts.getParameter(horizontalParamID)) p->beginChangeGesture();
    if (auto* p = apvts.getParameter(verticalParamID)) p->beginChangeGesture();
    gestureActive = true;
}

// The inputs are in the parameters' own range; convertTo0to1 maps them to the normalised value
// that setValueNotifyingHost expects.
void XYPad::setValues(float horizontal, float vertical)
{
    if (auto* p = apvts.getParameter(horizontalParamID))
        p->setValueNotifyingHost(p->convertTo0to1(horizontal));
    if (auto* p = apvts.getParameter(verticalParamID)) p->setValueNotifyingHost(p->convertTo0to1(vertical));
}

void XYPad::endGesture()
{
    if (!gestureActive) return;
    if (auto* p = apvts.getParameter(horizontalParamID)) p->endChangeGesture();
    if (auto* p = apvts.getParameter(verticalParamID)) p->endChangeGesture();
    gestureActive = false;
}

// Example: on a pad 250 pixels wide, pw is 200, and x = 125 gives (125 − 25) × 200 / 200 − 100 =
// 0. The top of the plot maps to +100 vertically and the bottom to −100.
void XYPad::setValuesAt(juce::Point<float> position)
{
    const float pw = plotWidth((float)getWidth()), ph = plotHeight((float)getHeight());
    // The mapping divides by the plot's size; without a plot area there is no position to map.
    if (pw <= 0.0f || ph <= 0.0f) return;
    // The clamp pins a pointer dragged outside the plot to ±100 instead of producing out-of-range
    // values.
    const float xc = juce::jlimit(plotLeft, plotLeft + pw, position.x);
    const float yc = juce::jlimit(plotTop, plotTop + ph, position.y);
    setValues((xc - plotLeft) * 200.0f / pw - 100.0f, 100.0f - (yc - plotTop) * 200.0f / ph);
}

void XYPad::mouseDown(const juce::MouseEvent& e)
{
    // The gesture is opened before the first write, so the host groups this write with the drag
    // that follows.
    beginGesture();
    setValuesAt(e.position);
}

void XYPad::mouseDrag(const juce::MouseEvent& e)
{
    setValuesAt(e.position);
}

void XYPad::mouseUp(const juce::MouseEvent&)
{
    endGesture();
}

// If a press has already opened a gesture, this joins and closes it, and the later mouseUp finds
// none open.
void XYPad::mouseDoubleClick(const juce::MouseEvent&)
{
    beginGesture();
    setValues(0.0f, 0.0f);
    endGesture();
}

// Example: −12.5 and 40 give "H -12.5%   V 40.0%". The false argument keeps scientific notation
// out.
juce::String XYPad::formatReadout(float horizontal, float vertical)
{
    return "H " + juce::String(horizontal, 1, false) + "%   V " + juce::String(vertical, 1, false) + "%";
}

void XYPad::paint(juce::Graphics& g)
{
    // One reading of each value serves the whole frame.
    const float h = horizontalValue.load(std::memory_order_relaxed);
    const float v = verticalValue.load(std::memory_order_relaxed);

    const float W = (float)getWidth(), H = (float)getHeight();
    // The frame is inset by 1 pixel on every side so the 1.5-pixel outline stays inside the
    // component.
    const float rw = std::max(W - 2.0f, 0.0f), rh = std::max(H - 2.0f, 0.0f);
    const juce::Rectangle<float> frame{1.0f, 1.0f, rw, rh};
    const float pw = plotWidth(W), ph = plotHeight(H);
    const juce::Rectangle<float> plot{plotLeft, plotTop, pw, ph};
    const float right = plotLeft + pw, bottom = plotTop + ph;
    const float cx = plotLeft + pw * 0.5f;
    const float hy = plotTop + ph * 0.38f; // the horizon
    // This is the inverse of setValuesAt: h = −100 puts the marker at plotLeft, 0 at the centre
    // and 100 at the right edge.
    const float mx = plotLeft + (h + 100.0f) * pw / 200.0f;
    // v = 100 puts the marker at plotTop and v = −100 at the plot's bottom.
    const float my = plotTop - (v - 100.0f) * ph / 200.0f;

    // Only the edge the value leans toward gets any intensity; at 0 all four edges are dark.
    const float top = v > 0.0f ? edgeIntensity(v) : 0.0f;
    const float bottomIntensity = v < 0.0f ? edgeIntensity(std::abs(v)) : 0.0f;
    const float rightIntensity = h > 0.0f ? edgeIntensity(h) : 0.0f;
    const float left = h < 0.0f ? edgeIntensity(std::abs(h)) : 0.0f;

    g.setColour(deepBlue.withAlpha((juce::uint8)0x7A));
    g.fillRoundedRectangle(frame, 14.0f);
    g.setColour(warmWhite.withAlpha((juce::uint8)0xF2));
    g.drawRoundedRectangle(frame, 14.0f, 1.5f);

    // The glows are drawn before the grid so that the grid lines stay visible over them. Each
    // direction points into the plot.
    drawHorizontalEdgeGlow(g, plot, plotTop, mx, 1.0f, top, panTopGlow);
    drawVerticalEdgeGlow(g, plot, right, my, -1.0f, rightIntensity, panRightGlow);
    drawHorizontalEdgeGlow(g, plot, bottom, mx, -1.0f, bottomIntensity, panBottomGlow);
    drawVerticalEdgeGlow(g, plot, plotLeft, my, 1.0f, left, panLeftGlow);

    // Floor: thirteen spokes from the vanishing point and ten rungs closing in toward the horizon.
    g.setColour(warmWhite.withAlpha((juce::uint8)0x2E));
    for (int i = 0; i <= 12; ++i)
        g.drawLine(cx, hy, plotLeft + (float)i * pw / 12.0f, bottom, 0.8f);
    for (int k = 1; k <= 10; ++k)
    {
        const float s = (float)k / 10.0f;
        // Example: rung 5 (s = 0.5) sits 0.5^2.15 ≈ 0.225 of the way from the horizon to the
        // bottom.
        const float y = hy + (bottom - hy) * std::pow(s, 2.15f);
        g.drawLine(cx - s * pw * 0.5f, y, cx + s * pw * 0.5f, y, 0.8f);
    }

    // Ceiling: nine spokes and five rungs.
    g.setColour(warmWhite.withAlpha((juce::uint8)0x1C));
    for (int i = 0; i <= 8; ++i)
        g.drawLine(cx, hy, plotLeft + (float)i * pw / 8.0f, plotTop, 0.7f);
    for (const float s : {0.2f, 0.4f, 0.6f, 0.8f, 1.0f})
    {
        // Example: the first rung (s = 0.2) sits 0.2^1.8 ≈ 0.055 of the way from the horizon up to
        // plotTop.
        const float y = hy - (hy - plotTop) * std::pow(s, 1.8f);
        g.drawLine(cx - s * pw * 0.5f, y, cx + s * pw * 0.5f, y, 0.7f);
    }

    g.setColour(warmWhite.withAlpha((juce::uint8)0x8F));
    g.drawLine(plotLeft, hy, right, hy, 1.1f);

    g.setColour(warmWhite.withAlpha((juce::uint8)0xD1));
    // These are the zero axes. The horizontal one sits at mid-height, where v = 0, and not at the
    // horizon, which is 38 % down.
    g.drawLine(cx, plotTop, cx, bottom, 1.35f);
    g.drawLine(plotLeft, plotTop + ph * 0.5f, right, plotTop + ph * 0.5f, 1.35f);

    // The marker is not clipped: at an edge its halo reaches into the margin.
    g.setColour(signalOrange.withAlpha((juce::uint8)0x47));
    // The 34-pixel halo is drawn under a 14-pixel dot.
    g.fillEllipse(mx - 17.0f, my - 17.0f, 34.0f, 34.0f);
    g.setColour(signalOrange);
    g.fillEllipse(mx - 7.0f, my - 7.0f, 14.0f, 14.0f);
    g.setColour(warmWhite);
    g.drawEllipse(mx - 7.0f, my - 7.0f, 14.0f, 14.0f, 1.5f);

    g.setFont(uiFont(9.5f, true));
    g.setColour(labelColour(left, panLeftGlow));
    // The labels are placed in the frame rather than the plot, so they sit in the margins. Each
    // takes its edge's intensity and glow colour.
    g.drawText("LEFT", juce::Rectangle<float>{1.0f, 1.0f, 42.0f, rh}, juce::Justification::centredLeft, true);
    g.setColour(labelColour(rightIntensity, panRightGlow));
    g.drawText("RIGHT", juce::Rectangle<float>{1.0f + rw - 44.0f, 1.0f, 44.0f, rh},
               juce::Justification::centredRight, true);
    g.setColour(labelColour(top, panTopGlow));
    g.drawText("TOP", juce::Rectangle<float>{1.0f, 1.0f, rw, 20.0f}, juce::Justification::centred, true);
    g.setColour(labelColour(bottomIntensity, panBottomGlow));
    g.drawText("BOTTOM", juce::Rectangle<float>{1.0f, 1.0f + rh - 20.0f, rw, 20.0f},
               juce::Justification::centred, true);

    // The readout keeps the colour of "BOTTOM".
    g.setFont(uiFont(11.0f, true));
    // The readout is right-aligned in a box inset 8 pixels from each side of the frame and raised
    // 8 pixels above the BOTTOM strip.
    g.drawText(formatReadout(h, v),
               juce::Rectangle<float>{9.0f, 1.0f + rh - 28.0f, std::max(rw - 16.0f, 0.0f), 20.0f},
               juce::Justification::centredRight, true);
}

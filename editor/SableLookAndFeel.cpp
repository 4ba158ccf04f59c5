/*
 * Draws the editor's and the preset browser's buttons, linear sliders and knobs in the shared
 * palette. For buttons, the component ID picks one of three painters: the exact ID
 * "preset_selector", any ID starting with "browser_", or a pill for everything else. The selector
 * is tested first. The background and text of one button are always drawn by the same family.
 * Browser buttons also read a click-flash amount from a component property. Sliders are drawn as
 * flat tracks and knobs whose geometry comes from the bounds and position JUCE passes in.
 */
#include "SableLookAndFeel.h"
#include "Theme.h"

#include <algorithm>
#include <cmath>

using namespace kestralune::theme;

// The property name that browser buttons and drawBrowserBackground must both use.
const juce::Identifier SableLookAndFeel::browserFlashProperty{"browserFlash"};

namespace
{
bool isSelector(const juce::Component& c)
{
    return c.getComponentID() == "preset_selector";
}

bool isBrowserStyle(const juce::Component& c)
{
    return c.getComponentID().startsWith("browser_");
}

// Every background works on the bounds pulled in by 0.8 so that the outline sits inside them.
juce::Rectangle<float> buttonRect(const juce::Component& c)
{
    // For example, a 100×30 button gives {0.8, 0.8, 98.4, 28.4}. Bounds narrower than 1.6 collapse
    // to zero size instead of going negative.
    const float w = (float)c.getWidth(), h = (float)c.getHeight();
    return {0.8f, 0.8f, std::max(w - 1.6f, 0.0f), std::max(h - 1.6f, 0.0f)};
}

// The outline is drawn after the fill so that it stays visible over it.
void fillAndOutline(juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour fill,
                    juce::Colour outline, float thickness)
{
    g.setColour(fill);
    g.fillRoundedRectangle(r, corner);
    g.setColour(outline);
    g.drawRoundedRectangle(r, corner, thickness);
}

void drawSelectorBackground(juce::Graphics& g, juce::Button& button, bool highlighted, bool down)
{
    // Pressed takes precedence over hover; each state has its own tint.
    const auto fill = down          ? signalOrange.withAlpha((juce::uint8)0x3D)
                      : highlighted ? warmWhite.withAlpha((juce::uint8)0x1F)
                                    : midnightBlue.withAlpha((juce::uint8)0x47);
    const auto outline = warmWhite.withAlpha((juce::uint8)(highlighted ? 0xD1 : 0x6B));
    fillAndOutline(g, buttonRect(button), 12.0f, fill, outline, highlighted ? 1.5f : 1.0f);
}

// The flash blends the base colour toward orange. Being disabled replaces the fill entirely, and
// pressed or hover then shades whatever fill results.
void drawBrowserBackground(juce::Graphics& g, juce::Button& button, bool highlighted, bool down)
{
    // A button without the property reads as 0, so it shows no flash.
    const float flash = (float)(double)button.getProperties()[SableLookAndFeel::browserFlashProperty];
    // The flash is clamped to 0..1 and scaled by 0.82: 0.5 gives mix 0.41, 2 gives 0.82, and
    // anything negative gives 0. The fill never becomes pure orange unless the base already is.
    const float mix = flash < 0.0f ? 0.0f : std::min(flash, 1.0f) * 0.82f;
    const bool primary = button.getComponentID() == "browser_primary";
    const auto base = primary ? signalOrange : midnightBlue.withAlpha((juce::uint8)0x85);
    auto fill = base.interpolatedWith(signalOrange, mix);
    const bool enabled = button.isEnabled();
    if (!enabled) fill = midnightBlue.withAlpha((juce::uint8)0x33);
    if (down)
        fill = fill.darker(0.16f);
    else if (highlighted)
        fill = fill.brighter(0.1f);
    // The outline is faintest when disabled; primary buttons get a slightly stronger outline than
    // the others.
    const auto outline = warmWhite.withAlpha((juce::uint8)(!enabled ? 0x1F : primary ? 0x6B : 0x57));
    fillAndOutline(g, buttonRect(button), 10.0f, fill, outline, 1.0f);
}

void drawPillBackground(juce::Graphics& g, juce::Button& button, bool highlighted, bool down)
{
    // On toggles fill orange and off toggles fill white. The editor's deepBlue text colours keep
    // the label readable on both.
    auto fill = button.getToggleState() ? signalOrange : warmWhite;
    if (down)
        fill = fill.darker(0.12f);
    else if (highlighted)
        fill = fill.brighter(0.08f);
    const auto r = buttonRect(button);
    // For a "round" button, half the height makes the ends full semicircles: a 30 px button has a
    // 28.4 px rect and a 14.2 corner. Other pills get a fixed 8.
    const float corner = button.getComponentID() == "round" ? r.getHeight() * 0.5f : 8.0f;
    fillAndOutline(g, r, corner, fill, midnightBlue.withAlpha((juce::uint8)0x61), 1.0f);
}

void drawSelectorText(juce::Graphics& g, juce::TextButton& button)
{
    const int w = button.getWidth(), h = button.getHeight();
    g.setColour(button.isEnabled() ? warmWhite : warmWhite.withAlpha((juce::uint8)0x6B));
    g.setFont(uiFont(16.0f, true));
    // The text starts 16 px in and gives up 32 + 22 px of width, leaving room on the right for the
    // chevron. With w = 200 the text spans x 16..162.
    const juce::Rectangle<int> area{16, 2, std::max(std::max(w - 32, 0) - 22, 0), std::max(h - 4, 0)};
    // The text is kept to one line and may squeeze to 88% width before being cut.
    g.drawFittedText(button.getButtonText(), area, juce::Justification::centred, 1, 0.88f);

    const float fw = (float)w, mid = (float)h * 0.5f;
    juce::Path chevron;
    // A downward V 8 px wide and 4 px tall, centred vertically and ending 14 px from the right
    // edge. With w = 200 it spans x 178..186, clear of the text area.
    chevron.startNewSubPath(fw - 22.0f, mid - 2.0f);
    chevron.lineTo(fw - 18.0f, mid + 2.0f);
    chevron.lineTo(fw - 14.0f, mid - 2.0f);
    g.setColour(signalOrange.withAlpha((juce::uint8)0xF0));
    g.strokePath(chevron,
                 juce::PathStrokeType(1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawBrowserText(juce::Graphics& g, juce::TextButton& button)
{
    const auto& id = button.getComponentID();
    // Primary buttons have an orange fill, so their text is dark; the others use light text.
    const auto colour = id == "browser_primary" ? midnightBlue : warmWhite;
    g.setColour(colour.withAlpha((juce::uint8)(button.isEnabled() ? 0xFF : 0x57)));
    // "browser_icon" buttons hold a single glyph, drawn larger than the labels.
    g.setFont(id == "browser_icon" ? uiFont(22.0f, true) : uiFont(12.5f, true));
    const juce::Rectangle<int> area{8, 2, std::max(button.getWidth() - 16, 0),
                                    std::max(button.getHeight() - 4, 0)};
    g.drawFittedText(button.getButtonText(), area, juce::Justification::centred, 1, 0.9f);
}
} // namespace

// backgroundColour is ignored; every colour comes from the palette and the button's state.
void SableLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (isSelector(button))
        drawSelectorBackground(g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    else if (isBrowserStyle(button))
        drawBrowserBackground(g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    else
        drawPillBackground(g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void SableLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button,
                                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Pills fall back to the LookAndFeel_V4 text drawing, which uses the textColourOff/On colours
    // set on each button.
    if (isSelector(button))
        drawSelectorText(g, button);
    else if (isBrowserStyle(button))
        drawBrowserText(g, button);
    else
        LookAndFeel_V4::drawButtonText(g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

// sliderPos is a pixel coordinate along the track: y for vertical sliders, x for horizontal ones.
void SableLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float, float, const juce::Slider::SliderStyle style,
                                        juce::Slider&)
{
    const float X = (float)x, Y = (float)y, W = (float)width, H = (float)height, p = sliderPos;
    if (style == juce::Slider::LinearVertical)
    {
        // A 12 px track centred across the width, inset 5 px at top and bottom.
        const float x0 = X + W * 0.5f - 6.0f;
        g.setColour(warmWhite);
        g.fillRoundedRectangle(x0, Y + 5.0f, 12.0f, H - 10.0f, 6.0f);
        // The value part runs from the thumb down to the bottom of the track.
        g.setColour(deepBlue);
        // For example, Y = 0, H = 200 and p = 50 give a value bar from 50 to the track bottom at
        // 195, a height of 145. Clamping keeps the height from going below zero if p lies past the
        // bottom.
        g.fillRoundedRectangle(x0, p, 12.0f, std::max(Y + 5.0f + (H - 10.0f) - p, 0.0f), 6.0f);
        g.setColour(signalOrange);
        // The thumb is a 22×5 bar centred on p, wider than the track so that it overhangs both
        // sides.
        g.fillRoundedRectangle(x0 - 5.0f, p - 2.5f, 22.0f, 5.0f, 2.5f);
        return;
    }

    const float y0 = Y + H * 0.5f - 6.0f;
    g.setColour(warmWhite);
    g.fillRoundedRectangle(X + 6.0f, y0, W - 12.0f, 12.0f, 6.0f);
    // The value part runs from the left end of the track to the thumb.
    g.setColour(deepBlue);
    // The value bar runs from the track's left end at X + 6 to p: with X = 0 and p = 100 its width
    // is 94. If p is left of the track start, the width is 0.
    g.fillRoundedRectangle(std::min(p, X + 6.0f), y0, std::max(p - (X + 6.0f), 0.0f), 12.0f, 6.0f);
    // A 14 px circle centred on p and on the track's midline.
    const juce::Rectangle<float> thumb{p - 7.0f, Y + H * 0.5f - 7.0f, 14.0f, 14.0f};
    g.setColour(signalOrange);
    g.fillEllipse(thumb);
    g.setColour(warmWhite);
    g.drawEllipse(thumb, 1.5f);
}

void SableLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPosProportional, float rotaryStartAngle,
                                        float rotaryEndAngle, juce::Slider&)
{
    // The knob is the largest circle fitting the shorter side less 8 px, centred in the bounds:
    // 60×70 gives d = 52, left = x + 4 and top = y + 9.
    const float d = (float)(std::min(width, height) - 8);
    const float radius = d * 0.5f;
    const float left = (float)x + ((float)width - d) * 0.5f;
    const float top = (float)y + ((float)height - d) * 0.5f;
    const float cx = left + radius, cy = top + radius;
    // The angle is interpolated linearly: with the editor's 1.16π..2.84π, position 0.5 gives 2π,
    // which is straight up.
    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    g.setColour(warmWhite);
    g.fillEllipse(left, top, d, d);
    g.setColour(midnightBlue.withAlpha((juce::uint8)0x47));
    g.drawEllipse(left, top, d, d, 1.0f);

    // Angles run clockwise from twelve o'clock.
    const float s = std::sin(angle), c = std::cos(angle);
    juce::Path pointer;
    pointer.startNewSubPath(cx, cy);
    // Sine on x and minus cosine on y turn the angle clockwise from twelve: angle 2π gives s = 0
    // and c = 1, so the pointer ends 0.68 radius above centre.
    pointer.lineTo(cx + 0.68f * radius * s, cy - 0.68f * radius * c);
    g.setColour(deepBlue);
    g.strokePath(pointer,
                 juce::PathStrokeType(2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour(signalOrange);
    // The orange dot sits a little past the pointer's tip, at 0.74 radius. It is offset by half
    // its 5.2 px size so that it is centred on that point.
    g.fillEllipse(cx + 0.74f * radius * s - 2.6f, cy - 0.74f * radius * c - 2.6f, 5.2f, 5.2f);
}

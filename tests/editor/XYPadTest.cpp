#include <PixelTestSupport.h>
#include <PluginProcessor.h>
#include <Theme.h>
#include <XYPad.h>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace kestralune::theme;
using testsupport::over;
using testsupport::sameColour;

struct XYPadTestAccess
{
    static float horizontal(const XYPad& p) { return p.horizontalValue.load(); }
    static float vertical(const XYPad& p) { return p.verticalValue.load(); }
    static bool gestureActive(const XYPad& p) { return p.gestureActive; }
};

namespace
{
// Counts the change gestures and the values written on one parameter.
struct ParameterWatch : juce::AudioProcessorParameter::Listener
{
    explicit ParameterWatch(juce::AudioProcessorParameter& p) : parameter(p) { parameter.addListener(this); }
    ~ParameterWatch() override { parameter.removeListener(this); }
    void parameterValueChanged(int, float) override { ++changes; }
    void parameterGestureChanged(int, bool starting) override
    {
        if (starting)
        {
            ++begins;
            EXPECT_EQ(begins, ends + 1) << "a gesture opened inside another";
        }
        else
            ++ends;
    }
    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
};

// The editor's pad size at the default window size: plot area (25, 23, 394, 298).
constexpr int padW = 444, padH = 344;

class XYPadTest : public ::testing::Test
{
  protected:
    XYPadTest() { pad.setBounds(0, 0, padW, padH); }

    juce::MouseEvent event(float x, float y, int clicks = 1)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {}, 1.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, &pad, &pad, juce::Time::getCurrentTime(), {x, y},
                                juce::Time::getCurrentTime(), clicks, false);
    }
    void press(float x, float y) { pad.mouseDown(event(x, y)); }
    void drag(float x, float y) { pad.mouseDrag(event(x, y)); }
    void release(float x, float y) { pad.mouseUp(event(x, y)); }

    float horizontal() { return processor.apvts.getRawParameterValue("horizontal")->load(); }
    float vertical() { return processor.apvts.getRawParameterValue("vertical")->load(); }
    void setParameter(const char* id, float value)
    {
        auto* p = processor.apvts.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }
    juce::Image paint() { return testsupport::paintOver(pad); }

    SablecrestAudioProcessor processor;
    XYPad pad{processor.apvts, "horizontal", "vertical"};
};

// The pixel farthest (in colour) from `background` inside a region of the image.
juce::Colour strongestPixel(const juce::Image& image, juce::Rectangle<int> region, juce::Colour background)
{
    juce::Colour best = background;
    int bestDistance = -1;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            const int d = std::abs(c.getRed() - background.getRed()) +
                          std::abs(c.getGreen() - background.getGreen()) +
                          std::abs(c.getBlue() - background.getBlue());
            if (d > bestDistance)
            {
                bestDistance = d;
                best = c;
            }
        }
    return best;
}
} // namespace

TEST_F(XYPadTest, StartsAtTheParametersAndFollowsThem)
{
    EXPECT_FLOAT_EQ(XYPadTestAccess::horizontal(pad), 0.0f);
    EXPECT_FLOAT_EQ(XYPadTestAccess::vertical(pad), 15.0f);
    setParameter("horizontal", -40.0f);
    EXPECT_FLOAT_EQ(XYPadTestAccess::horizontal(pad), -40.0f);
    XYPad other(processor.apvts, "horizontal", "noSuchParameter");
    EXPECT_FLOAT_EQ(XYPadTestAccess::horizontal(other), -40.0f);
    EXPECT_FLOAT_EQ(XYPadTestAccess::vertical(other), 0.0f) << "an unknown ID leaves 0";
    EXPECT_EQ(pad.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
}

TEST_F(XYPadTest, PointerMapsOntoThePlotAreaAndClampsOutsideIt)
{
    // Plot area (25, 23, 394, 298): right 419, bottom 321.
    struct Case
    {
        float x, y, h, v;
    };
    const Case cases[] = {
        {25, 23, -100, 100},       {419, 321, 100, -100},    {222, 172, 0, 0},
        {10, 172, -100, 0},        {0, 300, -100, -85.906f}, {430, 0, 100, 100},
        {-5000, 9000, -100, -100}, {9000, -9000, 100, 100},  {123.5f, 97.5f, -50, 50},
    };
    for (const auto& c : cases)
    {
        press(c.x, c.y);
        EXPECT_NEAR(horizontal(), c.h, 0.01f) << c.x << ", " << c.y;
        EXPECT_NEAR(vertical(), c.v, 0.01f) << c.x << ", " << c.y;
        release(c.x, c.y);
    }
    // Dragging far outside the pad keeps the values at the nearest edge.
    press(222, 172);
    drag(-300, 172);
    EXPECT_FLOAT_EQ(horizontal(), -100.0f);
    drag(222, 5000);
    EXPECT_FLOAT_EQ(horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(vertical(), -100.0f);
    release(222, 5000);
}

TEST_F(XYPadTest, OneGesturePerPressAndRelease)
{
    ParameterWatch h(*processor.apvts.getParameter("horizontal"));
    ParameterWatch v(*processor.apvts.getParameter("vertical"));
    press(100, 100);
    for (int i = 0; i < 10; ++i)
        drag(100.0f + (float)i * 20, 100);
    EXPECT_EQ(h.begins, 1);
    EXPECT_EQ(h.ends, 0);
    release(300, 100);
    EXPECT_EQ(h.ends, 1);
    EXPECT_EQ(v.begins, 1);
    EXPECT_EQ(v.ends, 1);
    EXPECT_GT(h.changes, 5);

    // A lost release: the second press opens nothing new, the next release closes the one gesture.
    press(100, 100);
    press(200, 200);
    EXPECT_EQ(h.begins, 2);
    release(200, 200);
    release(200, 200);
    EXPECT_EQ(h.ends, 2);
    EXPECT_EQ(v.ends, 2);
    EXPECT_FALSE(XYPadTestAccess::gestureActive(pad));
}

TEST_F(XYPadTest, DoubleClickRecentresInAGestureOfItsOwn)
{
    ParameterWatch h(*processor.apvts.getParameter("horizontal"));
    ParameterWatch v(*processor.apvts.getParameter("vertical"));
    // JUCE's order for a double click: down, up, down, up, double click.
    press(50, 60);
    release(50, 60);
    press(50, 60);
    release(50, 60);
    pad.mouseDoubleClick(event(50, 60, 2));
    EXPECT_FLOAT_EQ(horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(vertical(), 0.0f);
    EXPECT_EQ(h.begins, 3);
    EXPECT_EQ(h.ends, 3);
    EXPECT_EQ(v.begins, 3);
    EXPECT_EQ(v.ends, 3);
    EXPECT_FALSE(XYPadTestAccess::gestureActive(pad));
}

TEST_F(XYPadTest, MouseInputChangesOnlyTheParametersNotThePadDirectly)
{
    // With no parameter behind the IDs, nothing reports back: the pad's values stay put and no
    // gesture reaches any parameter.
    XYPad unbound(processor.apvts, "nope", "neither");
    unbound.setBounds(0, 0, padW, padH);
    ParameterWatch h(*processor.apvts.getParameter("horizontal"));
    unbound.mouseDown(event(25, 23));
    unbound.mouseUp(event(25, 23));
    EXPECT_FLOAT_EQ(XYPadTestAccess::horizontal(unbound), 0.0f);
    EXPECT_EQ(h.begins, 0);
    EXPECT_FLOAT_EQ(horizontal(), 0.0f);
}

TEST_F(XYPadTest, APadWithoutAPlotAreaWritesNoValue)
{
    for (const auto& size : {juce::Point<int>{50, 300}, juce::Point<int>{300, 46}, juce::Point<int>{0, 0},
                             juce::Point<int>{51, 47}})
    {
        setParameter("horizontal", 33.0f);
        setParameter("vertical", -12.0f);
        pad.setBounds(0, 0, size.x, size.y);
        ParameterWatch h(*processor.apvts.getParameter("horizontal"));
        press(10, 10);
        drag(-1000, 1000);
        release(0, 0);
        EXPECT_TRUE(std::isfinite(horizontal()));
        EXPECT_TRUE(std::isfinite(vertical()));
        if (size.x <= 50 || size.y <= 46)
        {
            EXPECT_FLOAT_EQ(horizontal(), 33.0f) << size.x << " x " << size.y;
            EXPECT_FLOAT_EQ(vertical(), -12.0f) << size.x << " x " << size.y;
        }
        else
        {
            EXPECT_FLOAT_EQ(horizontal(), -100.0f);
            EXPECT_FLOAT_EQ(vertical(), -100.0f);
        }
        EXPECT_EQ(h.begins, h.ends);
        paint(); // and painting so small draws nothing harmful
    }
}

TEST_F(XYPadTest, ReadoutKeepsOneDecimalAndTheSignOfNegativeZero)
{
    EXPECT_EQ(XYPad::formatReadout(15.0f, -12.34f), "H 15.0%   V -12.3%");
    EXPECT_EQ(XYPad::formatReadout(-0.04f, 0.0f), "H -0.0%   V 0.0%");
    EXPECT_EQ(XYPad::formatReadout(-100.0f, 100.0f), "H -100.0%   V 100.0%");
    EXPECT_EQ(XYPad::formatReadout(0.04f, 99.96f), "H 0.0%   V 100.0%");
}

TEST_F(XYPadTest, ValuesArrivingFromAnotherThreadShowAtTheNextPaint)
{
    // Host automation on the audio thread: the pad only stores, the next paint draws.
    std::thread automation(
        [this]
        {
            for (int i = 0; i <= 100; ++i)
                setParameter("horizontal", (float)i);
            setParameter("vertical", -100.0f);
        });
    automation.join();
    EXPECT_FLOAT_EQ(XYPadTestAccess::horizontal(pad), 100.0f);
    EXPECT_FLOAT_EQ(XYPadTestAccess::vertical(pad), -100.0f);
    // The marker's dot now sits at the bottom-right corner of the plot area (419, 321).
    const auto image = paint();
    EXPECT_TRUE(sameColour(image.getPixelAt(416, 318), signalOrange, 6));
    EXPECT_FALSE(sameColour(image.getPixelAt(222, 172), signalOrange, 60));
}

TEST_F(XYPadTest, MarkerIsNotClippedToThePlotArea)
{
    setParameter("horizontal", -100.0f);
    setParameter("vertical", 0.0f);
    // The halo (radius 17) reaches into the left margin: at x = 14 it still tints orange.
    const auto withMarker = paint();
    setParameter("horizontal", 0.0f);
    const auto without = paint();
    const auto a = withMarker.getPixelAt(14, 165), b = without.getPixelAt(14, 165);
    EXPECT_GT(a.getRed(), b.getRed() + 30);
}

// Edge glows and label tints. The right edge of the plot area is at x = 419. Vertical 40 keeps
// the marker (y = 23 + 60 x 298 / 200 = 112.4) clear of the "RIGHT" label and lights no other edge.
TEST_F(XYPadTest, RightGlowAndLabelFollowTheSmoothstep)
{
    setParameter("vertical", 40.0f);
    auto render = [this](float h)
    {
        setParameter("horizontal", h);
        return paint();
    };
    const auto dark = render(62.0f);
    const auto half = render(81.0f);
    const auto full = render(100.0f);

    // At 62 nothing glows: the column just inside the right edge matches a render at 0, away
    // from the marker.
    const auto centred = render(0.0f);
    for (int y : {60, 170, 250, 300})
        EXPECT_TRUE(sameColour(dark.getPixelAt(418, y), centred.getPixelAt(418, y), 0)) << y;

    // At 100 the bright edge line spans 0.37 of the plot height (110.3 pixels) either side of the
    // marker's y; at 81 (intensity 0.5), 0.235 (70.0 pixels).
    auto lit = [&](const juce::Image& image, int y)
    { return image.getPixelAt(418, y).getRed() > dark.getPixelAt(418, y).getRed() + 40; };
    EXPECT_TRUE(lit(full, 112 + 106));
    EXPECT_FALSE(lit(full, 112 + 115));
    EXPECT_TRUE(lit(full, 30)) << "clipped at the top of the plot area, not before";
    EXPECT_TRUE(lit(half, 112 + 66));
    EXPECT_TRUE(lit(half, 112 - 66));
    EXPECT_FALSE(lit(half, 112 + 75));
    EXPECT_FALSE(lit(half, 112 - 75));
    // The glow stays inside the plot area: the margin to the right is untouched.
    EXPECT_TRUE(sameColour(full.getPixelAt(421, 250), dark.getPixelAt(421, 250), 0));
    // No other edge lights.
    EXPECT_TRUE(sameColour(full.getPixelAt(26, 100), dark.getPixelAt(26, 100), 0));
    EXPECT_TRUE(sameColour(full.getPixelAt(100, 24), dark.getPixelAt(100, 24), 0));

    // "RIGHT" sits in the right margin, vertically centred. Its core pixels take the label's
    // colour: warmWhite at 0xC2 at rest, tinted 39 % and at alpha 0.88 at 81, tinted 78 % and
    // opaque at 100.
    const auto frameFill = over(deepBlue.withAlpha((juce::uint8)0x7A), juce::Colours::black);
    const juce::Rectangle<int> label{420, 160, 22, 24};
    EXPECT_TRUE(sameColour(strongestPixel(dark, label, frameFill),
                           over(warmWhite.withAlpha((juce::uint8)0xC2), frameFill), 8));
    EXPECT_TRUE(sameColour(strongestPixel(half, label, frameFill),
                           over(warmWhite.interpolatedWith(panRightGlow, 0.39f).withAlpha(0.88f), frameFill),
                           8));
    EXPECT_TRUE(sameColour(strongestPixel(full, label, frameFill),
                           warmWhite.interpolatedWith(panRightGlow, 0.78f), 8));
}

TEST_F(XYPadTest, TopLeftCornerLightsOnlyTheTopAndLeftEdges)
{
    setParameter("horizontal", -60.0f);
    setParameter("vertical", 60.0f);
    const auto dark = paint();
    setParameter("horizontal", -100.0f);
    setParameter("vertical", 100.0f);
    const auto corner = paint();
    auto differs = [&](int x, int y)
    { return !sameColour(corner.getPixelAt(x, y), dark.getPixelAt(x, y), 0); };
    EXPECT_TRUE(differs(26, 100)) << "left glow";
    EXPECT_TRUE(differs(100, 24)) << "top glow";
    EXPECT_FALSE(differs(418, 172)) << "right stays dark";
    EXPECT_FALSE(differs(300, 320)) << "bottom stays dark";
    // Left glow's colour: the bright line just inside the left edge leans to panLeftGlow's green.
    const auto leftLine = corner.getPixelAt(25, 100);
    EXPECT_GT(leftLine.getGreen(), dark.getPixelAt(25, 100).getGreen() + 40);
}

TEST_F(XYPadTest, ReadoutTakesTheBottomLabelsTint)
{
    // The readout sits right-aligned at the bottom; below -62 it tints toward panBottomGlow.
    const auto frameFill = over(deepBlue.withAlpha((juce::uint8)0x7A), juce::Colours::black);
    setParameter("horizontal", 0.0f);
    setParameter("vertical", -100.0f);
    const auto image = paint();
    // The readout's text ends at x = 1 + rw - 8 = 435 in the band y 315..335; the bottom
    // margin below the plot area (y > 321) holds only the readout and "BOTTOM".
    const juce::Rectangle<int> readout{380, 323, 55, 12};
    EXPECT_TRUE(sameColour(strongestPixel(image, readout, frameFill),
                           warmWhite.interpolatedWith(panBottomGlow, 0.78f), 8));
}

/*
 * Tests the theme's palette constants, its UI font and the pixels that SableLookAndFeel draws for
 * buttons and sliders. Buttons are styled by component ID: "round" and any unmatched ID give a
 * pill, "preset_selector" gives a selector, and IDs starting "browser_" give browser buttons. Each
 * check renders onto a black backdrop and compares sampled pixels with palette colours composited
 * by `over`. The fixture builds and owns the buttons, points them all at one look-and-feel, and
 * detaches them before it is destroyed.
 */
#include <PixelTestSupport.h>
#include <SableLookAndFeel.h>
#include <Theme.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestralune::theme;
using testsupport::Canvas;
using testsupport::over;
using testsupport::sameColour;

namespace
{
// The backdrop that expected colours are composited onto; pixels outside any drawn shape should
// read exactly this.
const juce::Colour black = juce::Colours::black;

juce::Colour at(juce::Colour c, int alpha)
{
    // The cast selects the byte overload of withAlpha, so 0x47 means 71 out of 255 rather than a
    // float alpha in 0..1.
    return c.withAlpha((juce::uint8)alpha);
}

class ThemeTest : public ::testing::Test
{
  protected:
    // A text-less button of the given ID, 100 x 24 unless told otherwise.
    juce::TextButton& button(const juce::String& id, int w = 100, int h = 24)
    {
        // Ownership passes to `owned`, so the returned reference stays valid until the fixture is
        // destroyed.
        auto* b = new juce::TextButton();
        owned.add(b);
        b->setComponentID(id);
        // Without this, paintOver would use the default look-and-feel rather than the Sable
        // drawing under test.
        b->setLookAndFeel(&lookAndFeel);
        b->setBounds(0, 0, w, h);
        return *b;
    }

    // The background of a button in the given state, drawn over black; the centre pixel.
    juce::Colour centre(juce::TextButton& b, bool highlighted = false, bool down = false)
    {
        Canvas canvas(b.getWidth(), b.getHeight());
        // Red is passed as the background colour, but no expectation below is red, so a match
        // shows the look-and-feel chose its own colour. Only the background is drawn, without text
        // or a component paint.
        lookAndFeel.drawButtonBackground(canvas.g, b, juce::Colours::red, highlighted, down);
        // The centre pixel is clear of the outline and rounded corners at every size used here.
        return canvas.at(b.getWidth() / 2, b.getHeight() / 2);
    }

    // The brightest pixel of the painted button: the core of its text (the buttons used here
    // have dark backgrounds).
    juce::Colour brightestTextPixel(juce::TextButton& b)
    {
        // The scan stops 24 columns short of the right edge, which keeps the selector's chevron
        // out. For a 260-wide button x stays below 236, and the chevron sits at 242. Starting from
        // black means any brighter pixel replaces it, and on ties the first pixel found is kept.
        const auto image = testsupport::paintOver(b);
        juce::Colour best = black;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth() - 24; ++x)
                if (testsupport::brightness(image.getPixelAt(x, y)) > testsupport::brightness(best))
                    best = image.getPixelAt(x, y);
        return best;
    }

    ~ThemeTest() override
    {
        // Each button drops its pointer to lookAndFeel in the destructor body, which runs before
        // either member is destroyed.
        for (auto* b : owned)
            b->setLookAndFeel(nullptr);
    }

    SableLookAndFeel lookAndFeel;
    juce::OwnedArray<juce::TextButton> owned;
};
} // namespace

TEST(Palette, HoldsTheNineColours)
{
    // Exact ARGB equality, so any palette change must be mirrored in these values.
    EXPECT_EQ(electricBlue.getARGB(), 0xFF0758FFu);
    EXPECT_EQ(deepBlue.getARGB(), 0xFF0032B8u);
    EXPECT_EQ(midnightBlue.getARGB(), 0xFF002278u);
    EXPECT_EQ(warmWhite.getARGB(), 0xFFFFFFF4u);
    EXPECT_EQ(signalOrange.getARGB(), 0xFFFF9D00u);
    EXPECT_EQ(panTopGlow.getARGB(), 0xFF41E6C3u);
    EXPECT_EQ(panRightGlow.getARGB(), 0xFFFF6A5Fu);
    EXPECT_EQ(panBottomGlow.getARGB(), 0xFFCF6FFFu);
    EXPECT_EQ(panLeftGlow.getARGB(), 0xFFD5ED48u);
}

TEST(Palette, UiFontIsTheDefaultTypefaceAtTheGivenHeightAndWeight)
{
    const auto bold = uiFont(16.0f, true);
    EXPECT_FLOAT_EQ(bold.getHeight(), 16.0f);
    EXPECT_TRUE(bold.isBold());
    EXPECT_FALSE(bold.isItalic());
    EXPECT_EQ(bold.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    const auto plain = uiFont(9.5f, false);
    EXPECT_FLOAT_EQ(plain.getHeight(), 9.5f);
    EXPECT_FALSE(plain.isBold());
}

TEST_F(ThemeTest, PillIsOrangeWhenOnWarmWhiteWhenOffAndDarkenedWhenPressed)
{
    // Neither the empty ID nor "anything" matches a special style, so both must draw exactly like
    // "round".
    for (const char* id : {"round", "", "anything"})
    {
        auto& b = button(id);
        EXPECT_TRUE(sameColour(centre(b), warmWhite)) << id;
        // Hover brightens the off colour by 0.08 and pressing darkens it by 0.12. When both apply,
        // the press result is used.
        EXPECT_TRUE(sameColour(centre(b, true), warmWhite.brighter(0.08f))) << id;
        EXPECT_TRUE(sameColour(centre(b, false, true), warmWhite.darker(0.12f))) << id;
        EXPECT_TRUE(sameColour(centre(b, true, true), warmWhite.darker(0.12f))) << "down wins over highlight";
        // The toggle state alone switches the fill from warmWhite to signalOrange.
        b.setToggleState(true, juce::dontSendNotification);
        EXPECT_TRUE(sameColour(centre(b), signalOrange)) << id;
        EXPECT_TRUE(sameColour(centre(b, false, true), signalOrange.darker(0.12f))) << id;
        // Painted by the component itself, the pill ignores enablement and its own colour IDs.
        b.setEnabled(false);
        b.setColour(juce::TextButton::buttonOnColourId, juce::Colours::green);
        // A full component paint, sampled at the centre (50, 12) of the 100 x 24 button.
        EXPECT_TRUE(sameColour(testsupport::paintOver(b).getPixelAt(50, 12), signalOrange)) << id;
    }
    // Pins the darkened orange to exact bytes, so a change in JUCE's darker() arithmetic shows up
    // here.
    EXPECT_EQ(signalOrange.darker(0.12f).getARGB(), 0xFFE38C00u);
}

TEST_F(ThemeTest, OnlyTheExactRoundIdGetsAFullyRoundedPill)
{
    // 60 high: "round" has corner radius (60 - 1.6) / 2 = 29.2, every other ID 8. A pixel 6 in
    // from the corner lies inside the small corner and well outside the large one.
    for (const char* id : {"round", "Round", "round_", "preset_selector_x", ""})
    {
        // At 60 pixels high the two corner radii differ enough for a single-pixel probe to tell
        // them apart.
        auto& b = button(id, 100, 60);
        const auto image = testsupport::paintOver(b);
        const bool round = juce::String(id) == "round";
        EXPECT_TRUE(sameColour(image.getPixelAt(6, 6), round ? black : warmWhite)) << id;
        // The mirror of (6, 6) in the bottom-right corner: 100 - 1 - 6 = 93 and 60 - 1 - 6 = 53.
        EXPECT_TRUE(sameColour(image.getPixelAt(93, 53), round ? black : warmWhite)) << id;
        EXPECT_TRUE(sameColour(image.getPixelAt(50, 30), warmWhite)) << id;
        // The outline, midnightBlue at 0x61, sits on the reduced rectangle's edge.
        EXPECT_LT(image.getPixelAt(50, 1).getRed(), 0xF8) << id;
    }
    // A 24-pixel-high "round" pill: corner 11.2, so the pixel 3 in from the corner is outside.
    auto& small = button("round");
    const auto image = testsupport::paintOver(small);
    // At 24 high the radius is (24 - 1.6) / 2 = 11.2, so (2, 2) lies outside the rounded corner.
    EXPECT_TRUE(sameColour(image.getPixelAt(2, 2), black));
    EXPECT_TRUE(sameColour(image.getPixelAt(12, 12), warmWhite));
}

TEST_F(ThemeTest, SelectorBackgroundFollowsMouseAndPressOnly)
{
    auto& b = button("preset_selector");
    // The selector's fill is translucent: midnightBlue at alpha 0x47 composited over black.
    EXPECT_TRUE(sameColour(centre(b), over(at(midnightBlue, 0x47), black)));
    EXPECT_TRUE(sameColour(centre(b, true), over(at(warmWhite, 0x1F), black)));
    // A press shows orange with or without hover.
    EXPECT_TRUE(sameColour(centre(b, false, true), over(at(signalOrange, 0x3D), black)));
    EXPECT_TRUE(sameColour(centre(b, true, true), over(at(signalOrange, 0x3D), black)));
    b.setToggleState(true, juce::dontSendNotification);
    b.setEnabled(false);
    // Toggled on and disabled, it still draws the resting fill, so only mouse state changes the
    // background.
    EXPECT_TRUE(sameColour(centre(b), over(at(midnightBlue, 0x47), black)));
}

TEST_F(ThemeTest, SelectorTextFadesWhenDisabledAndCarriesAnOrangeChevron)
{
    // Wide glyphs in a 260 x 46 button give the text a solid core whose brightest pixel is the
    // pure text colour.
    auto& b = button("preset_selector", 260, 46);
    b.setButtonText("HWHWHW");
    const auto background = over(at(midnightBlue, 0x47), black);
    EXPECT_TRUE(sameColour(brightestTextPixel(b), warmWhite));
    // The chevron's middle point: (w - 18, h / 2 + 2).
    const auto chevron = testsupport::paintOver(b).getPixelAt(260 - 18, 23 + 1);
    // A tolerance of 40 allows for antialiasing on the thin chevron stroke.
    EXPECT_TRUE(sameColour(chevron, over(at(signalOrange, 0xF0), background), 40))
        << chevron.toDisplayString(true);
    b.setEnabled(false);
    // Disabled text fades to warmWhite at alpha 0x6B over the unchanged selector background.
    EXPECT_TRUE(sameColour(brightestTextPixel(b), over(at(warmWhite, 0x6B), background)));
    // No text left of 16 pixels (inside the outline).
    const auto image = testsupport::paintOver(b);
    // Rows 3..42 of column 14 must all match the middle row, so no glyph reaches that column. The
    // rows nearer the edges are skipped because the outline runs there.
    for (int y = 3; y < 43; ++y)
        EXPECT_TRUE(sameColour(image.getPixelAt(14, y), image.getPixelAt(14, 23))) << y;
}

TEST_F(ThemeTest, BrowserButtonsFlashTowardOrangeAndGreyOutWhenDisabled)
{
    struct Case
    {
        const char* id;
        juce::Colour base;
    };
    // Every browser ID other than "browser_primary", including the unknown "browser_anything",
    // uses this translucent base.
    const auto secondary = at(midnightBlue, 0x85);
    for (const Case& c : {Case{"browser_primary", signalOrange}, Case{"browser_secondary", secondary},
                          Case{"browser_icon", secondary}, Case{"browser_anything", secondary}})
    {
        auto& b = button(c.id);
        // A full flash moves the base 82 % of the way to signalOrange.
        const auto flashed = over(c.base.interpolatedWith(signalOrange, 0.82f), black);
        EXPECT_TRUE(sameColour(centre(b), over(c.base, black))) << c.id << " without the property";
        const std::pair<double, juce::Colour> flashes[] = {
            {0.0, over(c.base, black)}, {1.0, flashed}, {3.0, flashed}, {-2.0, over(c.base, black)}};
        for (const auto& [flash, expected] : flashes)
        {
            b.getProperties().set(SableLookAndFeel::browserFlashProperty, flash);
            EXPECT_TRUE(sameColour(centre(b), expected)) << c.id << " flash " << flash;
        }
        b.getProperties().set(SableLookAndFeel::browserFlashProperty, 1.0);
        // Press and hover apply after the flash: darker by 0.16 when pressed, brighter by 0.1 when
        // hovered.
        EXPECT_TRUE(sameColour(centre(b, false, true),
                               over(c.base.interpolatedWith(signalOrange, 0.82f).darker(0.16f), black)));
        EXPECT_TRUE(sameColour(centre(b, true),
                               over(c.base.interpolatedWith(signalOrange, 0.82f).brighter(0.1f), black)));
        b.setEnabled(false);
        for (double flash : {0.0, 1.0, 3.0})
        {
            b.getProperties().set(SableLookAndFeel::browserFlashProperty, flash);
            // Disabled, the fill is midnightBlue at 0x33 whatever the flash value.
            EXPECT_TRUE(sameColour(centre(b), over(at(midnightBlue, 0x33), black))) << c.id << " disabled";
        }
    }
    // The primary button at rest is opaque orange; a flash cannot make it more so.
    auto& primary = button("browser_primary");
    primary.getProperties().set(SableLookAndFeel::browserFlashProperty, 1.0);
    // Interpolating signalOrange toward itself leaves it unchanged, so a flash cannot alter the
    // primary button.
    EXPECT_TRUE(sameColour(centre(primary), signalOrange));
}

TEST_F(ThemeTest, ADisabledParentDisablesABrowserButton)
{
    juce::Component parent;
    auto& b = button("browser_secondary");
    parent.addAndMakeVisible(b);
    parent.setEnabled(false);
    // The button itself is still enabled, so the disabled fill here comes from the parent alone.
    EXPECT_TRUE(sameColour(centre(b), over(at(midnightBlue, 0x33), black)));
    // Detaches the button before the local parent goes out of scope, since the fixture keeps the
    // button alive longer.
    parent.removeChildComponent(&b);
}

TEST_F(ThemeTest, BrowserTextColoursAndFading)
{
    struct Case
    {
        const char* id;
        juce::Colour text;
    };
    for (const Case& c : {Case{"browser_secondary", warmWhite}, Case{"browser_icon", warmWhite}})
    {
        auto& b = button(c.id, 200, 40);
        b.setButtonText("HWHW");
        EXPECT_TRUE(sameColour(brightestTextPixel(b), c.text)) << c.id;
        b.setEnabled(false);
        // Disabled text is warmWhite at 0x57 over the disabled fill, which is itself composited
        // over black.
        EXPECT_TRUE(
            sameColour(brightestTextPixel(b), over(at(warmWhite, 0x57), over(at(midnightBlue, 0x33), black))))
            << c.id;
    }
    // The primary's text is midnightBlue on orange: the darkest pixel is the text.
    auto& primary = button("browser_primary", 200, 40);
    primary.setButtonText("HWHW");
    const auto image = testsupport::paintOver(primary);
    juce::Colour darkest = signalOrange;
    // The 10-pixel and 4-pixel margins keep the outline out of the search for the darkest pixel.
    for (int y = 4; y < 36; ++y)
        for (int x = 10; x < 190; ++x)
            if (testsupport::brightness(image.getPixelAt(x, y)) < testsupport::brightness(darkest))
                darkest = image.getPixelAt(x, y);
    EXPECT_TRUE(sameColour(darkest, midnightBlue));
}

TEST_F(ThemeTest, IconTextIsLargerThanActionText)
{
    // Same text, same button: the icon style's glyphs cover more rows.
    auto rowsWithText = [this](const char* id)
    {
        auto& b = button(id, 200, 40);
        b.setButtonText("X");
        const auto image = testsupport::paintOver(b);
        // (20, 20) lies left of the single centred glyph, so it samples the plain background.
        const auto background = image.getPixelAt(20, 20);
        int rows = 0;
        for (int y = 2; y < 38; ++y)
        {
            bool any = false;
            // Columns 80..120 bracket the centre of the 200-wide button, where the glyph sits. A
            // row counts when any pixel is brighter than the background by more than 60.
            for (int x = 80; x < 120; ++x)
                any = any || testsupport::brightness(image.getPixelAt(x, y)) >
                                 testsupport::brightness(background) + 60;
            rows += any ? 1 : 0;
        }
        return rows;
    };
    const int icon = rowsWithText("browser_icon");
    const int action = rowsWithText("browser_secondary");
    // The gap between 13 and 11 rows keeps the test from flipping on antialiasing differences.
    EXPECT_GE(icon, 13);
    EXPECT_LE(action, 11);
}

TEST_F(ThemeTest, RoundButtonTextUsesTheButtonsOwnColours)
{
    auto& b = button("round", 60, 30);
    b.setButtonText("HWHW");
    b.setColour(juce::TextButton::textColourOffId, deepBlue);
    const auto image = testsupport::paintOver(b);
    juce::Colour darkest = warmWhite;
    for (int y = 6; y < 24; ++y)
        for (int x = 10; x < 50; ++x)
            if (testsupport::brightness(image.getPixelAt(x, y)) < testsupport::brightness(darkest))
                darkest = image.getPixelAt(x, y);
    // The toggle is off, so textColourOffId applies. The tolerance of 24 covers antialiased glyph
    // cores.
    EXPECT_TRUE(sameColour(darkest, deepBlue, 24)) << "the text colour comes from textColourOffId";
}

TEST(SliderDrawing, VerticalSliderTrackValuePartAndThumb)
{
    SableLookAndFeel lookAndFeel;
    juce::Slider slider;
    Canvas canvas(40, 200);
    // Track (14, 5, 12, 190); value part from the thumb at 100 down; thumb bar (9, 97.5, 22, 5).
    lookAndFeel.drawLinearSlider(canvas.g, 0, 0, 40, 200, 100.0f, 0.0f, 0.0f, juce::Slider::LinearVertical,
                                 slider);
    // Above the thumb the unfilled track is warmWhite, and below it the value part is deepBlue.
    EXPECT_TRUE(sameColour(canvas.at(20, 50), warmWhite));
    EXPECT_TRUE(sameColour(canvas.at(20, 150), deepBlue));
    EXPECT_TRUE(sameColour(canvas.at(20, 100), signalOrange));
    EXPECT_TRUE(sameColour(canvas.at(10, 99), signalOrange)) << "the thumb is wider than the track";
    // x = 10 is left of the track's 14..26 span, and y = 50 is far from the thumb bar, so nothing
    // is drawn there.
    EXPECT_TRUE(sameColour(canvas.at(10, 50), black));
    EXPECT_TRUE(sameColour(canvas.at(20, 2), black));
    EXPECT_TRUE(sameColour(canvas.at(20, 197), black));
}

TEST(SliderDrawing, EveryOtherLinearStyleIsTheHorizontalSlider)
{
    SableLookAndFeel lookAndFeel;
    juce::Slider slider;
    for (auto style : {juce::Slider::LinearHorizontal, juce::Slider::LinearBar})
    {
        Canvas canvas(200, 30);
        // Track (6, 9, 188, 12); value part 6..80; a 14-pixel thumb disc centred on (80, 15).
        lookAndFeel.drawLinearSlider(canvas.g, 0, 0, 200, 30, 80.0f, 0.0f, 0.0f, style, slider);
        // Horizontal fills run from the left: deepBlue up to the thumb, warmWhite after it.
        EXPECT_TRUE(sameColour(canvas.at(40, 15), deepBlue));
        EXPECT_TRUE(sameColour(canvas.at(150, 15), warmWhite));
        EXPECT_TRUE(sameColour(canvas.at(80, 15), signalOrange));
        // The disc is 14 across and centred at y 15, so its edge ring crosses y = 8.
        EXPECT_GT(testsupport::brightness(canvas.at(80, 8)), 600) << "white ring at the thumb's top";
        // The track starts at y 9, so y 5 is blank, and x 3 is left of its start at 6.
        EXPECT_TRUE(sameColour(canvas.at(150, 5), black));
        EXPECT_TRUE(sameColour(canvas.at(3, 15), black));
    }
}

TEST(SliderDrawing, KnobPointerAndDotFollowTheAngle)
{
    SableLookAndFeel lookAndFeel;
    juce::Slider slider;
    const float pi = juce::MathConstants<float>::pi;
    // 60 x 60: disc of diameter 52 centred on (30, 30), radius 26; the dot sits 0.74 x 26 = 19.24
    // from the centre.
    struct Case
    {
        float position, start, end;
        int dotX, dotY;
    };
    // The angle is start + position x (end - start), measured clockwise from straight up. For 1.16
    // pi the dot lands at 30 - 19.24 sin(0.16 pi) = 20.7 and 30 + 19.24 cos(0.16 pi) = 46.9,
    // giving (21, 47). The angle 2.84 pi mirrors it to (39, 47).
    for (const Case& c :
         {Case{0.0f, 0.0f, pi, 30, 11}, Case{1.0f, 0.0f, pi * 0.5f, 49, 30},
          Case{0.0f, 1.16f * pi, 2.84f * pi, 21, 47}, Case{1.0f, 1.16f * pi, 2.84f * pi, 39, 47}})
    {
        Canvas canvas(60, 60);
        lookAndFeel.drawRotarySlider(canvas.g, 0, 0, 60, 60, c.position, c.start, c.end, slider);
        EXPECT_TRUE(sameColour(canvas.at(c.dotX, c.dotY), signalOrange, 30))
            << c.position << " " << canvas.at(c.dotX, c.dotY).toDisplayString(true);
        // Opposite the pointer the disc is plain warmWhite; outside it, nothing.
        EXPECT_TRUE(sameColour(canvas.at(60 - c.dotX, 60 - c.dotY), warmWhite));
        EXPECT_TRUE(sameColour(canvas.at(2, 2), black));
    }
    // The pointer: deepBlue halfway along it (straight up at angle 0).
    Canvas canvas(60, 60);
    lookAndFeel.drawRotarySlider(canvas.g, 0, 0, 60, 60, 0.0f, 0.0f, pi, slider);
    // At angle 0 the pointer runs from the centre (30, 30) up toward the dot near y 11, so y 21 is
    // roughly halfway along it.
    EXPECT_TRUE(sameColour(canvas.at(30, 21), deepBlue, 30));
}

/*
 * Checks the editor's layout pixel by pixel. A fixture builds a processor and its editor at the
 * default size. Each test resizes the editor and reads back panel areas and child bounds through
 * EditorTestAccess. Together the tests pin one worked example at 684 x 800, the minimums at the
 * smallest size, how the strip's share is rounded, the largest size, and containment across a
 * sweep of sizes along the 0.855 width-to-height ratio.
 */
#include <EditorTestAccess.h>

#include <gtest/gtest.h>

using Access = EditorTestAccess;
using R = juce::Rectangle<int>;

namespace
{
class EditorLayout : public ::testing::Test
{
  protected:
    SablecrestAudioProcessor processor;
    // Declared after processor, so it is constructed with a live processor and destroyed before
    // it.
    SablecrestAudioProcessorEditor editor{processor};
};
} // namespace

TEST_F(EditorLayout, WorkedExampleAtTheDefaultSize)
{
    // Every expected rectangle below is worked from this size; with margins of 14 the header spans
    // 684 - 28 = 656.
    ASSERT_EQ(editor.getBounds(), R(0, 0, 684, 800));
    EXPECT_EQ(Access::headerArea(editor), R(14, 14, 656, 62));
    // The main row starts 8 below the header (14 + 62 + 8 = 84), and its widths 468 + 8 + 112 + 8
    // + 60 fill the header's 656.
    EXPECT_EQ(Access::panPanelArea(editor), R(14, 84, 468, 402));
    EXPECT_EQ(Access::zonePanelArea(editor), R(490, 84, 112, 402));
    EXPECT_EQ(Access::outputPanelArea(editor), R(610, 84, 60, 402));
    // Below the header 702 pixels remain (800 - 98); the row heights 402, 212 and 70 plus gaps of
    // 10 and 8 fill them, ending at 786 = 800 - 14.
    EXPECT_EQ(Access::distancePanelArea(editor), R(14, 496, 656, 212));
    EXPECT_EQ(Access::gainStripArea(editor), R(14, 716, 656, 70));

    // Read from the right edge 670 leftwards: bypass 628..670, limiter 580..622, next 536..570,
    // selector 270..528, previous 228..262.
    EXPECT_EQ(Access::previous(editor).getBounds(), R(228, 22, 34, 46));
    EXPECT_EQ(Access::selector(editor).getBounds(), R(270, 22, 258, 46));
    EXPECT_EQ(Access::next(editor).getBounds(), R(536, 22, 34, 46));
    EXPECT_EQ(Access::limiter(editor).getBounds(), R(580, 22, 42, 46));
    EXPECT_EQ(Access::pluginBypass(editor).getBounds(), R(628, 22, 42, 46));
    EXPECT_EQ(Access::panBypass(editor).getBounds(), R(425, 93, 44, 24));
    EXPECT_EQ(Access::zoneBypass(editor).getBounds(), R(545, 93, 44, 24));
    EXPECT_EQ(Access::distanceBypass(editor).getBounds(), R(613, 505, 44, 24));
    // The pad sits 12 inside the pan panel's left, right and bottom edges (26 - 14, 482 - 470, 486
    // - 474).
    EXPECT_EQ(Access::pad(editor).getBounds(), R(26, 130, 444, 344));

    // Slots come in a fixed order: zone, distance, five knobs, input gain, output gain.
    const auto slots = Access::slots(editor);
    auto& zone = *slots[0];
    EXPECT_EQ(zone.nameLabel.getBounds(), R(508, 126, 76, 18));
    EXPECT_EQ(zone.valueLabel.getBounds(), R(508, 416, 76, 20));
    EXPECT_EQ(zone.slider.getBounds(), R(520, 148, 52, 264));

    auto& distance = *slots[1];
    // The distance slider is inset 24 from both sides of its panel; the two labels below split 616
    // pixels into halves of 308.
    EXPECT_EQ(distance.slider.getBounds(), R(38, 547, 608, 24));
    EXPECT_EQ(distance.nameLabel.getBounds(), R(34, 576, 308, 20));
    EXPECT_EQ(distance.valueLabel.getBounds(), R(342, 576, 308, 20));

    // Knob columns are 115 wide and 8 apart, so each starts 123 after the one before.
    const int knobX[] = {38, 161, 284, 407, 530};
    for (int i = 0; i < 5; ++i)
    {
        auto& knob = *slots[(size_t)(2 + i)];
        EXPECT_EQ(knob.nameLabel.getBounds(), R(knobX[i], 598, 115, 17)) << i;
        EXPECT_EQ(knob.valueLabel.getBounds(), R(knobX[i], 652, 115, 18)) << i;
        EXPECT_EQ(knob.slider.getBounds(), R(knobX[i] + 4, 616, 107, 35)) << i;
    }

    auto& input = *slots[7];
    EXPECT_EQ(input.nameLabel.getBounds(), R(24, 758, 104, 20));
    EXPECT_EQ(input.valueLabel.getBounds(), R(128, 758, 105, 20));
    EXPECT_EQ(input.slider.getBounds(), R(28, 729, 201, 24));
    auto& output = *slots[8];
    // The output column repeats the input one shifted 217 to the right.
    EXPECT_EQ(output.nameLabel.getBounds(), R(241, 758, 104, 20));
    EXPECT_EQ(output.valueLabel.getBounds(), R(345, 758, 105, 20));
    EXPECT_EQ(output.slider.getBounds(), R(245, 729, 201, 24));
}

TEST_F(EditorLayout, MinimumsDecideAtTheSmallestSize)
{
    // This is the constrainer's minimum; the area below the header is 622 high, so the strip's
    // tenth, 62.2, rounds to 62.
    editor.setSize(616, 720);
    EXPECT_EQ(Access::gainStripArea(editor).getHeight(), 62);
    EXPECT_EQ(Access::distancePanelArea(editor).getHeight(), 198);
    EXPECT_EQ(Access::outputPanelArea(editor).getWidth(), 60);
    EXPECT_EQ(Access::zonePanelArea(editor).getWidth(), 108);
    EXPECT_EQ(Access::panPanelArea(editor).getHeight(), 344);
    EXPECT_EQ(Access::zonePanelArea(editor).getHeight(), 344);
    EXPECT_EQ(Access::outputPanelArea(editor).getHeight(), 344);
    // The header's controls keep their widths; only the selector shrinks.
    EXPECT_EQ(Access::limiter(editor).getWidth(), 42);
    EXPECT_EQ(Access::pluginBypass(editor).getWidth(), 42);
    EXPECT_EQ(Access::previous(editor).getWidth(), 34);
    EXPECT_EQ(Access::next(editor).getWidth(), 34);
    // The selector absorbs all 68 pixels lost from the default width.
    EXPECT_EQ(Access::selector(editor).getWidth(), 258 - (684 - 616));
}

TEST_F(EditorLayout, ProportionsRoundHalfAwayFromZero)
{
    // R is 625 high after the header at 723: its tenth, 62.5, gives a 63-pixel strip.
    editor.setSize(618, 723);
    EXPECT_EQ(Access::gainStripArea(editor).getHeight(), 63);
    // After rounding up, the strip still ends at the bottom margin.
    EXPECT_EQ(Access::gainStripArea(editor).getBottom(), 723 - 14);
}

TEST_F(EditorLayout, LargestSize)
{
    // The area below the header is 902 high here: 521 + 273 + 90 plus gaps of 10 and 8; across,
    // 595 + 141 + 75 plus two gaps of 8 fill 827.
    editor.setSize(855, 1000);
    EXPECT_EQ(Access::headerArea(editor), R(14, 14, 827, 62));
    EXPECT_EQ(Access::panPanelArea(editor).getHeight(), 521);
    EXPECT_EQ(Access::panPanelArea(editor).getWidth(), 595);
    EXPECT_EQ(Access::zonePanelArea(editor).getWidth(), 141);
    EXPECT_EQ(Access::outputPanelArea(editor).getWidth(), 75);
    EXPECT_EQ(Access::distancePanelArea(editor).getHeight(), 273);
    EXPECT_EQ(Access::gainStripArea(editor).getHeight(), 90);
    // The selector takes all 171 extra pixels of width, just as it gave them up at the minimum.
    EXPECT_EQ(Access::selector(editor).getWidth(), 258 + (855 - 684));
    // The main row's three panels share one top and height, 8 pixels apart.
    EXPECT_EQ(Access::zonePanelArea(editor).getX(), Access::panPanelArea(editor).getRight() + 8);
    EXPECT_EQ(Access::outputPanelArea(editor).getX(), Access::zonePanelArea(editor).getRight() + 8);
    EXPECT_EQ(Access::outputPanelArea(editor).getRight(), 855 - 14);
}

TEST_F(EditorLayout, EveryChildStaysInsideItsPanelAtEveryAllowedSize)
{
    // h runs 720, 727, ... up to 1000, which is 41 sizes since 280 is a multiple of 7; w follows
    // the fixed ratio, 616 at 720 and 855 at 1000.
    for (int h = 720; h <= 1000; h += 7)
    {
        const int w = (int)std::lround(h * 0.855);
        editor.setSize(w, h);
        const auto pan = Access::panPanelArea(editor), zone = Access::zonePanelArea(editor),
                   distance = Access::distancePanelArea(editor), strip = Access::gainStripArea(editor);
        EXPECT_TRUE(pan.contains(Access::pad(editor).getBounds())) << w << " x " << h;
        EXPECT_TRUE(pan.contains(Access::panBypass(editor).getBounds())) << w << " x " << h;
        const auto slots = Access::slots(editor);
        EXPECT_TRUE(zone.contains(slots[0]->slider.getBounds())) << w << " x " << h;
        // Slots 1 to 6 are the distance slider and the five knobs, all placed in the distance
        // panel.
        for (size_t i = 1; i < 7; ++i)
        {
            EXPECT_TRUE(distance.contains(slots[i]->slider.getBounds())) << i << " at " << w << " x " << h;
            EXPECT_TRUE(distance.contains(slots[i]->valueLabel.getBounds()))
                << i << " at " << w << " x " << h;
        }
        for (size_t i = 7; i < 9; ++i)
            EXPECT_TRUE(strip.contains(slots[i]->slider.getBounds())) << i << " at " << w << " x " << h;
        // The pad keeps more than 300 pixels of width at every size in the sweep, the smallest
        // included.
        EXPECT_GT(Access::pad(editor).getWidth(), 300);
    }
}

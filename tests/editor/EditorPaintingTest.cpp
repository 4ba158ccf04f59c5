#include <EditorTestAccess.h>
#include <PixelTestSupport.h>
#include <Theme.h>

#include <MessageLoop.h>
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using Access = EditorTestAccess;
using namespace kestralune::theme;
using testsupport::sameColour;

namespace
{
class EditorPainting : public ::testing::Test
{
  protected:
    juce::Image paint() { return testsupport::paintOver(editor); }

    // Rows of the meter's centre column that the orange bar covers. At the default size the
    // meters are 7 x 284 at x 628 (left) and 645 (right), y 132.
    static int barHeight(const juce::Image& image, int meterX)
    {
        int rows = 0;
        for (int y = 132; y < 132 + 284; ++y)
            rows += sameColour(image.getPixelAt(meterX + 3, y), signalOrange, 10) ? 1 : 0;
        return rows;
    }

    SablecrestAudioProcessor processor;
    SablecrestAudioProcessorEditor editor{processor};
};
} // namespace

TEST_F(EditorPainting, MeterBarHeights)
{
    const std::pair<float, int> cases[] = {{0.0f, 0},   {0.001f, 0}, {0.00112f, 5}, {0.01f, 95},
                                           {0.1f, 189}, {0.5f, 256}, {1.0f, 284},   {2.0f, 284}};
    for (const auto& [level, bar] : cases)
    {
        Access::meterLeft(editor) = level;
        Access::meterRight(editor) = 0.0f;
        auto image = paint();
        EXPECT_EQ(barHeight(image, 628), bar) << level;
        EXPECT_EQ(barHeight(image, 645), 0) << level;
        Access::meterLeft(editor) = 0.0f;
        Access::meterRight(editor) = level;
        image = paint();
        EXPECT_EQ(barHeight(image, 628), 0) << level;
        EXPECT_EQ(barHeight(image, 645), bar) << level;
    }
}

TEST_F(EditorPainting, MetersJumpToAPeakAndFallBy086PerTick)
{
    processor.outputPeakLeft = 1.0f;
    processor.outputPeakRight = 0.25f;
    Access::tick(editor);
    EXPECT_FLOAT_EQ(Access::meterLeft(editor), 1.0f);
    EXPECT_FLOAT_EQ(Access::meterRight(editor), 0.25f);
    processor.outputPeakLeft = 0.0f;
    processor.outputPeakRight = 0.0f;
    for (int n = 1; n <= 45; ++n)
        Access::tick(editor);
    EXPECT_NEAR(Access::meterLeft(editor), std::pow(0.86, 45), 1e-6);
    EXPECT_EQ(barHeight(paint(), 628), 5) << "still showing after 45 ticks";
    Access::tick(editor);
    EXPECT_EQ(barHeight(paint(), 628), 0) << "gone at the 46th";
    // A new peak above the falling level shows at once.
    processor.outputPeakRight = 0.5f;
    Access::tick(editor);
    EXPECT_FLOAT_EQ(Access::meterRight(editor), 0.5f);
}

TEST_F(EditorPainting, ValueLabelsShowTheParametersTextsFromTheFirstTick)
{
    const auto slots = Access::slots(editor);
    Access::tick(editor);
    const char* ids[] = {"zone",      "distance", "attenuation", "proximity", "widthLoss",
                         "diffusion", "bigEvent", "inputGain",   "outputGain"};
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i]->valueLabel.getText(),
                  processor.apvts.getParameter(ids[i])->getCurrentValueAsText());
    EXPECT_EQ(slots[1]->valueLabel.getText(), "10.0 %");
    EXPECT_EQ(slots[7]->valueLabel.getText(), "0.0 dB");
    processor.apvts.getParameter("outputGain")->setValueNotifyingHost(0.75f);
    EXPECT_EQ(slots[8]->valueLabel.getText(), "0.0 dB") << "labels change only on a tick";
    Access::tick(editor);
    EXPECT_EQ(slots[8]->valueLabel.getText(), "+12.0 dB");
}

TEST_F(EditorPainting, DistanceScaleHighlightsCloseWhateverTheDistance)
{
    // Cells of 120 at x = 42, 162, 282, 402, 522, y 532, 14 high; dividers at x = 162, 282, 402,
    // 522 from y 546 to 592.
    auto hasOrange = [](const juce::Image& image, int x0)
    {
        for (int y = 532; y < 546; ++y)
            for (int x = x0; x < x0 + 120; ++x)
                if (sameColour(image.getPixelAt(x, y), signalOrange, 40)) return true;
        return false;
    };
    auto hasText = [](const juce::Image& image, int x0)
    {
        for (int y = 532; y < 546; ++y)
            for (int x = x0; x < x0 + 120; ++x)
                if (testsupport::brightness(image.getPixelAt(x, y)) > 500) return true;
        return false;
    };
    for (float distance : {0.1001f, 0.9f})
    {
        processor.apvts.getParameter("distance")->setValueNotifyingHost(distance);
        Access::tick(editor);
        const auto image = paint();
        EXPECT_TRUE(hasOrange(image, 42));
        for (int x : {162, 282, 402, 522})
        {
            EXPECT_FALSE(hasOrange(image, x)) << x;
            EXPECT_TRUE(hasText(image, x)) << x;
            // The divider lightens its column between the distance slider and its labels.
            EXPECT_GT(testsupport::brightness(image.getPixelAt(x, 573)),
                      testsupport::brightness(image.getPixelAt(x + 2, 573)))
                << x;
            EXPECT_EQ(image.getPixelAt(x, 595), image.getPixelAt(x + 2, 595)) << "dividers end at 592";
        }
    }
}

TEST_F(EditorPainting, BackgroundPanelsAndTitles)
{
    const auto image = paint();
    // The vertical gradient: electricBlue brightened by 0.08 (0xFF1964FF) at the top to deepBlue.
    EXPECT_EQ(electricBlue.brighter(0.08f).getARGB(), 0xFF1964FFu);
    EXPECT_TRUE(sameColour(image.getPixelAt(5, 0), juce::Colour(0xFF1964FFu), 3));
    EXPECT_TRUE(sameColour(image.getPixelAt(5, 799), deepBlue, 3));
    // Hairlines every 12 pixels.
    EXPECT_NE(image.getPixelAt(12, 6), image.getPixelAt(13, 6));
    EXPECT_EQ(image.getPixelAt(13, 6), image.getPixelAt(14, 6).withAlpha(1.0f));

    // Panel titles: "OUT" (60 wide) is inset by 8, the others by 18.
    auto textStartsAt = [&image](int x0, int x1, int y0, int y1)
    {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (testsupport::brightness(image.getPixelAt(x, y)) > 500) return x;
        return -1;
    };
    // Rows 103..107 cross the titles' glyphs below the panels' rounded corners.
    const int out = textStartsAt(613, 640, 103, 108);
    EXPECT_GE(out, 610 + 8);
    EXPECT_LE(out, 610 + 10);
    const int pan = textStartsAt(17, 60, 103, 108);
    EXPECT_GE(pan, 14 + 18);
    EXPECT_LE(pan, 14 + 20);
    const int title = textStartsAt(14, 60, 30, 60);
    EXPECT_GE(title, 14);
    EXPECT_LE(title, 16) << "KESTRALUNE starts at the header's left edge";
}

TEST_F(EditorPainting, TheStaticLayerFollowsTheSizeAndTheDisplayScale)
{
    paint();
    editor.setSize(855, 1000);
    auto image = paint();
    EXPECT_TRUE(sameColour(image.getPixelAt(5, 999), deepBlue, 3)) << "redrawn for the new height";
    EXPECT_TRUE(sameColour(image.getPixelAt(5, 0), juce::Colour(0xFF1964FFu), 3));

    // At a display scale of 2 the layer is drawn at the device's resolution: the window's own
    // paint gives the same pixels as drawing the static part straight onto the device, away from
    // the meters.
    editor.setSize(684, 800);
    juce::Image direct(juce::Image::RGB, 1368, 1600, true), viaLayer(juce::Image::RGB, 1368, 1600, true);
    {
        juce::Graphics g(direct);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        Access::paintBackground(editor, g);
    }
    {
        juce::Graphics g(viaLayer);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        editor.paint(g);
    }
    const auto meters = (Access::outputPanelArea(editor) * 2);
    int differing = 0;
    for (int y = 0; y < 1600; y += 3)
        for (int x = 0; x < 1368; x += 3)
            if (!meters.contains(x, y) && direct.getPixelAt(x, y) != viaLayer.getPixelAt(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(EditorPainting, EveryTickRedrawsTheWholeWindowAndThePadWhateverMovedThem)
{
    // What a component is asked to redraw: all of it, or parts.
    struct Redraws : juce::CachedComponentImage
    {
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override
        {
            ++whole;
            return false;
        }
        bool invalidate(const juce::Rectangle<int>&) override
        {
            ++parts;
            return false;
        }
        void releaseResources() override {}
        int whole = 0, parts = 0;
    };
    auto* window = new Redraws();
    auto* pad = new Redraws();
    editor.setCachedComponentImage(window); // owned by the components from here
    Access::pad(editor).setCachedComponentImage(pad);
    editor.setVisible(true);
    Access::tick(editor);

    // Host automation on the audio thread moves the pad, and a block's peaks arrive: nothing of
    // that asks for a redraw, not even once the messages it posted have run.
    window->whole = window->parts = 0;
    pad->whole = pad->parts = 0;
    std::thread audio(
        [this]
        {
            processor.apvts.getParameter("horizontal")->setValueNotifyingHost(0.9f);
            processor.apvts.getParameter("vertical")->setValueNotifyingHost(0.1f);
            processor.outputPeakLeft = 0.5f;
        });
    audio.join();
    testsupport::runPendingMessages();
    EXPECT_EQ(window->whole + window->parts, 0);
    EXPECT_EQ(pad->whole + pad->parts, 0);

    // The next tick redraws the whole window, meters included, and the pad; so does every tick.
    for (int tick = 0; tick < 2; ++tick)
    {
        Access::tick(editor);
        EXPECT_EQ(window->whole, tick + 1);
        EXPECT_EQ(pad->whole, tick + 1);
    }
}

// The preset browser window without a display: construction, layout, painting, the status pulse,
// keys, the drag strip, the lists and their selection, and the buttons the selection allows.
#include "FactoryCategoryTable.h"
#include "PresetBrowserFixture.h"

#include <FactoryPresets.h>
#include <PixelTestSupport.h>
#include <Theme.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
namespace theme = kestralune::theme;
using kestralune::factory_presets::presets;
using namespace testsupport;

// Built from UTF-8 bytes, because tooltips are compared with strings joined to this value and a
// plain literal would not be read as UTF-8.
const juce::String emDash = juce::String::fromUTF8("\xe2\x80\x94");

// A press (or drag) of the left button at `position` in the window, the press having begun at `down`.
juce::MouseEvent mouseEvent(juce::Component& c, juce::Point<float> position, juce::Point<float> down)
{
    // The same moment is used as both the event time and the mouse-down time. `down` is passed as
    // the mouse-down position, so a drag's offset is `position - down`.
    const auto now = juce::Time::getCurrentTime();
    // The window is both the event component and the originator, so positions are in window
    // coordinates. The event has one click, has not been dragged, and has the left button held.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                            down, now, 1, false);
}

// An empty subclass, so the tests read as PresetBrowser.* while all set-up and helpers come from
// PresetBrowserFixture.
class PresetBrowser : public PresetBrowserFixture
{
};

// Category order and sizes come from presettest::factoryCategories. Factory preset indices must
// run on without gaps or repeats across all ten categories.
TEST_F(PresetBrowser, BuildsTheTenFactoryCategoriesInTableOrderAndStartsEmpty)
{
    auto& w = construct();
    auto a = access();
    ASSERT_EQ(a.factoryCategoryCount(), 10);
    ASSERT_EQ(a.categories().size(), 10u);
    // `next` is never reset between categories, so each category must start where the one before
    // it ended. If the first holds 13 presets, the second must start at index 13.
    int next = 0;
    for (size_t c = 0; c < 10; ++c)
    {
        const auto& category = a.categories()[c];
        EXPECT_EQ(category.name, presettest::factoryCategories[c].name);
        EXPECT_TRUE(category.isFactory);
        ASSERT_EQ(category.factoryIndices.size(), (size_t)presettest::factoryCategories[c].count);
        for (int index : category.factoryIndices)
            EXPECT_EQ(index, next++);
    }

    EXPECT_EQ(w.getName(), "Kestralune Preset Library");
    EXPECT_FALSE(w.isOpaque());
    EXPECT_TRUE(w.isAlwaysOnTop());
    EXPECT_TRUE(w.getWantsKeyboardFocus());
    EXPECT_EQ(&w.getLookAndFeel(), &lookAndFeel);
    EXPECT_FALSE(w.isOnDesktop());
    // Constructing the window neither puts it on the desktop nor gives it a size; setSize and
    // placement come later.
    EXPECT_TRUE(w.getBounds().isEmpty());
    EXPECT_TRUE(a.libraryRoot() == library());
    EXPECT_EQ(a.categoryList().getName(), "Preset categories");
    EXPECT_EQ(a.presetList().getName(), "Presets");
    EXPECT_EQ(a.categoryList().getRowHeight(), 34);
    EXPECT_EQ(a.categoryHeader().getText(), "CATEGORIES");
    EXPECT_EQ(a.presetHeader().getText(), "PRESETS");
    for (auto* label : {&a.categoryHeader(), &a.presetHeader(), &a.statusLabel()})
    {
        // Both flags start true, so the check only passes if the call clears each of them. The
        // labels must let every click through to the window beneath.
        bool self = true, children = true;
        label->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self || children);
    }

    // Status line: empty, not pulsing, in its resting colour.
    EXPECT_TRUE(a.statusLabel().getText().isEmpty());
    EXPECT_FALSE(a.statusPulseRunning());
    // At rest the status colour is signalOrange with alpha 0xDB. The pulse test below ends at 0xD6
    // instead.
    EXPECT_EQ(a.statusLabel().findColour(juce::Label::textColourId),
              theme::signalOrange.withAlpha((juce::uint8)0xDB));

    // The first scan ran before the lists had a model to ask, so nothing is selected in them yet.
    EXPECT_EQ(a.selectedCategory(), 0);
    // Row 0 counts as selected, but currentFactoryIndex stays -1 because no preset has been loaded
    // yet.
    EXPECT_EQ(a.selectedPresetRow(), 0);
    EXPECT_EQ(a.currentFactoryIndex(), -1);
    EXPECT_TRUE(library().isDirectory());
    EXPECT_EQ(a.categoryModel().getNumRows(), 10);
    // The preset model already answers for category 0 (13 rows) even though neither list shows a
    // selection.
    EXPECT_EQ(a.presetModel().getNumRows(), 13);
}

TEST_F(PresetBrowser, ButtonsCarryTheirTextsStylesAndTooltips)
{
    construct();
    auto a = access();
    // One row per action button, in the order actionButtons returns them: four for categories,
    // then four for presets.
    struct Expected
    {
        const char* text;
        const char* id;
        juce::String tooltip;
        bool enabled;
    };
    // Root is selected: its category cannot be renamed or deleted, nor its presets replaced or deleted.
    const Expected expected[] = {
        {"NEW", "browser_secondary", "NEW CATEGORY", true},
        {"RENAME", "browser_secondary", "FACTORY CATEGORY " + emDash + " READ ONLY", false},
        {"DELETE", "browser_secondary", "FACTORY CATEGORY " + emDash + " READ ONLY", false},
        {"OPEN", "browser_secondary", "OPEN FOLDER", true},
        {"LOAD", "browser_primary", "LOAD PRESET", true},
        {"NEW", "browser_secondary", "NEW PRESET", true},
        {"REPLACE", "browser_secondary", "FACTORY PRESET " + emDash + " READ ONLY", false},
        {"DELETE", "browser_secondary", "FACTORY PRESET " + emDash + " READ ONLY", false},
    };
    const auto buttons = a.actionButtons();
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        // The index goes into every failure message, because the two NEW and two DELETE buttons
        // share their texts.
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->getButtonText(), expected[i].text);
        EXPECT_EQ(buttons[i]->getComponentID(), expected[i].id);
        EXPECT_EQ(buttons[i]->getTooltip(), expected[i].tooltip);
        EXPECT_EQ(buttons[i]->isEnabled(), expected[i].enabled);
        EXPECT_TRUE(buttons[i]->isVisible());
        // Each button is a direct child of the window, not of a panel, so the window's resize must
        // place all of them itself.
        EXPECT_EQ(buttons[i]->getParentComponent(), window.get());
    }
    EXPECT_EQ(a.closeButton().getButtonText(), juce::String::fromUTF8("\xc3\x97"));
    EXPECT_EQ(a.closeButton().getComponentID(), "browser_icon");
    EXPECT_EQ(a.closeButton().getTooltip(), "Close preset library");
}

TEST_F(PresetBrowser, ReadOnlyRulesFollowTheSelection)
{
    // Makes two user categories: Drums, holding one user preset, and Empty, holding none. Together
    // with the factory ones that makes twelve.
    writePreset("Drums", "Kick Room");
    library().getChildFile("Empty").createDirectory();
    auto& w = open();
    auto a = access();
    const auto buttons = a.actionButtons();
    // Takes a snapshot of all eight enabled states in button order, so each selection is checked
    // in a single comparison.
    auto enabled = [&]
    {
        std::vector<bool> states;
        for (auto* b : buttons)
            states.push_back(b->isEnabled());
        return states;
    };

    // Categories: ten factory ones, then Drums and Empty.
    w.selectCategory(10, -1, {});
    // In Drums (index 10) all eight buttons are on, so a user preset is selected even though -1
    // was passed. Each read-only tooltip gives way to its action text.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true, true, true, true}));
    EXPECT_EQ(buttons[1]->getTooltip(), "RENAME USER CATEGORY");
    EXPECT_EQ(buttons[2]->getTooltip(), "DELETE USER CATEGORY");
    EXPECT_EQ(buttons[6]->getTooltip(), "REPLACE WITH CURRENT SETTINGS");
    EXPECT_EQ(buttons[7]->getTooltip(), "DELETE USER PRESET");

    w.selectCategory(11, -1, {});
    // Empty has no presets, so both the stored row and the list's own selection are -1.
    EXPECT_EQ(a.selectedPresetRow(), -1);
    EXPECT_EQ(a.presetList().getSelectedRow(), -1);
    // With no preset selected, LOAD, REPLACE and DELETE turn off while NEW preset stays on.
    // REPLACE falls back to the read-only tooltip even inside a user category.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, false, true, false, false}));
    EXPECT_EQ(buttons[6]->getTooltip(), "FACTORY PRESET " + emDash + " READ ONLY");

    w.selectCategory(3, -1, {});
    // Category 3 is a factory category: it cannot be renamed or deleted, and its presets cannot be
    // replaced or deleted. Loading and making new presets are still allowed.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, true, true, true, false, false}));
    EXPECT_EQ(buttons[1]->getTooltip(), "FACTORY CATEGORY " + emDash + " READ ONLY");

    // Out of range: nothing changes.
    w.selectCategory(12, -1, {});
    // 12 is one past the last of the twelve categories, and -1 is below zero. Both calls are
    // ignored, so category 3 stays selected.
    w.selectCategory(-1, -1, {});
    EXPECT_EQ(a.selectedCategory(), 3);
}

TEST_F(PresetBrowser, LaysOutTheWorkedGeometry)
{
    auto& w = construct();
    auto a = access();
    using R = juce::Rectangle<int>;
    // At 860 x 620 the close button sits at 860 - 22 - 40 = 798. The status line spans 860 - 60 =
    // 800. The preset panel starts at 22 + 310 + 14 = 346 and ends at 838.
    w.setSize(860, 620);
    EXPECT_EQ(a.closeButton().getBounds(), R(798, 22, 40, 40));
    EXPECT_EQ(a.statusLabel().getBounds(), R(30, 84, 800, 26));
    // Panel height is 620 - 116 - 22 = 482. Its width of 310 is the upper limit, since 860 x 0.37
    // = 318.2 is more.
    EXPECT_EQ(a.categoryPanel(), R(22, 116, 310, 482));
    // Header and list are inset 14 inside the panel: 22 + 14 = 36, and 310 - 28 = 282.
    EXPECT_EQ(a.categoryHeader().getBounds(), R(36, 128, 282, 32));
    EXPECT_EQ(a.categoryList().getBounds(), R(36, 165, 282, 372));
    EXPECT_EQ(a.presetPanel(), R(346, 116, 492, 482));
    EXPECT_EQ(a.presetHeader().getBounds(), R(360, 128, 464, 32));
    EXPECT_EQ(a.presetList().getBounds(), R(360, 165, 464, 372));
    const auto buttons = a.actionButtons();
    // Buttons share a row: its width less three 6-pixel gaps, split four ways and truncated.
    // Category buttons get (282 - 18) / 4 = 66. Preset buttons get (464 - 18) / 4 = 111, with 2
    // pixels left over.
    const int xs[] = {36, 108, 180, 252, 360, 477, 594, 711};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(buttons[i]->getBounds(), R(xs[i], 546, i < 4 ? 66 : 111, 40)) << i;

    // 600 x 0.37 = 222 is below the lower limit, so the left panel is 250 wide and the preset
    // panel gets 578 - 286 = 292.
    w.setSize(600, 400);
    EXPECT_EQ(a.statusLabel().getBounds(), R(30, 84, 540, 26));
    EXPECT_EQ(a.categoryPanel(), R(22, 116, 250, 262));
    EXPECT_EQ(a.presetPanel(), R(286, 116, 292, 262));
    EXPECT_EQ(a.categoryList().getBounds(), R(36, 165, 222, 152));
    EXPECT_EQ(a.presetList().getBounds(), R(300, 165, 264, 152));
    for (size_t i = 0; i < 8; ++i)
    {
        // The same split at the narrower width: (222 - 18) / 4 = 51, and (264 - 18) / 4 = 61.5,
        // truncated to 61.
        EXPECT_EQ(buttons[i]->getWidth(), i < 4 ? 51 : 61) << i;
        // Buttons sit 12 above the panel bottom: 116 + 262 - 12 - 40 = 326.
        EXPECT_EQ(buttons[i]->getY(), 326) << i;
    }

    // The left panel follows 37 % of the width between its limits: 700 x 0.37 = 259.
    w.setSize(700, 500);
    EXPECT_EQ(a.categoryPanel().getWidth(), 259);

    // Smaller than the margins: everything is laid out empty, nothing negative.
    for (auto size : {juce::Point<int>(0, 0), juce::Point<int>(60, 90), juce::Point<int>(300, 120)})
    {
        w.setSize(size.x, size.y);
        for (auto* child : w.getChildren())
            EXPECT_TRUE(child->getWidth() >= 0 && child->getHeight() >= 0);
        // The left panel's right edge never passes the right margin, or 22 when the window is
        // narrower than 44.
        EXPECT_LE(a.categoryPanel().getRight(), juce::jmax(size.x - 22, 22));
    }
}

TEST_F(PresetBrowser, PaintsItsBackgroundPanelsAndOutlineInsideTheRoundedShape)
{
    auto& w = open();
    auto a = access();
    const auto backdrop = juce::Colours::black;
    // The window is painted over an opaque black backdrop, so any pixel it leaves transparent
    // reads exactly black.
    const auto image = testsupport::paintOver(w, backdrop);

    // Outside the rounded outline the desktop shows through.
    EXPECT_EQ(image.getPixelAt(0, 0), backdrop);
    // The bottom-right corner pixel is outside the rounded shape, as is the top-left.
    EXPECT_EQ(image.getPixelAt(859, 619), backdrop);

    // The gradient runs from electricBlue (darkened) at the top to midnightBlue at the bottom; x = 7
    // lies between two hairlines.
    const auto top = theme::electricBlue.darker(0.06f);
    // A tolerance of 6 allows for the gradient's small steps. At y = 10 it has barely left its top
    // colour.
    EXPECT_TRUE(sameColour(image.getPixelAt(7, 10), top, 6));
    EXPECT_TRUE(sameColour(image.getPixelAt(7, 612), theme::midnightBlue, 6));
    // A hairline every 14 pixels, slightly lighter than its neighbours.
    EXPECT_GT(testsupport::brightness(image.getPixelAt(14, 300)),
              testsupport::brightness(image.getPixelAt(15, 300)));
    EXPECT_GT(testsupport::brightness(image.getPixelAt(28, 300)),
              testsupport::brightness(image.getPixelAt(27, 300)));

    // Panel fill: midnightBlue at 0x6B over the gradient, seen in the panel's margin beside the list.
    const auto panelPoint = juce::Point<int>(a.categoryPanel().getX() + 7, 300);
    const auto under = image.getPixelAt(panelPoint.x, panelPoint.y);
    // Only the gradient is repainted on a blank image; laying the panel fill over it gives the
    // expected colour under the panel.
    juce::Image bare(juce::Image::ARGB, 860, 620, true);
    {
        juce::Graphics g(bare);
        g.fillAll(backdrop);
        g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, theme::midnightBlue, 0.0f, 620.0f, false));
        g.fillAll();
    }
    const auto expectedPanel = bare.getPixelAt(panelPoint.x, panelPoint.y)
                                   .overlaidWith(theme::midnightBlue.withAlpha((juce::uint8)0x6B));
    EXPECT_TRUE(sameColour(under, expectedPanel, 4));

    // The outline: near-opaque warmWhite along the top edge.
    EXPECT_GT(testsupport::brightness(image.getPixelAt(430, 1)), 600);
}

TEST_F(PresetBrowser, SubtitleCountsFactoryUserAndCategories)
{
    writePreset("Drums", "Kick Room");
    writePreset("Drums", "Snare Room");
    writePreset("Vocals", "Booth");
    // A file holding just `{}` is not a usable preset; it is counted as ignored and not as a user
    // preset.
    entry(entry(library(), "Vocals"), "broken.kestralpreset").replaceWithText("{}");
    auto& w = open();
    auto a = access();
    // Ten factory categories plus Drums and Vocals.
    ASSERT_EQ(a.categories().size(), 12u);
    ASSERT_EQ(a.ignoredFileCount(), 1);

    // The header band as the window should paint it with the given subtitle: background, hairlines,
    // title and subtitle; compared with the window's own painting over the subtitle's rows.
    auto reference = [](const juce::String& subtitle)
    {
        // Paints the band the window should paint: the gradient, a warmWhite hairline every 14
        // pixels at alpha 0x0A, the title, and the given subtitle. It leaves out the rounded
        // outline, which does not reach the compared rows.
        juce::Image image(juce::Image::ARGB, 860, 620, true);
        juce::Graphics g(image);
        g.setGradientFill(juce::ColourGradient(theme::electricBlue.darker(0.06f), 0.0f, 0.0f,
                                               theme::midnightBlue, 0.0f, 620.0f, false));
        g.fillAll();
        g.setColour(theme::warmWhite.withAlpha((juce::uint8)0x0A));
        for (int x = 0; x < 860; x += 14)
            g.fillRect(x, 0, 1, 620);
        g.setColour(theme::warmWhite);
        g.setFont(theme::uiFont(28.0f, true));
        g.drawText("PRESET LIBRARY", juce::Rectangle<int>(28, 17, 760, 34), juce::Justification::centredLeft,
                   true);
        g.setColour(theme::warmWhite.withAlpha((juce::uint8)0xA8));
        g.setFont(theme::uiFont(11.5f, true));
        g.drawText(subtitle, juce::Rectangle<int>(30, 49, 750, 18), juce::Justification::centredLeft, true);
        return image;
    };
    auto paintsSubtitle = [&](const juce::String& subtitle)
    {
        juce::Image image(juce::Image::ARGB, 860, 620, true);
        {
            juce::Graphics g(image);
            w.paint(g);
        }
        const auto expected = reference(subtitle);
        // Only rows 52 to 66 and columns 30 to 779 are compared, which lies inside the subtitle's
        // box at (30, 49, 750, 18). The title above is left out.
        for (int y = 52; y < 67; ++y)
            for (int x = 30; x < 780; ++x)
                if (!sameColour(image.getPixelAt(x, y), expected.getPixelAt(x, y), 1))
                    return ::testing::AssertionFailure() << "differs at " << x << ", " << y;
        return ::testing::AssertionSuccess();
    };

    // 146 factory presets, the three readable user presets (the broken file is left out), and 12
    // categories.
    EXPECT_TRUE(paintsSubtitle("146 FACTORY  /  3 USER  /  12 CATEGORIES"));
    // Changing one digit must change the pixels, so the comparison really depends on the subtitle
    // text.
    EXPECT_FALSE(paintsSubtitle("146 FACTORY  /  4 USER  /  12 CATEGORIES"));

    library().deleteRecursively();
    w.reloadUserLibrary({}, {});
    // With the library folder deleted and reloaded, no user presets or user categories remain.
    EXPECT_TRUE(paintsSubtitle("146 FACTORY  /  0 USER  /  10 CATEGORIES"));
}

TEST_F(PresetBrowser, StatusPulsesForThirtySixTicksAndRestartsOnANewText)
{
    construct();
    auto a = access();
    // Reads the alpha of the label's current text colour, the one value the pulse animates.
    auto alpha = [&] { return (int)a.statusLabel().findColour(juce::Label::textColourId).getAlpha(); };

    window->flashStatus("READY  /  SELECT A CATEGORY OR PRESET");
    EXPECT_EQ(a.statusLabel().getText(), "READY  /  SELECT A CATEGORY OR PRESET");
    // flashStatus sets the text, starts the pulse, and counts the first tick at once.
    EXPECT_EQ(a.statusPulseTicks(), 1);
    EXPECT_TRUE(a.statusPulseRunning());
    std::vector<int> alphas{alpha()};
    for (int i = 0; i < 3; ++i)
    {
        a.statusPulseTick();
        alphas.push_back(alpha());
    }
    // The first ticks raise the alpha towards full: 234, 246, 253, 255.
    EXPECT_EQ(alphas, (std::vector<int>{234, 246, 253, 255}));

    // A new text restarts the count.
    window->flashStatus("SELECTED  /  Root  /  FACTORY READ ONLY");
    EXPECT_EQ(a.statusPulseTicks(), 1);
    int lowest = 255;
    // The cap of 100 ticks ends the loop even if the pulse never stops by itself.
    while (a.statusPulseRunning() && a.statusPulseTicks() < 100)
    {
        a.statusPulseTick();
        // Only ticks taken while the pulse is still running count towards the lowest alpha, so the
        // resting colour set when it stops is left out.
        if (a.statusPulseRunning()) lowest = std::min(lowest, alpha());
    }
    // The pulse runs for 36 ticks in all, counted from the latest flashStatus.
    EXPECT_EQ(a.statusPulseTicks(), 36);
    EXPECT_GE(lowest, 184);
    // After the pulse the colour is back to signalOrange, at alpha 0xD6.
    EXPECT_EQ(alpha(), 0xD6);
    EXPECT_EQ(a.statusLabel().findColour(juce::Label::textColourId).withAlpha(1.0f), theme::signalOrange);
}

TEST_F(PresetBrowser, ReturnLoadsAndEscapeHidesOnlyWithoutModifiers)
{
    auto& w = open();
    w.setVisible(true);
    struct Case
    {
        int key;
        juce::ModifierKeys::Flags modifier;
        bool used;
    };
    const Case cases[] = {
        {juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, false},
        {juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, false},
        {juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, false},
        {juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier, false},
        {juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, false},
        {juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, false},
        {juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, false},
        {juce::KeyPress::escapeKey, juce::ModifierKeys::commandModifier, false},
        {juce::KeyPress::spaceKey, juce::ModifierKeys::noModifiers, false},
        {'a', juce::ModifierKeys::noModifiers, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(w.keyPressed(juce::KeyPress(c.key, c.modifier, 0)), c.used) << c.key << " " << c.modifier;
    // factoryLoads records every factory load the window asks for. It stays empty here because
    // none of the cases above acted.
    EXPECT_TRUE(factoryLoads.empty());
    EXPECT_TRUE(w.isVisible());

    // Root's first preset is selected.
    EXPECT_TRUE(w.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    // Return loads factory index 0 and leaves the window open.
    EXPECT_EQ(factoryLoads, std::vector<int>{0});
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PresetBrowser, HidingChangesNothingElse)
{
    auto& w = open();
    auto a = access();
    w.setVisible(true);
    w.selectCategory(4, -1, {});
    // Category 4 starts at factory index 51, given the consecutive numbering checked above, so
    // loading its selected first preset records 51.
    a.loadSelectedPreset();
    const auto status = a.statusLabel().getText();
    // Calls the close button's handler directly: it hides the window and keeps the selection, the
    // loaded index, the status text and the size.
    a.closeButton().onClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(a.selectedCategory(), 4);
    EXPECT_EQ(a.currentFactoryIndex(), 51);
    EXPECT_EQ(a.statusLabel().getText(), status);
    EXPECT_EQ(w.getWidth(), 860);
}

TEST_F(PresetBrowser, DragsOnlyFromTheTopStrip)
{
    auto& w = open();
    w.setTopLeftPosition(100, 100);
    for (int y : {0, 40, 71, 72, 200})
    {
        SCOPED_TRACE(y);
        // Put back before each case, because a successful drag in the case before it moved the
        // window.
        w.setTopLeftPosition(100, 100);
        const juce::Point<float> down(300.0f, (float)y);
        w.mouseDown(mouseEvent(w, down, down));
        w.mouseDrag(mouseEvent(w, down + juce::Point<float>(25.0f, 15.0f), down));
        // Only presses at y 0 to 71 move the window, and it moves by the full drag offset: (100,
        // 100) + (25, 15) = (125, 115).
        EXPECT_EQ(w.getPosition(), y <= 71 ? juce::Point<int>(125, 115) : juce::Point<int>(100, 100));
    }

    // A drag that starts below the strip never moves the window, even once the pointer enters it.
    w.setTopLeftPosition(100, 100);
    w.mouseDown(mouseEvent(w, {300.0f, 71.0f}, {300.0f, 71.0f}));
    const juce::Point<float> below(300.0f, 150.0f);
    // A second press below the strip replaces the earlier one inside it. The drag is judged by
    // where the latest press began.
    w.mouseDown(mouseEvent(w, below, below));
    w.mouseDrag(mouseEvent(w, {300.0f, 20.0f}, below));
    EXPECT_EQ(w.getPosition(), juce::Point<int>(100, 100));
}
} // namespace

namespace
{
TEST(PresetBrowserPlacement, CentresOnThePluginWindowInsideTheDisplaysUserArea)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* what;
        R anchor;
        std::optional<R> userArea;
        R expected;
    };
    // Size is at most 860 x 620, shrunk to the user area less 14 on each side. The window is
    // centred on the anchor's centre, then pushed inside. For the large display: the centre is
    // (942, 600), giving 942 - 430 = 512 and 600 - 310 = 290.
    const Case cases[] = {
        {"a small display: its user area less 14 on each side",
         {100, 100, 684, 800},
         R(0, 0, 800, 600),
         {14, 14, 772, 572}},
        {"a large display: full size, centred",
         {600, 200, 684, 800},
         R(0, 0, 1920, 1080),
         {512, 290, 860, 620}},
        {"near the bottom right: pushed inside",
         {1500, 700, 684, 800},
         R(0, 0, 1920, 1080),
         {1046, 446, 860, 620}},
        {"partly off the top left: pushed inside",
         {-400, -500, 684, 800},
         R(0, 0, 1920, 1080),
         {14, 14, 860, 620}},
        {"a second display to the right",
         {2200, 100, 684, 800},
         R(1920, 40, 1280, 984),
         {2112, 190, 860, 620}},
        {"no display", {600, 200, 684, 800}, std::nullopt, {40, 80, 860, 620}},
        {"no display, far away", {5000, 5000, 684, 800}, std::nullopt, {40, 80, 860, 620}},
        {"a user area smaller than the margins", {0, 0, 684, 800}, R(0, 0, 20, 20), {14, 14, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetBrowserWindow::openingBounds(c.anchor, c.userArea), c.expected) << c.what;
}
} // namespace

// Opening the preset browser from the editor's preset selector, on a display: the window is made
// once, rescanned, placed over the plug-in window, shown with the scan's outcome, and keeps marking
// the loaded preset across a close and a reopen.
#include "PresetBrowserTestAccess.h"
#include "PresetWindowTestSupport.h"
#include "UserLibraryTestSupport.h"

#include <EditorTestAccess.h>
#include <FactoryPresets.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using Access = EditorTestAccess;
using kestralune::factory_presets::presets;
using testsupport::library;
using testsupport::writePreset;

class PresetBrowserOpening : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        library().deleteRecursively();
        // The plug-in window where a host would show it.
        editor->setTopLeftPosition(300, 100);
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
    }
    void TearDown() override
    {
        editor.reset();
        library().deleteRecursively();
    }

    // A click on the preset selector.
    PresetBrowserWindow& openBrowser()
    {
        Access::selector(*editor).onClick();
        auto* browser = Access::browser(*editor);
        EXPECT_NE(browser, nullptr);
        return *browser;
    }
    juce::String status(PresetBrowserWindow& browser)
    {
        return PresetBrowserTestAccess(browser).statusLabel().getText();
    }

    SablecrestAudioProcessor processor;
    std::unique_ptr<SablecrestAudioProcessorEditor> editor =
        std::make_unique<SablecrestAudioProcessorEditor>(processor);
};

TEST_F(PresetBrowserOpening, TheFirstClickMakesPlacesAndShowsTheWindowLaterClicksReuseIt)
{
    EXPECT_FALSE(Access::hasBrowser(*editor));
    auto& browser = openBrowser();
    testsupport::runPendingMessages();

    ASSERT_TRUE(browser.isOnDesktop());
    auto* peer = browser.getPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->getStyleFlags(), 0x40000102);
    EXPECT_EQ(browser.getParentComponent(), nullptr);
    EXPECT_TRUE(browser.isVisible());
    EXPECT_TRUE(browser.isAlwaysOnTop());

    // Centred on the plug-in window within the display's user area less 14 pixels on each side.
    const auto* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(editor->getScreenBounds());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(browser.getBounds(),
              PresetBrowserWindow::openingBounds(editor->getScreenBounds(), display->userArea));
    if (display->userArea == juce::Rectangle<int>(0, 0, 1280, 1024))
    {
        EXPECT_EQ(browser.getBounds(), juce::Rectangle<int>(212, 190, 860, 620));
    }
    EXPECT_TRUE(testsupport::runMessagesUntil([&] { return browser.hasKeyboardFocus(true); }));

    EXPECT_EQ(status(browser), "READY  /  SELECT A CATEGORY OR PRESET");
    EXPECT_EQ(browser.getSelectedCategory(), 0);

    // Hidden and shown again: the same window, rescanned and placed again.
    browser.setVisible(false);
    browser.setTopLeftPosition(0, 0);
    writePreset("Drums", "Kick Room", 0.5f);
    auto& again = openBrowser();
    EXPECT_EQ(&again, &browser);
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(again.getBounds(),
              PresetBrowserWindow::openingBounds(editor->getScreenBounds(), display->userArea));
    EXPECT_EQ(again.getCategories().size(), 11u);
}

TEST_F(PresetBrowserOpening, TheOpeningStatusCountsInvalidPresetFiles)
{
    writePreset("Drums", "Kick Room", 0.5f);
    library().getChildFile("Drums/Broken.kestralpreset").replaceWithText("{");
    library().getChildFile("Drums/Old.kestralpreset").replaceWithText("{\"schema\": \"other\"}");
    library().getChildFile("Pads/Loud.kestralpreset").create();
    library().getChildFile("Pads/notes.txt").replaceWithText("not a preset");
    auto& browser = openBrowser();
    EXPECT_EQ(browser.getIgnoredFileCount(), 3);
    EXPECT_EQ(status(browser), "IGNORED  /  3 INVALID USER PRESET FILES");

    // Mended outside the plug-in: the next opening says so.
    library().getChildFile("Drums/Broken.kestralpreset").deleteFile();
    library().getChildFile("Drums/Old.kestralpreset").deleteFile();
    library().getChildFile("Pads/Loud.kestralpreset").deleteFile();
    openBrowser();
    EXPECT_EQ(status(browser), "READY  /  SELECT A CATEGORY OR PRESET");
}

TEST_F(PresetBrowserOpening, OpeningSelectsTheLoadedFactoryPreset)
{
    // "Overhead Aircraft" in "Film & TV", loaded with the editor's arrows before the browser exists.
    Access::loadFactoryPreset(*editor, 21);
    Access::next(*editor).onClick();
    auto& browser = openBrowser();
    PresetBrowserTestAccess a(browser);
    EXPECT_EQ(a.currentFactoryIndex(), 22);
    EXPECT_EQ(browser.getSelectedCategory(), 1);
    EXPECT_EQ(a.presetNameForRow(a.selectedPresetRow()), presets[22].name);

    // Settings that match nothing: the next opening marks nothing and keeps the selection.
    browser.setVisible(false);
    processor.apvts.getParameter("horizontal")->setValueNotifyingHost(0.123f);
    Access::tick(*editor);
    openBrowser();
    EXPECT_EQ(a.currentFactoryIndex(), -1);
    EXPECT_EQ(browser.getSelectedCategory(), 1);
}

TEST_F(PresetBrowserOpening, ReopeningKeepsTheLoadedUserPresetMarked)
{
    const auto file = writePreset("Drums", "Kick Room", 0.25f);
    auto& browser = openBrowser();
    PresetBrowserTestAccess a(browser);
    browser.selectCategory(10, -1, "Kick Room");
    a.loadSelectedPreset();
    ASSERT_EQ(Access::currentUserPresetName(*editor), "Kick Room");
    Access::tick(*editor);
    ASSERT_EQ(Access::selector(*editor).getButtonText(), "Kick Room");

    // Escape, a look at the factory presets, and the selector again.
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    browser.selectCategory(3, -1, {});
    openBrowser();
    EXPECT_EQ(a.currentUserPresetFile(), file);
    EXPECT_EQ(a.currentFactoryIndex(), -1);
    EXPECT_TRUE(a.categoryModel().isRowCurrent(10));
    browser.selectCategory(10, -1, {});
    EXPECT_TRUE(a.presetModel().isRowCurrent(0));
    EXPECT_EQ(status(browser), "READY  /  SELECT A CATEGORY OR PRESET");

    // Once a knob moves the editor forgets the user preset, and so does the browser.
    processor.apvts.getParameter("zone")->setValueNotifyingHost(0.9f);
    Access::tick(*editor);
    EXPECT_TRUE(Access::currentUserPresetName(*editor).isEmpty());
    openBrowser();
    EXPECT_EQ(a.currentUserPresetFile(), juce::File());
    EXPECT_FALSE(a.presetModel().isRowCurrent(0));
}

TEST_F(PresetBrowserOpening, AnOpenBrowserMarksWhatThePresetBarNames)
{
    const auto file = writePreset("Drums", "Kick Room", 0.25f);
    auto& browser = openBrowser();
    PresetBrowserTestAccess a(browser);
    auto markedRows = [&](PresetBrowserListModel& model)
    {
        std::vector<int> rows;
        for (int row = 0; row < model.getNumRows(); ++row)
            if (model.isRowCurrent(row)) rows.push_back(row);
        return rows;
    };
    auto setParameter = [&](const char* id, float value)
    { processor.apvts.getParameter(id)->setValueNotifyingHost(value); };

    // Each step as the user or the host takes it while the browser stays open, and the factory
    // preset the browser must mark afterwards (-1: none).
    const struct
    {
        const char* what;
        std::function<void()> step;
        int marked;
    } steps[] = {
        {"\">\" from CUSTOM", [&] { Access::next(*editor).onClick(); }, 0},
        {"\">\"", [&] { Access::next(*editor).onClick(); }, 1},
        {"\"<\"", [&] { Access::previous(*editor).onClick(); }, 0},
        {"\"<\" wrapping", [&] { Access::previous(*editor).onClick(); }, 145},
        {"a knob moved away from the preset",
         [&]
         {
             setParameter("horizontal", 0.123f);
             Access::tick(*editor);
         },
         -1},
        {"automation onto the values of \"Distant City\"",
         [&]
         {
             for (size_t i = 0; i < kestralune::presetParameterIds.size(); ++i)
                 setParameter(kestralune::presetParameterIds[i], presets[51].values[i]);
             Access::tick(*editor);
         },
         51},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.what);
        s.step();
        EXPECT_EQ(a.currentFactoryIndex(), s.marked);
        if (s.marked < 0)
        {
            EXPECT_TRUE(markedRows(a.categoryModel()).empty());
            EXPECT_TRUE(markedRows(a.presetModel()).empty());
            continue;
        }
        // Its category and row selected and marked, and nothing else.
        EXPECT_EQ(markedRows(a.categoryModel()), std::vector<int>{browser.getSelectedCategory()});
        EXPECT_EQ(markedRows(a.presetModel()), std::vector<int>{a.selectedPresetRow()});
        EXPECT_EQ(a.presetNameForRow(a.selectedPresetRow()), presets[s.marked].name);
    }

    // A user preset loaded from the browser stays marked until a knob moves off it.
    browser.selectCategory(10, -1, "Kick Room");
    a.loadSelectedPreset();
    Access::tick(*editor);
    ASSERT_EQ(Access::selector(*editor).getButtonText(), "Kick Room");
    EXPECT_EQ(a.currentUserPresetFile(), file);
    EXPECT_EQ(markedRows(a.presetModel()), std::vector<int>{0});
    setParameter("zone", 0.9f);
    Access::tick(*editor);
    EXPECT_EQ(a.currentUserPresetFile(), juce::File());
    EXPECT_TRUE(markedRows(a.categoryModel()).empty());
    EXPECT_TRUE(markedRows(a.presetModel()).empty());
}

TEST_F(PresetBrowserOpening, ClosingTheEditorTakesTheVisibleBrowserWithIt)
{
    auto& browser = openBrowser();
    juce::Component::SafePointer<PresetBrowserWindow> watch(&browser);
    ASSERT_TRUE(browser.isVisible());
    editor.reset();
    EXPECT_EQ(watch.getComponent(), nullptr);
    testsupport::runPendingMessages();
}
} // namespace

// The preset browser's lists without a display: rows and their drawing, the loaded-preset marks,
// selection by the user and by the window, loading, and the reselection after a rescan.
#include "PresetBrowserFixture.h"

#include <FactoryPresets.h>
#include <PixelTestSupport.h>
#include <Theme.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace theme = kestralune::theme;
using kestralune::factory_presets::presets;
using namespace testsupport;

int indexOfCategory(const std::vector<PresetBrowserWindow::Category>& categories, const juce::String& name)
{
    for (size_t i = 0; i < categories.size(); ++i)
        if (categories[i].name == name) return (int)i;
    return -1;
}

class PresetBrowserLists : public PresetBrowserFixture
{
  protected:
    bool categoryCurrent(int row) { return access().categoryModel().isRowCurrent(row); }
    bool presetCurrent(int row) { return access().presetModel().isRowCurrent(row); }
};

TEST(PresetBrowserListModel, EmptySlotsGiveNoRowsNoTextAndNoReaction)
{
    PresetBrowserListModel model;
    EXPECT_EQ(model.getNumRows(), 0);
    testsupport::Canvas canvas(200, 34);
    model.paintListBoxItem(0, canvas.g, 200, 34, false);
    for (int x = 0; x < 200; x += 7)
        for (int y = 0; y < 34; y += 3)
            ASSERT_EQ(canvas.at(x, y), juce::Colours::black);
    model.selectedRowsChanged(0);

    std::vector<int> selected, doubleClicked;
    model.onRowSelected = [&](int row) { selected.push_back(row); };
    model.onRowDoubleClicked = [&](int row) { doubleClicked.push_back(row); };
    model.selectedRowsChanged(-1);
    model.selectedRowsChanged(2);
    juce::Component c;
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                                 {}, now, 2, false);
    model.listBoxItemDoubleClicked(-1, click);
    model.listBoxItemDoubleClicked(3, click);
    EXPECT_EQ(selected, std::vector<int>{2});
    EXPECT_EQ(doubleClicked, std::vector<int>{3});
}

TEST(PresetBrowserListModel, DrawsSelectedCurrentAndPlainRows)
{
    PresetBrowserListModel model;
    model.rowText = [](int) { return juce::String("Distant Thunder"); };
    bool current = false;
    model.isRowCurrent = [&](int) { return current; };
    const auto backdrop = juce::Colours::black;
    auto paint = [&](bool selected)
    {
        auto canvas = std::make_unique<testsupport::Canvas>(300, 34, backdrop);
        model.paintListBoxItem(0, canvas->g, 300, 34, selected);
        return canvas;
    };
    // The dot is a 5-pixel disc centred on (10.5, 17); (5, 17) lies on the background pill beside it.
    {
        current = false;
        auto plain = paint(false);
        EXPECT_EQ(plain->at(10, 17), backdrop);
        EXPECT_EQ(plain->at(5, 17), backdrop);
        auto selected = paint(true);
        EXPECT_TRUE(sameColour(selected->at(5, 17), theme::signalOrange));
        EXPECT_TRUE(sameColour(selected->at(10, 17), theme::signalOrange));
    }
    {
        current = true;
        auto selected = paint(true);
        EXPECT_TRUE(sameColour(selected->at(5, 17), theme::signalOrange));
        EXPECT_TRUE(sameColour(selected->at(10, 17), theme::midnightBlue, 20));
        auto marked = paint(false);
        EXPECT_TRUE(sameColour(marked->at(5, 17),
                               backdrop.overlaidWith(theme::signalOrange.withAlpha((juce::uint8)0x21))));
        EXPECT_TRUE(sameColour(marked->at(10, 17), theme::signalOrange, 20));
        // The outline runs along the pill's top edge at y = 2.
        EXPECT_GT(marked->at(150, 2).getRed(), 0x60);
    }

    // A current row's text is bold and moved 7 pixels right: its ink starts further right and is
    // heavier than the plain row's.
    auto ink = [](const testsupport::Canvas& canvas, int& firstColumn)
    {
        int total = 0;
        firstColumn = -1;
        for (int x = 14; x < 300; ++x)
            for (int y = 8; y < 26; ++y)
            {
                const int b = testsupport::brightness(canvas.at(x, y));
                if (b > 200 && firstColumn < 0) firstColumn = x;
                total += b;
            }
        return total;
    };
    current = false;
    int plainStart = 0, currentStart = 0;
    const int plainInk = ink(*paint(false), plainStart);
    current = true;
    auto marked = paint(false);
    // Take the pill's own tint out of the comparison: only pixels well above it count as ink.
    const int currentInk = ink(*marked, currentStart);
    EXPECT_GE(currentStart - plainStart, 6);
    EXPECT_GT(currentInk, plainInk);
}

TEST_F(PresetBrowserLists, SetCurrentPresetSelectsAndMarksTheFactoryPreset)
{
    writePreset("Drums", "Kick Room");
    auto& w = open();
    auto a = access();
    const int drums = indexOfCategory(a.categories(), "Drums");
    w.selectCategory(drums, -1, {});
    a.loadSelectedPreset();
    ASSERT_TRUE(presetCurrent(0));
    const auto statusBefore = status();

    // "Overhead Aircraft" is the tenth preset of "Film & TV".
    w.setCurrentPreset(22);
    EXPECT_EQ(a.currentFactoryIndex(), 22);
    EXPECT_EQ(a.currentUserPresetFile(), juce::File());
    EXPECT_EQ(a.selectedCategory(), 1);
    EXPECT_EQ(a.categoryList().getSelectedRow(), 1);
    EXPECT_EQ(a.selectedPresetRow(), 9);
    EXPECT_EQ(a.presetList().getSelectedRow(), 9);
    EXPECT_EQ(a.presetNameForRow(9), "Overhead Aircraft");
    EXPECT_EQ(status(), statusBefore);
    for (int row = 0; row < (int)a.categories().size(); ++row)
        EXPECT_EQ(categoryCurrent(row), row == 1) << row;
    for (int row = 0; row < 13; ++row)
        EXPECT_EQ(presetCurrent(row), row == 9) << row;
    EXPECT_FALSE(presetCurrent(-1));
    EXPECT_FALSE(presetCurrent(13));

    // Scrolled into view in a list too short for all rows.
    w.setCurrentPreset(128);
    EXPECT_EQ(a.selectedCategory(), 8);
    EXPECT_EQ(a.selectedPresetRow(), 23);
    EXPECT_TRUE(a.presetList().getLocalBounds().contains(a.presetList().getRowPosition(23, true)));

    // -1 clears the marks and keeps the selection.
    w.setCurrentPreset(-1);
    EXPECT_EQ(a.selectedCategory(), 8);
    EXPECT_EQ(a.selectedPresetRow(), 23);
    for (int row = 0; row < (int)a.categories().size(); ++row)
        EXPECT_FALSE(categoryCurrent(row));
    for (int row = 0; row < 24; ++row)
        EXPECT_FALSE(presetCurrent(row));
}

TEST_F(PresetBrowserLists, UserSelectionShowsItsStatusAndWindowSelectionShowsNone)
{
    writePreset("Drums", "Kick Room");
    writePreset("Drums", "Snare Room");
    auto& w = open();
    auto a = access();
    const int drums = indexOfCategory(a.categories(), "Drums");

    w.selectCategory(drums, -1, "snare room");
    EXPECT_EQ(a.selectedPresetRow(), 1);
    EXPECT_TRUE(status().isEmpty());

    // What a click on a row does: the list selects it and tells the model.
    a.categoryList().selectRow(1);
    EXPECT_EQ(a.selectedCategory(), 1);
    EXPECT_EQ(a.selectedPresetRow(), 0);
    EXPECT_EQ(status(), "SELECTED  /  Film & TV  /  FACTORY READ ONLY");

    a.categoryList().selectRow(drums);
    EXPECT_EQ(status(), "SELECTED  /  Drums  /  USER");
    EXPECT_EQ(a.selectedPresetRow(), 0);

    a.presetList().selectRow(1);
    EXPECT_EQ(a.selectedPresetRow(), 1);
    EXPECT_EQ(status(), "SELECTED  /  Snare Room");

    // A double-click on a preset row loads it; one on a category row selects it without a status.
    a.presetModel().onRowDoubleClicked(0);
    EXPECT_EQ(userLoads, std::vector<juce::String>{"Kick Room"});
    EXPECT_EQ(status(), "LOADED  /  Kick Room  /  USER");
    a.categoryModel().onRowDoubleClicked(2);
    EXPECT_EQ(a.selectedCategory(), 2);
    EXPECT_EQ(status(), "LOADED  /  Kick Room  /  USER");
}

TEST_F(PresetBrowserLists, LoadsTheSelectedPresetThroughTheEditorsCallbacks)
{
    const auto file = writePreset("Pads", "Warm Pad", 0.25f);
    auto& w = open();
    auto a = access();

    // Factory: "Distant Thunder" is the second preset of "Ambiences".
    w.selectCategory(4, 52, {});
    a.loadSelectedPreset();
    EXPECT_EQ(factoryLoads, std::vector<int>{52});
    EXPECT_EQ(a.currentFactoryIndex(), 52);
    EXPECT_EQ(status(), "LOADED  /  Distant Thunder  /  FACTORY");

    // User: the values read by the last scan, even though the file has changed since.
    const int pads = indexOfCategory(a.categories(), "Pads");
    w.selectCategory(pads, -1, {});
    writePreset("Pads", "Warm Pad", 0.75f);
    a.loadSelectedPreset();
    EXPECT_EQ(userLoads, std::vector<juce::String>{"Warm Pad"});
    for (float v : lastUserValues)
        EXPECT_EQ(v, 0.25f);
    EXPECT_EQ(a.currentFactoryIndex(), -1);
    EXPECT_EQ(a.currentUserPresetFile(), file);
    EXPECT_EQ(status(), "LOADED  /  Warm Pad  /  USER");
    EXPECT_TRUE(presetCurrent(0));
    EXPECT_TRUE(categoryCurrent(pads));
    EXPECT_EQ(factoryLoads.size(), 1u);

    // Nothing to load: an empty category, or no row.
    library().getChildFile("Empty").createDirectory();
    w.reloadUserLibrary("Empty", {});
    ASSERT_EQ(a.selectedPresetRow(), -1);
    a.loadSelectedPreset();
    EXPECT_EQ(userLoads.size(), 1u);
    EXPECT_FALSE(a.loadButton().isEnabled());
}

TEST_F(PresetBrowserLists, CategoryMarkLastsWhileTheLoadedFileExists)
{
    const auto file = writePreset("Pads", "Warm Pad");
    auto& w = open();
    auto a = access();
    const int pads = indexOfCategory(a.categories(), "Pads");
    w.selectCategory(pads, -1, {});
    a.loadSelectedPreset();
    ASSERT_TRUE(categoryCurrent(pads));

    // Removed outside the plug-in: the category loses its mark, the row keeps it until the next scan.
    file.deleteFile();
    EXPECT_FALSE(categoryCurrent(pads));
    EXPECT_TRUE(presetCurrent(0));
}

TEST_F(PresetBrowserLists, NamesDifferingOnlyInLetterCaseAreDifferentEntries)
{
    // Linux names are case-sensitive: two presets whose files differ only in case are two presets,
    // and loading one must not mark the other, nor its folder's twin category.
    writePreset("Pads", "Warm", "Warm", 0.25f);
    writePreset("Pads", "warm", "warm", 0.75f);
    writePreset("pads", "Other");
    auto& w = open();
    auto a = access();
    const int upper = indexOfCategory(a.categories(), "Pads");
    const int lower = indexOfCategory(a.categories(), "pads");
    ASSERT_GE(upper, 0);
    ASSERT_GE(lower, 0);
    w.selectCategory(upper, -1, {});
    ASSERT_EQ(a.presetModel().getNumRows(), 2);
    a.loadSelectedPreset();
    EXPECT_TRUE(presetCurrent(0));
    EXPECT_FALSE(presetCurrent(1));
    EXPECT_TRUE(categoryCurrent(upper));
    EXPECT_FALSE(categoryCurrent(lower));
}

TEST_F(PresetBrowserLists, RescanReselectsByNameOrByIndex)
{
    writePreset("drums", "Kick Room");
    writePreset("Drums", "Snare");
    writePreset("Drums", "kick room");
    writePreset("Vocals", "Booth");
    auto& w = open();
    auto a = access();
    ASSERT_EQ(a.categories().size(), 13u);

    // The first of the two folders that match, and in it the first matching preset, ignoring case.
    w.reloadUserLibrary("DRUMS", "KICK ROOM");
    const int selected = a.selectedCategory();
    ASSERT_TRUE(a.categories()[(size_t)selected].name.equalsIgnoreCase("drums"));
    EXPECT_TRUE(selected == 10 || selected == 11);
    EXPECT_TRUE(a.presetNameForRow(a.selectedPresetRow()).equalsIgnoreCase("kick room"));
    EXPECT_EQ(a.categoryList().getSelectedRow(), selected);

    // A preset that is not there selects the first row; a category that is not there, the first
    // category.
    w.reloadUserLibrary("Vocals", "Nothing");
    EXPECT_EQ(a.selectedCategory(), 12);
    EXPECT_EQ(a.selectedPresetRow(), 0);
    w.reloadUserLibrary("Nowhere", {});
    EXPECT_EQ(a.selectedCategory(), 0);

    // An empty name keeps the index, also when another category now stands there.
    w.selectCategory(11, -1, {});
    library().getChildFile("drums").deleteRecursively();
    w.reloadUserLibrary({}, {});
    EXPECT_EQ(a.selectedCategory(), 11);
    EXPECT_EQ(a.categories()[11].name, "Vocals");
    EXPECT_EQ(a.categoryList().getSelectedRow(), 11);
    EXPECT_EQ(a.presetList().getSelectedRow(), 0);

    // Beyond the end: the first category.
    library().getChildFile("Vocals").deleteRecursively();
    w.reloadUserLibrary({}, {});
    EXPECT_EQ(a.selectedCategory(), 0);
    EXPECT_TRUE(status().isEmpty());
}
} // namespace

TEST_F(PresetBrowserLists, ScrollBarsDrawInTheBrowsersColours)
{
    // Thirteen categories and the 24 presets of "Orchestra & Ensembles": both lists scroll.
    for (const char* name : {"Drums", "Keys", "Pads"})
        entry(library(), name).createDirectory();
    auto& w = open();
    w.selectCategory(indexOfCategory(access().categories(), "Orchestra & Ensembles"), -1, {});

    const auto thumb = over(theme::signalOrange.withAlpha((juce::uint8)0xB8), juce::Colours::black);
    for (auto* list : {&access().categoryList(), &access().presetList()})
    {
        auto& bar = list->getVerticalScrollBar();
        ASSERT_TRUE(bar.isVisible()) << list->getName();
        const auto area = list->getLocalArea(&bar, bar.getLocalBounds());
        const auto image = paintOver(*list);
        // The thumb stands at the top of the bar, the lists being scrolled to their starts.
        EXPECT_TRUE(sameColour(image.getPixelAt(area.getCentreX(), area.getY() + 12), thumb))
            << list->getName();
    }
}

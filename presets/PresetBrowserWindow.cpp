// The preset browser window: construction, its buttons, layout, painting, the status line, keys and
// the drag strip.
#include "PresetBrowserWindow.h"

#include "FactoryPresets.h"
#include "WindowPlacement.h"

#include <Theme.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace theme = kestralune::theme;
using kestralune::factory_presets::factoryPresetCount;
using kestralune::factory_presets::presets;

namespace
{
// Geometry (pixels) and timing of the window.
const int contentInset = 22;
const int closeButtonSize = 40;
const int headerRowHeight = 62;
const int statusRowHeight = 26;
const int statusTextInset = 8;
const int statusGap = 6;
const int panelGap = 14;
const int panelInsetX = 14;
const int panelInsetY = 12;
const int panelHeaderHeight = 32;
const int panelHeaderGap = 5;
const int buttonRowHeight = 40;
const int buttonRowGap = 9;
const int buttonGap = 6;
const int hairlineSpacing = 14;
// Presses in the top 72 pixels move the window; this band holds the title and the count line
// painted at y 17 to 67.
const int dragStripHeight = 72;
const int rowHeight = 34;
// 36 ticks of 33 ms make a status pulse of about 1.2 seconds.
const int statusPulseMs = 33;
const int statusPulseTickCount = 36;
// Used only by openingBounds, as the largest size of the window.
const int maxWidth = 860;
const int maxHeight = 620;
} // namespace

// Builds the factory categories, runs the first library scan, then wires the list handlers, styles
// the lists and labels and creates the nine buttons; the buttons' enabled states are set last,
// once both lists are ready.
PresetBrowserWindow::PresetBrowserWindow(
    SableLookAndFeel& lookAndFeel, std::function<void(int)> loadFactory,
    std::function<PresetValues()> currentValues,
    std::function<void(const juce::String&, const PresetValues&)> loadUser,
    std::function<void()> userPresetDeleted)
    : lookAndFeelRef(lookAndFeel), loadFactoryPreset(std::move(loadFactory)),
      getCurrentValues(std::move(currentValues)), loadUserPreset(std::move(loadUser)),
      onCurrentUserPresetDeleted(std::move(userPresetDeleted)), libraryRoot(kestralune::userLibraryFolder())
{
    setName("Kestralune Preset Library");
    setOpaque(false);
    setAlwaysOnTop(true);
    setWantsKeyboardFocus(true);
    setLookAndFeel(&lookAndFeelRef);

    // Factory categories in the order their text first occurs in the table, each keeping the
    // letter case of its first occurrence.
    categories.clear();
    // E.g. table categories Bass, Lead, bass give two rows: Bass with indices 0 and 2, Lead with
    // 1.
    for (int i = 0; i < factoryPresetCount; ++i)
    {
        const juce::String text(presets[i].category);
        auto found =
            std::find_if(categories.begin(), categories.end(),
                         [&](const Category& c) { return c.isFactory && c.name.equalsIgnoreCase(text); });
        if (found == categories.end())
        {
            Category category;
            category.name = text;
            category.isFactory = true;
            categories.push_back(std::move(category));
            found = categories.end() - 1;
        }
        found->factoryIndices.push_back(i);
    }
    // Must be set before the first rescan, which erases every category from this index on and
    // appends the user ones.
    factoryCategoryCount = (int)categories.size();

    // The list models are still empty here, so both lists report no rows during this first scan.
    reloadUserLibrary({}, {});

    categoryListModel.numRows = [this] { return (int)categories.size(); };
    categoryListModel.rowText = [this](int row) {
        return juce::isPositiveAndBelow(row, categories.size()) ? categories[(size_t)row].name
                                                                : juce::String();
    };
    categoryListModel.isRowCurrent = [this](int row) { return isCategoryRowCurrent(row); };
    categoryListModel.onRowSelected = [this](int row)
    {
        // Ignored while selectCategory moves the selection itself; a user click selects the
        // category's first preset and announces the category.
        if (suppressSelectionCallbacks) return;
        selectCategory(row, -1, {});
        if (juce::isPositiveAndBelow(row, categories.size()))
        {
            const auto& category = categories[(size_t)row];
            flashStatus("SELECTED  /  " + category.name +
                        (category.isFactory ? "  /  FACTORY READ ONLY" : "  /  USER"));
        }
    };
    // A double-click also hands keyboard focus to the preset list, so the arrow keys then move
    // through its presets.
    categoryListModel.onRowDoubleClicked = [this](int row)
    {
        selectCategory(row, -1, {});
        presetList.grabKeyboardFocus();
    };

    presetListModel.numRows = [this] { return presetRowCount(); };
    presetListModel.rowText = [this](int row) { return presetNameForRow(row); };
    presetListModel.isRowCurrent = [this](int row) { return isPresetRowCurrent(row); };
    presetListModel.onRowSelected = [this](int row)
    {
        if (suppressSelectionCallbacks) return;
        // Only the row is recorded; loading waits for a double-click, the LOAD button or Return.
        selectedPresetRow = row;
        updateActionButtons();
        const auto name = presetNameForRow(row);
        if (name.isNotEmpty()) flashStatus("SELECTED  /  " + name);
    };
    presetListModel.onRowDoubleClicked = [this](int row)
    {
        selectedPresetRow = row;
        loadSelectedPreset();
    };

    for (auto* list : {&categoryList, &presetList})
    {
        list->setRowHeight(rowHeight);
        list->setOutlineThickness(0);
        list->setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
        list->setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
        // A scroll bar looks its colours up on itself and its look-and-feel, not on the list that
        // holds it: they are given to the list's two bars as well.
        const auto thumb = theme::signalOrange.withAlpha((juce::uint8)0xB8);
        const auto track = theme::midnightBlue.withAlpha((juce::uint8)0x59);
        for (juce::Component* c : std::initializer_list<juce::Component*>{list, &list->getVerticalScrollBar(),
                                                                          &list->getHorizontalScrollBar()})
        {
            c->setColour(juce::ScrollBar::thumbColourId, thumb);
            c->setColour(juce::ScrollBar::trackColourId, track);
        }
        addAndMakeVisible(*list);
    }

    for (auto [label, text] : {std::pair{&categoryHeader, "CATEGORIES"}, std::pair{&presetHeader, "PRESETS"}})
    {
        label->setText(text, juce::dontSendNotification);
        label->setFont(theme::uiFont(18.0f, true));
        label->setColour(juce::Label::textColourId, theme::warmWhite);
        label->setJustificationType(juce::Justification::centredLeft);
        // Clicks pass through the labels to the window.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    statusLabel.setFont(theme::uiFont(12.0f, true));
    statusLabel.setColour(juce::Label::textColourId, theme::signalOrange.withAlpha((juce::uint8)0xDB));
    statusLabel.setJustificationType(juce::Justification::centredLeft);
    statusLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(statusLabel);

    configureActionButton(
        newCategoryButton, "NEW", "NEW CATEGORY", [this] { createUserCategory(); }, false);
    configureActionButton(
        renameCategoryButton, "RENAME", "RENAME USER CATEGORY", [this] { renameUserCategory(); }, false);
    configureActionButton(
        deleteCategoryButton, "DELETE", "DELETE CATEGORY", [this] { deleteUserCategory(); }, false);
    configureActionButton(
        openFolderButton, "OPEN", "OPEN FOLDER", [this] { openLibraryFolder(); }, false);
    configureActionButton(
        loadPresetButton, "LOAD", "LOAD PRESET", [this] { loadSelectedPreset(); }, true);
    configureActionButton(
        newPresetButton, "NEW", "NEW PRESET", [this] { saveNewUserPreset(); }, false);
    configureActionButton(
        replacePresetButton, "REPLACE", "REPLACE USER PRESET", [this] { replaceSelectedUserPreset(); },
        false);
    configureActionButton(
        deletePresetButton, "DELETE", "DELETE PRESET", [this] { deleteSelectedUserPreset(); }, false);

    closeButton.setButtonText(juce::String::fromUTF8("\xc3\x97"));
    closeButton.setComponentID("browser_icon");
    closeButton.setTooltip("Close preset library");
    closeButton.onClick = [this] { setVisible(false); };
    addAndMakeVisible(closeButton);

    // Sets the buttons' enabled states and tooltips for the selection left by the first scan.
    updateActionButtons();
}

PresetBrowserWindow::~PresetBrowserWindow()
{
    // The look-and-feel belongs to the editor, which destroys this window before it.
    setLookAndFeel(nullptr);
}

juce::Rectangle<int> PresetBrowserWindow::openingBounds(juce::Rectangle<int> anchor,
                                                        std::optional<juce::Rectangle<int>> displayUserArea)
{
    return kestralune::placeOverWindow(anchor, displayUserArea, maxWidth, maxHeight);
}

void PresetBrowserWindow::configureActionButton(BrowserActionButton& button, const juce::String& label,
                                                const juce::String& tooltip, std::function<void()> onClick,
                                                bool primary)
{
    button.setButtonText(label);
    // LOAD is the only button created as primary; the component ID is the only difference made
    // here.
    button.setComponentID(primary ? "browser_primary" : "browser_secondary");
    button.setTooltip(tooltip);
    button.onClick = std::move(onClick);
    addAndMakeVisible(button);
}

void PresetBrowserWindow::resized()
{
    const int w = getWidth(), h = getHeight();
    const int cw = juce::jmax(w - 2 * contentInset, 0);
    int remaining = juce::jmax(h - 2 * contentInset, 0);

    // The button's right edge sits contentInset from the window's right edge: e.g. width 860 gives
    // cw 816 and x 798, ending at 838.
    closeButton.setBounds(cw - (closeButtonSize - contentInset), contentInset, closeButtonSize,
                          closeButtonSize);

    // Each band takes what it asks for or whatever height is left, so a window too small shrinks
    // the lower bands to zero instead of going negative. For 860 x 620: 576 left, then header 62,
    // status 26 and gap 6, so the panels start at y 116 and are 482 high.
    const int hh = juce::jmin(remaining, headerRowHeight);
    remaining -= hh;
    const int sh = juce::jmin(remaining, statusRowHeight);
    remaining -= sh;
    statusLabel.setBounds(contentInset + statusTextInset, contentInset + hh,
                          juce::jmax(w - 2 * (contentInset + statusTextInset), 0), sh);
    const int gap = juce::jmin(remaining, statusGap);
    remaining -= gap;
    const int y = contentInset + hh + sh + gap;

    // 37 % of the full width, rounded with halves away from zero.
    const int proportional = (int)std::lround((float)w * 0.37f);
    // The category panel is 250 to 310 wide, never wider than the content; at width 860 the 318 is
    // limited to 310.
    const int lw = juce::jmin(juce::jlimit(250, 310, proportional), cw);
    categoryPanelBounds = {contentInset, y, lw, remaining};
    // The preset panel takes the rest after a gap of up to 14: at width 860 it starts at x 346 and
    // is 492 wide.
    const int g2 = juce::jmin(cw - lw, panelGap);
    presetPanelBounds = {contentInset + lw + g2, y, cw - lw - g2, remaining};

    layoutPanel(categoryPanelBounds, categoryHeader, categoryList,
                {&newCategoryButton, &renameCategoryButton, &deleteCategoryButton, &openFolderButton});
    layoutPanel(presetPanelBounds, presetHeader, presetList,
                {&loadPresetButton, &newPresetButton, &replacePresetButton, &deletePresetButton});
}

void PresetBrowserWindow::layoutPanel(juce::Rectangle<int> panel, juce::Label& header, juce::ListBox& list,
                                      std::initializer_list<BrowserActionButton*> buttons)
{
    // Panel contents sit inside a 14 by 12 pixel margin, clamped to zero on tiny panels.
    const int ix = panel.getX() + panelInsetX;
    const int iy = panel.getY() + panelInsetY;
    const int iw = juce::jmax(panel.getWidth() - 2 * panelInsetX, 0);
    const int ih = juce::jmax(panel.getHeight() - 2 * panelInsetY, 0);

    const int headerHeight = juce::jmin(ih, panelHeaderHeight);
    header.setBounds(ix, iy, iw, headerHeight);
    int top = iy + headerHeight;
    int rest = ih - headerHeight;
    const int headerGap = juce::jmin(rest, panelHeaderGap);
    top += headerGap;
    rest -= headerGap;

    // The button row goes to the bottom of the panel, and the list fills the space between the
    // header gap and the 9-pixel gap above the buttons. For the 860 x 620 category panel: list
    // from y 165, 372 high; buttons at y 546, 40 high.
    const int bh = juce::jmin(rest, buttonRowHeight);
    rest -= bh;
    const int rowTop = top + rest;
    rest -= juce::jmin(rest, buttonRowGap);
    list.setBounds(ix, top, iw, rest);

    // Four buttons and three gaps; the 0 to 3 pixels that the division leaves stay free on the right.
    const int bw = (iw - 3 * buttonGap) / 4;
    const int right = ix + iw;
    int x = ix;
    int placed = 0;
    for (auto* button : buttons)
    {
        // Buttons beyond the fourth are ignored.
        if (placed == 4) break;
        // Widths and gaps are clamped to what is left up to the right edge, so no button crosses
        // it; e.g. a 464-wide row gives buttons 111 wide with 2 pixels to spare.
        const int width = juce::jmin(bw, right - x);
        button->setBounds(x, rowTop, width, bh);
        if (++placed < 4) x += width + juce::jmin(right - (x + width), buttonGap);
    }
}

void PresetBrowserWindow::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    juce::Path outline;
    // Inset by one pixel so the 1.5-pixel border stroked at the end stays inside the window.
    outline.addRoundedRectangle(1.0f, 1.0f, (float)juce::jmax(w - 2, 0), (float)juce::jmax(h - 2, 0), 18.0f);

    {
        juce::Graphics::ScopedSaveState state(g);
        // Everything painted in this block is clipped to the rounded outline, leaving the corners
        // transparent on a window added to the desktop as semi-transparent.
        g.reduceClipRegion(outline);

        g.setGradientFill(juce::ColourGradient(theme::electricBlue.darker(0.06f), 0.0f, 0.0f,
                                               theme::midnightBlue, 0.0f, (float)h, false));
        g.fillAll();

        g.setColour(theme::warmWhite.withAlpha((juce::uint8)0x0A));
        // Vertical hairlines every 14 pixels across the whole window.
        if (h > 0)
            for (int x = 0; x < w; x += hairlineSpacing)
                g.fillRect(x, 0, 1, h);

        g.setColour(theme::warmWhite);
        g.setFont(theme::uiFont(28.0f, true));
        // The title and count rectangles stop short of the right edge to leave room for the close
        // button.
        g.drawText("PRESET LIBRARY", juce::Rectangle<int>(28, 17, w - 100, 34),
                   juce::Justification::centredLeft, true);

        g.setColour(theme::warmWhite.withAlpha((juce::uint8)0xA8));
        g.setFont(theme::uiFont(11.5f, true));
        g.drawText(libraryCountsText, juce::Rectangle<int>(30, 49, w - 110, 18),
                   juce::Justification::centredLeft, true);

        // The panel rectangles come from resized; they are empty until the first layout.
        for (const auto& panel : {categoryPanelBounds, presetPanelBounds})
        {
            g.setColour(theme::midnightBlue.withAlpha((juce::uint8)0x6B));
            g.fillRoundedRectangle(panel.toFloat(), 16.0f);
            g.setColour(theme::warmWhite.withAlpha((juce::uint8)0x38));
            g.drawRoundedRectangle(panel.toFloat(), 16.0f, 1.0f);
        }
    }

    // The border is stroked after the clip is restored, so the half of the line outside the
    // outline is not cut off.
    g.setColour(theme::warmWhite.withAlpha((juce::uint8)0xEB));
    g.strokePath(outline,
                 juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void PresetBrowserWindow::flashStatus(const juce::String& text)
{
    statusLabel.setText(text, juce::dontSendNotification);
    // A new text restarts the pulse from tick zero, and the direct call applies the first tick's
    // colour at once instead of after 33 ms.
    statusPulseTicks = 0;
    startTimer(statusPulseMs);
    timerCallback();
}

void PresetBrowserWindow::timerCallback()
{
    const int t = ++statusPulseTicks;
    // The alpha swings between 0.72 and 1.0; at tick 36 the timer stops and the text settles at a
    // fixed alpha.
    const float a = 0.72f + 0.28f * (0.5f + 0.5f * std::sin(0.42f * (float)t));
    statusLabel.setColour(juce::Label::textColourId, theme::signalOrange.withAlpha(a));
    if (t >= statusPulseTickCount)
    {
        stopTimer();
        statusLabel.setColour(juce::Label::textColourId, theme::signalOrange.withAlpha((juce::uint8)0xD6));
    }
}

bool PresetBrowserWindow::keyPressed(const juce::KeyPress& key)
{
    // Keys with modifiers, and any key other than the two below, are not consumed and go on to
    // other handlers.
    if (key.getModifiers().isAnyModifierKeyDown()) return false;
    // Return loads the selection as the LOAD button does; Escape hides the window as the close
    // button does.
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        loadSelectedPreset();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        setVisible(false);
        return true;
    }
    return false;
}

void PresetBrowserWindow::mouseDown(const juce::MouseEvent& event)
{
    // Converted to the window's coordinates so the strip test is measured from the window's top.
    const auto e = event.getEventRelativeTo(this);
    if (e.y < dragStripHeight) windowDragger.startDraggingComponent(this, e);
}

void PresetBrowserWindow::mouseDrag(const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo(this);
    // Tests where the press began, not where the mouse is now: a drag started in the strip keeps
    // moving the window wherever the mouse goes, and one started below never moves it. With no
    // constrainer the window may go anywhere on screen.
    if (e.getMouseDownY() <= dragStripHeight - 1) windowDragger.dragComponent(this, e, nullptr);
}

// The editor's side of the preset browser: a click on the preset selector creates the window once,
// rescans the library, places the window over the plug-in and shows it with the scan's outcome.
#include "PresetBrowserWindow.h"
#include "WindowPlacement.h"

#include <PluginEditor.h>

void SablecrestAudioProcessorEditor::showPresetBrowser()
{
    if (presetBrowser == nullptr)
        presetBrowser = std::make_unique<PresetBrowserWindow>(
            editorLookAndFeel, [this](int index) { loadFactoryPreset(index); },
            [this] { return getCurrentValues(); },
            [this](const juce::String& name, const PresetValues& values) { loadUserPreset(name, values); },
            [this] { onCurrentUserPresetDeleted(); });
    auto& browser = *presetBrowser;

    browser.reloadUserLibrary({}, {});

    // A window of its own, not a child of the host's: no title bar or system buttons, a shadow,
    // and transparent outside the rounded outline it paints.
    if (!browser.isOnDesktop())
        browser.addToDesktop(juce::ComponentPeer::windowIsTemporary |
                             juce::ComponentPeer::windowHasDropShadow |
                             juce::ComponentPeer::windowIsSemiTransparent);

    const auto anchor = presetSelector.getTopLevelComponent()->getScreenBounds();
    browser.setBounds(PresetBrowserWindow::openingBounds(anchor, kestralune::displayUserAreaFor(anchor)));

    // While the editor still names a user preset, the browser keeps marking that preset's file: the
    // factory index is -1 then, and handing it over would forget which user preset is loaded.
    if (currentUserPresetName.isEmpty()) browser.setCurrentPreset(currentFactoryPreset);

    const auto& categories = browser.getCategories();
    if (!juce::isPositiveAndBelow(browser.getSelectedCategory(), categories.size()) && !categories.empty())
        browser.selectCategory(0, -1, {});

    browser.setVisible(true);
    browser.toFront(true);
    browser.grabKeyboardFocus();

    const int ignored = browser.getIgnoredFileCount();
    browser.flashStatus(ignored > 0 ? "IGNORED  /  " + juce::String(ignored) + " INVALID USER PRESET FILES"
                                    : juce::String("READY  /  SELECT A CATEGORY OR PRESET"));
}

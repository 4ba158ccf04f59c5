#include "PresetDialogWindow.h"

#include <Theme.h>

#include <algorithm>

using namespace kestralune::theme;

namespace
{
constexpr int dialogWidth = 440;
constexpr int confirmHeight = 218;
constexpr int promptHeight = 258;
constexpr int workAreaMargin = 14;
const juce::Rectangle<int> noDisplayWorkArea{0, 0, 900, 700};

juce::Colour withAlpha(juce::Colour c, int alpha)
{
    return c.withAlpha((juce::uint8)alpha);
}

// The start of a span of `size` pushed inside [edge, edge + areaSize): never before the edge, and
// no further than where it ends at the far side (the edge itself when it does not fit).
int limitToArea(int value, int edge, int areaSize, int size)
{
    if (value < edge) return edge;
    return std::min(value, edge + std::max(0, areaSize - size));
}

bool withoutModifiers(const juce::KeyPress& key)
{
    return !key.getModifiers().isAnyModifierKeyDown();
}
} // namespace

PresetDialogWindow::PresetDialogWindow(SableLookAndFeel& lookAndFeel, juce::String title,
                                       juce::String message, bool needsNameField, juce::String initialText,
                                       juce::String confirmLabel,
                                       std::function<void(bool, const juce::String&)> callback)
    : lookAndFeelRef(lookAndFeel), titleText(std::move(title)), messageText(std::move(message)),
      needsName(needsNameField), resultCallback(std::move(callback))
{
    setName("Kestralune Preset Dialog");
    setOpaque(false);
    setAlwaysOnTop(true);
    setWantsKeyboardFocus(true);
    setLookAndFeel(&lookAndFeelRef);

    if (needsName)
    {
        nameEditor.setText(initialText, false);
        nameEditor.setSelectAllWhenFocused(true);
        addAndMakeVisible(nameEditor);
    }

    confirmButton.setButtonText(confirmLabel);
    confirmButton.setTooltip(confirmLabel);
    confirmButton.setComponentID("browser_primary");
    confirmButton.onClick = [this] { finish(true); };
    addAndMakeVisible(confirmButton);

    cancelButton.setButtonText("CANCEL");
    cancelButton.setTooltip("CANCEL");
    cancelButton.setComponentID("browser_secondary");
    cancelButton.onClick = [this] { finish(false); };
    addAndMakeVisible(cancelButton);
}

PresetDialogWindow::~PresetDialogWindow()
{
    setLookAndFeel(nullptr);
}

juce::Rectangle<int> PresetDialogWindow::boundsOver(juce::Rectangle<int> owner,
                                                    std::optional<juce::Rectangle<int>> userArea,
                                                    bool needsName)
{
    auto area = noDisplayWorkArea;
    if (userArea)
        area = {userArea->getX() + workAreaMargin, userArea->getY() + workAreaMargin,
                std::max(0, userArea->getWidth() - 2 * workAreaMargin),
                std::max(0, userArea->getHeight() - 2 * workAreaMargin)};

    const int w = std::min(dialogWidth, area.getWidth());
    const int h = std::min(needsName ? promptHeight : confirmHeight, area.getHeight());
    const int x = owner.getX() + owner.getWidth() / 2 - w / 2;
    const int y = owner.getY() + owner.getHeight() / 2 - h / 2;
    return {limitToArea(x, area.getX(), area.getWidth(), w), limitToArea(y, area.getY(), area.getHeight(), h),
            w, h};
}

void PresetDialogWindow::showFor(juce::Component& owner)
{
    if (!isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow |
                         juce::ComponentPeer::windowIsSemiTransparent,
                     nullptr);

    const auto anchor = owner.getTopLevelComponent()->getScreenBounds();
    std::optional<juce::Rectangle<int>> userArea;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(anchor))
        userArea = display->userArea;

    setBounds(boundsOver(anchor, userArea, needsName));
    setVisible(true);
    toFront(true);
    enterModalState(true, nullptr, true);

    if (needsName)
        nameEditor.grabKeyboardFocus();
    else
        confirmButton.grabKeyboardFocus();
}

void PresetDialogWindow::resized()
{
    const int width = getWidth();
    if (needsName) nameEditor.setBounds(34, 132, width - 68, 44);

    const int top = needsName ? 196 : 153;
    const int left = (width - 248) / 2;
    confirmButton.setBounds(left, top, 118, 38);
    cancelButton.setBounds(left + 130, top, 118, 38);
}

void PresetDialogWindow::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    juce::Path outline;
    outline.addRoundedRectangle(1.0f, 1.0f, (float)std::max(0, w - 2), (float)std::max(0, h - 2), 18.0f);

    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(outline);
        g.setGradientFill(
            juce::ColourGradient(electricBlue.darker(0.1f), 0.0f, 0.0f, midnightBlue, 0.0f, (float)h, false));
        g.fillAll();
        if (h >= 1)
        {
            g.setColour(withAlpha(warmWhite, 0x0A));
            for (int x = 0; x < w; x += 14)
                g.fillRect(x, 0, 1, h);
        }
    }

    g.setColour(withAlpha(warmWhite, 0xF0));
    g.strokePath(outline,
                 juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour(signalOrange);
    g.fillRoundedRectangle(34.0f, 25.0f, 52.0f, 3.0f, 1.5f);

    g.setColour(warmWhite);
    g.setFont(uiFont(22.0f, true));
    g.drawFittedText(titleText, {34, 36, w - 68, 30}, juce::Justification::centredLeft, 1, 0.92f);

    g.setColour(withAlpha(warmWhite, 0xC2));
    g.setFont(uiFont(14.0f, false));
    g.drawFittedText(messageText, {34, 72, w - 68, needsName ? 32 : 44}, juce::Justification::centredLeft, 2,
                     0.9f);

    if (needsName)
    {
        g.setColour(withAlpha(warmWhite, 0xAD));
        g.setFont(uiFont(11.5f, true));
        g.drawText("NAME", juce::Rectangle<int>(36, 111, w - 72, 18), juce::Justification::centredLeft, true);

        g.setColour(withAlpha(midnightBlue, 0x94));
        g.fillRoundedRectangle(nameEditor.getBounds().toFloat(), 10.0f);
    }
}

bool PresetDialogWindow::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey && withoutModifiers(key))
    {
        finish(true);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey && withoutModifiers(key))
    {
        finish(false);
        return true;
    }
    return false;
}

void PresetDialogWindow::finish(bool ok)
{
    if (finished) return;
    finished = true;

    const auto text = nameEditor.getText().trim();
    auto callback = std::move(resultCallback);
    resultCallback = nullptr;

    setVisible(false);
    exitModalState(ok ? 1 : 0);
    // The modal-component manager deletes the dialog later, from the message loop.
    if (callback) callback(ok, text);
}

PresetDialogTracker::~PresetDialogTracker()
{
    closeAll();
}

void PresetDialogTracker::add(PresetDialogWindow& dialog)
{
    dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(), [](const auto& d) { return d == nullptr; }),
                  dialogs.end());
    dialogs.emplace_back(&dialog);
}

void PresetDialogTracker::closeAll()
{
    // Deleting a dialog that is still modal ends its modal state; the manager then no longer
    // deletes it itself.
    auto open = std::move(dialogs);
    dialogs.clear();
    for (auto& dialog : open)
        delete dialog.getComponent();
}

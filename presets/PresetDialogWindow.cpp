/*
 * A modal preset dialog and a tracker of open dialogs. The constructor builds the optional name
 * field and two buttons; showFor puts the window on the desktop at the size boundsOver gives,
 * makes it modal with deletion on dismissal, and passes keyboard focus to focusTarget. The buttons
 * and the Return and Escape keys all end in finish, which runs once: it hides the window, leaves
 * the modal state and hands the trimmed field text to the callback. The tracker keeps SafePointers
 * to the dialogs, so closeAll deletes only those still alive.
 */
#include "PresetDialogWindow.h"

#include "WindowPlacement.h"

#include <Theme.h>

#include <algorithm>

using namespace kestralune::theme;

namespace
{
constexpr int dialogWidth = 440;
// The prompt is 40 px taller than the confirmation to make room for the NAME label and the field.
constexpr int confirmHeight = 218;
constexpr int promptHeight = 258;

// Expects an alpha from 0 to 255; the cast to uint8 wraps anything larger.
juce::Colour withAlpha(juce::Colour c, int alpha)
{
    return c.withAlpha((juce::uint8)alpha);
}

// Only a bare Return or Escape ends the dialog; a key with any modifier is passed on.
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
    // Reset to nullptr in the destructor, so no pointer to the look-and-feel outlives the dialog.
    setLookAndFeel(&lookAndFeelRef);

    if (needsName)
    {
        // The false means no change notification is sent for the initial text.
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
    // A prompt gets 440 by 258, a confirmation 440 by 218.
    return kestralune::placeOverWindow(owner, userArea, dialogWidth,
                                       needsName ? promptHeight : confirmHeight);
}

void PresetDialogWindow::showFor(juce::Component& owner)
{
    // Skipped on a second showFor, so the window never gets a second peer.
    if (!isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow |
                         juce::ComponentPeer::windowIsSemiTransparent,
                     nullptr);

    const auto anchor = owner.getTopLevelComponent()->getScreenBounds();
    setBounds(boundsOver(anchor, kestralune::displayUserAreaFor(anchor), needsName));
    setVisible(true);
    toFront(true);
    // Takes focus, has no callback, and lets the modal manager delete the dialog once it is
    // dismissed.
    enterModalState(true, nullptr, true);
    // Taken at once where the window system allows it; otherwise through focusGained, as soon as
    // the window is focused.
    focusTarget().grabKeyboardFocus();
}

juce::Component& PresetDialogWindow::focusTarget()
{
    if (needsName) return nameEditor;
    return confirmButton;
}

void PresetDialogWindow::focusGained(FocusChangeType)
{
    focusTarget().grabKeyboardFocus();
}

void PresetDialogWindow::resized()
{
    const int width = getWidth();
    // Inset 34 px on each side: at width 440 the field is 372 wide and spans y 132 to 176.
    if (needsName) nameEditor.setBounds(34, 132, width - 68, 44);

    const int top = needsName ? 196 : 153;
    // Two 118 px buttons with a 12 px gap span 248 px; at width 440, confirm starts at x 96 and
    // cancel at 226.
    const int left = (width - 248) / 2;
    confirmButton.setBounds(left, top, 118, 38);
    cancelButton.setBounds(left + 130, top, 118, 38);
}

void PresetDialogWindow::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    juce::Path outline;
    // Inset by 1 px so the 1.5 px stroke stays inside the window; the max keeps a tiny window from
    // giving negative sizes.
    outline.addRoundedRectangle(1.0f, 1.0f, (float)std::max(0, w - 2), (float)std::max(0, h - 2), 18.0f);

    {
        juce::Graphics::ScopedSaveState state(g);
        // Gradient and stripes are clipped to the rounded outline, so the corners of the
        // non-opaque window stay clear.
        g.reduceClipRegion(outline);
        g.setGradientFill(
            juce::ColourGradient(electricBlue.darker(0.1f), 0.0f, 0.0f, midnightBlue, 0.0f, (float)h, false));
        g.fillAll();
        if (h >= 1)
        {
            g.setColour(withAlpha(warmWhite, 0x0A));
            // Faint 1 px vertical lines every 14 px.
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
    // A 32 px message box leaves room for the NAME label at y 111; a confirmation gets 44 px.
    g.drawFittedText(messageText, {34, 72, w - 68, needsName ? 32 : 44}, juce::Justification::centredLeft, 2,
                     0.9f);

    if (needsName)
    {
        g.setColour(withAlpha(warmWhite, 0xAD));
        g.setFont(uiFont(11.5f, true));
        g.drawText("NAME", juce::Rectangle<int>(36, 111, w - 72, 18), juce::Justification::centredLeft, true);

        g.setColour(withAlpha(midnightBlue, 0x94));
        // The name field's own background is transparent, so its rounded fill is painted here,
        // behind it.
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
    // A click and a key press, or any repeated call, still lead to a single callback.
    if (finished) return;
    finished = true;

    // A confirmation never fills the field, so its callback gets an empty string.
    const auto text = nameEditor.getText().trim();
    // The member is cleared explicitly because a moved-from std::function is left in an
    // unspecified state.
    auto callback = std::move(resultCallback);
    resultCallback = nullptr;

    setVisible(false);
    // Exit code 1 for confirm, 0 for cancel.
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
    // Drops pointers to dialogs already deleted, so the list does not grow with every dialog
    // opened.
    dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(), [](const auto& d) { return d == nullptr; }),
                  dialogs.end());
    dialogs.emplace_back(&dialog);
}

void PresetDialogTracker::closeAll()
{
    // Deleting a dialog that is still modal ends its modal state; the manager then no longer
    // deletes it itself.
    auto open = std::move(dialogs);
    // A moved-from vector is in an unspecified state; clearing it leaves the tracker empty.
    dialogs.clear();
    // A dialog that is already gone yields a null pointer, and deleting that does nothing.
    for (auto& dialog : open)
        delete dialog.getComponent();
}

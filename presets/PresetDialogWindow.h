#pragma once

#include "BrowserActionButton.h"
#include "PresetNameEditor.h"

#include <SableLookAndFeel.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

// The preset library's one question: a small borderless modal window over the browser with a title,
// a message of up to two lines, optionally a name field, and a confirm and a CANCEL button. It owns
// itself: the modal-component manager deletes it once it is dismissed. Its result callback is told
// exactly once how it ended, with the field's text trimmed.
class PresetDialogWindow : public juce::Component
{
  public:
    PresetDialogWindow(SableLookAndFeel& lookAndFeel, juce::String title, juce::String message,
                       bool needsName, juce::String initialText, juce::String confirmLabel,
                       std::function<void(bool, const juce::String&)> callback);
    ~PresetDialogWindow() override;

    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    // The window system focuses a new window only once it shows it, and JUCE then gives the keyboard
    // focus to the window itself: passed on to the name field (or the confirm button).
    void focusGained(FocusChangeType cause) override;

    // Puts the dialog on the desktop over the owner's top-level window, inside the work area of the
    // display that holds most of it, and makes it modal with the keyboard focus.
    void showFor(juce::Component& owner);
    // Ends the dialog (hidden, out of the modal state) and tells the callback; later calls do nothing.
    void finish(bool ok);

    // Where a dialog goes over an owner window with these screen bounds, on a display with this user
    // area (none when the system reports no display).
    static juce::Rectangle<int> boundsOver(juce::Rectangle<int> owner,
                                           std::optional<juce::Rectangle<int>> userArea, bool needsName);

  private:
    // The name field of a prompt, the confirm button of a confirmation.
    juce::Component& focusTarget();

    SableLookAndFeel& lookAndFeelRef;
    juce::String titleText;
    juce::String messageText;
    bool needsName;
    std::function<void(bool, const juce::String&)> resultCallback;
    PresetNameEditor nameEditor;
    BrowserActionButton confirmButton;
    BrowserActionButton cancelButton;
    bool finished = false;

    friend struct PresetDialogTestAccess;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetDialogWindow)
};

// The dialogs one window has opened. Destroying it deletes those still open: a dialog draws with the
// look-and-feel of the editor that owns its opener, and its code lives in the plug-in, so none may
// outlive the window that opened it (the editor destroys the browser before its look-and-feel, and
// a host may unload the plug-in once the editor is gone).
class PresetDialogTracker
{
  public:
    PresetDialogTracker() = default;
    ~PresetDialogTracker();

    void add(PresetDialogWindow& dialog);
    // Deletes every dialog still open, without telling their callbacks.
    void closeAll();

  private:
    std::vector<juce::Component::SafePointer<PresetDialogWindow>> dialogs;

    JUCE_DECLARE_NON_COPYABLE(PresetDialogTracker)
};

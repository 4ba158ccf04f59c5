/*
 * Opens the browser's two dialogs, a confirmation and a name prompt, each a heap-allocated
 * PresetDialogWindow whose callback gets whether the user accepted and the entered text. Each
 * registers its dialog in openDialogs before showing it over this window, and wraps the caller's
 * action so that it runs only on acceptance.
 */
#include "PresetBrowserWindow.h"

// Both dialogs own themselves and may outlive this call by any time; their actions therefore hold
// the window only weakly and do nothing once it is gone.

void PresetBrowserWindow::confirm(const juce::String& title, const juce::String& message,
                                  std::function<void()> action)
{
    juce::Component::SafePointer<PresetBrowserWindow> window(this);
    auto* dialog = new PresetDialogWindow(lookAndFeelRef, title, message, false, {}, "CONFIRM",
                                          [window, action = std::move(action)](bool ok, const juce::String&)
                                          {
                                              // A cancelled dialog, a destroyed window or an empty
                                              // action all skip the call; the text argument is
                                              // unused here.
                                              if (ok && window != nullptr && action) action();
                                          });
    openDialogs.add(*dialog);
    dialog->showFor(*this);
}

void PresetBrowserWindow::showNamePrompt(const juce::String& title, const juce::String& message,
                                         const juce::String& initialText,
                                         std::function<void(const juce::String&)> action)
{
    juce::Component::SafePointer<PresetBrowserWindow> window(this);
    auto* dialog =
        new PresetDialogWindow(lookAndFeelRef, title, message, true, initialText, "SAVE",
                               [window, action = std::move(action)](bool ok, const juce::String& name)
                               {
                                   // The action gets the dialog's text as given and must check the
                                   // name itself, as the library operations do.
                                   if (ok && window != nullptr && action) action(name);
                               });
    openDialogs.add(*dialog);
    dialog->showFor(*this);
}

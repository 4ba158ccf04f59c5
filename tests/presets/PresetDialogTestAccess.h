// A view into a preset dialog's private parts for the tests.
#pragma once

#include <PresetDialogWindow.h>

// Static accessors that hand tests the dialog's private name editor, confirm and cancel buttons,
// title and message text and name flag, by reference, so a test can click, type into and check
// them directly.
struct PresetDialogTestAccess
{
    static PresetNameEditor& nameEditor(PresetDialogWindow& d) { return d.nameEditor; }
    static BrowserActionButton& confirmButton(PresetDialogWindow& d) { return d.confirmButton; }
    static BrowserActionButton& cancelButton(PresetDialogWindow& d) { return d.cancelButton; }
    static const juce::String& title(const PresetDialogWindow& d) { return d.titleText; }
    static const juce::String& message(const PresetDialogWindow& d) { return d.messageText; }
    static bool needsName(const PresetDialogWindow& d) { return d.needsName; }
};

#include "BrowserActionButton.h"

#include <SableLookAndFeel.h>

namespace
{
constexpr int flashTickMs = 16;
constexpr float flashDecay = 0.82f;
constexpr float flashOffBelow = 0.02f;
} // namespace

void BrowserActionButton::mouseUp(const juce::MouseEvent& e)
{
    // The click may run an operation that deletes this button (a dialog's buttons end their dialog).
    juce::Component::SafePointer<BrowserActionButton> self(this);
    juce::TextButton::mouseUp(e);
    if (self == nullptr || !isEnabled()) return;

    // Flashes on every release, also one outside the button that fires no click.
    flashLevel = 1.0f;
    getProperties().set(SableLookAndFeel::browserFlashProperty, (double)flashLevel);
    startTimer(flashTickMs);
    repaint();
}

void BrowserActionButton::timerCallback()
{
    flashLevel *= flashDecay;
    if (flashLevel < flashOffBelow)
    {
        flashLevel = 0.0f;
        stopTimer();
    }
    getProperties().set(SableLookAndFeel::browserFlashProperty, (double)flashLevel);
    repaint();
}

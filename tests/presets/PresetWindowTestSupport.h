// Helpers for the tests of the preset browser's windows: the message loop and synthetic input.
#pragma once

#include <MessageLoop.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
inline juce::MouseEvent mouseEventAt(juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, {},
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p,
                            now, 1, false);
}

// A press and release in the middle of a component: a click for a button.
inline void click(juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown(mouseEventAt(c, centre));
    c.mouseUp(mouseEventAt(c, centre));
}

// A key press delivered as the window system delivers it: to the focused component, then up
// through its parents until one uses it.
inline bool pressKey(juce::Component& window, const juce::KeyPress& key)
{
    auto* peer = window.getPeer();
    return peer != nullptr && peer->handleKeyPress(key);
}

// Text typed into the focused component, one key at a time.
inline void type(juce::Component& window, const juce::String& text)
{
    for (auto c : text)
        pressKey(window, juce::KeyPress((int)c, {}, c));
}
} // namespace testsupport

// Helpers for the tests of the preset browser's windows: running the message loop (the plug-in is
// built without modal loops, so JUCE's runDispatchLoopUntil is not there) and synthetic input.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// JUCE's own step of its message loop on Linux (what runDispatchLoopUntil calls).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace testsupport
{
// Dispatches messages until `done` holds or `limitMs` has passed; returns whether it holds.
template <typename Predicate> bool runMessagesUntil(Predicate done, int limitMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)limitMs;
    while (!done() && juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true)) juce::Thread::sleep(1);
    return done();
}

// Dispatches every message that is already waiting (and what they post at once).
inline void runPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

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

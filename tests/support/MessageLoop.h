// Stepping JUCE's message loop from a test. The plug-in is built without modal loops, so
// runDispatchLoopUntil is not there in every program; JUCE's own step of the loop on Linux is.
#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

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

// Dispatches messages until none is waiting; false when they keep coming for `limitMs`, as a chain
// of messages that each post the next would. (One that never returns hangs the caller: the test's
// own time limit is what fails it then.)
inline bool runMessagesUntilIdle(int limitMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)limitMs;
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true)) return true;
    return false;
}

// Dispatches every message that is already waiting (and what they post at once).
inline void runPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// Runs every message posted so far, and whatever the window system sends meanwhile.
inline void runPostedMessages()
{
    std::atomic<bool> reached{false};
    juce::MessageManager::callAsync([&reached] { reached = true; });
    while (!reached)
        if (!juce::dispatchNextMessageOnSystemQueue(true)) juce::Thread::sleep(1);
}
} // namespace testsupport

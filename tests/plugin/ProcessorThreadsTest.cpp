// The processor made, used and destroyed on a thread other than the message thread while that
// thread runs, as LV2 hosts do: JUCE's own LV2 host builds a new instance, restores its state
// and destroys the old one on the thread that calls prepareToPlay.
#include "PluginTestSupport.h"

#include <MessageLoop.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
// Makes the parameter tree's next copy of the parameters into its state tree (done by a timer on
// the message thread) take a while, and tells when it starts and ends.
struct SlowFlush : juce::ValueTree::Listener
{
    std::atomic<int> stage{0}; // 1: a copy is running, 2: it has ended
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override
    {
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread() || stage.load() != 0) return;
        stage = 1;
        juce::Thread::sleep(300);
        stage = 2;
    }
};
} // namespace

TEST(ProcessorThreads, DestroyedOffTheMessageThreadOnlyOnceItsTreeTimerIsOutOfTheWay)
{
    // The tree's timer callback walks the tree's parameters; a destruction that does not wait for
    // it leaves it walking freed memory (and re-arms a timer that no longer exists).
    SlowFlush slow;
    std::atomic<bool> listening{false}, done{false}, destroyedDuringTheCopy{false};
    std::thread host(
        [&]
        {
            auto processor = std::make_unique<SablecrestAudioProcessor>();
            juce::MessageManager::callAsync(
                [&]
                {
                    processor->apvts.state.addListener(&slow);
                    listening = true;
                });
            while (!listening)
                juce::Thread::sleep(1);
            processor->apvts.getParameter("distance")->setValueNotifyingHost(0.7f);
            while (slow.stage.load() == 0)
                juce::Thread::sleep(1);
            processor.reset();
            destroyedDuringTheCopy = slow.stage.load() == 1;
            done = true;
        });
    EXPECT_TRUE(testsupport::runMessagesUntil([&] { return done.load(); }, 10000));
    host.join();
    EXPECT_FALSE(destroyedDuringTheCopy);
    // Whatever the timer does next happens on a live object or not at all.
    testsupport::runMessagesUntil([] { return false; }, 300);
}

// The built VST3 and LV2 bundles under the load of a busy host: instances playing on audio threads
// of their own (with hostile samples among the audio) while the message thread opens and closes
// their editors and, for the LV2, prepares them again (which re-creates an LV2 plug-in), a second
// thread automates every parameter (now and then with a value that is not finite) and a third
// saves and restores their state. Nothing may crash, hang or leave the output non-finite.
// KESTRALUNE_STRESS_SECONDS sets the length (default 6 s per format); the sanitizer run of
// scripts/test.sh runs it too.
#include "EmbeddedEditorRelease.h"
#include "HostTestSupport.h"

#include <PluginHost.h>

#include <JuceTestSupport.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
juce::File temporaryHome;

struct Format
{
    const char* name;
    const char* bundle;
};

double stressSeconds()
{
    const auto text = juce::SystemStats::getEnvironmentVariable("KESTRALUNE_STRESS_SECONDS", "6");
    return juce::jlimit(0.5, 600.0, text.getDoubleValue());
}

constexpr double rate = 48000;
constexpr int blockSize = 256;

// One plug-in instance and what the threads share about it.
struct Instance
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::vector<juce::AudioProcessorParameter*> parameters; // its own sixteen and the host's
    std::mutex stateLock; // a host never prepares and restores one instance at the same time
    std::atomic<long> blocks{0}, nonFinite{0}, states{0};
};

// Noise with, every 50th block, a finite sample near the float limit in each channel.
void fill(juce::AudioBuffer<float>& buffer, std::minstd_rand& random, long block)
{
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, noise(random));
    if (block % 50 == 7)
    {
        buffer.setSample(0, 11, 3e38f);
        buffer.setSample(1, 12, -std::numeric_limits<float>::max());
    }
}

class HostUnderStress : public ::testing::TestWithParam<Format>
{
};
} // namespace

TEST_P(HostUnderStress, AudioEditorAutomationAndStateOnSeparateThreads)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (scripts/host-tests.sh starts one)";
    hosttest::installUserData(temporaryHome);
    const bool isLv2 = std::strcmp(GetParam().name, "LV2") == 0;
    juce::AudioPluginFormatManager formats;
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < 2; ++i)
    {
        auto instance = std::make_unique<Instance>();
        juce::String error;
        instance->plugin =
            kestralune::host::loadPlugin(formats, juce::File(GetParam().bundle), rate, blockSize, error);
        ASSERT_NE(instance->plugin, nullptr) << error;
        instance->plugin->prepareToPlay(rate, blockSize);
        for (auto* p : instance->plugin->getParameters())
            instance->parameters.push_back(p);
        ASSERT_GE(instance->parameters.size(), 16u);
        instances.push_back(std::move(instance));
    }

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    // Audio: each instance on a thread of its own, inside the processor's callback lock as a
    // host's audio callback is.
    for (auto& instance : instances)
        threads.emplace_back(
            [&stop, &instance = *instance, seed = threads.size()]
            {
                std::minstd_rand random((unsigned)seed + 1);
                juce::AudioBuffer<float> buffer(2, blockSize);
                juce::MidiBuffer midi;
                while (!stop)
                {
                    const long block = instance.blocks.load();
                    fill(buffer, random, block);
                    {
                        const juce::ScopedLock audio(instance.plugin->getCallbackLock());
                        instance.plugin->processBlock(buffer, midi);
                    }
                    if (!testsupport::allFinite(buffer)) ++instance.nonFinite;
                    ++instance.blocks;
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
            });
    // Automation: any parameter of any instance to any value, the host's bypass included, and one
    // write in fifty NaN or infinite.
    threads.emplace_back(
        [&]
        {
            std::minstd_rand random(99);
            std::uniform_real_distribution<float> value(0.0f, 1.0f);
            const float notFinite[] = {std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
            while (!stop)
            {
                auto& instance = *instances[random() % instances.size()];
                const float v = random() % 50 == 0 ? notFinite[random() % 3] : value(random);
                instance.parameters[random() % instance.parameters.size()]->setValueNotifyingHost(v);
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    // State: saved and restored, from one instance into itself and into the other.
    threads.emplace_back(
        [&]
        {
            std::minstd_rand random(7);
            while (!stop)
            {
                auto& from = *instances[random() % instances.size()];
                auto& to = *instances[random() % instances.size()];
                juce::MemoryBlock state;
                {
                    const std::lock_guard<std::mutex> lock(from.stateLock);
                    from.plugin->getStateInformation(state);
                }
                {
                    const std::lock_guard<std::mutex> lock(to.stateLock);
                    to.plugin->setStateInformation(state.getData(), (int)state.getSize());
                }
                ++to.states;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });

    // The message thread: editors open and close; an LV2 instance is prepared again now and then
    // (which re-creates the plug-in on this thread, not the plug-in's own message thread).
    // At least a few rounds whatever the time: a loaded machine (or a sanitizer) can take seconds
    // to open one editor, and the checks below need more than one.
    const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * stressSeconds();
    constexpr int minimumRounds = 6;
    int editorsOpened = 0, prepared = 0;
    for (int round = 0; round < minimumRounds || juce::Time::getMillisecondCounterHiRes() < end; ++round)
    {
        auto& instance = *instances[(size_t)round % instances.size()];
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor(instance.plugin->createEditorIfNeeded());
            ASSERT_NE(editor, nullptr);
            juce::DocumentWindow window("Kestralune", juce::Colours::black, 0);
            window.setContentNonOwned(editor.get(), true);
            window.setVisible(true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(250 + (round % 5) * 20);
            hosttest::releaseEmbeddedWindows(*editor);
            window.clearContentComponent();
            editor.reset();
            ++editorsOpened;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        if (isLv2 && round % 3 == 2)
        {
            // Never block on the state thread here: its VST3 calls wait for this thread's loop.
            std::unique_lock<std::mutex> state(instance.stateLock, std::defer_lock);
            for (int attempt = 0; attempt < 100 && !state.try_lock(); ++attempt)
                juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
            if (state.owns_lock())
            {
                const juce::ScopedLock audio(instance.plugin->getCallbackLock());
                instance.plugin->prepareToPlay(rate, blockSize);
                ++prepared;
            }
        }
    }
    stop = true;
    // The state thread's VST3 calls need this thread's message loop until they are done.
    std::atomic<bool> joined{false};
    std::thread joiner(
        [&]
        {
            for (auto& t : threads)
                t.join();
            joined = true;
        });
    while (!joined)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    joiner.join();

    std::printf("%s: %ld and %ld blocks, %ld state restores, %d editors, %d re-preparations\n",
                GetParam().name, instances[0]->blocks.load(), instances[1]->blocks.load(),
                instances[0]->states.load() + instances[1]->states.load(), editorsOpened, prepared);
    for (auto& instance : instances)
    {
        EXPECT_GT(instance->blocks.load(), 20); // far more without a sanitizer
        EXPECT_EQ(instance->nonFinite.load(), 0);
        instance->plugin->releaseResources();
    }
    EXPECT_GT(editorsOpened, 2);
    EXPECT_GT(instances[0]->states.load() + instances[1]->states.load(), 10);
    if (isLv2)
    {
        EXPECT_GT(prepared, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, HostUnderStress,
                         ::testing::Values(Format{"VST3", KESTRALUNE_VST3_BUNDLE},
                                           Format{"LV2", KESTRALUNE_LV2_BUNDLE}),
                         [](const auto& info) { return std::string(info.param.name); });

int main(int argc, char** argv)
{
    return testsupport::runTestsInTemporaryHome(argc, argv, "kestralune-stress-home", temporaryHome);
}

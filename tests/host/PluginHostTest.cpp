// The built VST3 and LV2 bundles, loaded through JUCE's own plug-in hosting, in a temporary home.
#include "DesktopInput.h"
#include "EmbeddedEditorRelease.h"
#include "HostTestSupport.h"

#include <FactoryPresets.h>
#include <PluginHost.h>

#include <JuceTestSupport.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
using testsupport::allFinite;
using testsupport::identical;

juce::File temporaryHome;

// The bundle paths come from compile definitions. These objects live at namespace scope because
// Format stores pointers to them, both in the suite instantiation and in the HostedFormats loop.
const juce::File vst3Bundle(KESTRALUNE_VST3_BUNDLE);
const juce::File lv2Bundle = juce::File(KESTRALUNE_LV2_BUNDLE);

// Tests that need the plug-in's data installed call this first. HostedPlugin's TearDown, and the
// ends of the non-fixture tests, call removeUserData so the data never carries over into a later
// test.
void installUserData()
{
    hosttest::installUserData(temporaryHome);
}

void removeUserData()
{
    hosttest::userDataFolder(temporaryHome).deleteRecursively();
}

// Display names of the sixteen parameters in creation order. Index i matches defaults[i] and
// ownParameters()[i]. findParameter is used with these names and also with camel-case IDs such as
// "distance".
const char* const names[] = {"Horizontal",  "Vertical",    "Pan Bypass",     "Zone",
                             "Zone Bypass", "Distance",    "Attenuation",    "Proximity",
                             "Width Loss",  "Diffusion",   "Big Event",      "Distance Bypass",
                             "Input Gain",  "Output Gain", "Safety Limiter", "Plugin Bypass"};
// Normalised defaults in the same order. For example, Distance's 0.1001 shows as "10.0 %" in the
// VST3 and as the plain number "10.01" in the LV2.
const float defaults[] = {0.5f, 0.575f, 0.0f, 0.6f, 0.0f, 0.1001f, 1.0f, 0.25f,
                          0.5f, 0.35f,  0.2f, 0.0f, 0.5f, 0.5f,    1.0f, 0.0f};

// A decaying sine burst that restarts every 4800 samples (0.1 s at 48 kHz). Channel ch advances
// 0.02·(ch+1) rad per sample, so the channels differ. The envelope exp(-(i mod 4800)/900) falls to
// about e^-5.33 ≈ 0.5 % before each restart, from a peak of 0.3.
juce::AudioBuffer<float> testSignal(int channels, int samples)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(ch, i,
                             0.3f * std::sin(0.02f * (float)i * (float)(ch + 1)) *
                                 std::exp(-(float)(i % 4800) / 900.0f));
    return buffer;
}

// One parameter of the HostedPlugin suite. name gives the test-name suffix and, through isVst3,
// selects the VST3-only branches.
struct Format
{
    const char* name;
    const juce::File* bundle;
};

// Fixture run once per Format. Each test loads fresh instances through the shared format manager,
// and TearDown removes any user data the test installed.
class HostedPlugin : public ::testing::TestWithParam<Format>
{
  protected:
    // Loads at the given rate with 512-sample blocks. A failure is a non-fatal expectation
    // carrying the host's error text and returns null, so callers still ASSERT_NE before using the
    // result.
    std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& bundle, double rate = 48000)
    {
        juce::String error;
        auto plugin = kestralune::host::loadPlugin(formats, bundle, rate, 512, error);
        EXPECT_NE(plugin, nullptr) << error;
        return plugin;
    }
    std::unique_ptr<juce::AudioPluginInstance> load() { return load(*GetParam().bundle); }
    bool isVst3() const { return std::strcmp(GetParam().name, "VST3") == 0; }

    // Works on a copy of the input, then prepares, processes in 512-sample blocks and releases.
    // Parameter values set on the instance carry over between calls.
    juce::AudioBuffer<float> render(juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input)
    {
        auto audio = input;
        plugin.prepareToPlay(48000, 512);
        kestralune::host::processInBlocks(plugin, audio, 512);
        plugin.releaseResources();
        return audio;
    }

    void TearDown() override { removeUserData(); }

    // Used by every load in a test. The instances it creates are locals of the test body, so they
    // are destroyed before it.
    juce::AudioPluginFormatManager formats;
};

// Our sixteen parameters in their order; the LV2 host adds its own "enabled" port in front.
std::vector<juce::AudioProcessorParameter*> ownParameters(juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* p : plugin.getParameters())
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p);
        // The filter drops parameters whose hosted ID starts with "sym:". The count check below
        // expects exactly sixteen to remain in both formats.
        if (hosted == nullptr || !hosted->getParameterID().startsWith("sym:")) result.push_back(p);
    }
    return result;
}

// Swaps the root element name of the state blob embedded in a host's state for another of the same
// length, as if the blob came from another plug-in.
juce::MemoryBlock withForeignPluginBlob(const juce::MemoryBlock& hostState)
{
    // Both root names are sixteen characters long, so the edit keeps the blob's size. An empty
    // result means no blob was found, and the caller checks for that.
    return hosttest::withEmbeddedBlobEdited(hostState, "SABLECREST_STATE", "OTHERPLUG_STATE1", 2);
}
} // namespace

TEST_P(HostedPlugin, NameLatencyAndParameters)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getName(), "Kestralune");
    EXPECT_EQ(plugin->getLatencySamples(), 0);
    EXPECT_FALSE(plugin->acceptsMidi());

    const auto params = ownParameters(*plugin);
    // The VST3 branch indexes params up to 15, so a wrong count must stop the test here.
    ASSERT_EQ(params.size(), 16u);
    if (isVst3())
    {
        EXPECT_DOUBLE_EQ(plugin->getTailLengthSeconds(), 3.1);
        // In creation order, with the plug-in's own value texts.
        const char* texts[] = {"0 %",  "+15 %", "Off",  "+20.0 %", "Off",    "10.0 %", "100 %", "25 %",
                               "50 %", "35 %",  "20 %", "Off",     "0.0 dB", "0.0 dB", "On",    "Off"};
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(params[(size_t)i]->getName(100), names[i]);
            EXPECT_NEAR(params[(size_t)i]->getValue(), defaults[i], 1e-6);
            EXPECT_EQ(params[(size_t)i]->getCurrentValueAsText(), texts[i]) << names[i];
        }
        // A text round trip on Vertical: "-2.5" is parsed to a normalised value, and printing that
        // value gives the same number with its unit.
        EXPECT_EQ(params[1]->getText(params[1]->getValueForText("-2.5"), 100), "-2.5 %");
        // The gain ends: normalised 1.0 prints +24.0 dB and 0.0 prints -24.0 dB, while the 0.5
        // default prints 0.0 dB.
        EXPECT_EQ(params[13]->getText(1.0f, 100), "+24.0 dB");
        EXPECT_EQ(params[12]->getText(0.0f, 100), "-24.0 dB");
        EXPECT_EQ(params[5]->getText(0.25f, 100), "25 %");
    }
    else
    {
        // LV2 lists parameters by URI and shows plain numbers in the parameters' units.
        for (int i = 0; i < 16; ++i)
        {
            // getDefaultValue is normalised in both formats, so the same defaults table applies
            // even though LV2 texts are plain numbers.
            auto* p = kestralune::host::findParameter(*plugin, names[i]);
            ASSERT_NE(p, nullptr) << names[i];
            EXPECT_NEAR(p->getDefaultValue(), defaults[i], 1e-6) << names[i];
        }
        // Distance's default of 0.1001 prints as the plain number 10.01 here, where the VST3
        // prints "10.0 %".
        EXPECT_EQ(kestralune::host::findParameter(*plugin, "distance")->getCurrentValueAsText(), "10.01");
        // At outputGain's top end, the LV2 text is the dB value with no unit.
        EXPECT_EQ(kestralune::host::findParameter(*plugin, "outputGain")->getText(1.0f, 8), "24");
    }
}

TEST_P(HostedPlugin, MonoAndStereoLayouts)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    using Set = juce::AudioChannelSet;
    EXPECT_EQ(plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ(plugin->getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE(plugin->checkBusesLayoutSupported({{Set::stereo()}, {Set::stereo()}}));
    // Mono in with stereo out is refused. Only this one mismatched pair is checked.
    EXPECT_FALSE(plugin->checkBusesLayoutSupported({{Set::mono()}, {Set::stereo()}}));
    if (!isVst3()) return; // an LV2 plug-in has a fixed set of ports: stereo
    // The VST3 switches to mono in and mono out, and the single output channel confirms that the
    // change took effect.
    ASSERT_TRUE(plugin->setBusesLayout({{Set::mono()}, {Set::mono()}}));
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 1);

    // No user data is installed here. The VST3 bundle's own Resources data is what makes the
    // output differ from the input.
    const auto input = testSignal(1, 4800);
    const auto output = render(*plugin, input);
    EXPECT_FALSE(identical(input, output));
    EXPECT_TRUE(allFinite(output));
}

TEST_P(HostedPlugin, RendersWithItsDataAndPassesThroughWithout)
{
    const auto input = testSignal(2, 9600);
    juce::File bundle = *GetParam().bundle;
    juce::TemporaryFile copy;
    if (isVst3())
    {
        // The bundle carries its data; a copy without its Resources folder has none.
        ASSERT_TRUE(bundle.copyDirectoryTo(copy.getFile().getChildFile("Kestralune.vst3")));
        // From here on, load(bundle) reads the stripped copy. The LV2 keeps its original bundle,
        // which without user data has no data either.
        bundle = copy.getFile().getChildFile("Kestralune.vst3");
        ASSERT_TRUE(bundle.getChildFile("Contents/Resources").deleteRecursively());
    }
    {
        auto plugin = load(bundle);
        ASSERT_NE(plugin, nullptr);
        const auto output = render(*plugin, input);
        EXPECT_TRUE(identical(input, output)) << "without data the audio passes through";
    }

    installUserData(); // found by the LV2 (and by a VST3 without data of its own)
    // load() reads the original bundle, not the stripped copy.
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    const auto output = render(*plugin, input);
    EXPECT_FALSE(identical(input, output));
    EXPECT_TRUE(allFinite(output));
    // The RMS bound rules out an output that differs from the input but is nearly silent.
    EXPECT_GT(output.getRMSLevel(0, 0, output.getNumSamples()), 1e-4f);
}

TEST_P(HostedPlugin, StateRestoresInAFreshInstanceAndAForeignBlobIsIgnored)
{
    auto source = load();
    ASSERT_NE(source, nullptr);
    // The values are in the parameters' text form. "60" for distance is checked after the restore
    // as normalised 0.6.
    const std::pair<const char*, const char*> settings[] = {{"distance", "60"},
                                                            {"horizontal", "-40"},
                                                            {"outputGain", "-6"},
                                                            {"zoneBypass", "1"},
                                                            {"bigEvent", "75"}};
    for (const auto& [key, value] : settings)
    {
        auto* p = kestralune::host::findParameter(*source, key);
        ASSERT_NE(p, nullptr) << key;
        ASSERT_TRUE(kestralune::host::setParameterFromText(*p, value)) << key;
    }
    render(*source, testSignal(2, 1024)); // hosts deliver parameter changes with audio
    juce::MemoryBlock state;
    source->getStateInformation(state);
    // An empty state would make the restore below prove nothing.
    ASSERT_GT(state.getSize(), 0u);

    auto restored = load();
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(state.getData(), (int)state.getSize());
    render(*restored, testSignal(2, 1024));
    // Restored values are compared with the source's own values rather than with the texts, so any
    // rounding in text parsing cancels out.
    for (const auto& [key, value] : settings)
        EXPECT_NEAR(kestralune::host::findParameter(*restored, key)->getValue(),
                    kestralune::host::findParameter(*source, key)->getValue(), 1e-5)
            << key;
    // One absolute check: without it, source and restored could agree only because both sat at
    // their defaults.
    EXPECT_NEAR(kestralune::host::findParameter(*restored, "distance")->getValue(), 0.6f, 1e-5);

    // A blob that names another plug-in must leave every one of the sixteen parameters at its
    // default, not only the five set above.
    const auto foreign = withForeignPluginBlob(state);
    ASSERT_GT(foreign.getSize(), 0u) << "no state blob found in the host's state";
    auto untouched = load();
    ASSERT_NE(untouched, nullptr);
    untouched->setStateInformation(foreign.getData(), (int)foreign.getSize());
    render(*untouched, testSignal(2, 1024));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(kestralune::host::findParameter(*untouched, names[i])->getValue(), defaults[i], 1e-5)
            << names[i];
}

TEST_P(HostedPlugin, PluginBypassHoldsAndTheHostSwitchFadesToDry)
{
    // The data makes the Off render below differ from the input in both formats. Without it, the
    // bit-for-bit check while bypassed would prove nothing.
    installUserData();
    const auto input = testSignal(2, 9600);
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    auto* bypass = kestralune::host::findParameter(*plugin, "pluginBypass");
    ASSERT_NE(bypass, nullptr);
    ASSERT_TRUE(kestralune::host::setParameterFromText(*bypass, "On"));
    // On from the first block: the input comes out bit for bit, and the switch stays On.
    EXPECT_TRUE(identical(input, render(*plugin, input)));
    // Read back after processing, to show that nothing switched Plugin Bypass off; 0.5 separates a
    // switch's two states.
    EXPECT_GE(bypass->getValue(), 0.5f);
    ASSERT_TRUE(kestralune::host::setParameterFromText(*bypass, "Off"));
    EXPECT_FALSE(identical(input, render(*plugin, input)));
    if (isVst3()) return; // the host's bypass is "Plugin Bypass" itself there

    // LV2: the host's switch (the "enabled" port) fades to the dry signal over 1024 samples as
    // Plugin Bypass does, and leaves Plugin Bypass alone. Set after preparing: this host re-creates
    // an LV2 plug-in in prepareToPlay and restores its ports from before the change.
    auto* hostBypass = plugin->getBypassParameter();
    ASSERT_NE(hostBypass, nullptr);
    // In the LV2 the host's switch must be a separate parameter from Plugin Bypass.
    ASSERT_NE(hostBypass, bypass);
    plugin->prepareToPlay(48000, 512);
    auto audio = input;
    juce::MidiBuffer midi;
    const int switchAt = 4096;
    // Blocks start at 0, 512, … 9216. The switch turns on from start 4096, the ninth block, and
    // the last block is 9600 - 9216 = 384 samples long.
    for (int start = 0; start < audio.getNumSamples(); start += 512)
    {
        hostBypass->setValueNotifyingHost(start >= switchAt ? 1.0f : 0.0f);
        // The block aliases audio's channel pointers from start, so processing writes straight
        // into audio.
        juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), 2, start,
                                       std::min(512, audio.getNumSamples() - start));
        plugin->processBlock(block, midi);
    }
    plugin->releaseResources();
    // The host switch left Plugin Bypass Off.
    EXPECT_LT(bypass->getValue(), 0.5f);
    int firstDry = -1;
    // Finds the first sample after the switch at which both channels equal the input exactly.
    for (int i = switchAt; i < audio.getNumSamples() && firstDry < 0; ++i)
        if (audio.getSample(0, i) == input.getSample(0, i) && audio.getSample(1, i) == input.getSample(1, i))
            firstDry = i;
    // A 1024-sample fade starting at 4096 makes 4096 + 1023 = 5119 the first fully dry sample. A
    // cut would make an earlier sample dry.
    EXPECT_EQ(firstDry, switchAt + 1023) << "a fade, not a cut";
    // Every later sample, 5119 to 9599, must stay dry on channel 0. ASSERT stops at the first
    // mismatch and reports only its index.
    for (int i = switchAt + 1023; i < audio.getNumSamples(); ++i)
        ASSERT_EQ(audio.getSample(0, i), input.getSample(0, i)) << i;
}

TEST_P(HostedPlugin, EditorOpensInAWindow)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (scripts/host-tests.sh starts one)";
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    {
        juce::DocumentWindow window("Kestralune", juce::Colours::black, 0);
        // The window does not own the editor (editor's unique_ptr deletes it), and true makes the
        // window follow the editor's size.
        window.setContentNonOwned(editor.get(), true);
        window.setVisible(true);
        // Half a second of message dispatch lets the window map and the editor lay out before its
        // size is read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(500);
        EXPECT_TRUE(window.isOnDesktop());
        EXPECT_GT(editor->getWidth(), 100);
        EXPECT_GT(editor->getHeight(), 100);
        // The editor is released and taken out of the window inside the scope, so it is detached
        // before the window is destroyed. The editor itself goes after the window.
        hosttest::releaseEmbeddedWindows(*editor);
        window.clearContentComponent();
    }
    editor.reset();
}

// The preset browser opened from the VST3's own editor and a factory preset loaded from it, all by
// clicks on the display: the browser is a window of the plug-in's, out of reach of this process's
// components.
TEST(HostedBrowser, LoadsAFactoryPresetInsideTheVst3Editor)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (scripts/host-tests.sh starts one)";
    installUserData();
    juce::AudioPluginFormatManager formats;
    juce::String error;
    // Loads the VST3 directly rather than through the fixture, since this test covers only the
    // VST3 editor.
    auto plugin = kestralune::host::loadPlugin(formats, vst3Bundle, 48000, 512, error);
    ASSERT_NE(plugin, nullptr) << error;
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    auto pump = [](int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); };
    {
        // A borderless host window at the screen's top-left holding the plug-in's editor.
        juce::Component window;
        window.addAndMakeVisible(*editor);
        window.setBounds(0, 0, editor->getWidth(), editor->getHeight());
        // Style flags 0 give a window with no title bar or border, so the editor's top-left corner
        // is the window's origin.
        window.addToDesktop(0);
        window.setVisible(true);
        pump(500);

        // The preset selector sits in the middle of the editor's header, (270, 22, 258, 46) at the
        // editor's opening size.
        ASSERT_EQ(editor->getWidth(), 684);
        const auto editorOnScreen = editor->getScreenPosition();
        // The centre of the selector's rectangle (270, 22, 258, 46): x = 270 + 258/2 = 399 and y =
        // 22 + 46/2 = 45.
        ASSERT_TRUE(testsupport::clickOnScreen(editorOnScreen.x + 399, editorOnScreen.y + 45));
        testsupport::ScreenRect browser;
        // Polls up to 100 times at 30 ms each, about 3 s in total, for a window with the browser's
        // title.
        for (int i = 0; i < 100 && !testsupport::findWindowByTitle("Kestralune Preset Library", browser); ++i)
            pump(30);
        ASSERT_GT(browser.width, 0) << "the preset browser did not open";
        EXPECT_EQ(browser.width, 860);
        EXPECT_EQ(browser.height, 620);

        // "Ambiences", the fifth category row (34 pixels each from y = 165), then LOAD: its first
        // preset, "Distant City".
        ASSERT_TRUE(testsupport::clickOnScreen(browser.x + 100, browser.y + 165 + 4 * 34 + 17));
        pump(200);
        // LOAD's centre: x = 360 + 55 = 415 in the preset panel's first button, and y = 546 + 20 =
        // 566, the middle of the button row.
        ASSERT_TRUE(testsupport::clickOnScreen(browser.x + 360 + 55, browser.y + 546 + 20));
        // The name check ties index 51 to the preset the click is expected to load.
        const auto& preset = kestralune::factory_presets::presets[51];
        ASSERT_STREQ(preset.name, "Distant City");
        const auto params = ownParameters(*plugin);
        // Compares only the first preset.values.size() parameters in ownParameters order.
        // Parameters 12 to 15 are checked separately below.
        auto loaded = [&]
        {
            for (size_t i = 0; i < preset.values.size(); ++i)
                if (std::abs(params[i]->getValue() - preset.values[i]) > 1e-6f) return false;
            return true;
        };
        // The load arrives through the plug-in's own window, so the test polls instead of checking
        // once.
        for (int i = 0; i < 100 && !loaded(); ++i)
            pump(30);
        EXPECT_TRUE(loaded());
        // The gains and switches outside a preset are untouched.
        for (size_t i = 12; i < 16; ++i)
            EXPECT_NEAR(params[i]->getValue(), defaults[i], 1e-6) << names[i];

        hosttest::releaseEmbeddedWindows(*editor);
        window.removeChildComponent(editor.get());
    }
    editor.reset();
    // Gives messages left by the editor's destruction 100 ms to run before the user data is
    // removed.
    pump(100);
    removeUserData();
}

TEST(HostedFormats, Vst3AndLv2RenderIdentically)
{
    installUserData();
    juce::AudioPluginFormatManager formats;
    const auto input = testSignal(2, 9600);
    std::vector<juce::AudioBuffer<float>> outputs;
    for (const auto* bundle : {&vst3Bundle, &lv2Bundle})
    {
        juce::String error;
        auto plugin = kestralune::host::loadPlugin(formats, *bundle, 48000, 512, error);
        ASSERT_NE(plugin, nullptr) << error;
        // The same text "60" sets Distance in both formats, whatever units each format's texts
        // use.
        ASSERT_TRUE(kestralune::host::setParameterFromText(
            *kestralune::host::findParameter(*plugin, "distance"), "60"));
        auto audio = input;
        plugin->prepareToPlay(48000, 512);
        kestralune::host::processInBlocks(*plugin, audio, 512);
        outputs.push_back(audio);
    }
    // Only the VST3 output is compared with the input. The LV2 output is then tied to it sample by
    // sample.
    EXPECT_FALSE(identical(input, outputs[0]));
    float largest = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(outputs[0].getSample(ch, i) - outputs[1].getSample(ch, i)));
    // 1e-5 allows small float differences between the two hosted wrappers but not a different
    // rendering.
    EXPECT_LT(largest, 1e-5f);
    removeUserData();
}

// Each HostedPlugin test runs twice, named with the suffix /VST3 or /LV2 from Format::name.
INSTANTIATE_TEST_SUITE_P(Bundles, HostedPlugin,
                         ::testing::Values(Format{"VST3", &vst3Bundle}, Format{"LV2", &lv2Bundle}),
                         [](const auto& info) { return std::string(info.param.name); });

int main(int argc, char** argv)
{
    // temporaryHome is passed by reference together with a folder-name prefix. The user-data
    // helpers above work under it.
    return testsupport::runTestsInTemporaryHome(argc, argv, "kestralune-host-home", temporaryHome);
}

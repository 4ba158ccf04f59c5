// The plug-in's own editor, opened from the built VST3 and LV2 through JUCE's plug-in hosting in a
// real window on the X display (scripts/host-tests.sh provides one), seen through the pixels the
// display shows.
#include "EmbeddedEditorRelease.h"
#include "HostTestSupport.h"
#include "WindowCapture.h"

#include <PluginHost.h>

#include <JuceTestSupport.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

namespace
{
juce::File temporaryHome;

const juce::File vst3Bundle(KESTRALUNE_VST3_BUNDLE);
const juce::File lv2Bundle(KESTRALUNE_LV2_BUNDLE);

void pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// A host's plug-in window: borderless, at the screen's top-left, always the size of the editor
// it holds (which the test owns).
struct HostWindow : juce::Component
{
    explicit HostWindow(juce::AudioProcessorEditor& e) : editor(e)
    {
        setOpaque(true);
        addAndMakeVisible(editor);
        setBounds(0, 0, editor.getWidth(), editor.getHeight());
        addToDesktop(0);
        setVisible(true);
    }
    ~HostWindow() override
    {
        hosttest::releaseEmbeddedWindows(editor);
        removeChildComponent(&editor);
    }
    void childBoundsChanged(juce::Component* c) override
    {
        if (c == &editor) setSize(editor.getWidth(), editor.getHeight());
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

    juce::AudioProcessorEditor& editor;
};

bool isBlack(juce::Colour c)
{
    return c.getRed() < 8 && c.getGreen() < 8 && c.getBlue() < 8;
}

// The extent of the editor's picture from the window's top-left corner: the host's frame and
// the plug-in's wrapper paint black around it, the editor itself never does. Measured along a
// row and a column that cross only the editor's panels.
juce::Point<int> paintedExtent(const juce::Image& image)
{
    const int row = std::min(400, image.getHeight() - 1), column = std::min(300, image.getWidth() - 1);
    int w = 0, h = 0;
    while (w < image.getWidth() && !isBlack(image.getPixelAt(w, row)))
        ++w;
    while (h < image.getHeight() && !isBlack(image.getPixelAt(column, h)))
        ++h;
    return {w, h};
}

void expectWithinLimits(int w, int h, const char* what)
{
    EXPECT_GE(w, 616) << what;
    EXPECT_LE(w, 855) << what;
    EXPECT_GE(h, 720) << what;
    EXPECT_LE(h, 1000) << what;
    EXPECT_NEAR((double)w / h, 0.855, 0.002) << what << ": " << w << " x " << h;
}

struct Format
{
    const char* name;
    const juce::File* bundle;
};

class HostedEditor : public ::testing::TestWithParam<Format>
{
  protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (scripts/host-tests.sh starts one)";
        hosttest::installUserData(temporaryHome);
        juce::String error;
        plugin = kestralune::host::loadPlugin(formats, *GetParam().bundle, 48000, 512, error);
        ASSERT_NE(plugin, nullptr) << error;
    }
    void TearDown() override
    {
        plugin.reset();
        temporaryHome.getChildFile(".config").deleteRecursively();
    }
    bool isVst3() const { return juce::String(GetParam().name) == "VST3"; }

    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_P(HostedEditor, OpensAtItsDefaultSizeAndResizesOnlyWithinItsLimits)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    HostWindow window(*editor);
    pump(300);
    testsupport::PluginWindowCapture pluginWindow(window.getPeer()->getNativeHandle());
    ASSERT_TRUE(pluginWindow.found());
    pump(500);
    EXPECT_EQ(editor->getWidth(), 684);
    EXPECT_EQ(editor->getHeight(), 800);

    auto image = pluginWindow.capture();
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(paintedExtent(image), juce::Point<int>(684, 800));
    // The top of the background gradient: electricBlue brightened (0x1964FF).
    const auto top = image.getPixelAt(5, 0);
    EXPECT_NEAR(top.getRed(), 0x19, 3);
    EXPECT_NEAR(top.getGreen(), 0x64, 3);
    EXPECT_NEAR(top.getBlue(), 0xFF, 3);
    if (isVst3())
    {
        const juce::File snapshot(KESTRALUNE_EDITOR_SNAPSHOT);
        snapshot.deleteFile();
        juce::FileOutputStream out(snapshot);
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
    }

    // The host asks for sizes beyond the maximum, beyond the minimum, and beyond one of each.
    // JUCE's LV2 wrapper keeps the host's frame at the asked size and fits the editor inside it
    // by its own limits, so there the editor's picture shows up to its limits and is cut by a
    // smaller frame: 855 x 1000 of a 2000 x 2000 frame, 400 x 1000 of a 400 x 1010 one.
    struct Request
    {
        juce::Point<int> asked, lv2Picture;
    };
    for (const auto& request : {Request{{2000, 2000}, {855, 1000}}, Request{{100, 100}, {100, 100}},
                                Request{{400, 1010}, {400, 1000}}})
    {
        const auto what = request.asked.toString() + " asked";
        editor->setSize(request.asked.x, request.asked.y);
        pump(500);
        image = pluginWindow.capture();
        ASSERT_TRUE(image.isValid());
        if (isVst3())
        {
            // The host's frame takes the size the plug-in agrees to.
            expectWithinLimits(editor->getWidth(), editor->getHeight(), what.toRawUTF8());
            EXPECT_EQ(paintedExtent(image), juce::Point<int>(editor->getWidth(), editor->getHeight()))
                << what;
        }
        else
        {
            EXPECT_EQ(editor->getWidth(), request.asked.x);
            EXPECT_EQ(paintedExtent(image), request.lv2Picture) << what;
        }
    }
}

TEST_P(HostedEditor, OpensAndClosesWhileAudioRunsAndParametersChangeElsewhere)
{
    plugin->prepareToPlay(48000, 512);
    std::atomic<bool> running{true};
    std::atomic<bool> finite{true};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 512);
            juce::MidiBuffer midi;
            int n = 0;
            while (running)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample(ch, i, 0.2f * std::sin(0.03f * (float)(n + i)));
                n += 512;
                plugin->processBlock(buffer, midi);
                if (!testsupport::allFinite(buffer)) finite = false;
                ++blocks;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    std::vector<juce::AudioProcessorParameter*> moving;
    for (const char* name :
         {"Horizontal", "Vertical", "Zone", "Distance", "Big Event", "Output Gain", "Pan Bypass"})
        if (auto* p = kestralune::host::findParameter(*plugin, name)) moving.push_back(p);
    ASSERT_EQ(moving.size(), 7u);
    std::thread automation(
        [&]
        {
            std::minstd_rand random(7);
            std::uniform_real_distribution<float> value(0.0f, 1.0f);
            while (running)
            {
                for (auto* p : moving)
                    p->setValue(value(random));
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });

    for (int round = 0; round < 8; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr) << round;
        {
            HostWindow window(*editor);
            pump(400);
            EXPECT_EQ(editor->getWidth(), 684) << round;
        }
        editor.reset();
        pump(30);
    }

    running = false;
    audio.join();
    automation.join();
    plugin->releaseResources();
    EXPECT_GT(blocks.load(), 50);
    EXPECT_TRUE(finite.load());
}

namespace
{
// A parameter's value in units as the plug-in's own state holds it, through the host's state.
double savedValue(juce::AudioPluginInstance& plugin, const char* id)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation(hostState);
    const auto embedded = hosttest::findEmbeddedBlob(hostState);
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(embedded.blob.getData(), (int)embedded.blob.getSize());
    const auto* child = xml != nullptr ? xml->getChildByAttribute("id", id) : nullptr;
    return child != nullptr ? child->getDoubleAttribute("value", -1000.0) : -1000.0;
}
} // namespace

// "nan" for four sliders' parameters in a state restored before the editor opens and while it shows,
// and a host writing NaN to one while it shows: the parameters keep finite values and the message
// loops keep returning (a slider handed a NaN used to keep the plug-in's message thread busy for
// good, and the host's with it; this test's time limit then fails it).
TEST_P(HostedEditor, ValuesThatAreNotFiniteFromAStateOrTheHostLeaveTheEditorWorking)
{
    plugin->prepareToPlay(48000, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    auto processBlock = [&]
    {
        buffer.clear();
        plugin->processBlock(buffer, midi); // hosts deliver parameter changes with audio
    };
    for (const char* id : {"distance", "zone", "attenuation"})
        ASSERT_TRUE(
            kestralune::host::setParameterFromText(*kestralune::host::findParameter(*plugin, id), "50"));
    processBlock();
    juce::MemoryBlock state;
    plugin->getStateInformation(state);
    // Distance, zone, attenuation and width loss (at its default) hold 50.
    const auto withNan = hosttest::withEmbeddedBlobEdited(state, "\"50.0\"", "\" nan\"", 4);
    ASSERT_GT(withNan.getSize(), 0u) << "no state blob with four values of 50 in the host's state";
    const std::pair<const char*, double> defaults[] = {
        {"distance", 10.01f}, {"zone", 20.0}, {"attenuation", 100.0}, {"widthLoss", 50.0}};
    auto expectDefaults = [&](const char* when)
    {
        for (const auto& [id, value] : defaults)
            EXPECT_NEAR(savedValue(*plugin, id), value, 1e-4) << id << ", " << when;
    };

    plugin->setStateInformation(withNan.getData(), (int)withNan.getSize());
    processBlock();
    expectDefaults("restored before the editor opens");
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        HostWindow window(*editor);
        pump(300);

        plugin->setStateInformation(withNan.getData(), (int)withNan.getSize());
        processBlock();
        pump(300);
        expectDefaults("restored while the editor shows");

        auto* distance = kestralune::host::findParameter(*plugin, "distance");
        ASSERT_TRUE(kestralune::host::setParameterFromText(*distance, "30"));
        processBlock();
        pump(100);
        ASSERT_NEAR(savedValue(*plugin, "distance"), 30.0, 1e-4);
        distance->setValue(std::numeric_limits<float>::quiet_NaN());
        processBlock();
        pump(300);
        EXPECT_NEAR(savedValue(*plugin, "distance"), 30.0, 1e-4) << "a host's NaN leaves the value as it was";
        EXPECT_EQ(editor->getWidth(), 684);
    }
    pump(30);
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Bundles, HostedEditor,
                         ::testing::Values(Format{"VST3", &vst3Bundle}, Format{"LV2", &lv2Bundle}),
                         [](const auto& info) { return std::string(info.param.name); });

int main(int argc, char** argv)
{
    return testsupport::runTestsInTemporaryHome(argc, argv, "kestralune-editor-host-home", temporaryHome);
}

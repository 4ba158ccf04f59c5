// The preset browser's name prompts as a user meets them in a host: the built VST3's editor in a
// host window on the X display, the browser and its buttons clicked and the names typed on the
// display's mouse and keyboard (XTest), SAVE clicked, and the library checked on disk. Once on a
// bare X server and once under a window manager.
#include "DesktopInput.h"
#include "EmbeddedEditorRelease.h"
#include "HostTestSupport.h"
#include "WindowManager.h"

#include <PluginHost.h>

#include <JuceTestSupport.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace
{
juce::File temporaryHome;

const juce::File vst3Bundle(KESTRALUNE_VST3_BUNDLE);

void pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

template <typename Predicate> bool pumpUntil(Predicate done, int limitMs = 5000)
{
    for (int waited = 0; !done() && waited < limitMs; waited += 25)
        pump(25);
    return done();
}

// The screen bounds of the plug-in's window with this title, once it shows.
testsupport::ScreenRect waitForWindow(const char* title)
{
    testsupport::ScreenRect bounds;
    pumpUntil([&] { return testsupport::findWindowByTitle(title, bounds); });
    return bounds;
}

bool windowShows(const char* title)
{
    testsupport::ScreenRect bounds;
    return testsupport::findWindowByTitle(title, bounds);
}

juce::File library()
{
    return temporaryHome.getChildFile(".config/Kestralune/Presets");
}

const char* const browserTitle = "Kestralune Preset Library";
const char* const dialogTitle = "Kestralune Preset Dialog";

// Positions in the browser at its largest size (860 x 620): the button rows at y 546 to 586, the
// category panel's buttons 66 wide from x 36, the preset panel's 111 wide from x 360, 6 apart.
const juce::Point<int> newCategoryButton{36 + 33, 566};
const juce::Point<int> renameCategoryButton{108 + 33, 566};
const juce::Point<int> newPresetButton{477 + 55, 566};
// SAVE in a name prompt (440 x 258): (96, 196, 118, 38).
const juce::Point<int> saveButton{96 + 59, 196 + 19};

struct Setting
{
    const char* name;
    bool withWindowManager;
};

void PrintTo(const Setting& setting, std::ostream* out)
{
    *out << setting.name;
}

class PresetPromptTyping : public ::testing::TestWithParam<Setting>
{
  protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (scripts/host-tests.sh starts one)";
        library().deleteRecursively();
        // A display that has a window manager of its own (a developer's desktop) serves only the
        // run with one.
        const bool managed = testsupport::WindowManager::screenIsManaged();
        if (!GetParam().withWindowManager && managed) GTEST_SKIP() << "the display has a window manager";
        if (GetParam().withWindowManager && !managed)
        {
            windowManager = std::make_unique<testsupport::WindowManager>();
            ASSERT_TRUE(windowManager->isRunning()) << "openbox did not start (scripts/deps.sh installs it)";
        }
        juce::String error;
        plugin = kestralune::host::loadPlugin(formats, vst3Bundle, 48000, 512, error);
        ASSERT_NE(plugin, nullptr) << error;
        editor.reset(plugin->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        hostWindow.addAndMakeVisible(*editor);
        hostWindow.setBounds(0, 0, editor->getWidth(), editor->getHeight());
        hostWindow.addToDesktop(0);
        hostWindow.setVisible(true);
        pump(500);
    }

    void TearDown() override
    {
        if (editor != nullptr)
        {
            hosttest::releaseEmbeddedWindows(*editor);
            hostWindow.removeChildComponent(editor.get());
            editor.reset();
        }
        hostWindow.removeFromDesktop();
        plugin.reset();
        pump(100);
        windowManager.reset();
        library().deleteRecursively();
    }

    bool clickIn(const testsupport::ScreenRect& window, juce::Point<int> at)
    {
        return testsupport::clickOnScreen(window.x + at.x, window.y + at.y);
    }

    // A click on the editor's preset selector, in the middle of its header at the opening size.
    testsupport::ScreenRect openBrowser()
    {
        const auto editorOnScreen = editor->getScreenPosition();
        EXPECT_TRUE(testsupport::clickOnScreen(editorOnScreen.x + 399, editorOnScreen.y + 45));
        return waitForWindow(browserTitle);
    }

    // A button that opens a name prompt clicked, the name typed as soon as the prompt shows, and
    // SAVE clicked: the prompt closes.
    void answerPrompt(const testsupport::ScreenRect& browser, juce::Point<int> button,
                      const std::string& name)
    {
        ASSERT_TRUE(clickIn(browser, button));
        const auto dialog = waitForWindow(dialogTitle);
        ASSERT_EQ(dialog.width, 440) << "no name prompt opened";
        ASSERT_EQ(dialog.height, 258);
        pump(300); // a user's glance at the prompt
        ASSERT_TRUE(testsupport::typeOnScreen(name));
        pump(300);
        ASSERT_TRUE(clickIn(dialog, saveButton));
        EXPECT_TRUE(pumpUntil([] { return !windowShows(dialogTitle); })) << "the prompt stayed open";
    }

    std::unique_ptr<testsupport::WindowManager> windowManager;
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Component hostWindow;
};

TEST_P(PresetPromptTyping, TypedNamesReachTheNameFieldOfEveryPrompt)
{
    ASSERT_EQ(editor->getWidth(), 684);
    const auto browser = openBrowser();
    ASSERT_EQ(browser.width, 860) << "the preset browser did not open";
    ASSERT_EQ(browser.height, 620);

    // NEW category: the new folder is selected afterwards.
    answerPrompt(browser, newCategoryButton, "Strings");
    EXPECT_TRUE(pumpUntil([] { return library().getChildFile("Strings").isDirectory(); }))
        << "no category folder named as typed";

    // NEW preset, saved into the selected category.
    answerPrompt(browser, newPresetButton, "Warm Hall 2");
    EXPECT_TRUE(
        pumpUntil([] { return library().getChildFile("Strings/Warm Hall 2.kestralpreset").existsAsFile(); }))
        << "no preset file named as typed";

    // RENAME: the prompt opens with the old name selected, and typing replaces it.
    answerPrompt(browser, renameCategoryButton, "Brass");
    EXPECT_TRUE(pumpUntil([] { return library().getChildFile("Brass").isDirectory(); }))
        << "the category was not renamed as typed";
    EXPECT_FALSE(library().getChildFile("Strings").exists());
    EXPECT_TRUE(library().getChildFile("Brass/Warm Hall 2.kestralpreset").existsAsFile());
}

INSTANTIATE_TEST_SUITE_P(Display, PresetPromptTyping,
                         ::testing::Values(Setting{"WithoutWindowManager", false},
                                           Setting{"UnderOpenbox", true}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

int main(int argc, char** argv)
{
    return testsupport::runTestsInTemporaryHome(argc, argv, "kestralune-prompt-home", temporaryHome);
}

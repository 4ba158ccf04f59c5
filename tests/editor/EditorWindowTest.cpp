/*
 * Checks the editor as the processor creates it: its size, timer, look-and-feel and resize limits;
 * the texts, tooltips, styles and parameter bindings of its switches and sliders; and the preset
 * bar. It also covers how the controls behave while editors are made and destroyed, and while
 * values that are not finite are written. The fixture owns the editor returned by createEditor in
 * a unique_ptr. slotTable lists, in the order EditorTestAccess::slots returns the slots, the name,
 * parameter, style and tooltip each slot must carry.
 */
#include <EditorTestAccess.h>
#include <MessageLoop.h>
#include <PixelTestSupport.h>
#include <Theme.h>

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

using Access = EditorTestAccess;

namespace
{
class EditorWindow : public ::testing::Test
{
  protected:
    SablecrestAudioProcessor processor;
    // createEditor hands over ownership, and the cast reaches the concrete type EditorTestAccess
    // works on; being declared after processor, it is destroyed first.
    std::unique_ptr<SablecrestAudioProcessorEditor> editor{
        static_cast<SablecrestAudioProcessorEditor*>(processor.createEditor())};
};

struct SlotRow
{
    const char* name;
    const char* parameterID;
    juce::Slider::SliderStyle style;
    const char* tooltip;
};
// Rows are matched to slots by position, so this table and the editor's slot order must change
// together; the two gain slots carry no tooltip.
const SlotRow slotTable[] = {
    {"ZONE", "zone", juce::Slider::LinearVertical, "Experimental development-anchor Zone model"},
    {"DIST", "distance", juce::Slider::LinearHorizontal, "Experimental development-anchor Distance model"},
    {"ATN", "attenuation", juce::Slider::RotaryHorizontalVerticalDrag,
     "Measured five-anchor distance attenuation power curve"},
    {"PRX", "proximity", juce::Slider::RotaryHorizontalVerticalDrag,
     "Measured proximity low/high shelf contour, weighted by Distance"},
    {"WID", "widthLoss", juce::Slider::RotaryHorizontalVerticalDrag,
     "Enabled host control; transparent in the measured 48 kHz Mid/Side and Pan interaction fixtures"},
    {"DIF", "diffusion", juce::Slider::RotaryHorizontalVerticalDrag,
     "Measured linear low-frequency stereo diffusion, active from Mid toward Distant"},
    {"BFE", "bigEvent", juce::Slider::RotaryHorizontalVerticalDrag,
     "Measured squared low-frequency subharmonic event, active from Far toward Distant"},
    {"INPUT", "inputGain", juce::Slider::LinearHorizontal, ""},
    {"OUTPUT", "outputGain", juce::Slider::LinearHorizontal, ""},
};
} // namespace

TEST_F(EditorWindow, CreateEditorReturnsThePluginsOwnWindow)
{
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_EQ(editor->getWidth(), 684);
    EXPECT_EQ(editor->getHeight(), 800);
    EXPECT_TRUE(editor->isResizable());
    EXPECT_TRUE(Access::timerRunning(*editor));
    // The timer ticks every 33 ms, close to 30 times a second.
    EXPECT_EQ(Access::timerInterval(*editor), 33);
    // The editor draws with its own look-and-feel object, not the default one.
    EXPECT_EQ(&editor->getLookAndFeel(), &Access::lookAndFeel(*editor));
}

TEST_F(EditorWindow, ResizingLandsInsideTheLimitsAtTheFixedRatio)
{
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 616);
    EXPECT_EQ(constrainer->getMinimumHeight(), 720);
    EXPECT_EQ(constrainer->getMaximumWidth(), 855);
    EXPECT_EQ(constrainer->getMaximumHeight(), 1000);
    // The ratio is width over height: 855 / 1000 is exact, and 616 / 720 is about 0.8556, inside
    // the tolerance used below.
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 0.855);
    // These sizes lie far above, far below and off the ratio in both directions, plus the exact
    // maximum; for example, 5000 x 5000 must end at most 855 x 1000, and 10 x 10 at least 616 x
    // 720.
    for (const auto& wanted : {juce::Rectangle<int>{0, 0, 5000, 5000}, juce::Rectangle<int>{0, 0, 10, 10},
                               juce::Rectangle<int>{0, 0, 700, 900}, juce::Rectangle<int>{0, 0, 900, 700},
                               juce::Rectangle<int>{0, 0, 855, 1000}})
    {
        editor->setBoundsConstrained(wanted);
        const int w = editor->getWidth(), h = editor->getHeight();
        EXPECT_GE(w, 616) << wanted.toString();
        EXPECT_LE(w, 855) << wanted.toString();
        EXPECT_GE(h, 720) << wanted.toString();
        EXPECT_LE(h, 1000) << wanted.toString();
        // Whole-pixel sizes can only approach the ratio, hence the 0.002 tolerance.
        EXPECT_NEAR((double)w / h, 0.855, 0.002) << wanted.toString();
    }
}

TEST_F(EditorWindow, SwitchesCarryFixedTextsTooltipsAndFollowTheirParameters)
{
    struct Toggle
    {
        juce::TextButton& button;
        const char* text;
        const char* parameterID;
        const char* tooltip;
    };
    const Toggle toggles[] = {
        {Access::limiter(*editor), "LIM", "safetyLimiter", "Measured zero-latency -0.1 dBFS safety limiter"},
        {Access::pluginBypass(*editor), "BYP", "pluginBypass", "BYP placeholder state"},
        {Access::panBypass(*editor), "BYP", "panBypass", "BYP placeholder state"},
        {Access::zoneBypass(*editor), "BYP", "zoneBypass", "BYP placeholder state"},
        {Access::distanceBypass(*editor), "BYP", "distanceBypass", "BYP placeholder state"},
    };
    for (const auto& t : toggles)
    {
        EXPECT_EQ(t.button.getButtonText(), t.text);
        EXPECT_EQ(t.button.getTooltip(), t.tooltip);
        // Every switch carries the "round" component ID and deep-blue text whether it is on or
        // off.
        EXPECT_EQ(t.button.getComponentID(), "round");
        EXPECT_TRUE(t.button.getClickingTogglesState());
        EXPECT_EQ(t.button.findColour(juce::TextButton::textColourOffId), kestralune::theme::deepBlue);
        EXPECT_EQ(t.button.findColour(juce::TextButton::textColourOnId), kestralune::theme::deepBlue);
        EXPECT_TRUE(t.button.isVisible());
        auto* parameter = processor.apvts.getParameter(t.parameterID);
        // A normalised value at or above 0.5 counts as on; the write below runs on this thread
        // with no message loop, so the button must follow its parameter synchronously.
        EXPECT_EQ(t.button.getToggleState(), parameter->getValue() >= 0.5f) << t.parameterID;
        // Flips the parameter to the opposite end of its range.
        parameter->setValueNotifyingHost(parameter->getValue() >= 0.5f ? 0.0f : 1.0f);
        EXPECT_EQ(t.button.getToggleState(), parameter->getValue() >= 0.5f) << t.parameterID;
        EXPECT_EQ(t.button.getButtonText(), t.text) << "the text never changes";
    }
    // toggles[0] is the limiter, which the loop flipped once.
    EXPECT_TRUE(toggles[0].button.getToggleState() == false)
        << "the limiter was on by default and is now off";
}

TEST_F(EditorWindow, SlidersAreBoundStyledAndLabelled)
{
    const auto slots = Access::slots(*editor);
    const float pi = juce::MathConstants<float>::pi;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto& row = slotTable[i];
        auto& slot = *slots[i];
        auto* parameter = processor.apvts.getParameter(row.parameterID);
        EXPECT_EQ(slot.nameLabel.getText(), row.name);
        EXPECT_EQ(slot.slider.getSliderStyle(), row.style) << row.name;
        EXPECT_EQ(slot.slider.getTooltip(), row.tooltip) << row.name;
        EXPECT_EQ(slot.slider.getTextBoxPosition(), juce::Slider::NoTextBox) << row.name;
        // Value labels stay empty until the first timer tick fills them.
        EXPECT_EQ(slot.valueLabel.getText(), "") << "empty until the first tick";
        EXPECT_EQ(slot.nameLabel.findColour(juce::Label::textColourId),
                  kestralune::theme::warmWhite.withAlpha((juce::uint8)0xC7));
        EXPECT_FLOAT_EQ(slot.nameLabel.getFont().getHeight(), 10.0f);
        EXPECT_FLOAT_EQ(slot.valueLabel.getFont().getHeight(), 9.5f);
        EXPECT_EQ(slot.nameLabel.getJustificationType(), juce::Justification::centred);
        // The slider takes the parameter's range and value and writes its moves back.
        const auto& range = parameter->getNormalisableRange();
        EXPECT_DOUBLE_EQ(slot.slider.getMinimum(), range.start) << row.name;
        EXPECT_DOUBLE_EQ(slot.slider.getMaximum(), range.end) << row.name;
        EXPECT_NEAR(slot.slider.getValue(), range.convertFrom0to1(parameter->getValue()), 1e-4) << row.name;
        // With synchronous notification, the write-back has landed before the next check runs.
        slot.slider.setValue(range.convertFrom0to1(0.3f), juce::sendNotificationSync);
        EXPECT_NEAR(parameter->getValue(), 0.3f, 1e-6) << row.name;
        if (row.style == juce::Slider::RotaryHorizontalVerticalDrag)
        {
            const auto rotary = slot.slider.getRotaryParameters();
            // The knob sweeps from 1.16 pi to 2.84 pi, 1.68 pi in all, and stops at its ends
            // instead of wrapping.
            EXPECT_FLOAT_EQ(rotary.startAngleRadians, 1.16f * pi);
            EXPECT_FLOAT_EQ(rotary.endAngleRadians, 2.84f * pi);
            EXPECT_TRUE(rotary.stopAtEnd);
        }
    }
}

TEST_F(EditorWindow, PresetBarButtons)
{
    auto& previous = Access::previous(*editor);
    auto& next = Access::next(*editor);
    auto& selector = Access::selector(*editor);
    EXPECT_EQ(previous.getButtonText(), "<");
    EXPECT_EQ(next.getButtonText(), ">");
    EXPECT_EQ(previous.getTooltip(), "Previous factory preset");
    EXPECT_EQ(next.getTooltip(), "Next factory preset");
    EXPECT_EQ(previous.getComponentID(), "round");
    EXPECT_EQ(next.getComponentID(), "round");
    EXPECT_EQ(selector.getComponentID(), "preset_selector");
    EXPECT_FALSE(previous.getClickingTogglesState());
    // A click on the selector opens the preset browser (its opening is tested with the browser).
    ASSERT_TRUE(selector.onClick != nullptr);
    EXPECT_FALSE(Access::hasBrowser(*editor));
    selector.onClick();
    EXPECT_TRUE(Access::hasBrowser(*editor));
}

TEST_F(EditorWindow, EditorsComeAndGoWhileTheParametersChange)
{
    // Each editor registers with the parameters and unregisters before it goes; changing the
    // parameters in between reaches only live editors.
    editor.reset();
    for (int i = 0; i < 5; ++i)
    {
        // Each editor lives for one iteration, so these writes land while it is live. The test has
        // no expectations and passes by running to the end.
        std::unique_ptr<juce::AudioProcessorEditor> e(processor.createEditor());
        processor.apvts.getParameter("horizontal")->setValueNotifyingHost((float)i / 5.0f);
        processor.apvts.getParameter("distance")->setValueNotifyingHost((float)i / 7.0f);
    }
    // These writes come after every editor is gone.
    processor.apvts.getParameter("horizontal")->setValueNotifyingHost(0.9f);
    processor.apvts.getParameter("zone")->setValueNotifyingHost(0.1f);
}

// A host's write that is not finite leaves the parameter as it was, yet the framework still
// announces the value written, on whichever thread wrote it. The controls go on showing what the
// parameters hold, and the message thread goes on returning.
TEST_F(EditorWindow, ControlsKeepShowingTheHeldValuesAfterWritesThatAreNotFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<juce::RangedAudioParameter*> parameters;
    // horizontal and vertical have no slot or switch in this window, so they are left out.
    for (const char* id : SablecrestAudioProcessor::parameterIds)
        if (juce::String(id) != "horizontal" && juce::String(id) != "vertical")
            parameters.push_back(processor.apvts.getParameter(id));
    bool fromAnotherThread = false;
    for (auto* p : parameters)
    {
        // Boolean parameters flip to the opposite of their default, and the rest take 0.3125; the
        // checks below expect these values to survive the non-finite writes.
        p->setValueNotifyingHost(p->isBoolean() ? 1.0f - p->getDefaultValue() : 0.3125f);
        // The last write a NaN, from this thread or from another one.
        for (const float value : {-inf, nan})
        {
            if (fromAnotherThread)
                std::thread([p, value] { p->setValueNotifyingHost(value); }).join();
            else
                p->setValueNotifyingHost(value);
            fromAnotherThread = !fromAnotherThread;
        }
        // This extra flip alternates the pattern per parameter. The first parameter gets -inf here
        // and NaN from another thread; the next gets -inf from another thread and NaN here, and so
        // on.
        fromAnotherThread = !fromAnotherThread;
    }
    // Runs the messages the writes posted; false would mean the posting never stopped.
    ASSERT_TRUE(testsupport::runMessagesUntilIdle()) << "the message thread never ran out of messages";

    for (size_t i = 0; i < std::size(slotTable); ++i)
    {
        auto* p = processor.apvts.getParameter(slotTable[i].parameterID);
        // Exact equality shows that neither -inf nor NaN replaced the held 0.3125.
        EXPECT_EQ(p->getValue(), 0.3125f) << slotTable[i].name;
        EXPECT_DOUBLE_EQ(Access::slots(*editor)[i]->slider.getValue(), p->convertFrom0to1(0.3125f))
            << slotTable[i].name;
    }
    const std::pair<juce::TextButton*, const char*> toggles[] = {
        {&Access::limiter(*editor), "safetyLimiter"},
        {&Access::pluginBypass(*editor), "pluginBypass"},
        {&Access::panBypass(*editor), "panBypass"},
        {&Access::zoneBypass(*editor), "zoneBypass"},
        {&Access::distanceBypass(*editor), "distanceBypass"}};
    for (const auto& [button, id] : toggles)
    {
        auto* p = processor.apvts.getParameter(id);
        // Each switch parameter still holds its flipped value, and its button still shows it.
        EXPECT_EQ(p->getValue(), 1.0f - p->getDefaultValue()) << id;
        EXPECT_EQ(button->getToggleState(), p->getValue() >= 0.5f) << id;
    }

    // Painted as they are now and at both ends of every range: the slider drawing only ever gets
    // positions on its track (the sanitizer runs check its arithmetic).
    testsupport::paintOver(*editor);
    // Writes both normalised ends to every parameter and paints again; these paints carry no
    // expectations of their own.
    for (const float end : {0.0f, 1.0f})
    {
        for (auto* p : parameters)
            p->setValueNotifyingHost(end);
        testsupport::paintOver(*editor);
    }
}

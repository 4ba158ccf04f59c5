/*
 * Drives a BrowserActionButton with simulated mouse presses and releases, then checks the click
 * count, the flash level, the flash timer and the flash property that SableLookAndFeel reads. The
 * access struct runs the timer step directly, so each test sets the decay pace tick by tick
 * without a message loop. The fixture puts the button inside an enabled parent so that the button
 * and the parent can each be disabled. The cases cover the decay, a restart, a release off the
 * button, disabled states, and handlers that disable or destroy the button.
 */
#include "PresetWindowTestSupport.h"

#include <BrowserActionButton.h>
#include <SableLookAndFeel.h>

#include <gtest/gtest.h>

#include <memory>

struct BrowserActionButtonTestAccess
{
    // Runs one timer step synchronously, so a test moves the decay forward one step per call.
    static void tick(BrowserActionButton& b) { b.timerCallback(); }
    static bool flashing(const BrowserActionButton& b) { return b.isTimerRunning(); }
    static float level(const BrowserActionButton& b) { return b.flashLevel; }
};

namespace
{
using Access = BrowserActionButtonTestAccess;
using testsupport::mouseEventAt;

void press(juce::Component& c)
{
    // (10, 10) lies inside the 100 x 40 bounds the fixture gives the button, so this press lands
    // on it.
    c.mouseDown(mouseEventAt(c, {10.0f, 10.0f}));
}

void release(juce::Component& c, juce::Point<float> at = {10.0f, 10.0f})
{
    c.mouseUp(mouseEventAt(c, at));
}

const juce::var* flashProperty(const juce::Component& c)
{
    // A null pointer means the button never set the property, which tells "never flashed" apart
    // from "flashed and decayed to 0".
    return c.getProperties().getVarPointer(SableLookAndFeel::browserFlashProperty);
}

class BrowserActionButtonTest : public ::testing::Test
{
  protected:
    BrowserActionButtonTest()
    {
        parent.setBounds(0, 0, 200, 100);
        parent.addAndMakeVisible(button);
        button.setBounds(0, 0, 100, 40);
        // Counts handler runs; some tests replace this handler with their own.
        button.onClick = [this] { ++clicks; };
    }

    juce::Component parent;
    BrowserActionButton button;
    int clicks = 0;
};

TEST_F(BrowserActionButtonTest, AClickRunsTheHandlerOnceAndStartsTheFlash)
{
    EXPECT_EQ(flashProperty(button), nullptr);

    press(button);
    release(button);

    EXPECT_EQ(clicks, 1);
    ASSERT_NE(flashProperty(button), nullptr);
    // The property mirrors the level as a double, so both must read full strength right after the
    // release.
    EXPECT_EQ((double)*flashProperty(button), 1.0);
    EXPECT_EQ(Access::level(button), 1.0f);
    EXPECT_TRUE(Access::flashing(button));
}

TEST_F(BrowserActionButtonTest, TheFlashDecaysByTheFactorAndEndsOnTheTwentiethTick)
{
    press(button);
    release(button);

    float expected = 1.0f;
    for (int tick = 1; tick <= 19; ++tick)
    {
        Access::tick(button);
        // The expected level compounds in float the same way, and ASSERT_FLOAT_EQ allows a few
        // ULPs of drift over 19 steps.
        expected *= 0.82f;
        ASSERT_FLOAT_EQ(Access::level(button), expected) << "tick " << tick;
        ASSERT_DOUBLE_EQ((double)*flashProperty(button), (double)expected) << "tick " << tick;
        ASSERT_TRUE(Access::flashing(button)) << "tick " << tick;
    }

    // After 19 ticks the level is 0.82^19, about 0.023, and the next tick must give exactly 0 and
    // stop the timer rather than reach about 0.019.
    Access::tick(button);
    EXPECT_EQ(Access::level(button), 0.0f);
    EXPECT_EQ((double)*flashProperty(button), 0.0);
    EXPECT_FALSE(Access::flashing(button));
}

TEST_F(BrowserActionButtonTest, AReleaseDuringTheDecayStartsAgainAtFull)
{
    press(button);
    release(button);
    for (int tick = 0; tick < 5; ++tick)
        Access::tick(button);
    // Five ticks give 0.82^5, about 0.37, so the level has clearly decayed before the second
    // release.
    ASSERT_LT(Access::level(button), 0.5f);

    // A release with no press before it still restarts the flash at full strength.
    release(button);
    EXPECT_EQ(Access::level(button), 1.0f);
    EXPECT_EQ((double)*flashProperty(button), 1.0);
}

TEST_F(BrowserActionButtonTest, AReleaseOutsideTheButtonFlashesWithoutAClick)
{
    press(button);
    // (150, 80) lies outside the button's 100 x 40 area, so the later release does not count as a
    // click.
    static_cast<juce::Component&>(button).mouseDrag(mouseEventAt(button, {150.0f, 80.0f})); // leaves it
    release(button, {150.0f, 80.0f});

    EXPECT_EQ(clicks, 0);
    EXPECT_EQ((double)*flashProperty(button), 1.0);
    EXPECT_TRUE(Access::flashing(button));
}

TEST_F(BrowserActionButtonTest, ADisabledButtonOrParentNeverFlashes)
{
    button.setEnabled(false);
    press(button);
    release(button);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(flashProperty(button), nullptr);
    EXPECT_FALSE(Access::flashing(button));

    button.setEnabled(true);
    // juce::Component::isEnabled also checks the parent, so the button counts as disabled even
    // with its own flag on.
    parent.setEnabled(false);
    press(button);
    release(button);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(flashProperty(button), nullptr);
    EXPECT_FALSE(Access::flashing(button));
}

TEST_F(BrowserActionButtonTest, AClickThatDisablesTheButtonLeavesNoFlash)
{
    button.onClick = [this]
    {
        ++clicks;
        // Disables the button from inside its own click, so the flash must not start once the
        // handler returns.
        button.setEnabled(false);
    };
    press(button);
    release(button);

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(flashProperty(button), nullptr);
    EXPECT_FALSE(Access::flashing(button));
}

TEST(BrowserActionButtonLifetime, AClickThatDeletesTheButtonIsSafe)
{
    auto owned = std::make_unique<BrowserActionButton>();
    auto* b = owned.get();
    b->setBounds(0, 0, 100, 40);
    b->setVisible(true);
    bool clicked = false;
    b->onClick = [&]
    {
        clicked = true;
        // Destroys the button inside its own handler, so b dangles from here and the release must
        // not touch it after the callback.
        owned.reset();
    };
    press(*b);
    release(*b);
    EXPECT_TRUE(clicked);
    // A null owner shows the handler's reset ran before the release returned.
    EXPECT_EQ(owned, nullptr);
}
} // namespace

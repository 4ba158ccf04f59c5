/*
 * Tests the modal name prompt and confirmation dialog over an owner component on the desktop. They
 * cover placement from boundsOver, layout and focus, answers given through its callback, and
 * painting. Each dialog is created with new, registered with a PresetDialogTracker, and shown with
 * showFor. After it finishes, the modal manager deletes it, which SafePointers observe by turning
 * null. The tracker's closeAll deletes any dialog still open at once, without calling its
 * callback. The lifetime test checks that the tracker must go before the look-and-feel.
 */
#include "PresetDialogTestAccess.h"
#include "PresetWindowTestSupport.h"

#include <PixelTestSupport.h>
#include <PresetDialogWindow.h>
#include <SableLookAndFeel.h>
#include <Theme.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace
{
using Access = PresetDialogTestAccess;
using juce::Rectangle;
using namespace kestralune::theme;
using testsupport::click;
using testsupport::pressKey;
using testsupport::runMessagesUntil;

// Records what the dialog's callback reported. `calls` shows whether a dialog answered more than
// once.
struct Result
{
    int calls = 0;
    bool ok = false;
    juce::String text;
};

// An owner window on the desktop and the dialogs opened over it; every dialog left open is closed
// at the end, as the browser closes its own.
class PresetDialogTest : public ::testing::Test
{
  protected:
    PresetDialogTest()
    {
        // Placed so its centre is (630, 460), which every centred dialog below is measured from.
        owner.setBounds(200, 150, 860, 620);
        owner.addToDesktop(0);
        owner.setVisible(true);
    }

    ~PresetDialogTest() override
    {
        // Deletes any dialog still open while the owner, the look-and-feel and `result` still
        // exist. The callbacks write into `result`.
        tracker.closeAll();
        owner.removeFromDesktop();
    }

    juce::Component::SafePointer<PresetDialogWindow>
    open(bool needsName, const juce::String& initialText = {}, const juce::String& message = "Message")
    {
        // The test does not own the dialog. The tracker or the modal manager deletes it. The
        // confirm text is SAVE for a name prompt and CONFIRM otherwise.
        auto* dialog = new PresetDialogWindow(lookAndFeel, "Title", message, needsName, initialText,
                                              needsName ? "SAVE" : "CONFIRM",
                                              [this](bool ok, const juce::String& text)
                                              {
                                                  ++result.calls;
                                                  result.ok = ok;
                                                  result.text = text;
                                              });
        tracker.add(*dialog);
        dialog->showFor(owner);
        return dialog;
    }

    static bool deleted(const juce::Component::SafePointer<PresetDialogWindow>& d)
    {
        // Pumps messages until the SafePointer turns null, which happens once the modal manager
        // has deleted the dialog.
        return runMessagesUntil([&] { return d == nullptr; });
    }

    SableLookAndFeel lookAndFeel;
    juce::Component owner;
    PresetDialogTracker tracker;
    Result result;
};

TEST(PresetDialogPlacement, CentresOverTheOwnerInsideTheShrunkWorkArea)
{
    const Rectangle<int> screen{0, 0, 1920, 1080};
    struct Case
    {
        const char* what;
        Rectangle<int> owner;
        std::optional<Rectangle<int>> userArea;
        bool needsName;
        Rectangle<int> expected;
    };
    // A confirmation is 440 x 218 and a prompt 440 x 258. Each is centred on the owner and kept 14
    // inside the area. With the owner centre at (742, 600): 742 - 220 = 522 and 600 - 109 = 491.
    const Case cases[] = {
        {"confirmation centred", {400, 200, 684, 800}, screen, false, {522, 491, 440, 218}},
        {"name prompt centred", {400, 200, 684, 800}, screen, true, {522, 471, 440, 258}},
        {"odd owner size: halves toward zero", {0, 0, 685, 801}, screen, false, {122, 291, 440, 218}},
        {"owner off the left and top edges", {-600, -700, 684, 800}, screen, false, {14, 14, 440, 218}},
        {"owner off the right and bottom edges", {1700, 900, 684, 800}, screen, true, {1466, 808, 440, 258}},
        {"work area narrower and lower than the dialog",
         {0, 0, 300, 200},
         Rectangle<int>{0, 0, 400, 240},
         true,
         {14, 14, 372, 212}},
        {"work area smaller than the margins",
         {0, 0, 10, 10},
         Rectangle<int>{50, 60, 20, 20},
         false,
         {64, 74, 0, 0}},
        {"second display's area",
         {2000, 100, 684, 800},
         Rectangle<int>{1920, 0, 1280, 1024},
         false,
         {2122, 391, 440, 218}},
        {"no display", {-100, 600, 684, 800}, std::nullopt, false, {22, 482, 440, 218}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetDialogWindow::boundsOver(c.owner, c.userArea, c.needsName), c.expected) << c.what;
}

TEST_F(PresetDialogTest, AConfirmationIsModalOverItsOwnerWithoutANameField)
{
    auto dialog = open(false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isOnDesktop());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isCurrentlyModal());
    EXPECT_TRUE(dialog->isAlwaysOnTop());
    EXPECT_EQ(dialog->getName(), "Kestralune Preset Dialog");
    // Every bit of this mask must be set in the peer's style flags.
    EXPECT_EQ(dialog->getPeer()->getStyleFlags() & 0x40000102, 0x40000102);

    const auto display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(owner.getScreenBounds());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(dialog->getBounds(),
              PresetDialogWindow::boundsOver(owner.getScreenBounds(), display->userArea, false));
    // 630 - 220 = 410 and 460 - 109 = 351.
    EXPECT_EQ(dialog->getBounds(), Rectangle<int>(410, 351, 440, 218));

    // A confirmation never adds the name editor as a child.
    EXPECT_EQ(Access::nameEditor(*dialog).getParentComponent(), nullptr);
    // Two 118-wide buttons with a 12 gap take 248, centred in 440: (440 - 248) / 2 = 96.
    EXPECT_EQ(Access::confirmButton(*dialog).getBounds(), Rectangle<int>(96, 153, 118, 38));
    EXPECT_EQ(Access::cancelButton(*dialog).getBounds(), Rectangle<int>(226, 153, 118, 38));
    EXPECT_EQ(Access::confirmButton(*dialog).getButtonText(), "CONFIRM");
    EXPECT_EQ(Access::confirmButton(*dialog).getComponentID(), "browser_primary");
    EXPECT_EQ(Access::cancelButton(*dialog).getButtonText(), "CANCEL");
    EXPECT_EQ(Access::cancelButton(*dialog).getComponentID(), "browser_secondary");
    EXPECT_EQ(&Access::confirmButton(*dialog).getLookAndFeel(), &lookAndFeel);
    // Modal state shows as the owner being blocked until the dialog ends.
    EXPECT_TRUE(owner.isCurrentlyBlockedByAnotherModalComponent());
}

TEST_F(PresetDialogTest, ANamePromptShowsItsInitialTextSelectedInAFocusedField)
{
    auto dialog = open(true, "Warm Room");
    ASSERT_NE(dialog, nullptr);
    // The taller prompt: 460 - 129 = 331.
    EXPECT_EQ(dialog->getBounds(), Rectangle<int>(410, 331, 440, 258));

    auto& field = Access::nameEditor(*dialog);
    EXPECT_EQ(field.getParentComponent(), dialog.getComponent());
    EXPECT_EQ(field.getBounds(), Rectangle<int>(34, 132, 372, 44));
    EXPECT_EQ(Access::confirmButton(*dialog).getBounds(), Rectangle<int>(96, 196, 118, 38));
    EXPECT_EQ(Access::confirmButton(*dialog).getButtonText(), "SAVE");
    EXPECT_TRUE(field.hasKeyboardFocus(false));
    EXPECT_EQ(field.getText(), "Warm Room");
    // The whole initial text, all 9 characters of "Warm Room", starts selected, so typing replaces
    // it.
    EXPECT_EQ(field.getHighlightedRegion(), juce::Range<int>(0, 9));

    testsupport::type(*dialog, "Hall");
    EXPECT_EQ(field.getText(), "Hall");
}

TEST_F(PresetDialogTest, TheConfirmButtonEndsTheDialogOnceAndTheManagerDeletesIt)
{
    auto dialog = open(false);
    auto& confirm = Access::confirmButton(*dialog);
    click(confirm);
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, "");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isCurrentlyModal());

    // A click and a key at nearly the same time: the second is ignored.
    click(confirm);
    dialog->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    dialog->finish(false);
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.ok);

    EXPECT_TRUE(deleted(dialog));
    EXPECT_FALSE(owner.isCurrentlyBlockedByAnotherModalComponent());
}

TEST_F(PresetDialogTest, CancelAndEscapeEndTheDialogWithoutConfirming)
{
    auto byButton = open(true, "Keep");
    click(Access::cancelButton(*byButton));
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(deleted(byButton));

    result = {};
    auto byKey = open(false);
    // Escape answers false at once, before any message is run.
    EXPECT_TRUE(pressKey(*byKey, juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(deleted(byKey));
}

TEST_F(PresetDialogTest, ReturnConfirmsFromTheFocusedConfirmButton)
{
    auto dialog = open(false);
    EXPECT_TRUE(Access::confirmButton(*dialog).hasKeyboardFocus(false));
    EXPECT_TRUE(pressKey(*dialog, juce::KeyPress(juce::KeyPress::returnKey)));
    // The button answers Return with a click, which it delivers as a message.
    EXPECT_TRUE(runMessagesUntil([&] { return result.calls > 0; }));
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.ok);
}

TEST_F(PresetDialogTest, TheFocusStaysWhereShowForPutItOnceTheWindowSystemFocusesTheWindow)
{
    // The window system reports the new window focused only after showFor, and JUCE then hands the
    // keyboard focus to the window itself, whatever showFor gave it to.
    for (bool needsName : {true, false})
    {
        auto dialog = open(needsName, "Warm Room");
        auto* peer = dialog->getPeer();
        ASSERT_NE(peer, nullptr);
        EXPECT_TRUE(runMessagesUntil([&] { return peer->isFocused(); }));
        // Lets the focus handling JUCE posts finish before the window's own focus grab below.
        testsupport::runPostedMessages();
        // What JUCE does when the window gains the focus with nothing in it focused before.
        dialog->grabKeyboardFocus();

        // The cast gives both branches of the ?: the same type.
        juce::Component& target =
            needsName ? (juce::Component&)Access::nameEditor(*dialog) : Access::confirmButton(*dialog);
        EXPECT_TRUE(target.hasKeyboardFocus(false)) << needsName;
        if (needsName)
        {
            testsupport::type(*dialog, "Hall");
            EXPECT_EQ(Access::nameEditor(*dialog).getText(), "Hall");
        }
        click(Access::cancelButton(*dialog));
        EXPECT_TRUE(deleted(dialog));
    }
}

TEST_F(PresetDialogTest, TheFocusedNameFieldKeepsReturnAndEscapeToItself)
{
    auto dialog = open(true, "  Warm Room \t");
    auto& field = Access::nameEditor(*dialog);
    ASSERT_TRUE(field.hasKeyboardFocus(false));

    // While the field has focus it uses Return and Escape itself: no answer, and the dialog stays
    // modal.
    pressKey(*dialog, juce::KeyPress(juce::KeyPress::returnKey));
    pressKey(*dialog, juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(result.calls, 0);
    EXPECT_TRUE(dialog->isCurrentlyModal());

    Access::confirmButton(*dialog).grabKeyboardFocus();
    pressKey(*dialog, juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(runMessagesUntil([&] { return result.calls > 0; }));
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.ok);
    // Leading and trailing spaces and the tab are trimmed from the name.
    EXPECT_EQ(result.text, "Warm Room"); // trimmed
}

TEST_F(PresetDialogTest, KeysWithModifiersAreLeftAlone)
{
    auto dialog = open(false);
    for (auto mods : {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                      juce::ModifierKeys::altModifier, juce::ModifierKeys::commandModifier})
    {
        EXPECT_FALSE(dialog->keyPressed(juce::KeyPress(juce::KeyPress::returnKey, mods, 0)));
        EXPECT_FALSE(dialog->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, mods, 0)));
    }
    EXPECT_FALSE(dialog->keyPressed(juce::KeyPress('a')));
    EXPECT_EQ(result.calls, 0);

    // Only plain Escape is acted on. Here it is handled directly, so the answer is already
    // recorded.
    EXPECT_TRUE(dialog->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.ok);
}

TEST_F(PresetDialogTest, ABlankNameIsPassedOnEmpty)
{
    auto dialog = open(true, " \t  ");
    click(Access::confirmButton(*dialog));
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.ok);
    // A name of only whitespace trims to empty and is still passed on with ok = true.
    EXPECT_EQ(result.text, "");
}

TEST_F(PresetDialogTest, ClosingTheTrackerDeletesAnOpenDialogAtOnceWithoutAnAnswer)
{
    auto dialog = open(true, "Pending");
    tracker.closeAll();
    // closeAll deletes the dialog at once, not through the modal manager, so the callback never
    // runs.
    EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(result.calls, 0);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_FALSE(owner.isCurrentlyBlockedByAnotherModalComponent());
    // Runs any pending messages so a deletion left queued in the manager would show up here; the
    // comment on this line says there is none.
    testsupport::runPendingMessages(); // the manager has nothing left to delete
}

TEST(PresetDialogLifetime, NoDialogOutlivesItsOpenerOrTheLookAndFeel)
{
    // As in the plug-in: the editor owns the look-and-feel and destroys the browser (and with it
    // the tracker of the browser's dialogs) first.
    auto lookAndFeel = std::make_unique<SableLookAndFeel>();
    auto tracker = std::make_unique<PresetDialogTracker>();
    juce::Component owner;
    owner.setBounds(100, 100, 600, 400);
    owner.addToDesktop(0);
    owner.setVisible(true);

    std::vector<juce::Component::SafePointer<PresetDialogWindow>> dialogs;
    bool answered = false;
    for (bool needsName : {false, true})
    {
        // The callback captures `answered` by reference, so `answered` must outlive every dialog.
        auto* d = new PresetDialogWindow(*lookAndFeel, "T", "M", needsName, {}, "CONFIRM",
                                         [&](bool, const juce::String&) { answered = true; });
        tracker->add(*d);
        d->showFor(owner);
        dialogs.emplace_back(d);
    }
    // One already finished but not yet deleted by the manager, one still open.
    dialogs[0]->finish(true);
    ASSERT_TRUE(answered);
    answered = false;

    // Resetting the tracker deletes both dialogs: the finished one still waiting for the manager,
    // and the open one. This must happen before the look-and-feel they use is destroyed.
    tracker.reset();
    lookAndFeel.reset();
    for (auto& d : dialogs)
        EXPECT_EQ(d, nullptr);
    testsupport::runPendingMessages();
    // Neither the deletions nor the messages run afterwards may trigger the callback again.
    EXPECT_FALSE(answered);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F(PresetDialogTest, PaintsItsFrameAccentCaptionAndField)
{
    auto prompt = open(true);
    const auto promptImage = testsupport::paintOver(*prompt);
    // This dialog is never shown. It has a null callback and its bounds are set by hand to the
    // confirmation size.
    auto confirmation = std::make_unique<PresetDialogWindow>(lookAndFeel, "T", "M", false, juce::String(),
                                                             "CONFIRM", nullptr);
    confirmation->setBounds(0, 0, 440, 218);
    const auto confirmationImage = testsupport::paintOver(*confirmation);

    // Outside the rounded corner the desktop shows through.
    EXPECT_TRUE(testsupport::sameColour(promptImage.getPixelAt(0, 0), juce::Colours::black));
    EXPECT_TRUE(testsupport::sameColour(promptImage.getPixelAt(60, 26), signalOrange));
    EXPECT_TRUE(testsupport::sameColour(confirmationImage.getPixelAt(60, 26), signalOrange));
    // The gradient starts at electricBlue darkened by 0.1 (a hairline-free column, below the accent).
    EXPECT_TRUE(testsupport::sameColour(promptImage.getPixelAt(20, 3), electricBlue.darker(0.1f), 6));

    // The "NAME" caption only on the prompt.
    auto brightIn = [](const juce::Image& image, Rectangle<int> r)
    {
        int count = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                count += testsupport::brightness(image.getPixelAt(x, y)) > 450 ? 1 : 0;
        return count;
    };
    EXPECT_GT(brightIn(promptImage, {36, 111, 60, 18}), 5);
    EXPECT_EQ(brightIn(confirmationImage, {36, 111, 60, 18}), 0);

    // The focused field: an orange rounded outline on its own dark background, no rectangular one.
    auto& field = Access::nameEditor(*prompt);
    ASSERT_TRUE(field.hasKeyboardFocus(true));
    const auto fieldLeftEdge = promptImage.getPixelAt(field.getX() + 1, field.getBounds().getCentreY());
    // The field's left edge must be clearly red-leaning, which is the orange outline.
    EXPECT_GT(fieldLeftEdge.getRed(), fieldLeftEdge.getBlue() + 60) << fieldLeftEdge.toDisplayString(true);
    const auto fieldCorner = promptImage.getPixelAt(field.getX(), field.getY());
    // At the corner pixel blue still wins, so the outline is rounded and not a square frame.
    EXPECT_LT(fieldCorner.getRed(), fieldCorner.getBlue()) << "a square outline corner";
}

TEST(PresetNameEditorLook, AnEmptyUnfocusedFieldShowsItsHintAndAQuietRoundedOutline)
{
    SableLookAndFeel lookAndFeel;
    PresetNameEditor field;
    field.setLookAndFeel(&lookAndFeel);
    field.setBounds(0, 0, 372, 44);
    const auto image = testsupport::paintOver(field);

    int hintPixels = 0;
    // The hint text must light more than 20 pixels in the field's left area.
    for (int y = 10; y < 34; ++y)
        for (int x = 14; x < 150; ++x)
            hintPixels += testsupport::brightness(image.getPixelAt(x, y)) > 60 ? 1 : 0;
    EXPECT_GT(hintPixels, 20);

    // The outline is warmWhite, not the orange of the look-and-feel's rectangle.
    const auto edge = image.getPixelAt(0, 22);
    EXPECT_GT(edge.getBlue(), 40);
    // Red and blue about equal marks the warmWhite outline, not an orange one.
    EXPECT_NEAR(edge.getRed(), edge.getBlue(), 8);
    EXPECT_TRUE(testsupport::sameColour(image.getPixelAt(0, 0), juce::Colours::black, 4));
    field.setLookAndFeel(nullptr);
}
} // namespace

#include "PresetNameEditor.h"

#include <Theme.h>

using namespace kestralune::theme;

namespace
{
const juce::String emptyText{"TYPE A NAME"};

juce::Colour emptyTextColour()
{
    return warmWhite.withAlpha((juce::uint8)0x61);
}
} // namespace

PresetNameEditor::PresetNameEditor()
{
    setBorder(juce::BorderSize<int>(0));
    setIndents(14, 0);
    setJustification(juce::Justification::centredLeft);
    setFont(uiFont(16.0f, true));
    setColour(backgroundColourId, juce::Colours::transparentBlack);
    setColour(textColourId, warmWhite);
    setColour(highlightColourId, signalOrange.withAlpha((juce::uint8)0x57));
    setColour(highlightedTextColourId, warmWhite);
    setColour(outlineColourId, signalOrange);
    setColour(focusedOutlineColourId, juce::Colours::transparentBlack);
    setColour(shadowColourId, juce::Colours::transparentBlack);
    setTextToShowWhenEmpty(emptyText, emptyTextColour());
}

PresetNameEditor::~PresetNameEditor() = default;

void PresetNameEditor::paintOverChildren(juce::Graphics& g)
{
    // JUCE 7's own over-children drawing ends with the look-and-feel's rectangular outline, which this
    // field replaces by its rounded one; so only its empty-field text is drawn here, as JUCE draws it
    // (the field has no border, so its text area is the whole width).
    if (!hasKeyboardFocus(false) && getTotalNumChars() == 0)
    {
        g.setColour(emptyTextColour());
        g.setFont(getFont());
        const juce::Rectangle<int> textBounds(getLeftIndent(), getTopIndent(), getWidth() - getLeftIndent(),
                                              getHeight() - getTopIndent());
        if (!textBounds.isEmpty()) g.drawText(emptyText, textBounds, getJustificationType(), true);
    }

    const bool focused = hasKeyboardFocus(true);
    const auto outline = juce::Rectangle<float>(0.8f, 0.8f, std::max(0.0f, (float)getWidth() - 1.6f),
                                                std::max(0.0f, (float)getHeight() - 1.6f));
    g.setColour(focused ? signalOrange.withAlpha((juce::uint8)0xF0) : warmWhite.withAlpha((juce::uint8)0x6B));
    g.drawRoundedRectangle(outline, 10.0f, focused ? 1.7f : 1.0f);
}

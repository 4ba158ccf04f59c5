#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The two-dimensional control of the horizontal and vertical pan parameters (-100..100 each):
// a marker over a perspective floor-and-ceiling grid, edge glows as the position nears an edge,
// the four edge names and a readout of both values.
//
// The pad follows the parameters through a parameter-tree listener, which runs on whatever thread
// changed them (the audio thread too, under host automation): it only stores the two values in
// atomics. It never repaints itself; the editor's timer does.
class XYPad : public juce::Component, private juce::AudioProcessorValueTreeState::Listener
{
  public:
    XYPad(juce::AudioProcessorValueTreeState& apvts, juce::String horizontalParamID,
          juce::String verticalParamID);
    ~XYPad() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    // "H " + horizontal + "%   V " + vertical + "%", each with exactly one decimal.
    static juce::String formatReadout(float horizontal, float vertical);

  private:
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    void beginGesture();
    void setValues(float horizontal, float vertical);
    void endGesture();
    // Writes the values under a pointer position; a pad too small to have a plot area ignores it.
    void setValuesAt(juce::Point<float> position);

    juce::AudioProcessorValueTreeState& apvts;
    juce::String horizontalParamID;
    juce::String verticalParamID;
    std::atomic<float> horizontalValue{0.0f};
    std::atomic<float> verticalValue{0.0f};
    bool gestureActive = false;

    friend struct XYPadTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XYPad)
};

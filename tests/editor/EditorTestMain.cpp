#include <JuceTestSupport.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
juce::File temporaryHome;
}

int main(int argc, char** argv)
{
    // Headless by design: components are painted into images. JUCE falls back to display :0 when
    // DISPLAY is unset, so point it at one that does not exist rather than at whatever X server
    // happens to run on the machine.
    setenv("DISPLAY", ":65000", 1);
    return testsupport::runTestsInTemporaryHome(argc, argv, "kestralune-editor-home", temporaryHome);
}

#include <JuceTestSupport.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
juce::File temporaryHome;
}

// The library lives under the user's configuration folder: every test runs in a temporary home.
int main(int argc, char** argv)
{
    // Headless by design. JUCE falls back to display :0 when DISPLAY is unset, where another test
    // program may have started (and may stop) an X server of its own: point it at none.
    setenv("DISPLAY", ":65000", 1);
    return testsupport::runTestsInTemporaryHome(argc, argv, "kestralune-browser-home", temporaryHome);
}

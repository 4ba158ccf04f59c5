#include <JuceTestSupport.h>
#include <VirtualDisplay.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
juce::File temporaryHome;
}

// Runs the preset window tests under a virtual display, with HOME set to a temporary folder.
int main(int argc, char** argv)
{
    // Listing the tests (at build time) needs no display.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    std::unique_ptr<testsupport::VirtualDisplay> display;
    if (!listing) display = std::make_unique<testsupport::VirtualDisplay>();
    return testsupport::runTestsInTemporaryHome(argc, argv, "kestralune-presets-home", temporaryHome);
}

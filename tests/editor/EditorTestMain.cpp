#include <JuceTestSupport.h>
#include <gtest/gtest.h>

namespace
{
juce::File temporaryHome;
}

int main(int argc, char** argv)
{
    return testsupport::runTestsInTemporaryHome(argc, argv, "kestralune-editor-home", temporaryHome);
}

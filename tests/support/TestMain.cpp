// Test entry point: the framework's GUI initialiser lives for the whole run, so that message
// thread objects (timers, async updates, value trees with listeners) work in every test.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}

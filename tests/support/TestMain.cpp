// Test entry point: the framework's GUI initialiser lives for the whole run, so that message
// thread objects (timers, async updates, value trees with listeners) work in every test. HOME
// points at a temporary folder for the whole run, so no test touches the user's real settings.
#include "support/Sanitizers.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
/** Mesa unloads its software driver when the last OpenGL context goes; the leak checker then
    cannot name the driver's own leftovers and so cannot suppress them. Under AddressSanitizer the
    driver is pinned for the whole run. */
void keepTheSoftwareOpenGLDriverLoaded()
{
#if PELMORA_ADDRESS_SANITIZER
    for (const auto* path : { "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so" })
        if (dlopen (path, RTLD_LAZY | RTLD_NODELETE) != nullptr)
            return;
#endif
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    keepTheSoftwareOpenGLDriverLoaded();

    const auto home = juce::File::createTempFile ("pelmora-test-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}

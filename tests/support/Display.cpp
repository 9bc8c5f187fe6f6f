#include "support/Display.h"

#include <juce_core/juce_core.h>

#include <dlfcn.h>

namespace PelmoraTest
{
namespace
{
int ignoreXError (void*, void*) { return 0; }
} // namespace

bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

void tolerateXErrors()
{
    static const bool installed = []
    {
        // libX11 is the library the framework itself loads at run time.
        auto* library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);

        if (library == nullptr)
            return false;

        using Handler = int (*) (void*, void*);
        using SetErrorHandler = Handler (*) (Handler);

        if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (library, "XSetErrorHandler")))
        {
            setErrorHandler (ignoreXError);
            return true;
        }

        return false;
    }();

    juce::ignoreUnused (installed);
}
} // namespace PelmoraTest

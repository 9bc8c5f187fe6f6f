// A graphics driver whose shading language version is not UTF-8, for the integration tests: loaded
// into the test host with LD_PRELOAD, it gives a Latin-1 version text (long enough for an overflow
// to reach the allocator's bookkeeping) and every other text from the real driver. It says on
// stderr each time it makes an OpenGL context and each time it gives that text, so that a test
// knows whether a context was made at all and whether it got as far as drawing.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
/** The real driver's function. The plug-in loads the driver into its own scope, where RTLD_NEXT
    does not look, so the driver's library is opened by name (the plug-in's copy, once loaded). */
void* driversSymbol (const char* name)
{
    static void* const driver = ::dlopen ("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    return driver != nullptr ? ::dlsym (driver, name) : nullptr;
}

template <typename Function>
Function driversFunction (const char* name)
{
    return reinterpret_cast<Function> (driversSymbol (name));
}

void sayIfMade (GLXContext context)
{
    if (context != nullptr)
        std::fputs ("driver stand-in: context made\n", stderr);
}

// The framework makes its contexts with this extension where the driver has it, and looks it up
// by name; the real one is kept here as it is looked up.
using CreateContextAttribs = GLXContext (*) (Display*, GLXFBConfig, GLXContext, Bool, const int*);
std::atomic<CreateContextAttribs> driversCreateContextAttribs { nullptr };

GLXContext createContextAttribs (Display* display, GLXFBConfig config, GLXContext shareWith, Bool direct, const int* attributes)
{
    const auto create = driversCreateContextAttribs.load();
    const auto context = create != nullptr ? create (display, config, shareWith, direct, attributes) : nullptr;
    sayIfMade (context);
    return context;
}
} // namespace

extern "C" const GLubyte* glGetString (GLenum name)
{
    using GetString = const GLubyte* (*) (GLenum);
    static const auto driversGetString = driversFunction<GetString> ("glGetString");

    if (name == GL_SHADING_LANGUAGE_VERSION)
    {
        static const std::string version = "4.60 f\xE0\xE0\xE0\xE0" + std::string (300, 'A');
        std::fputs ("driver stand-in: shading language version given\n", stderr);
        return reinterpret_cast<const GLubyte*> (version.c_str());
    }

    return driversGetString != nullptr ? driversGetString (name) : nullptr;
}

extern "C" void (*glXGetProcAddress (const GLubyte* name)) (void)
{
    using GetProcAddress = void (*(*) (const GLubyte*)) (void);
    static const auto driversGetProcAddress = driversFunction<GetProcAddress> ("glXGetProcAddress");

    const auto function = driversGetProcAddress != nullptr ? driversGetProcAddress (name) : nullptr;

    if (function != nullptr && std::strcmp (reinterpret_cast<const char*> (name), "glXCreateContextAttribsARB") == 0)
    {
        driversCreateContextAttribs = reinterpret_cast<CreateContextAttribs> (function);
        return reinterpret_cast<void (*) (void)> (&createContextAttribs);
    }

    return function;
}

extern "C" GLXContext glXCreateNewContext (Display* display, GLXFBConfig config, int renderType, GLXContext shareWith, Bool direct)
{
    using CreateNewContext = GLXContext (*) (Display*, GLXFBConfig, int, GLXContext, Bool);
    static const auto driversCreateNewContext = driversFunction<CreateNewContext> ("glXCreateNewContext");

    const auto context = driversCreateNewContext != nullptr ? driversCreateNewContext (display, config, renderType, shareWith, direct)
                                                            : nullptr;
    sayIfMade (context);
    return context;
}

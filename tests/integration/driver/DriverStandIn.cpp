// A stand-in for the graphics driver, for the integration tests: loaded into the test host with
// LD_PRELOAD, it passes every call on to the real driver and says on stderr what the tests look
// for. Each time it makes an OpenGL context ("context made (N)", N counting the contexts of the
// process from 1), and the first time each context draws into a window: "context N drew into
// W x H in window 0x..." with the window's size and the top-level window it lies in (it looks
// again at later frames while the window is no larger than 1 x 1). The test host asks it through
// pelmoraDriverStandInDrewInto whether a context still alive has drawn into a window larger than
// 1 x 1 inside a top-level window, so that it can wait for that rather than for a time.
// Built twice: as is, and with PELMORA_NON_UTF8_GLSL_VERSION as a driver whose shading language
// version is Latin-1 (long enough for an overflow to reach the allocator's bookkeeping), saying
// each time it gives that text.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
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

/** How many frames into a window no larger than 1 x 1 a context is watched for a larger one. */
constexpr int maxLooksAtSmallWindows = 200;

struct ContextRecord
{
    int number = 0;
    std::set<GLXDrawable> drewLarge;           // drawables seen larger than 1 x 1
    std::map<GLXDrawable, int> looksWhileSmall;
    std::set<Window> drewLargeIn;              // their top-level windows
};

struct Contexts
{
    std::mutex lock;
    std::map<GLXContext, ContextRecord> alive;
    int numMade = 0;

    /** The record of a context, numbered when first met (the caller holds the lock). */
    ContextRecord& recordOf (GLXContext context)
    {
        auto& record = alive[context];

        if (record.number == 0)
            record.number = ++numMade;

        return record;
    }
};

Contexts& contexts()
{
    static Contexts c;
    return c;
}

void sayIfMade (GLXContext context)
{
    if (context == nullptr)
        return;

    auto& c = contexts();
    int number = 0;
    {
        const std::lock_guard<std::mutex> l (c.lock);
        c.alive.erase (context);    // a new context at the address of one destroyed unseen
        number = c.recordOf (context).number;
    }

    std::fprintf (stderr, "driver stand-in: context made (%d)\n", number);
}

/** The window below the root that holds the drawable (the drawable itself when it is one). */
Window topLevelWindowOf (Display* display, Window window)
{
    for (;;)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int numChildren = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
            return window;

        if (children != nullptr)
            XFree (children);

        if (parent == 0 || parent == root)
            return window;

        window = parent;
    }
}

/** Before a context's frame goes to the screen: says where it draws, the first time for each
    window and, while that is no larger than 1 x 1, again once it is larger. */
void lookAtFrame (Display* display, GLXDrawable drawable)
{
    using GetCurrentContext = GLXContext (*)();
    static const auto driversGetCurrentContext = driversFunction<GetCurrentContext> ("glXGetCurrentContext");
    const auto context = driversGetCurrentContext != nullptr ? driversGetCurrentContext() : nullptr;

    if (context == nullptr || display == nullptr)
        return;

    auto& c = contexts();
    int number = 0, looks = 0;
    {
        const std::lock_guard<std::mutex> l (c.lock);
        auto& record = c.recordOf (context);

        if (record.drewLarge.count (drawable) != 0 || record.looksWhileSmall[drawable] >= maxLooksAtSmallWindows)
            return;

        number = record.number;
        looks = ++record.looksWhileSmall[drawable];
    }

    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;

    if (XGetGeometry (display, drawable, &root, &x, &y, &width, &height, &border, &depth) == 0)
        return;

    const auto large = width > 1 || height > 1;

    if (! large && looks > 1)
        return;

    const auto topLevel = topLevelWindowOf (display, drawable);

    if (large)
    {
        const std::lock_guard<std::mutex> l (c.lock);
        const auto found = c.alive.find (context);

        if (found != c.alive.end())
        {
            found->second.drewLarge.insert (drawable);
            found->second.drewLargeIn.insert (topLevel);
        }
    }

    std::fprintf (stderr, "driver stand-in: context %d drew into %u x %u in window 0x%lx\n", number, width, height,
                  (unsigned long) topLevel);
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

/** 1 when a context that is still alive has drawn into a window larger than 1 x 1 inside this
    top-level window, 0 otherwise. */
extern "C" __attribute__ ((visibility ("default"))) int pelmoraDriverStandInDrewInto (unsigned long topLevelWindow)
{
    auto& c = contexts();
    const std::lock_guard<std::mutex> l (c.lock);

    for (const auto& entry : c.alive)
        if (entry.second.drewLargeIn.count ((Window) topLevelWindow) != 0)
            return 1;

    return 0;
}

#if PELMORA_NON_UTF8_GLSL_VERSION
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
#endif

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

extern "C" void glXDestroyContext (Display* display, GLXContext context)
{
    using DestroyContext = void (*) (Display*, GLXContext);
    static const auto driversDestroyContext = driversFunction<DestroyContext> ("glXDestroyContext");

    {
        auto& c = contexts();
        const std::lock_guard<std::mutex> l (c.lock);
        c.alive.erase (context);
    }

    if (driversDestroyContext != nullptr)
        driversDestroyContext (display, context);
}

extern "C" void glXSwapBuffers (Display* display, GLXDrawable drawable)
{
    using SwapBuffers = void (*) (Display*, GLXDrawable);
    static const auto driversSwapBuffers = driversFunction<SwapBuffers> ("glXSwapBuffers");

    lookAtFrame (display, drawable);

    if (driversSwapBuffers != nullptr)
        driversSwapBuffers (display, drawable);
}

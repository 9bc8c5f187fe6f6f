// A graphics driver whose shading language version is not UTF-8, for the integration tests: loaded
// into the test host with LD_PRELOAD, it gives a Latin-1 version text (long enough for an overflow
// to reach the allocator's bookkeeping) and every other text from the real driver. It says so on
// stderr each time it gives that text, so that a test knows an OpenGL context got that far.
#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>

extern "C" const GLubyte* glGetString (GLenum name)
{
    using GetString = const GLubyte* (*) (GLenum);
    static const auto driversGetString = reinterpret_cast<GetString> (::dlsym (RTLD_NEXT, "glGetString"));

    if (name == GL_SHADING_LANGUAGE_VERSION)
    {
        static const std::string version = "4.60 f\xE0\xE0\xE0\xE0" + std::string (300, 'A');
        std::fputs ("driver stand-in: shading language version given\n", stderr);
        return reinterpret_cast<const GLubyte*> (version.c_str());
    }

    return driversGetString != nullptr ? driversGetString (name) : nullptr;
}

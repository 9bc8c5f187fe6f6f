// Tests the graphics driver before an editor renders through OpenGL: a 1 x 1 child of the editor
// becomes the target of the editor's OpenGL context, and when the driver has made the context it
// checks that the entry points the editor's renderers need were loaded. The result goes to the
// editor on the message thread, after the context has been detached from the checker again.
#pragma once

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>

namespace QxLib
{
class GLAvailabilityChecker : public juce::OpenGLRenderer,
                              public juce::Component
{
public:
    using ResultCallback = std::function<void (bool usable)>;

    /** Becomes the context's renderer and attaches the context to this component; the result
        arrives once the component is showing and the driver has created the context. */
    GLAvailabilityChecker (juce::OpenGLContext& context, ResultCallback resultCallback);
    ~GLAvailabilityChecker() override;

    /** The entry points that must be loaded for OpenGL rendering to be used. */
    static const char* const requiredEntryPoints[4];

    /** Looks up an entry point of the current context by name (null when it was not loaded). The
        default reads the framework's loaded function table; tests replace it to stand in for a
        driver that lacks one. */
    using EntryPointLookup = void* (*) (const char* name);
    static std::atomic<EntryPointLookup> entryPointLookup;
    static void* lookUpLoadedEntryPoint (const char* name);

    /** Whether every required entry point was loaded (call on the OpenGL thread). */
    static bool areRequiredEntryPointsLoaded();

    // juce::OpenGLRenderer
    void newOpenGLContextCreated() override;
    void renderOpenGL() override {}
    void openGLContextClosing() override {}

private:
    juce::OpenGLContext& context;
    ResultCallback callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GLAvailabilityChecker)
};
} // namespace QxLib

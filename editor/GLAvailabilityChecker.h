// Tests the graphics driver before an editor renders through OpenGL: a 1 x 1 child of the editor
// becomes the target of the editor's OpenGL context, and when the driver has made the context it
// checks that the entry points the editor's renderers need were loaded. A driver that cannot make
// the context at all (no GLX on the display, no loadable driver, a context the display refuses or
// cannot make current) fails the test too. The result goes to the editor on the message thread,
// after the context has been detached from the checker again.
//
// OpenGLContextFailureWatch tells when the driver could not make a context: the checker watches
// the context under test with it, and the editor its own context once the test has passed.
#pragma once

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>

namespace QxLib
{
class OpenGLContextFailureWatch : private juce::Timer
{
public:
    /** Calls onFailure once, on the message thread, if the driver could not make the context for
        the component it is attached to. Message thread. */
    OpenGLContextFailureWatch (const juce::OpenGLContext& context, std::function<void()> onFailure);
    ~OpenGLContextFailureWatch() override;

    /** Whether the driver could not make the context for the component it is attached to: the
        framework then leaves the component's image in place but the context not attached.
        Message thread. */
    static bool couldNotBeMade (const juce::OpenGLContext&);

    /** How often the watch looks. */
    static constexpr int checkIntervalMs = 50;

private:
    void timerCallback() override;

    const juce::OpenGLContext& context;
    std::function<void()> onFailure;

    JUCE_DECLARE_NON_COPYABLE (OpenGLContextFailureWatch)
};

class GLAvailabilityChecker : public juce::OpenGLRenderer,
                              public juce::Component
{
public:
    using ResultCallback = std::function<void (bool usable)>;

    /** Becomes the context's renderer and attaches the context to this component; the result
        arrives once the component is showing and the driver has made the context, or could not. */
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
    /** Detaches the context and hands the result over, once (message thread). */
    void answer (bool usable);

    juce::OpenGLContext& context;
    ResultCallback callback;
    bool answered = false;
    OpenGLContextFailureWatch failureWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GLAvailabilityChecker)
};
} // namespace QxLib
